// One browser session against the landing page: the built preview server on a free loopback
// port and Debian's Chromium, told that the local origin's host on port 80 is that server, so the page
// has exactly the address the shell gives it. Nothing is let out to the internet: the remote
// application's address is answered by a stub, anything else is aborted and recorded.
import fs from 'node:fs';
import path from 'node:path';
import { identityConstant, launchChromium, repoRoot, startPreviewServer } from './preview_server.mjs';

export const landingFile = path.join(repoRoot, 'desktop-shell/index.html');
export const artifactDir =
    process.env.QUIVO_TEST_ARTIFACTS ?? path.join(repoRoot, 'build/test-artifacts');

// The remote application's address and the local origin's host, from the shell's identity.
export const remoteAddress = identityConstant('kRemoteAppAddress');
export const contentWord = identityConstant('kContentWord');
export const bridgeWord = identityConstant('kBridgeWord');
export const localHost = `${contentWord}.localhost`;
export const landingOrigin = `http://${localHost}/`;

export const remoteStubText = 'remote application stub';

export async function openSession() {
    const { server, port } = await startPreviewServer();
    const browser = await launchChromium(server, port, [localHost]);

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

// Resolves once the page's content has been presented. A capture asked for before the page's
// view has its first frame fails at once ("Unable to capture screenshot"), and the load event
// often comes before that frame, the later the busier the machine.
export function contentPresented(page) {
    return page.waitForFunction(() =>
        performance.getEntriesByType('paint').some((entry) => entry.name === 'first-contentful-paint'),
    );
}

export async function saveScreenshot(page, name) {
    fs.mkdirSync(artifactDir, { recursive: true });
    await contentPresented(page);
    return page.screenshot({ path: path.join(artifactDir, name), fullPage: true });
}
