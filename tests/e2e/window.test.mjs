// The window and the page together: a resize reaching a listening local page, the theme
// followed by prefers-color-scheme, a renderer crash reloading the page, and a close vetoed by
// a listening page and then finished by it. One run of quivo.exe, ended by the page.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { localOrigin } from './lib/identity.mjs';
import { driverProgram } from './lib/platform.mjs';
import { Shell, sleep, waitFor } from './lib/shell_launcher.mjs';
import { WindowDriver } from './lib/window_driver.mjs';

let shell;
let driver;
let page;
let systemTheme;

// Makes the page keep every payload of `event` in window.received[event].
const listen = (event) =>
    page.evaluate(async (event) => {
        window.received ??= {};
        window.received[event] = [];
        await window.__QUIVO__.listen(event, ({ payload }) => window.received[event].push(payload));
    }, event);
const received = (event) => page.evaluate((event) => window.received?.[event] ?? [], event);
const prefersDark = () => page.evaluate(() => matchMedia('(prefers-color-scheme: dark)').matches);

before(async () => {
    shell = await Shell.launch();
    driver = WindowDriver.start(driverProgram);
    await driver.send('wait-window 30000');
    [systemTheme] = await driver.send('theme');
    page = shell.page;
    await page.goto(`${localOrigin}/probe.html`, { waitUntil: 'load' });
});

after(async () => {
    // The system's theme as it was.
    if (systemTheme) await driver.send(`theme ${systemTheme}`).catch(() => {});
    await driver?.stop();
    await shell?.end();
});

test('a local page listening to quivo://resize gets the new size', async () => {
    await listen('quivo://resize');
    await driver.send('resize 1100 700');
    await waitFor('the resize event', async () =>
        (await received('quivo://resize')).some((s) => s.width === 1100 && s.height === 700), 10000);
    assert.deepEqual(await driver.clientSize(), { width: 1100, height: 700 });
    // The view follows the window: the page's viewport is the new client size.
    await waitFor('the viewport', async () =>
        page.evaluate(() => innerWidth * devicePixelRatio === 1100 && innerHeight * devicePixelRatio === 700), 10000);
});

test('the page follows the system theme through prefers-color-scheme', async () => {
    assert.equal(await prefersDark(), systemTheme === 'dark');
    await listen('quivo://theme-changed');
    for (const theme of systemTheme === 'dark' ? ['light', 'dark'] : ['dark', 'light']) {
        await driver.send(`theme ${theme}`);
        await waitFor(`the ${theme} scheme`, async () => (await prefersDark()) === (theme === 'dark'), 10000);
    }
    assert.deepEqual(await received('quivo://theme-changed'), systemTheme === 'dark' ? ['light', 'dark'] : ['dark', 'light']);
});

test('a renderer crash reloads the page', async () => {
    await page.evaluate(() => { window.beforeCrash = true; });
    const crashed = new Promise((resolve) => page.once('crash', resolve));
    const session = await page.context().newCDPSession(page);
    session.send('Page.crash').catch(() => {});
    await crashed;
    // The shell reloads the same address into a new document, with the bridge in it.
    page = await waitFor('the reloaded page', async () => {
        const again = await shell.reconnect(10000).catch(() => null);
        if (!again || again.url() !== `${localOrigin}/probe.html`) return null;
        return (await again.evaluate(() => window.beforeCrash === undefined && window.seenFirst?.shell)) ? again : null;
    }, 45000, 500);
    assert.deepEqual(await page.evaluate(() => window.__QUIVO__.invoke('app:name')), 'Quivo');
});

test('a listening page vetoes the close, then finishes it with window:destroy', async () => {
    await listen('quivo://close-requested');
    await driver.send('close');
    await waitFor('the close request', async () => (await received('quivo://close-requested')).length === 1, 10000);
    await sleep(1000);
    assert.ok(shell.running(), 'the window stays open');
    assert.deepEqual(await driver.clientSize(), { width: 1100, height: 700 });
    await page.evaluate(() => window.__QUIVO__.invoke('window:destroy').catch(() => null));
    assert.equal(await shell.exitCode(20000), 0);
    await driver.send('gone 10000');
});
