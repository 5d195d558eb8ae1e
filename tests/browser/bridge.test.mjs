// The page bridge in a real Chromium, with the scripts the shell injects: calls over HTTP and
// over the message channel, the switch between them, calls queued before the dispatcher exists,
// raw bytes, refusals for other hosts and frames, and that no call leaves the machine.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
    bridgeHost,
    bridgeKey,
    contentWord,
    invokeIn,
    localOrigin,
    openBridgeSession,
    printedScripts,
    remoteAddress,
} from './bridge_session.mjs';

let session;
before(async () => {
    session = await openBridgeSession();
});
after(async () => {
    await session?.close();
});

const windowsOnly = 'the window group needs the Windows shell; the preview server does not carry it';

test('the printed scripts are the six of the shell, with the key and the fixed names', () => {
    const scripts = printedScripts('another-key');
    assert.equal(scripts.length, 6);
    assert.ok(scripts[2].includes('"another-key"'));
    assert.ok(scripts[2].includes(`"http://${bridgeHost}/"`));
    assert.ok(!scripts.join('').includes(bridgeKey));
});

test('a local page calls over HTTP and gets values and refusals', async () => {
    const { context, page, bridgeRequests, posted, errors } = await session.newPage({ messageChannel: true });
    await page.goto(`${localOrigin}/`);
    assert.equal(await page.evaluate(() => window.__QUIVO_SHELL__), true);
    assert.deepEqual(await page.evaluate(() => window.__QUIVO__.labels), { window: 'main', webview: 'main' });
    assert.deepEqual(await invokeIn(page, 'event:emit', { event: 'hello', payload: 1 }), { ok: true, value: null });
    assert.deepEqual(await invokeIn(page, 'window:title'), { ok: false, error: windowsOnly });
    assert.deepEqual(await invokeIn(page, 'window:set_title', 'x'), {
        ok: false,
        error: 'Command window:set_title not allowed by ACL',
    });
    assert.deepEqual(await invokeIn(page, 'greet'), { ok: false, error: 'Command greet not found' });
    assert.deepEqual(await invokeIn(page, 'tray:create'), { ok: false, error: 'Command tray:create not found' });
    const listener = await invokeIn(page, 'event:listen', { event: 'e', handler: 5 });
    assert.equal(listener.ok, true);
    assert.equal(typeof listener.value, 'number');

    const calls = bridgeRequests.filter((request) => request.method() === 'POST');
    assert.equal(calls.length, 6);
    assert.equal(calls[0].url(), `http://${bridgeHost}/event%3Aemit`);
    const headers = calls[0].headers();
    assert.equal(headers['quivo-key'], bridgeKey);
    assert.match(headers['quivo-callback'], /^\d+$/);
    assert.match(headers['quivo-error'], /^\d+$/);
    assert.notEqual(headers['quivo-callback'], headers['quivo-error']);
    assert.equal(calls[0].postData(), '{"event":"hello","payload":1}');
    assert.equal(headers['quivo-length'], '29');
    assert.match(headers['quivo-call'], /^[0-9a-f]{16}$/);
    assert.equal(new Set(calls.map((call) => call.headers()['quivo-call'])).size, calls.length, 'ids repeat');
    assert.deepEqual(posted, [], 'nothing goes over the message channel while HTTP works');
    // Every settled call's callbacks are gone from the registry.
    assert.equal(await page.evaluate(() => window.__QUIVO__.pendingCallbacks()), 0);
    assert.deepEqual(errors, []);
    await context.close();
});

test('once an HTTP call fails the document posts its calls through the shim', async () => {
    const { context, page, bridgeRequests, posted } = await session.newPage({ messageChannel: true, failBridge: true });
    await page.goto(`${localOrigin}/`);
    assert.deepEqual(await invokeIn(page, 'event:emit', { event: 'a' }), { ok: true, value: null });
    assert.deepEqual(await invokeIn(page, 'greet'), { ok: false, error: 'Command greet not found' });
    assert.deepEqual(await invokeIn(page, 'window:title'), { ok: false, error: windowsOnly });
    // One HTTP attempt for the first call only; then every call goes through the shim.
    assert.equal(bridgeRequests.filter((request) => request.method() === 'POST').length, 1);
    assert.equal(posted.length, 3);
    const first = JSON.parse(posted[0].text);
    // What the shell checks comes before the payload, which it reads only for a call it runs.
    assert.deepEqual(Object.keys(first), ['key', 'cmd', 'callback', 'error', 'call', 'raw', 'payload']);
    assert.equal(first.cmd, 'event:emit');
    assert.equal(first.key, bridgeKey);
    assert.deepEqual(first.payload, { event: 'a' });
    assert.equal(await page.evaluate(() => window.__QUIVO__.pendingCallbacks()), 0);

    // The next document starts with HTTP again.
    await page.reload();
    await invokeIn(page, 'greet');
    assert.equal(bridgeRequests.filter((request) => request.method() === 'POST').length, 2);
    await context.close();
});

test('a call whose body the runtime lost is sent again by message and settles once with its value', async () => {
    const { context, page, bridgeRequests, posted, errors } = await session.newPage({ messageChannel: true, loseBodies: true });
    await page.goto(`${localOrigin}/`);
    // Read without its body, the call would be answered "missing argument".
    assert.deepEqual(await invokeIn(page, 'path:join', { paths: ['a', 'b'] }), { ok: true, value: 'a\\b' });
    const posts = bridgeRequests.filter((request) => request.method() === 'POST');
    assert.equal(posts.length, 1);
    assert.equal(posted.length, 1);
    const resent = JSON.parse(posted[0].text);
    assert.equal(resent.call, posts[0].headers()['quivo-call'], 'the same call, the same id');
    // The rest of the document calls by message.
    assert.deepEqual(await invokeIn(page, 'path:basename', { path: 'C:\\x\\y.txt' }), { ok: true, value: 'y.txt' });
    assert.equal(bridgeRequests.filter((request) => request.method() === 'POST').length, 1);
    assert.equal(posted.length, 2);
    assert.equal(await page.evaluate(() => window.__QUIVO__.pendingCallbacks()), 0);
    assert.deepEqual(errors, []);
    await context.close();
});

test('without the host message channel, or in a frame, a call whose body was lost rejects', async () => {
    const { context, page, posted } = await session.newPage({
        loseBodies: true,
        messageChannel: true,
        stubs: { [`${localOrigin}/framed.html`]: `<!doctype html><iframe src="${localOrigin}/"></iframe>` },
    });
    await page.goto(`${localOrigin}/framed.html`);
    const frame = page.frames().find((candidate) => candidate !== page.mainFrame());
    await frame.waitForLoadState();
    assert.deepEqual(await invokeIn(frame, 'path:join', { paths: ['a', 'b'] }), {
        ok: false,
        error: 'the call did not reach the shell, and a frame cannot call by message',
    });
    assert.deepEqual(posted, [], 'a frame posted');
    await context.close();

    const bare = await session.newPage({ loseBodies: true });
    await bare.page.goto(`${localOrigin}/`);
    assert.deepEqual(await invokeIn(bare.page, 'path:join', { paths: ['a', 'b'] }), {
        ok: false,
        error: 'the call did not reach the shell (Error: no host message channel)',
    });
    await bare.context.close();
});

test('a page that replaces built-ins after the scripts ran sees no answer pass through them', async () => {
    const { context, page } = await session.newPage();
    await page.goto(`${localOrigin}/`);
    const outcome = await page.evaluate(async () => {
        const seen = [];
        const restore = [];
        const spy = (owner, name) => {
            const original = owner[name];
            restore.push(() => (owner[name] = original));
            owner[name] = function (...args) {
                seen.push(name);
                return original.apply(this, args);
            };
        };
        spy(Map.prototype, 'get');
        spy(Map.prototype, 'set');
        spy(Map.prototype, 'delete');
        spy(Array.prototype, 'slice');
        spy(Promise.prototype, 'then');
        spy(JSON, 'stringify');
        spy(JSON, 'parse');
        spy(window, 'fetch');
        spy(window, 'encodeURIComponent');
        const originalCall = Function.prototype.call;
        Function.prototype.call = function (...args) { seen.push('call'); return originalCall.apply(this, args); };
        let value;
        try {
            value = await window.__QUIVO__.invoke('path:join', { paths: ['a', 'b'] });
            value += '|' + String(await window.__QUIVO__.invoke('path:extname', { path: 'x.txt' }));
        } finally {
            Function.prototype.call = originalCall;
            // Put back before the result is handed to the test, which uses them.
            for (const undo of restore) undo();
        }
        return { value, seen };
    });
    assert.deepEqual(outcome, { value: 'a\\b|.txt', seen: [] });
    await context.close();
});

test('a call made before the dispatcher exists waits and then goes through', async () => {
    const { context, page } = await session.newPage({ scriptCount: 3 });
    await page.goto(`${localOrigin}/`);
    await page.evaluate(() => {
        window.__outcome = 'pending';
        window.__QUIVO__.invoke('event:emit', { event: 'early' }).then(
            (value) => (window.__outcome = { value }),
            (error) => (window.__outcome = { error: String(error) }),
        );
    });
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => window.__outcome), 'pending');
    const rest = printedScripts().slice(3);
    for (const script of rest) await page.evaluate(script);
    await page.waitForFunction(() => window.__outcome !== 'pending');
    assert.deepEqual(await page.evaluate(() => window.__outcome), { value: null });
    await context.close();
});

test('raw bytes travel as bytes on both transports', async () => {
    for (const failBridge of [false, true]) {
        const { context, page, bridgeRequests, posted } = await session.newPage({ messageChannel: true, failBridge });
        await page.goto(`${localOrigin}/`);
        const outcome = await page.evaluate(() =>
            window.__QUIVO__.invoke('event:emit', new Uint8Array([0, 1, 255]).subarray(1)).then(
                () => 'resolved',
                (error) => String(error),
            ),
        );
        // The event group takes JSON only: its refusal shows the bytes arrived as bytes.
        assert.equal(outcome, 'the operation takes a JSON object of arguments, not raw bytes');
        const call = bridgeRequests.find((request) => request.method() === 'POST');
        assert.equal(call.headers()['content-type'], 'application/octet-stream');
        assert.deepEqual([...call.postDataBuffer()], [1, 255]);
        if (failBridge) {
            const message = JSON.parse(posted[0].text);
            assert.equal(message.raw, true);
            assert.deepEqual(message.payload, [1, 255]);
        }
        await context.close();
    }
});

test('byte answers are the same ArrayBuffer on both transports, and come by message as base64', async () => {
    const pixels = [0, 1, 2, 3, 250, 251, 252, 255];
    for (const failBridge of [false, true]) {
        const { context, page, posted } = await session.newPage({ messageChannel: true, failBridge });
        await page.goto(`${localOrigin}/`);
        const outcome = await page.evaluate(async (rgba) => {
            const rid = await window.__QUIVO__.invoke('image:create_empty', { width: 2, height: 1, rgba });
            const answer = await window.__QUIVO__.invoke('image:rgba', { rid });
            return { buffer: answer instanceof ArrayBuffer, bytes: [...new Uint8Array(answer)] };
        }, pixels);
        assert.deepEqual(outcome, { buffer: true, bytes: pixels }, failBridge ? 'by message' : 'over HTTP');
        assert.equal(posted.length, failBridge ? 2 : 0);
        await context.close();
    }
});

test('getters, setters and toJSON a page puts on Object.prototype see none of the client\'s objects', async () => {
    for (const failBridge of [false, true]) {
        const { context, page } = await session.newPage({ messageChannel: true, failBridge });
        await page.goto(`${localOrigin}/`);
        const outcome = await page.evaluate(async (key) => {
            const seen = [];
            // Whether the key is in `value` or in an object it holds, read without any getter.
            const holdsKey = (value, depth) => {
                if (value === key) return true;
                if (depth > 2 || value === null || typeof value !== 'object') return false;
                return Object.getOwnPropertyNames(value).some((name) => {
                    const own = Object.getOwnPropertyDescriptor(value, name);
                    return own && 'value' in own && holdsKey(own.value, depth + 1);
                });
            };
            const look = (value) => {
                if (holdsKey(value, 0)) seen.push(Object.getOwnPropertyNames(value).join(','));
            };
            // What fetch's options, a header record, a listener's options or JSON.stringify may ask.
            const names = ['method', 'headers', 'body', 'signal', 'mode', 'credentials', 'cache', 'redirect',
                'referrer', 'referrerPolicy', 'integrity', 'keepalive', 'priority', 'duplex', 'window',
                'once', 'passive', 'capture', 'key', 'payload'];
            for (const name of names) {
                Object.defineProperty(Object.prototype, name, {
                    get() { look(this); return undefined; },
                    set(value) { look(this); look(value); },
                    configurable: true,
                });
            }
            Object.prototype.toJSON = function () { look(this); return this; };
            const controller = new AbortController();
            let value;
            try {
                value = await window.__QUIVO__.invoke('path:join', { paths: ['a', 'b'] }, { signal: controller.signal });
            } catch (error) {
                value = 'rejected: ' + String(error);
            } finally {
                delete Object.prototype.toJSON;
                for (const name of names) delete Object.prototype[name];
            }
            return { value, seen };
        }, bridgeKey);
        assert.deepEqual(outcome, { value: 'a\\b', seen: [] }, failBridge ? 'by message' : 'over HTTP');
        await context.close();
    }
});

test('pages of other hosts and cross-origin frames are refused', async () => {
    const evil = `http://${contentWord}.evil.test/frame.html`;
    const lookAlike = `http://${contentWord}x.localhost/frame.html`;
    const { context, page, escaped } = await session.newPage({
        messageChannel: true,
        stubs: {
            [remoteAddress]: '<!doctype html><p>remote</p>',
            [`${localOrigin}/frames.html`]: `<!doctype html><iframe src="${evil}"></iframe><iframe src="${lookAlike}"></iframe>`,
            [evil]: '<!doctype html><p>frame</p>',
            [lookAlike]: '<!doctype html><p>frame</p>',
        },
    });
    await page.goto(remoteAddress);
    assert.deepEqual(await invokeIn(page, 'window:title'), {
        ok: false,
        error: 'Command window:title not allowed by ACL',
    });
    assert.deepEqual(await invokeIn(page, 'event:listen', { event: 'x', handler: 1 }), {
        ok: false,
        error: 'Command event:listen not allowed by ACL',
    });
    assert.deepEqual(await invokeIn(page, 'greet'), { ok: false, error: 'Command greet not found' });

    await page.goto(`${localOrigin}/frames.html`);
    for (const url of [evil, lookAlike]) {
        const frame = page.frames().find((candidate) => candidate.url() === url);
        assert.ok(frame, url);
        assert.deepEqual(await invokeIn(frame, 'event:emit', { event: 'x' }), {
            ok: false,
            error: 'Command event:emit not allowed by ACL',
        }, url);
    }
    assert.deepEqual(escaped, []);
    await context.close();
});

test('a call without the key gets nothing readable, and no bridge request leaves the machine', async () => {
    const { context, page, bridgeRequests, escaped } = await session.newPage();
    await page.goto(`${localOrigin}/`);
    // Held, as the shell holds it: nothing comes back while the page lives.
    const forged = await page.evaluate(async (address) => {
        const answer = fetch(address, {
            method: 'POST',
            headers: { 'quivo-key': 'guessed-key-00000000', 'quivo-callback': '1', 'quivo-error': '2' },
            body: 'null',
        }).then(
            (response) => `answered ${response.status}`,
            () => 'failed',
        );
        return Promise.race([answer, new Promise((resolve) => setTimeout(() => resolve('no answer'), 1000))]);
    }, `http://${bridgeHost}/event%3Aemit`);
    assert.equal(forged, 'no answer');
    assert.deepEqual(await invokeIn(page, 'event:emit', { event: 'a' }), { ok: true, value: null });
    assert.equal(bridgeRequests.filter((request) => request.method() === 'POST').length, 2);
    let answered = 0;
    // (The forged call itself stays held: it has no response to look at.)
    for (const request of bridgeRequests.filter((request) => request.headers()['quivo-key'] !== 'guessed-key-00000000')) {
        const response = await request.response();
        if (!response) continue;
        answered += 1;
        const address = await response.serverAddr();
        assert.equal(address?.ipAddress, '127.0.0.1', request.url());
    }
    assert.ok(answered >= 1, `${answered} bridge requests answered`);
    assert.deepEqual(escaped, []);
    await context.close();
});

test('a drag region is the runtime\'s caption area: app-region drag, and no bridge call on a press or double click', async () => {
    const { context, page, bridgeRequests, errors } = await session.newPage({
        stubs: {
            [`${localOrigin}/drag.html`]:
                '<!doctype html><div id="bar" data-quivo-drag-region style="height:100px">bar</div>' +
                '<div id="body" style="height:100px">body</div>',
        },
    });
    await page.goto(`${localOrigin}/drag.html`);
    const regions = await page.evaluate(() =>
        ['bar', 'body'].map((id) => {
            const style = getComputedStyle(document.getElementById(id));
            return style.getPropertyValue('app-region') || style.getPropertyValue('-webkit-app-region');
        }),
    );
    assert.deepEqual(regions, ['drag', 'none']);
    const before = bridgeRequests.length;
    await page.mouse.click(50, 50);
    await page.mouse.dblclick(50, 50);
    await page.waitForTimeout(300);
    assert.deepEqual(bridgeRequests.slice(before).map((request) => request.url()), []);
    assert.deepEqual(errors, []);
    await context.close();
});

test('drag regions only in the shell\'s documents, kept under a policy that forbids inline styles, with no violation', async () => {
    const dragPage =
        '<div id="bar" data-quivo-drag-region>bar</div>' +
        '<script>window.violations = []; document.addEventListener("securitypolicyviolation", (e) => window.violations.push(e.violatedDirective));</script>';
    const strict = "style-src 'self'; script-src 'unsafe-inline'; report-uri /violation";
    const reports = [];
    const { context, page, errors } = await session.newPage({
        stubs: {
            [`${localOrigin}/strict-header.html`]: {
                contentType: 'text/html',
                headers: { 'content-security-policy': strict },
                body: '<!doctype html>' + dragPage,
            },
            [`${localOrigin}/strict-meta.html`]:
                `<!doctype html><meta http-equiv="content-security-policy" content="style-src 'self'">` + dragPage,
            [`${remoteAddress}/drag.html`]: '<!doctype html>' + dragPage,
        },
    });
    page.on('request', (request) => {
        if (request.url().includes('/violation')) reports.push(request.url());
    });
    const regionOf = () =>
        page.evaluate(() => {
            const style = getComputedStyle(document.getElementById('bar'));
            return {
                region: style.getPropertyValue('app-region') || style.getPropertyValue('-webkit-app-region'),
                violations: window.violations,
                styleElements: document.querySelectorAll('style').length,
            };
        });
    for (const address of [`${localOrigin}/strict-header.html`, `${localOrigin}/strict-meta.html`]) {
        await page.goto(address);
        await page.waitForTimeout(100);  // a violation event is queued as a task
        assert.deepEqual(await regionOf(), { region: 'drag', violations: [], styleElements: 0 }, address);
    }
    await page.goto(`${remoteAddress}/drag.html`);
    assert.deepEqual(await regionOf(), { region: 'none', violations: [], styleElements: 0 });
    assert.deepEqual(reports, []);
    assert.deepEqual(errors, []);
    await context.close();
});

test('a page can stop waiting for an answer with an AbortSignal', async () => {
    const { context, page } = await session.newPage();
    await page.goto(`${localOrigin}/`);
    const outcome = await page.evaluate(async () => {
        const bridge = window.__QUIVO__;
        const early = new AbortController();
        early.abort(new Error('stopped before'));
        const before = await bridge.invoke('event:emit', { event: 'a' }, { signal: early.signal })
            .then(() => 'resolved', (failure) => failure.message);
        const late = new AbortController();
        const waiting = bridge.invoke('event:emit', { event: 'b' }, { signal: late.signal })
            .then(() => 'resolved', (failure) => failure.name);
        late.abort();
        const aborted = await waiting;
        // An answer that arrives after the page stopped waiting settles nothing: no callback is
        // left registered for it.
        await new Promise((done) => setTimeout(done, 300));
        const kept = new AbortController();
        const answered = await bridge.invoke('event:emit', { event: 'c' }, { signal: kept.signal })
            .then(() => 'resolved', (failure) => String(failure));
        kept.abort();
        return { before, aborted, answered, pending: bridge.pendingCallbacks() };
    });
    assert.deepEqual(outcome, { before: 'stopped before', aborted: 'AbortError', answered: 'resolved', pending: 0 });
    await context.close();
});

test('an aborted call and a refused listen leave no callback behind at once', async () => {
    const { context, page } = await session.newPage();
    await page.goto(`${localOrigin}/`);
    const outcome = await page.evaluate(async () => {
        const bridge = window.__QUIVO__;
        const stopping = new AbortController();
        const waiting = bridge.invoke('event:emit', { event: 'b' }, { signal: stopping.signal })
            .then(() => 'resolved', (failure) => failure.name);
        // Counted before its answer can arrive, which would remove them anyway.
        const whileSent = bridge.pendingCallbacks();
        stopping.abort();
        const afterAbort = bridge.pendingCallbacks();
        const aborted = await waiting;
        const refused = await bridge.listen('not a name', () => {})
            .then(() => 'listening', () => 'refused');
        return { whileSent, afterAbort, aborted, refused, afterRefusal: bridge.pendingCallbacks() };
    });
    assert.deepEqual(outcome, { whileSent: 2, afterAbort: 0, aborted: 'AbortError', refused: 'refused', afterRefusal: 0 });
    await context.close();
});

test('the fixed names of the bridge cannot be replaced or removed by the page', async () => {
    const { context, page } = await session.newPage({ messageChannel: true });
    await page.goto(`${localOrigin}/`);
    const kept = await page.evaluate(() => {
        const names = ['__QUIVO__', '__QUIVO_SHELL__', '__QUIVO_POST__', '__QUIVO_DISPATCH__', '__QUIVO_EVENT__'];
        const before = names.map((name) => window[name]);
        const described = names.map((name) => {
            const descriptor = Object.getOwnPropertyDescriptor(window, name);
            return { name, writable: descriptor.writable, configurable: descriptor.configurable };
        });
        for (const name of names) {
            window[name] = 'replaced';
            delete window[name];
        }
        const bridge = window.__QUIVO__;
        const invoke = bridge.invoke;
        bridge.invoke = () => 'replaced';
        delete bridge.listen;
        return {
            described,
            same: names.every((name, at) => window[name] === before[at]),
            invokeKept: bridge.invoke === invoke,
            listenKept: typeof bridge.listen === 'function',
        };
    });
    assert.deepEqual(
        kept.described.filter((entry) => entry.writable || entry.configurable),
        [],
        JSON.stringify(kept.described),
    );
    assert.deepEqual({ ...kept, described: undefined }, {
        described: undefined,
        same: true,
        invokeKept: true,
        listenKept: true,
    });
    await context.close();
});
