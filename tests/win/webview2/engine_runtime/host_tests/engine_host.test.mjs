// The engine host against Debian's Chromium, with the test playing the library's side.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { encodeMessage } from '../host/framing.mjs';
import { FakeLibrary } from './fake_library.mjs';
import { freePort, startSite } from './test_sites.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Processes whose command line holds `text` (the engine's, found by its profile folder).
function processesWith(text) {
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readFileSync(`/proc/${entry}/cmdline`, 'utf8').includes(text)) found.push(Number(entry));
    } catch {
      // Gone meanwhile.
    }
  }
  return found;
}

function message(object) {
  return encodeMessage(object);
}

function frame(bytes) {
  const head = Buffer.alloc(4);
  head.writeUInt32LE(bytes.length, 0);
  return Buffer.concat([head, bytes]);
}

describe('start and connection', () => {
  test('hello carries the token; a library that refuses it ends the host', async () => {
    const library = new FakeLibrary();
    await library.launch();
    const hello = await library.next('hello');
    assert.equal(hello.token, library.token);
    assert.equal(hello.protocol, 1);
    // The library closes on a wrong token: the host must go without starting anything.
    library.socket.destroy();
    const exit = await library.close();
    assert.deepEqual(exit, { code: 0, signal: null });
  });

  const failures = [
    ['no Chromium at the given path', { QUIVO_CHROMIUM: '/nonexistent/chromium' }, true, /no Chromium/],
    ['no chromium on PATH', { PATH: '/nonexistent', direct: true }, true, /no chromium on PATH/],
    ['Chromium exiting at start', { QUIVO_CHROMIUM: '/bin/false' }, true, /exited \(code 1\) at start/],
    ['no start message in time', { QUIVO_ENGINE_START_MS: '300' }, false, /no start message within 300 ms/],
  ];
  for (const [name, { direct, ...env }, sendStart, reason] of failures) {
    test(`failed with the reason: ${name}`, async () => {
      const library = new FakeLibrary();
      await library.launch(env, { direct });
      await library.next('hello');
      if (sendStart)
        library.send({ type: 'start', userDataFolder: '/tmp/quivo-engine-unused', arguments: [], language: '' });
      const failed = await library.next('failed');
      assert.match(failed.reason, reason);
      assert.deepEqual(await library.close(), { code: 0, signal: null });
    });
  }

  const malformed = [
    ['a zero length', Buffer.from([0, 0, 0, 0]), /length 0 out of bounds/],
    ['a length past 80 MiB', Buffer.from([1, 0, 0x00, 0x05]), /out of bounds/],
    ['text that is not JSON', frame(Buffer.from('{"type":')), /not JSON/],
    ['JSON that is not an object', frame(Buffer.from('[1,2]')), /not a JSON object/],
    ['bytes that are not UTF-8', frame(Buffer.from([0x7b, 0xff, 0x7d])), /not UTF-8/],
    ['no type', message({ view: 1 }), /no string type/],
    ['an unknown type', message({ type: 'explode' }), /unknown message type "explode"/],
    ['a member of the wrong type', message({ type: 'start', userDataFolder: 3, arguments: [], language: '' }),
      /start: member "userDataFolder" is not string/],
  ];
  for (const [name, bytes, reason] of malformed) {
    test(`malformed message ends the connection: ${name}`, async () => {
      const library = new FakeLibrary();
      await library.launch();
      await library.next('hello');
      library.sendRaw(bytes);
      const logged = await library.next('log', (m) => /closing the connection/.test(m.text));
      assert.match(logged.text, reason);
      assert.deepEqual(await library.close(), { code: 0, signal: null });
      assert.match(library.stderr, reason);
    });
  }

  test('a malformed message after start ends the engine with the host', async () => {
    const library = new FakeLibrary();
    const profile = `/tmp/quivo-engine-malformed-${process.pid}`;
    await library.start({ userDataFolder: profile });
    assert.ok(processesWith(profile).length > 0, 'the engine runs');
    library.send({ type: 'create-view', view: 1, width: '800', height: 600, scale: 1, paint: false });
    await library.next('log', (m) => /create-view: member "width"/.test(m.text));
    assert.deepEqual(await library.close(), { code: 0, signal: null });
    for (let i = 0; i < 50 && processesWith(profile).length; i++) await sleep(100);
    assert.deepEqual(processesWith(profile), []);
  });

  test('the engine exiting is a browser exit, then the host ends', async () => {
    const library = new FakeLibrary();
    const profile = `/tmp/quivo-engine-exit-${process.pid}`;
    await library.start({ userDataFolder: profile });
    await library.createView(1);
    const [engine] = processesWith(`--user-data-dir=${profile}/EBWebView`)
        .filter((pid) => readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--remote-debugging-pipe'));
    process.kill(engine, 'SIGKILL');
    await library.next('browser-exited');
    assert.deepEqual(await library.close(), { code: 0, signal: null });
  });
});

describe('pages in Chromium', () => {
  let library;
  let a;
  let b;
  let devtoolsPort;
  const siteA = () => `http://site-a.test:${a.port}`;
  const siteB = () => `http://site-b.test:${b.port}`;

  before(async () => {
    // Every document reports what ran before its own script, frames included.
    const framedPage = (port) => `<!doctype html><title>framed</title>
      <script>window.__order = (window.__order || []).concat('page');
      window.__frameReports = [];
      addEventListener('message', (e) => window.__frameReports.push(e.data));</script>
      <iframe src="http://site-b.test:${port}/frame"></iframe>
      <iframe src="/frame"></iframe>`;
    b = await startSite({
      '/frame': `<!doctype html><script>
        chrome.webview.postMessage('from-frame');
        parent.postMessage({ host: location.host, order: window.__order || [] }, '*');</script>`,
      '/plain': '<!doctype html><title>B</title><p>B',
    });
    a = await startSite({
      '/plain': '<!doctype html><title>A</title><p>A',
      '/frame': `<!doctype html><script>
        chrome.webview.postMessage('from-frame');
        parent.postMessage({ host: location.host, order: window.__order || [] }, '*');</script>`,
      '/framed': () => framedPage(b.port),
      '/redirect': { redirect: () => '/hop' },
      '/hop': { redirect: () => '/landed' },
      '/landed': '<!doctype html><title>landed</title>',
      '/listener': `<!doctype html><script>
        const echo = (e) => chrome.webview.postMessage({ echo: e.data, kind: typeof e.data });
        const never = () => chrome.webview.postMessage('removed listener ran');
        chrome.webview.addEventListener('message', never);
        chrome.webview.removeEventListener('message', never);
        chrome.webview.addEventListener('message', echo);</script>`,
      '/drag': `<!doctype html><style>body { margin: 0 } #bar { app-region: drag; height: 100px }
        #button { -webkit-app-region: no-drag; width: 100px; height: 50px }</style>
        <div id="bar"><div id="button"></div></div>
        <script>window.__events = [];
        for (const kind of ['mousedown', 'mouseup'])
          addEventListener(kind, (e) => __events.push(kind + ':' + e.target.id));</script>`,
      '/still': '<!doctype html><body style="background: #3a6"><h1>still</h1>',
      '/animating': `<!doctype html><div id="box" style="width:200px;height:200px;background:red"></div>
        <script>let n = 0; (function step() { box.style.marginLeft = (n++ % 600) + 'px';
        requestAnimationFrame(step); })();</script>`,
    });
    devtoolsPort = await freePort();
    library = new FakeLibrary();
    await library.start({
      args: [
        '--host-resolver-rules=MAP site-a.test 127.0.0.1, MAP site-b.test 127.0.0.1',
        `--remote-debugging-port=${devtoolsPort}`,
      ],
    });
    await library.createView(1);
  });

  after(async () => {
    if (library) assert.deepEqual(await library.close(), { code: 0, signal: null });
    a?.server.close();
    b?.server.close();
  });

  test('scripts run before the page\'s own in top-level, same-site and cross-site documents', async () => {
    library.autoAllow = true;
    library.send({
      type: 'add-script', view: 1, id: 'script-1',
      source: "window.__order = (window.__order || []).concat('first:' + typeof chrome.webview.postMessage)",
    });
    library.send({ type: 'add-script', view: 1, id: 'script-2', source: "window.__order.push('second')" });
    library.send({ type: 'add-script', view: 1, id: 'script-3', source: "window.__order.push('removed')" });
    library.send({ type: 'remove-script', view: 1, id: 'script-3' });
    const done = await library.navigate(1, `${siteA()}/framed`);
    assert.equal(done.success, true);
    let reports = [];
    for (let i = 0; i < 50 && reports.length < 2; i++) {
      reports = await library.evaluate(1, 'window.__frameReports');
      await sleep(100);
    }
    const expected = ['first:function', 'second'];
    assert.deepEqual(await library.evaluate(1, 'window.__order'), [...expected, 'page']);
    const hosts = reports.map((r) => r.host).sort();
    assert.deepEqual(hosts, [`site-a.test:${a.port}`, `site-b.test:${b.port}`]);
    for (const report of reports) assert.deepEqual(report.order, expected, report.host);
    // The frames posted too: frames' posts are not the web view's.
    assert.ok(!library.messages.some((m) => m.type === 'web-message' && m.json === '"from-frame"'));
    library.send({ type: 'remove-script', view: 1, id: 'script-1' });
    library.send({ type: 'remove-script', view: 1, id: 'script-2' });
    });

  test('web messages: top-level posts with their address; post-message of both kinds', async () => {
    library.autoAllow = true;
    await library.navigate(1, `${siteA()}/listener`);
    const since = library.messages.length;
    library.send({ type: 'execute-script', view: 1, call: 900, source: "history.pushState(null, '', '/moved'); chrome.webview.postMessage({ n: 1 })" });
    const posted = await library.next('web-message', () => true, { since });
    assert.deepEqual(posted, { type: 'web-message', view: 1, source: `${siteA()}/moved`, json: '{"n":1}' });
    const cases = [
      [{ text: '{"a":[1,"b"]}', asJson: true }, { echo: { a: [1, 'b'] }, kind: 'object' }],
      [{ text: '{"a":1}', asJson: false }, { echo: '{"a":1}', kind: 'string' }],
      [{ text: '"quoted"', asJson: true }, { echo: 'quoted', kind: 'string' }],
    ];
    for (const [post, echoed] of cases) {
      const mark = library.messages.length;
      library.send({ type: 'post-message', view: 1, ...post });
      const reply = await library.next('web-message', () => true, { since: mark });
      assert.deepEqual(JSON.parse(reply.json), echoed, post.text);
    }
    assert.ok(!library.messages.some((m) => m.json === '"removed listener ran"'));
  });

  test('http://quivo-shell.localhost/ answered by the library: status, reason, headers, body', async () => {
    library.autoAllow = true;
    library.send({ type: 'filters', view: 1, patterns: ['http://quivo-shell.localhost/*'] });
    const seen = [];
    library.respond = (request) => {
      seen.push(request);
      const body = request.url.endsWith('/data') ? 'data body' :
          '<!doctype html><title>shell</title><p id="p">served by the library';
      library.send({
        type: 'resource-response', request: request.request, status: 203, reason: 'Quite Fine',
        headers: 'Content-Type: text/html\nX-Quivo-Test: yes\n', body: Buffer.from(body).toString('base64'),
      });
    };
    const done = await library.navigate(1, 'http://quivo-shell.localhost/index.html');
    assert.equal(done.success, true);
    assert.equal(await library.evaluate(1, "document.getElementById('p').textContent"), 'served by the library');
    library.send({ type: 'execute-script', view: 1, call: 901, source: `fetch('/data').then(async (r) =>
        chrome.webview.postMessage([r.status, r.statusText, r.headers.get('x-quivo-test'), await r.text()]))` });
    const answer = await library.next('web-message', (m) => m.json.startsWith('[203'));
    assert.deepEqual(JSON.parse(answer.json), [203, 'Quite Fine', 'yes', 'data body']);
    const document = seen.find((r) => r.url === 'http://quivo-shell.localhost/index.html');
    assert.equal(document.context, 1);
    assert.equal(document.method, 'GET');
    const data = seen.find((r) => r.url === 'http://quivo-shell.localhost/data');
    assert.equal(data.context, 8);
    assert.equal(data.sourceKind, 1);
  });

  test('a cross-origin POST: pre-flight first, then the whole body', async () => {
    library.autoAllow = true;
    const size = 1536 * 1024 + 7;
    const requests = [];
    library.send({ type: 'filters', view: 1, patterns: ['http://quivo-shell.localhost/*', 'http://quivo-bridge.localhost/*'] });
    library.respond = (request) => {
      requests.push(request);
      const cors = 'Access-Control-Allow-Origin: http://quivo-shell.localhost\n' +
          'Access-Control-Allow-Headers: x-quivo-call, content-type\nAccess-Control-Allow-Methods: POST\n';
      const isShell = request.url.startsWith('http://quivo-shell.localhost/');
      library.send({
        type: 'resource-response', request: request.request, status: request.method === 'OPTIONS' ? 204 : 200,
        reason: 'OK', headers: isShell ? 'Content-Type: text/html\n' : `${cors}Content-Type: text/plain\n`,
        body: Buffer.from(isShell ? '<!doctype html><title>shell</title>' : request.method === 'OPTIONS' ? '' : 'posted').toString('base64'),
      });
    };
    await library.navigate(1, 'http://quivo-shell.localhost/post.html');
    library.send({ type: 'execute-script', view: 1, call: 902, source: `(() => {
      const bytes = new Uint8Array(${size});
      for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 7 + (i >> 11)) & 255;
      fetch('http://quivo-bridge.localhost/call/x', { method: 'POST', body: bytes,
          headers: { 'X-Quivo-Call': 'yes', 'Content-Type': 'application/octet-stream' } })
        .then((r) => r.text()).then((t) => chrome.webview.postMessage('reply:' + t),
                                     (e) => chrome.webview.postMessage('error:' + e));
    })()` });
    const reply = await library.next('web-message', (m) => /reply:|error:/.test(m.json));
    assert.equal(JSON.parse(reply.json), 'reply:posted');
    const bridge = requests.filter((r) => r.url === 'http://quivo-bridge.localhost/call/x');
    assert.deepEqual(bridge.map((r) => r.method), ['OPTIONS', 'POST']);
    const headers = (r) => Object.fromEntries(r.headers.map(([n, v]) => [n.toLowerCase(), v]));
    assert.equal(headers(bridge[0])['origin'], 'http://quivo-shell.localhost');
    assert.match(headers(bridge[0])['access-control-request-headers'], /x-quivo-call/);
    assert.equal(headers(bridge[1])['origin'], 'http://quivo-shell.localhost');
    assert.equal(headers(bridge[1])['x-quivo-call'], 'yes');
    const body = Buffer.from(bridge[1].body, 'base64');
    const expected = Buffer.alloc(size);
    for (let i = 0; i < size; i++) expected[i] = (i * 7 + (i >> 11)) & 255;
    assert.equal(body.length, size);
    assert.ok(body.equals(expected), 'the body arrived byte for byte');
    library.respond = null;
    library.send({ type: 'filters', view: 1, patterns: [] });
  });

  test('navigation-starting cancelled: completes with status 14 and the old document stays', async () => {
    library.autoAllow = false;
    await library.navigate(1, `${siteA()}/plain`);
    await library.evaluate(1, 'window.__marker = 41');
    const since = library.messages.length;
    library.send({ type: 'navigate', view: 1, url: `${siteB()}/plain` });
    const starting = await library.next('navigation-starting', () => true, { since });
    library.send({ type: 'navigation-decision', request: starting.request, cancel: true });
    const done = await library.next('navigation-completed', (m) => m.navigation === starting.navigation, { since });
    assert.equal(done.success, false);
    assert.equal(done.webErrorStatus, 14);
    await sleep(300);
    assert.deepEqual(await library.evaluate(1, '[window.__marker, location.href]'), [41, `${siteA()}/plain`]);
    assert.ok(!library.messages.slice(since).some((m) => m.type === 'content-loading'));
  });

  test('redirects keep the navigation id', async () => {
    library.autoAllow = true;
    const since = library.messages.length;
    const done = await library.navigate(1, `${siteA()}/redirect`);
    assert.equal(done.success, true);
    const starts = library.messages.slice(since).filter((m) => m.type === 'navigation-starting');
    assert.deepEqual(starts.map((m) => [m.url.replace(siteA(), ''), m.redirect, m.navigation]),
        [['/redirect', false, done.navigation], ['/hop', true, done.navigation], ['/landed', true, done.navigation]]);
    const loading = library.messages.slice(since).find((m) => m.type === 'content-loading');
    assert.deepEqual([loading.navigation, loading.url], [done.navigation, `${siteA()}/landed`]);
  });

  test('execute-script runs in the next document once a navigation started', async () => {
    library.autoAllow = false;
    await library.navigate(1, `${siteA()}/plain`);
    assert.equal(await library.evaluate(1, 'document.title'), 'A');
    const since = library.messages.length;
    library.send({ type: 'navigate', view: 1, url: `${siteB()}/plain` });
    const starting = await library.next('navigation-starting', () => true, { since });
    library.send({ type: 'execute-script', view: 1, call: 903, source: 'document.title' });
    await sleep(200);
    library.send({ type: 'navigation-decision', request: starting.request, cancel: false });
    const result = await library.next('script-result', (m) => m.call === 903);
    assert.equal(JSON.parse(result.json), 'B');
    await library.next('navigation-completed', (m) => m.navigation === starting.navigation, { since });
    assert.equal(await library.evaluate(1, 'undefined'), null);
    assert.equal(await library.evaluate(1, 'throw new Error("x")'), null);
  });

  test('window.open and target=_blank raise new-window and open nothing', async () => {
    library.autoAllow = true;
    await library.navigate(1, `${siteA()}/plain`);
    const since = library.messages.length;
    library.send({ type: 'execute-script', view: 1, call: 904, source: `window.open('${siteB()}/plain');
      const link = document.createElement('a'); link.href = '${siteB()}/plain?blank'; link.target = '_blank';
      document.body.append(link); link.click();` });
    const opened = await library.next('new-window', (m) => m.url === `${siteB()}/plain`, { since });
    library.send({ type: 'new-window-decision', request: opened.request, handled: true });
    await library.next('new-window', (m) => m.url === `${siteB()}/plain?blank`, { since });
    let pages = [];
    for (let i = 0; i < 30; i++) {
      await sleep(100);
      const list = await (await fetch(`http://127.0.0.1:${devtoolsPort}/json/list`)).json();
      pages = list.filter((t) => t.type === 'page');
      if (pages.length === 1) break;
    }
    assert.deepEqual(pages.map((p) => p.url), [`${siteA()}/plain`]);
    });

  test('window.close() of the top-level document is a close request; nothing closes', async () => {
    library.autoAllow = true;
    await library.navigate(1, `${siteA()}/plain`);
    const since = library.messages.length;
    library.send({ type: 'execute-script', view: 1, call: 905, source: 'window.close()' });
    await library.next('close-requested', () => true, { since });
    assert.equal(await library.evaluate(1, 'document.title'), 'A');
    });

  test('a renderer crash is reported and a reload brings the page back', async () => {
    library.autoAllow = true;
    await library.navigate(1, `${siteA()}/plain`);
    const since = library.messages.length;
    library.send({ type: 'navigate', view: 1, url: 'chrome://crash' });
    await library.next('renderer-exited', () => true, { since });
    const mark = library.messages.length;
    library.send({ type: 'reload', view: 1 });
    const done = await library.next('navigation-completed', () => true, { since: mark });
    assert.equal(done.success, true);
    assert.equal(await library.evaluate(1, 'document.title'), 'A');
    });

  test('a left press on a drag region is a caption press and never reaches the page', async () => {
    library.autoAllow = true;
    await library.navigate(1, `${siteA()}/drag`);
    const press = (kind, x, y) => library.send({
      type: 'mouse', view: 1, kind, x, y, button: 'left', buttons: kind === 'down' ? 1 : 0,
      clickCount: 1, modifiers: 0, deltaX: 0, deltaY: 0,
    });
    const since = library.messages.length;
    press('down', 300, 50);
    press('up', 300, 50);
    const caption = await library.next('caption-press', () => true, { since });
    assert.deepEqual([caption.x, caption.y, caption.clickCount], [300, 50, 1]);
    press('down', 20, 20);
    press('up', 20, 20);
    press('down', 300, 300);
    press('up', 300, 300);
    let events = [];
    for (let i = 0; i < 30 && events.length < 4; i++) {
      await sleep(50);
      events = await library.evaluate(1, 'window.__events');
    }
    assert.deepEqual(events, ['mousedown:button', 'mouseup:button', 'mousedown:', 'mouseup:']);
    assert.equal(library.messages.filter((m) => m.type === 'caption-press').length, 1);
    });

  test('a failed navigation: the failure status, no error-page document, no reload by itself', async () => {
    library.autoAllow = true;
    await library.navigate(1, `${siteA()}/plain`);
    const since = library.messages.length;
    const done = await library.navigate(1, 'http://quivo-missing.localhost/');
    assert.deepEqual([done.success, done.webErrorStatus], [false, 13]);
    await sleep(2500);
    const later = library.messages.slice(since).map((m) => m.type);
    assert.deepEqual(later.filter((t) => /navigation|content-loading|source-changed/.test(t)),
        ['navigation-starting', 'navigation-completed']);
    // The engine's page for the address is still what a later navigation leaves.
    assert.equal((await library.navigate(1, `${siteA()}/plain`)).success, true);
  });

  test('geometry, colour scheme, dialogs and the script setting reach the page', async () => {
    library.autoAllow = true;
    await library.navigate(1, `${siteA()}/plain`);
    library.send({ type: 'bounds', view: 1, width: 1000, height: 700, scale: 1.25 });
    library.send({ type: 'color-scheme', view: 1, scheme: 'dark' });
    assert.deepEqual(await library.evaluate(1,
        "[innerWidth, innerHeight, devicePixelRatio, matchMedia('(prefers-color-scheme: dark)').matches]"),
        [800, 560, 1.25, true]);
    library.send({ type: 'color-scheme', view: 1, scheme: 'light' });
    assert.equal(await library.evaluate(1, "matchMedia('(prefers-color-scheme: light)').matches"), true);
    // Nobody answers dialogs here: they must not stall the page.
    assert.deepEqual(await library.evaluate(1, "[alert('a'), confirm('b'), prompt('c', 'd')]"), [null, false, null]);
    library.send({ type: 'settings', view: 1, scripts: false, contextMenus: true, zoomControl: false,
                   pinchZoom: false, statusBar: false });
    await library.navigate(1, 'data:text/html,<title>off</title><script>document.title = "ran"</script>');
    library.send({ type: 'settings', view: 1, scripts: true, contextMenus: true, zoomControl: false,
                   pinchZoom: false, statusBar: false });
    assert.equal(await library.evaluate(1, 'document.title'), 'off');
    library.send({ type: 'bounds', view: 1, width: 800, height: 600, scale: 1 });
  });

  test('keys and the wheel reach the page', async () => {
    library.autoAllow = true;
    await library.navigate(1, 'data:text/html,<input id="field"><div style="height:5000px"></div>' +
        '<script>window.__keys = []; addEventListener("keydown", (e) => __keys.push(e.key))</script>');
    library.send({ type: 'focus', view: 1 });
    await library.evaluate(1, "document.getElementById('field').focus()");
    const key = (kind, key, code, text, vk) => library.send({
      type: 'key', view: 1, kind, key, code, text, windowsVirtualKeyCode: vk, modifiers: 0, autoRepeat: false,
    });
    key('rawKeyDown', 'q', 'KeyQ', '', 0x51);
    key('char', 'q', '', 'q', 0x51);
    key('keyUp', 'q', 'KeyQ', '', 0x51);
    library.send({ type: 'mouse', view: 1, kind: 'wheel', x: 100, y: 300, button: 'none', buttons: 0,
                   clickCount: 0, modifiers: 0, deltaX: 0, deltaY: 400 });
    let seen;
    for (let i = 0; i < 30; i++) {
      await sleep(50);
      seen = await library.evaluate(1, "[document.getElementById('field').value, __keys, scrollY > 0]");
      if (seen[2]) break;
    }
    assert.deepEqual(seen, ['q', ['q'], true]);
  });

  test('frames: painted, none while still, at most two unacknowledged', async () => {
    library.autoAllow = true;
    await library.createView(2, { width: 640, height: 400, paint: true });
    await library.navigate(2, `${siteA()}/still`);
    const first = await library.next('frame', (m) => m.view === 2, { since: 0 });
    // Let the page settle, acknowledging everything, then count what a still page sends.
    let last = first.frame;
    for (let quiet = 0; quiet < 8;) {
      await sleep(100);
      const newest = library.messages.filter((m) => m.type === 'frame' && m.view === 2).at(-1);
      if (newest.frame !== last) {
        last = newest.frame;
        quiet = 0;
      } else quiet++;
      library.send({ type: 'frame-ack', view: 2, frame: last });
    }
    const painted = library.messages.filter((m) => m.type === 'frame' && m.view === 2).at(-1);
    const jpeg = Buffer.from(painted.jpeg, 'base64');
    assert.deepEqual([jpeg[0], jpeg[1], painted.width, painted.height], [0xff, 0xd8, 640, 400]);
    const stillSince = library.messages.length;
    await sleep(1000);
    assert.equal(library.messages.slice(stillSince).filter((m) => m.type === 'frame').length, 0);

    // An animating page with nobody acknowledging: two frames, then nothing until an ack.
    await library.navigate(2, `${siteA()}/animating`);
    await sleep(800);
    const unacked = library.messages.filter((m) => m.type === 'frame' && m.view === 2 && m.frame > last);
    assert.equal(unacked.length, 2);
    const mark = library.messages.length;
    library.send({ type: 'frame-ack', view: 2, frame: unacked[0].frame });
    const next = await library.next('frame', (m) => m.view === 2, { since: mark });
    assert.equal(next.frame, unacked[1].frame + 1);
    await sleep(300);
    assert.equal(library.messages.slice(mark).filter((m) => m.type === 'frame').length, 1);
    library.send({ type: 'close-view', view: 2 });
    });
});
