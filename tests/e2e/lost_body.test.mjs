// The real runtime's lost bodies, played by the engine runtime: a cross-origin call that
// arrives without its body after the pre-flight is resent by message, and the document's
// further calls go by message only.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { bridgeHost, localOrigin } from './lib/identity.mjs';
import { driverProgram, runtimeFolder } from './lib/platform.mjs';
import { Shell } from './lib/shell_launcher.mjs';
import { WindowDriver } from './lib/window_driver.mjs';

// The switch is the engine runtime's (and the stand-in's); the installed runtime loses bodies only
// when it does.
const skip = runtimeFolder ? false : 'the installed runtime has no lost-body switch';
let shell;
let driver;

before(async () => {
    if (skip) return;
    shell = await Shell.launch();
    driver = WindowDriver.start(driverProgram);
    await driver.send('wait-window 30000');
    // The runtime's switch, as its tests play it (a verb line to its dispatch window).
    await driver.send('play lose-bodies on');
});

after(async () => {
    await driver?.stop();
    await shell?.end();
});

test('a call whose body was lost is resent by message', { skip }, async () => {
    const page = shell.page;
    // A document that has made no call yet.
    await page.goto(`${localOrigin}/probe.html`, { waitUntil: 'load' });
    const posts = [];
    page.on('request', (request) => {
        if (new URL(request.url()).host === bridgeHost && request.method() === 'POST') posts.push(request.url());
    });
    assert.equal(await page.evaluate(() => window.__QUIVO__.invoke('app:name')), 'Quivo');
    assert.equal(posts.length, 1, 'the first call went over HTTP once, then by message');
    // A payload far beyond what one message head holds arrives whole.
    const name = 'x'.repeat(100000);
    const answer = await page.evaluate((name) => window.__QUIVO__.invoke('path:basename', { path: `C:\\dir\\${name}` }), name);
    assert.equal(answer, name);
    assert.equal(posts.length, 1, 'the next call went by message only');
});
