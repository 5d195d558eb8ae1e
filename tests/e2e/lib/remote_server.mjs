// A loopback HTTPS server standing in for the remote application (and for a look-alike of the
// local origin): the engine reaches it through host-resolver rules, with a throw-away
// self-signed certificate the test run tells the engine to accept. It records what it served.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';
import { localOrigin } from './identity.mjs';

function throwAwayCertificate() {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quivo-e2e-tls-'));
    const key = path.join(folder, 'key.pem');
    const cert = path.join(folder, 'cert.pem');
    execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj',
        '/CN=quivo-e2e', '-keyout', key, '-out', cert], { stdio: 'ignore' });
    const pair = { key: fs.readFileSync(key), cert: fs.readFileSync(cert) };
    fs.rmSync(folder, { recursive: true, force: true });
    return pair;
}

const pages = {
    '/quivo': '<!doctype html><title>Remote Quivo</title><h1 id="remote">Remote Quivo</h1>',
    // A local page framed by the remote one.
    '/framing': `<!doctype html><title>Framing</title>
        <iframe id="local" src="${localOrigin}/probe.html" width="400" height="200"></iframe>`,
    '/look-alike': '<!doctype html><title>Look-alike</title><h1>Not the shell</h1>',
    // Marked as a local page marks its caption: the shell's rule is for its own documents only.
    '/drag-region': '<!doctype html><title>Drag region</title><header id="caption" data-quivo-drag-region>Remote</header>',
};

export async function startRemoteServer() {
    const served = [];
    const server = https.createServer(throwAwayCertificate(), (request, response) => {
        const address = new URL(request.url, `https://${request.headers.host}`);
        served.push({ host: request.headers.host, path: address.pathname, search: address.search, method: request.method });
        const page = pages[address.pathname];
        response.writeHead(page ? 200 : 404, { 'content-type': 'text/html; charset=utf-8' });
        response.end(page ?? 'not found');
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return { port: server.address().port, served, close: () => new Promise((r) => server.close(r)) };
}
