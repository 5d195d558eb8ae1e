// One browser session against the page bridge: the built preview server with a known key, and
// Debian's Chromium told that both the content and the call scheme's hosts on port 80 are that
// server. Every document gets the scripts the shell injects, as the preview server prints them
// for the key, through addInitScript (the same contract as the runtime's document-created
// scripts). Documents may also get a stand-in for the runtime's host message channel: what they
// post is handed to the preview server, and the script it answers is run in the posting frame,
// as the shell does with ExecuteScript. Nothing leaves the machine: other hosts are answered by
// stubs or aborted and recorded.
import { execFileSync } from 'node:child_process';
import http from 'node:http';
import {
    identityConstant as constant,
    launchChromium,
    previewServerProgram,
    startPreviewServer,
} from './preview_server.mjs';

export const contentWord = constant('kContentWord');
export const bridgeWord = constant('kBridgeWord');
export const remoteAddress = constant('kRemoteAppAddress');
export const localOrigin = `http://${contentWord}.localhost`;
export const bridgeHost = `${bridgeWord}.localhost`;
export const bridgeKey = 'test-key-0123456789a';
const messageWord = 'preview-message';
const messageHost = `${messageWord}.localhost`;

export function printedScripts(key = bridgeKey) {
    return JSON.parse(
        execFileSync(previewServerProgram(), ['--print-bridge-scripts', '--bridge-key', key], { encoding: 'utf8' }),
    );
}

// The preview's own stand-in for what the runtime gives documents: the host message channel,
// the document's name on its calls and the stream of scripts the shell runs in it (events).
export function printedHostStandIn() {
    return JSON.parse(execFileSync(previewServerProgram(), ['--print-host-stand-in'], { encoding: 'utf8' }));
}

// The runtime's host message channel, as documents see it; what is posted goes to the binding.
const messageChannelStandIn = `(() => {
    const post = (text) => window.__testPostToShell(text);
    window.chrome = window.chrome || {};
    window.chrome.webview = { postMessage: post };
})();`;

export async function openBridgeSession() {
    const { server, port } = await startPreviewServer(['--bridge-key', bridgeKey]);
    const scripts = printedScripts();
    const hostStandIn = printedHostStandIn();
    // Pages of public origins may reach the loopback call address, as a hostile page in the
    // runtime might.
    const browser = await launchChromium(server, port, [`${contentWord}.localhost`, bridgeHost, messageHost], [
        '--disable-features=LocalNetworkAccessChecks,PrivateNetworkAccessSendPreflights,BlockInsecurePrivateNetworkRequests',
    ]);

    // Hands a posted text to the shell's dispatcher; the script it answers runs in the frame.
    async function deliverPosted(frame, text) {
        const { status, body } = await new Promise((resolve, reject) => {
            const request = http.request(
                {
                    host: '127.0.0.1',
                    port,
                    method: 'POST',
                    path: '/',
                    headers: { host: `${messageWord}.localhost`, 'quivo-document': frame.url() },
                },
                (response) => {
                    let body = '';
                    response.setEncoding('utf8');
                    response.on('data', (chunk) => (body += chunk));
                    response.on('end', () => resolve({ status: response.statusCode, body }));
                },
            );
            request.on('error', reject);
            request.end(text);
        });
        if (status === 200) await frame.evaluate(body);
    }

    // A call's POST as the runtime sometimes delivers it after its pre-flight: every header, no
    // body. Sent to the preview server from here; its answer goes back to the page.
    async function forwardWithoutBody(route) {
        const request = route.request();
        const headers = { ...(await request.allHeaders()), host: bridgeHost };
        delete headers['content-length'];
        const { status, answerHeaders, body } = await new Promise((resolve, reject) => {
            const forwarded = http.request(
                { host: '127.0.0.1', port, method: 'POST', path: new URL(request.url()).pathname, headers },
                (response) => {
                    const chunks = [];
                    response.on('data', (chunk) => chunks.push(chunk));
                    response.on('end', () =>
                        resolve({ status: response.statusCode, answerHeaders: response.headers, body: Buffer.concat(chunks) }),
                    );
                },
            );
            forwarded.on('error', reject);
            forwarded.end();
        });
        await route.fulfill({ status, headers: answerHeaders, body });
    }

    // A fresh context. `messageChannel`: documents have the host message channel stand-in.
    // `previewHost`: documents have the preview's own stand-in instead (events reach them).
    // `scriptCount`: how many of the six scripts are injected (all by default).
    // `stubs`: address -> HTML for pages of other hosts; a stub is HTML, or { contentType, body }.
    // `failBridge`: bridge requests fail; `loseBodies`: the bridge's POSTs reach the shell without
    // their bodies.
    async function newPage({
        messageChannel = false,
        previewHost = false,
        scriptCount = 6,
        stubs = {},
        failBridge = false,
        loseBodies = false,
    } = {}) {
        const context = await browser.newContext();
        context.setDefaultTimeout(10_000);
        const posted = [];
        const bridgeRequests = [];
        const escaped = [];
        if (messageChannel) {
            await context.exposeBinding('__testPostToShell', async (source, text) => {
                posted.push({ url: source.frame.url(), text });
                await deliverPosted(source.frame, text);
            });
            await context.addInitScript(messageChannelStandIn);
        } else if (previewHost) {
            await context.addInitScript(hostStandIn);
        }
        for (const script of scripts.slice(0, scriptCount)) await context.addInitScript(script);
        context.on('request', (request) => {
            if (new URL(request.url()).hostname === bridgeHost) bridgeRequests.push(request);
        });
        await context.route('**/*', (route) => {
            const url = route.request().url();
            const host = new URL(url).hostname;
            if (host === bridgeHost) {
                if (failBridge) return route.abort('connectionrefused');
                if (loseBodies && route.request().method() === 'POST') return forwardWithoutBody(route);
                return route.continue();
            }
            if (host === messageHost) return route.continue();
            if (host === `${contentWord}.localhost` && !(url in stubs)) return route.continue();
            if (url in stubs) {
                const stub = typeof stubs[url] === 'string' ? { contentType: 'text/html', body: stubs[url] } : stubs[url];
                return route.fulfill({ status: 200, ...stub });
            }
            escaped.push(url);
            return route.abort('blockedbyclient');
        });
        const page = await context.newPage();
        const errors = [];
        page.on('pageerror', (error) => errors.push(String(error)));
        return { context, page, posted, bridgeRequests, escaped, errors };
    }

    async function close() {
        await browser.close().catch(() => {});
        server.kill();
    }

    return { newPage, close, port };
}

// How long a call may take before it counts as unanswered: every answer here is local work.
export const callDeadline = 5_000;

// Calls the bridge in `frame` and reports how the promise settled, or that it did not settle
// within the deadline.
export function invokeIn(frame, name, payload) {
    return frame.evaluate(
        ([name, payload, deadline]) =>
            Promise.race([
                window.__QUIVO__.invoke(name, payload).then(
                    (value) => ({ ok: true, value: value instanceof ArrayBuffer ? [...new Uint8Array(value)] : value }),
                    (error) => ({ ok: false, error: String(error) }),
                ),
                new Promise((settle) =>
                    setTimeout(() => settle({ ok: false, error: `no answer within ${deadline} ms` }), deadline),
                ),
            ]),
        [name, payload, callDeadline],
    );
}
