// Events through the preview server as in the shell, for pages that run the preview's host
// stand-in: a listener gets exactly {event, id, payload}, its stop function really ends it,
// events cross pages, the page-load event reaches listening pages, and a call without the key is
// held. (That subscriptions and held calls end with their page is tested on the preview's bridge
// itself.) The preview's warning for shell events it never raises; the guide's first page
// (sdk/README.md) and the example page, as a page author would open them.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { bridgeHost, invokeIn, localOrigin, openBridgeSession } from './bridge_session.mjs';
import { repoRoot } from './preview_server.mjs';

let session;
before(async () => {
    session = await openBridgeSession();
});
after(async () => {
    await session?.close();
});

// Starts recording `event` in the page: window.heard[event] lists what its handler got.
function startListening(page, event) {
    return page.evaluate(async (event) => {
        window.heard = window.heard || {};
        window.heard[event] = [];
        window.stops = window.stops || {};
        window.stops[event] = await window.__QUIVO__.listen(event, (got) => window.heard[event].push(got));
    }, event);
}

const heard = (page, event) => page.evaluate((event) => window.heard[event], event);
const waitForHeard = (page, event, count) =>
    page.waitForFunction(([event, count]) => window.heard?.[event]?.length >= count, [event, count]);

test('a listener gets exactly {event, id, payload}, and its stop function ends it', async () => {
    const { page, context } = await session.newPage({ previewHost: true });
    await page.goto(`${localOrigin}/`);
    await startListening(page, 'note');
    await startListening(page, 'sentinel');
    assert.deepEqual(await invokeIn(page, 'event:emit', { event: 'note', payload: { text: 'hi', n: [1, 2] } }), {
        ok: true,
        value: null,
    });
    await waitForHeard(page, 'note', 1);
    const [first] = await heard(page, 'note');
    assert.deepEqual(Object.keys(first).sort(), ['event', 'id', 'payload']);
    assert.equal(first.event, 'note');
    assert.equal(typeof first.id, 'number');
    assert.deepEqual(first.payload, { text: 'hi', n: [1, 2] });

    // After stop() the next note is not delivered: a later sentinel shows the events went out.
    // The handler's callback is gone from the page too, not only the shell's subscription.
    const callbacks = await page.evaluate(() => window.__QUIVO__.pendingCallbacks());
    assert.equal(await page.evaluate(() => window.stops.note()), null);
    assert.equal(await page.evaluate(() => window.__QUIVO__.pendingCallbacks()), callbacks - 1);
    await invokeIn(page, 'event:emit', { event: 'note', payload: 'unheard' });
    await invokeIn(page, 'event:emit', { event: 'sentinel' });
    await waitForHeard(page, 'sentinel', 1);
    assert.deepEqual((await heard(page, 'sentinel'))[0].payload, null);
    assert.equal((await heard(page, 'note')).length, 1);
    await context.close();
});

test('events and page loads reach other listening pages; emit_to only its target', async () => {
    const { page: listener, context } = await session.newPage({ previewHost: true });
    await listener.goto(`${localOrigin}/`);
    await startListening(listener, 'note');
    await startListening(listener, 'quivo://page-load');

    const other = await context.newPage();
    await other.goto(`${localOrigin}/?second`);
    // The listener's own load may be heard too; the other page's are heard in order.
    const second = `${localOrigin}/?second`;
    await listener.waitForFunction(
        (second) => window.heard['quivo://page-load'].filter((got) => got.payload.url === second).length >= 2,
        second,
    );
    const loads = (await heard(listener, 'quivo://page-load'))
        .filter((got) => got.payload.url === second)
        .map((got) => [got.event, got.payload]);
    assert.deepEqual(loads, [
        ['quivo://page-load', { url: second, event: 'started' }],
        ['quivo://page-load', { url: second, event: 'finished' }],
    ]);

    await invokeIn(other, 'event:emit_to', { event: 'note', target: 'elsewhere', payload: 1 });
    await invokeIn(other, 'event:emit_to', { event: 'note', target: 'main', payload: 2 });
    await waitForHeard(listener, 'note', 1);
    assert.deepEqual((await heard(listener, 'note')).map((got) => got.payload), [2]);

    // The shell's own names are not the pages' to raise.
    const forged = await invokeIn(other, 'event:emit', { event: 'quivo://menu-picked', payload: 'save' });
    assert.equal(forged.ok, false);
    assert.match(forged.error, /is the shell's own/);
    await context.close();
});

test('a call without the key is held, while the page\'s own calls go on', async () => {
    const { page, context } = await session.newPage({ previewHost: true });
    await page.goto(`${localOrigin}/`);
    const outcome = await page.evaluate(async (address) => {
        const forged = fetch(address, {
            method: 'POST',
            headers: { 'quivo-key': 'guessed-key-00000000', 'quivo-callback': '1', 'quivo-error': '2' },
            body: 'null',
        }).then(
            (response) => `answered ${response.status}`,
            () => 'failed',
        );
        const own = await window.__QUIVO__.invoke('app:name');
        const late = new Promise((resolve) => setTimeout(() => resolve('still held'), 1500));
        return { own, forged: await Promise.race([forged, late]) };
    }, `http://${bridgeHost}/app%3Aname`);
    assert.deepEqual(outcome, { own: 'Quivo', forged: 'still held' });
    await context.close();
});

test("the preview says on the page's console when it listens to an event it never raises", async () => {
    const { page, context, errors } = await session.newPage({ previewHost: true });
    const warnings = [];
    page.on('console', (message) => message.type() === 'warning' && warnings.push(message.text()));
    await page.goto(`${localOrigin}/`);
    // Events the preview raises, then ones it never does; notes come in order on one stream.
    await startListening(page, 'note');
    await startListening(page, 'quivo://page-load');
    await startListening(page, 'quivo://resize');
    await invokeIn(page, 'app:register_listener', { event: 'quivo://session-end', handler: 1 });
    await new Promise((resolve) => {
        const poll = () => (warnings.length >= 2 ? resolve() : setTimeout(poll, 20));
        poll();
    });
    assert.deepEqual(warnings, [
        'quivo preview: this page listens to "quivo://resize", which only the Windows shell raises; it never fires here',
        'quivo preview: this page listens to "quivo://session-end", which only the Windows shell raises; it never fires here',
    ]);
    assert.deepEqual(errors, []);
    await context.close();
});

test("the guide's first page runs as written", async () => {
    const guide = fs.readFileSync(path.join(repoRoot, 'sdk/README.md'), 'utf8');
    const [, html] = guide.match(/## A first page[\s\S]*?```html\n([\s\S]*?)```/);
    const { page, context, errors } = await session.newPage({ previewHost: true, stubs: { [`${localOrigin}/first.html`]: html } });
    await page.goto(`${localOrigin}/first.html`);
    await page.waitForFunction(() => document.getElementById('status').textContent !== 'starting');
    assert.equal(await page.textContent('#status'), 'Quivo: hello');
    assert.equal(
        await page.evaluate(() => getComputedStyle(document.getElementById('close')).getPropertyValue('app-region')),
        'no-drag',
    );
    assert.deepEqual(errors, []);
    await context.close();
});

test('the example page calls, listens, has a drag region and builds its menu', async () => {
    const folder = path.join(repoRoot, 'sdk/example');
    const stubs = {
        [`${localOrigin}/example/index.html`]: fs.readFileSync(path.join(folder, 'index.html'), 'utf8'),
        [`${localOrigin}/example/example.js`]: {
            contentType: 'text/javascript',
            body: fs.readFileSync(path.join(folder, 'example.js'), 'utf8'),
        },
    };
    const { page, context, errors } = await session.newPage({ previewHost: true, stubs });
    await page.goto(`${localOrigin}/example/index.html`);
    // Only showing the menu needs Windows; everything before it ran.
    await page.waitForFunction(() => document.getElementById('status').textContent !== '');
    assert.equal(
        await page.textContent('#status'),
        'the menu group needs the Windows shell; the preview server does not carry it',
    );
    assert.equal(await page.textContent('#title'), 'Quivo 1.0.1');
    assert.equal(
        await page.evaluate(() => getComputedStyle(document.querySelector('header')).getPropertyValue('app-region')),
        'drag',
    );
    const other = await context.newPage();
    await other.goto(`${localOrigin}/example/index.html`);
    await other.waitForFunction(() => document.getElementById('status').textContent !== '');
    await other.fill('#note', 'from the other page');
    await other.click('button');
    await page.waitForFunction(() => document.querySelectorAll('#log li').length === 1);
    assert.equal(await page.textContent('#log li'), 'note: from the other page');
    assert.deepEqual(errors, []);
    await context.close();
});
