// One browser session against the landing page: the built preview server on a free loopback
// port and Debian's Chromium, told that the local origin's host on port 80 is that server, so the page
// has exactly the address the shell gives it. Nothing is let out to the internet: the remote
// application's address is answered by a stub, anything else is aborted and recorded.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '../..');
export const landingFile = path.join(repoRoot, 'desktop-shell/index.html');
export const artifactDir =
    process.env.QUIVO_TEST_ARTIFACTS ?? path.join(repoRoot, 'build/test-artifacts');

// A constant of the shell's identity, as src/core/config/product_identity.h declares it.
function identityConstant(name) {
    const file = 'src/core/config/product_identity.h';
    const identity = fs.readFileSync(path.join(repoRoot, file), 'utf8');
    const match = identity.match(new RegExp(`${name} = "([^"]+)"`));
    if (!match) throw new Error(`${name} not found in ${file}`);
    return match[1];
}

// The remote application's address and the local origin's host, from the shell's identity.
export const remoteAddress = identityConstant('kRemoteAppAddress');
export const contentScheme = identityConstant('kContentScheme');
export const bridgeScheme = identityConstant('kBridgeScheme');
export const localHost = `${contentScheme}.localhost`;
export const landingOrigin = `http://${localHost}/`;

export const remoteStubText = 'remote application stub';

function startPreviewServer() {
    const program = process.env.QUIVO_PREVIEW_SERVER;
    if (!program) throw new Error('QUIVO_PREVIEW_SERVER must name the built preview server');
    const server = spawn(program, ['--port', '0', '--bind', '127.0.0.1'], {
        stdio: ['ignore', 'pipe', 'pipe'],
    });
    let stderr = '';
    server.stderr.on('data', (chunk) => (stderr += chunk));
    return new Promise((resolve, reject) => {
        const timer = setTimeout(() => {
            server.kill();
            reject(new Error(`preview server did not report its address within 10 s: ${stderr}`));
        }, 10_000);
        let stdout = '';
        server.stdout.on('data', (chunk) => {
            stdout += chunk;
            const match = stdout.match(
                new RegExp(`^listening on http://${localHost.replaceAll('.', '\\.')}:(\\d+)/\r?$`, 'm'),
            );
            if (match) {
                clearTimeout(timer);
                resolve({ server, port: Number(match[1]) });
            }
        });
        server.on('exit', (code) => {
            clearTimeout(timer);
            reject(new Error(`preview server ended with ${code}: ${stdout}${stderr}`));
        });
        server.on('error', (error) => {
            clearTimeout(timer);
            reject(error);
        });
    });
}

export async function openSession() {
    const { server, port } = await startPreviewServer();
    let browser;
    try {
        browser = await chromium.launch({
            executablePath: process.env.QUIVO_CHROMIUM ?? '/usr/bin/chromium',
            headless: true,
            args: [
                '--no-sandbox',
                '--disable-gpu',
                '--disable-quic',
                '--no-first-run',
                '--disable-background-networking',
                '--disable-component-update',
                '--disable-sync',
                `--host-resolver-rules=MAP ${localHost}:80 127.0.0.1:${port}`,
            ],
        });
    } catch (error) {
        server.kill();
        throw error;
    }

    // A fresh context (its own empty profile) with every request recorded in `requests`.
    async function newPage(viewport = { width: 1280, height: 820 }) {
        const context = await browser.newContext({ viewport });
        // Failures show within seconds: every wait here is for local work.
        context.setDefaultTimeout(10_000);
        const requests = [];
        const escaped = [];
        context.on('request', (request) => requests.push(request));
        await context.route('**/*', (route) => {
            const url = route.request().url();
            if (new URL(url).host === localHost) return route.continue();
            if (url === remoteAddress) {
                return route.fulfill({
                    status: 200,
                    contentType: 'text/html',
                    body: `<!doctype html><p id="remote">${remoteStubText}</p>`,
                });
            }
            escaped.push(url);
            return route.abort('blockedbyclient');
        });
        const page = await context.newPage();
        return { context, page, requests, escaped };
    }

    async function close() {
        await browser.close().catch(() => {});
        server.kill();
    }

    return { newPage, close };
}

export function saveScreenshot(page, name) {
    fs.mkdirSync(artifactDir, { recursive: true });
    return page.screenshot({ path: path.join(artifactDir, name), fullPage: true });
}
