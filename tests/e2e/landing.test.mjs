// The landing page in quivo.exe's own window, the button's jump to the remote address and the
// bridge's boundary around it, with a loopback HTTPS server standing in for the remote
// application. One run of quivo.exe; the cases follow each other as a user would go.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { bridgeHost, localOrigin, remoteAddress, remoteHost } from './lib/identity.mjs';
import { startRemoteServer } from './lib/remote_server.mjs';
import { Shell, sleep, waitFor } from './lib/shell_launcher.mjs';
import { driverProgram, runtimeFolder } from './lib/platform.mjs';
import { WindowDriver } from './lib/window_driver.mjs';
import { saveScreenshot } from './lib/artifacts.mjs';

// A host that reads like the local origin's but is a public one.
const lookAlikeHost = `${new URL(localOrigin).hostname}.e2e.test`;
let remote;
let shell;
let driver;
let page;
const landingResponses = [];

const invoke = (target, name, payload) =>
    target.evaluate(
        ([name, payload]) =>
            window.__QUIVO__.invoke(name, payload).then(
                (value) => ({ value }),
                (error) => ({ error: String(error?.message ?? error) }),
            ),
        [name, payload],
    );

before(async () => {
    remote = await startRemoteServer();
    const rules = [remoteHost, lookAlikeHost].map((host) => `MAP ${host} 127.0.0.1:${remote.port}`).join(',');
    shell = await Shell.launch({
        browserArguments: [`--host-resolver-rules=${rules}`, '--ignore-certificate-errors'],
    });
    page = shell.page;
    page.on('response', (response) => {
        if (response.url() === `${localOrigin}/`) landingResponses.push(response);
    });
    driver = WindowDriver.start(driverProgram);
    await driver.send('wait-window 30000');
});

after(async () => {
    await driver?.stop();
    await shell?.end();
    await remote?.close();
});

test('the landing page is the document, served with the shell headers', async () => {
    assert.equal(page.url(), `${localOrigin}/`);
    assert.equal(await page.title(), 'Quivo');
    assert.equal(await page.locator('#openQuivo').count(), 1);
    // The headers as the engine received them: a reload asks the shell again.
    const response = await page.reload({ waitUntil: 'load' });
    const headers = await response.allHeaders();
    assert.equal(response.status(), 200);
    assert.match(headers['content-type'], /^text\/html/);
    assert.equal(headers['access-control-allow-origin'], localOrigin);
    assert.equal(headers['content-security-policy'], undefined);
});

test('the window shows the first painted frame of the page', async () => {
    // The driver answers once the window's pixels show more than plain areas, else fails.
    await driver.send('painted 30000');
    await saveScreenshot(driver, 'e2e-landing-page.png');
});

test('the six bridge scripts run before the page\'s own', async () => {
    await page.goto(`${localOrigin}/probe.html`, { waitUntil: 'load' });
    const seen = await page.evaluate(() => window.seenFirst);
    assert.deepEqual(seen, {
        post: 'function',
        shell: true,
        bridge: 'object',
        invoke: 'function',
        labels: { window: 'main', webview: 'main' },
        dispatch: 'function',
        event: 'function',
        pathSep: '\\',
    });
});

test('a page\'s console messages and uncaught errors reach DevTools', async () => {
    const messages = [];
    const errors = [];
    const onConsole = (message) => messages.push(message.text());
    const onError = (error) => errors.push(error.message);
    page.on('console', onConsole);
    page.on('pageerror', onError);
    await page.goto(`${localOrigin}/console.html`, { waitUntil: 'load' });
    await waitFor('the message and the error', () => messages.length && errors.length, 10000);
    page.off('console', onConsole);
    page.off('pageerror', onError);
    assert.deepEqual(messages, ['from the page /console.html']);
    assert.deepEqual(errors, ['uncaught in the page']);
    await page.goto(`${localOrigin}/probe.html`, { waitUntil: 'load' });
});

test('local calls: the app name, the client size, a refused title', async () => {
    assert.deepEqual(await invoke(page, 'app:name'), { value: 'Quivo' });
    const size = await invoke(page, 'window:inner_size');
    assert.deepEqual(size.value, await driver.clientSize());
    const refused = await invoke(page, 'window:set_title', { title: 'Other' });
    assert.equal(refused.error, "Command window:set_title not allowed by ACL");
});

test('the button sends the web view to the remote address', async () => {
    await page.goto(`${localOrigin}/`, { waitUntil: 'load' });
    await driver.send('painted 30000');
    const box = await page.locator('#openQuivo').boundingBox();
    const scale = await page.evaluate(() => window.devicePixelRatio);
    const x = Math.round((box.x + box.width / 2) * scale);
    const y = Math.round((box.y + box.height / 2) * scale);
    const navigated = page.waitForURL(remoteAddress, { timeout: 30000 });
    await driver.send(`click ${x} ${y}`);
    await navigated;
    await page.waitForLoadState('load');
    assert.equal(await page.locator('#remote').textContent(), 'Remote Quivo');
    assert.ok(remote.served.some((r) => r.host === remoteHost && r.path === new URL(remoteAddress).pathname));
});

test('the remote page, a local page framed by it and a look-alike host are refused', async () => {
    const refusal = /app:name not allowed by ACL/;
    // The remote page has the bridge (every document gets it) but may not call.
    assert.match((await invoke(page, 'app:name')).error, refusal);

    await page.goto(`https://${remoteHost}/framing`, { waitUntil: 'load' });
    const frame = await waitFor('the framed local page', () =>
        page.frames().find((f) => f.url() === `${localOrigin}/probe.html`), 15000);
    await frame.waitForLoadState('load');
    assert.equal(await frame.evaluate(() => window.seenFirst.shell), true);
    assert.match((await invoke(frame, 'app:name')).error, /not allowed by ACL|frame cannot call/);

    await page.goto(`https://${lookAlikeHost}/look-alike`, { waitUntil: 'load' });
    assert.match((await invoke(page, 'app:name')).error, refusal);
});

test('history goes back to the landing page, served again', async () => {
    const before = landingResponses.length;
    // Back over the look-alike and framing pages to the remote one, then to the landing page.
    // A page restored from the back-forward cache fires no load event: wait for the commit.
    for (let step = 0; step < 3 && !page.url().startsWith(localOrigin); step += 1) {
        await page.goBack({ waitUntil: 'commit' });
    }
    assert.equal(page.url(), `${localOrigin}/`);
    await waitFor('the landing page served again', () => landingResponses.length > before, 10000);
    await page.waitForLoadState('load');
    assert.deepEqual(await invoke(page, 'app:name'), { value: 'Quivo' });
});

// Nothing opens: no page stays in the browser and no request for the address goes out.
async function expectNothingOpened(search, before) {
    await sleep(1500);
    assert.equal(shell.pages().length, before);
    assert.equal(page.url(), `${localOrigin}/`);
    assert.deepEqual(remote.served.filter((r) => r.search === search), []);
}

test('window.open opens nothing', async () => {
    const before = shell.pages().length;
    // As on the real runtime, the page gets a window object either way; no window loads.
    await page.evaluate((address) => { window.open(address); }, `${remoteAddress}?opened`);
    await expectNothingOpened('?opened', before);
});

test('a target=_blank link opens nothing', async () => {
    const before = shell.pages().length;
    await page.evaluate((address) => {
        const link = Object.assign(document.createElement('a'), { href: address, target: '_blank', id: 'blank' });
        link.textContent = 'blank';
        document.body.append(link);
    }, `${remoteAddress}?blank`);
    await page.click('#blank');
    await expectNothingOpened('?blank', before);
});
