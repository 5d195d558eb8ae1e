// A hung page cannot keep the window open: a listening page vetoes the first close, but when it
// does not finish taking that request (its main thread is blocked), a second close a few seconds
// later goes through and quivo.exe ends normally. One run of quivo.exe, ended by the close.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { localOrigin } from './lib/identity.mjs';
import { driverProgram } from './lib/platform.mjs';
import { Shell, sleep } from './lib/shell_launcher.mjs';
import { WindowDriver } from './lib/window_driver.mjs';

let shell;
let driver;

before(async () => {
    shell = await Shell.launch();
    driver = WindowDriver.start(driverProgram);
    await driver.send('wait-window 30000');
});

after(async () => {
    await driver?.stop();
    await shell?.end();
});

test('a hung listening page vetoes the first close only', async () => {
    const page = shell.page;
    await page.goto(`${localOrigin}/probe.html`, { waitUntil: 'load' });
    // Listening is the veto; then the main thread blocks, longer than the whole case takes.
    await page.evaluate(async () => {
        await window.__QUIVO__.listen('quivo://close-requested', () => {});
        setTimeout(() => {
            const end = Date.now() + 20000;
            while (Date.now() < end);
        }, 0);
    });
    await driver.send('close');
    await sleep(1000);
    assert.ok(shell.running(), 'the first close is vetoed by the listener');
    assert.equal(await shell.exitCode(2500), null, 'the window stays while the page may still answer');
    await sleep(500);
    // About 4 s after the first: the page never finished taking it, so this one is not asked.
    await driver.send('close');
    assert.equal(await shell.exitCode(20000), 0);
    await driver.send('gone 10000');
});
