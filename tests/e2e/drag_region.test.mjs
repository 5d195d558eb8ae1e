// The drag-region rule under a strict policy: a local page that forbids inline styles keeps its
// drag region and sees no violation, and a remote page gets no rule at all. One run of
// quivo.exe, with the loopback HTTPS stand-in for the remote application.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { localOrigin, remoteHost } from './lib/identity.mjs';
import { startRemoteServer } from './lib/remote_server.mjs';
import { Shell } from './lib/shell_launcher.mjs';

let remote;
let shell;
let page;

// What the engine applies to the caption element, under both property names.
const captionRegion = () =>
    page.evaluate(() => {
        const style = getComputedStyle(document.getElementById('caption'));
        return { region: style['app-region'] ?? null, webkit: style['-webkit-app-region'] ?? null };
    });

before(async () => {
    remote = await startRemoteServer();
    shell = await Shell.launch({
        browserArguments: [`--host-resolver-rules=MAP ${remoteHost} 127.0.0.1:${remote.port}`, '--ignore-certificate-errors'],
    });
    page = shell.page;
});

after(async () => {
    await shell?.end();
    await remote?.close();
});

test('a local page forbidding inline styles keeps its drag region and sees no violation', async () => {
    // The engine's own report of a refused style reaches DevTools as a console error.
    const refusals = [];
    const onConsole = (message) => {
        if (/Content Security Policy/i.test(message.text())) refusals.push(message.text());
    };
    page.on('console', onConsole);
    try {
        await page.goto(`${localOrigin}/strict_policy.html`, { waitUntil: 'load' });
        const { region, webkit } = await captionRegion();
        assert.ok(region === 'drag' || webkit === 'drag', `app-region ${region}, -webkit-app-region ${webkit}`);
        assert.deepEqual(await page.evaluate(() => window.violations), []);
        assert.deepEqual(refusals, []);
        // The policy is in force and the page's listener hears it: an inline style is refused.
        await page.evaluate(() => {
            const style = document.createElement('style');
            style.textContent = '#body { color: red }';
            document.head.append(style);
        });
        await page.waitForFunction(() => window.violations.some((v) => v.startsWith('style-src')), null, { timeout: 10000 });
        assert.notEqual(await page.evaluate(() => getComputedStyle(document.getElementById('body')).color), 'rgb(255, 0, 0)');
    } finally {
        page.off('console', onConsole);
    }
});

test('a remote page gets no drag rule', async () => {
    await page.goto(`https://${remoteHost}/drag-region`, { waitUntil: 'load' });
    assert.ok(remote.served.some((r) => r.path === '/drag-region'));
    const { region, webkit } = await captionRegion();
    assert.notEqual(region, 'drag');
    assert.notEqual(webkit, 'drag');
    // Nothing of the shell's styling is in the document, adopted or as an element.
    assert.deepEqual(
        await page.evaluate(() => ({ adopted: document.adoptedStyleSheets.length, sheets: document.styleSheets.length })),
        { adopted: 0, sheets: 0 },
    );
});
