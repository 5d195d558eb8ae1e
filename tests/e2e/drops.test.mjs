// Files dropped on the page from another program, with a real page listening: dragged with the
// pointer (OLE drag and drop from the window driver's process, as the Explorer drags), they are
// the shell's drop; on the main window while the runtime has no target of its own yet (external
// drops off) they arrive through WM_DROPFILES; and on a target the runtime renewed at a moment
// the shell did not see, the runtime opens the file as a page unless the shell cancels that
// navigation. Where the runtime keeps its targets is played from inside it (a line to its
// dispatch window, as its own tests play it), and so is the WM_DROPFILES drop: Wine's OLE drag
// sends no WM_DROPFILES to a window without a target. One run of quivo.exe each.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { localOrigin } from './lib/identity.mjs';
import { driverProgram, runtimeFolder, windowsPath } from './lib/platform.mjs';
import { Shell, waitFor } from './lib/shell_launcher.mjs';
import { WindowDriver } from './lib/window_driver.mjs';

// Where the runtime keeps its drop targets is the engine runtime's to play; the installed runtime
// keeps them where it does.
const skip = runtimeFolder ? false : 'the installed runtime is not told where to keep its targets';

// The runtime's call log of the run, which says what the shell told it.
function runtimeLog() {
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'quivo-e2e-drops-')), 'runtime.log');
    return { variable: windowsPath(file), lines: () => fs.readFileSync(file, 'utf8').split('\n') };
}

async function start(environment = {}) {
    const shell = await Shell.launch({ environment });
    const driver = WindowDriver.start(driverProgram);
    try {
        await driver.send('wait-window 30000');
        const page = shell.page;
        await page.goto(`${localOrigin}/probe.html`, { waitUntil: 'load' });
        // The document the drops must leave in place, and what it hears of them.
        await page.evaluate(async () => {
            window.marker = 'the first document';
            window.drops = [];
            await window.__QUIVO__.listen('quivo://drag-drop', (got) => window.drops.push(got.payload));
        });
        return { shell, driver, page };
    } catch (error) {
        await driver.stop();
        await shell.end();
        throw error;
    }
}

const dropsHeard = (page) => page.evaluate(() => window.drops);

// Drags `path` with the pointer from the driver's process and drops it at client pixel (x, y).
async function dragFiles(driver, x, y, path) {
    const [result, effect] = await driver.send(`drag-files ${x} ${y} ${path}`);
    assert.equal(result, '0x00040100', `the drag of ${path} ended with a drop`);
    return Number(effect);
}

// How the page's navigation to `address` ended: `ended()` is null until it has, then the
// failure's text (cancelled: net::ERR_ABORTED) or "finished".
function fileNavigation(page, address) {
    let ended = null;
    page.on('requestfailed', (request) => {
        if (request.url() === address) ended = request.failure()?.errorText ?? 'failed';
    });
    page.on('requestfinished', (request) => {
        if (request.url() === address) ended = 'finished';
    });
    return { ended: () => ended };
}

async function expectFirstDocument(page) {
    assert.equal(page.url(), `${localOrigin}/probe.html`);
    assert.equal(await page.evaluate(() => window.marker), 'the first document', 'the page stays');
}

test('a file dragged from another program onto the page is the shell\'s drop, with its path and position', { skip }, async () => {
    const { shell, driver, page } = await start();
    try {
        assert.equal(await dragFiles(driver, 40, 50, 'C:\\docs\\dragged.txt'), 1, 'taken as a copy');
        await page.waitForFunction(() => window.drops.length >= 1);
        assert.deepEqual(await dropsHeard(page), [{ paths: ['C:\\docs\\dragged.txt'], position: { x: 40, y: 50 } }]);
        await expectFirstDocument(page);
    } finally {
        await driver.stop();
        await shell.end();
    }
});

test('with external drops off, a file dropped on the window reaches the page through WM_DROPFILES', { skip }, async () => {
    // The runtime's target comes only with a window it makes later: at creation the shell has
    // none to stand in front of, so it turns the runtime's external drops off.
    const log = runtimeLog();
    const { shell, driver, page } = await start({
        QUIVO_TEST_RUNTIME_DROP_TARGET: 'late',
        QUIVO_TEST_RUNTIME_LOG: log.variable,
    });
    const told = (call) => log.lines().includes(`ICoreWebView2Controller4.put_AllowExternalDrop(${call})`);
    try {
        assert.ok(told(0), 'with no runtime target to stand in front of, external drops are refused');
        await driver.send('play drop-files-message 15,25 C:\\docs\\dropped-a.txt');
        await page.waitForFunction(() => window.drops.length >= 1);
        assert.deepEqual(await dropsHeard(page), [{ paths: ['C:\\docs\\dropped-a.txt'], position: { x: 15, y: 25 } }]);

        // The runtime's target turns up: the shell wraps it, and the next file dropped on the
        // view is the shell's too, not a page the runtime opens.
        await driver.send('play drop-target-window');
        await waitFor('external drops allowed again', () => told(1), 10000);
        await dragFiles(driver, 31, 41, 'C:\\docs\\dropped-b.txt');
        await page.waitForFunction(() => window.drops.length >= 2);
        assert.deepEqual((await dropsHeard(page))[1], { paths: ['C:\\docs\\dropped-b.txt'], position: { x: 31, y: 41 } });
        await expectFirstDocument(page);
    } finally {
        await driver.stop();
        await shell.end();
    }
});

test('a file dropped on a target the runtime renewed unseen is opened as a page, and that navigation is cancelled', { skip }, async () => {
    const { shell, driver, page } = await start();
    try {
        await driver.send('play renew-drop-target');
        const address = 'file:///C:/docs/missed.txt';
        const missed = fileNavigation(page, address);
        await dragFiles(driver, 11, 21, 'C:\\docs\\missed.txt');
        await waitFor('the dropped file opened as a page', missed.ended, 10000);
        assert.equal(missed.ended(), 'net::ERR_ABORTED', 'the runtime opens the file, and the shell cancels it');
        await expectFirstDocument(page);
        assert.deepEqual(await dropsHeard(page), [], 'the drop was the runtime\'s, not the shell\'s');

        // The next file, whoever's target takes it, is either the shell's or cancelled too.
        const nextAddress = 'file:///C:/docs/next.txt';
        const next = fileNavigation(page, nextAddress);
        await dragFiles(driver, 12, 22, 'C:\\docs\\next.txt');
        const outcome = await waitFor(
            'the next drop',
            async () => next.ended() ?? ((await dropsHeard(page)).length > 0 && 'heard'),
            10000,
        );
        if (outcome === 'heard') {
            assert.deepEqual(await dropsHeard(page), [{ paths: ['C:\\docs\\next.txt'], position: { x: 12, y: 22 } }]);
        } else {
            assert.equal(outcome, 'net::ERR_ABORTED');
        }
        await expectFirstDocument(page);
    } finally {
        await driver.stop();
        await shell.end();
    }
});

