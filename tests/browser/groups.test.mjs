// The groups answer a local page through the preview server, as the injected client calls
// them: the product's identity, the package kind, the Windows path arithmetic and the separator
// and delimiter of the path group's script, shell-held images and menus; what needs Windows
// says so, bad arguments are named, and a remote page is refused.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { invokeIn, localOrigin, openBridgeSession, remoteAddress } from './bridge_session.mjs';

let session;
before(async () => {
    session = await openBridgeSession();
});
after(async () => {
    await session?.close();
});

const ok = (value) => ({ ok: true, value });
const failed = (error) => ({ ok: false, error });

test('the app group answers the identity and the package kind', async () => {
    const { page } = await session.newPage();
    await page.goto(`${localOrigin}/`);
    assert.deepEqual(await invokeIn(page, 'app:name'), ok('Quivo'));
    assert.deepEqual(await invokeIn(page, 'app:version'), ok('1.0.1'));
    assert.deepEqual(await invokeIn(page, 'app:identifier'), ok('io.korvanex.quivo.desktop'));
    assert.deepEqual(await invokeIn(page, 'app:package_kind'), ok('none'));
    assert.deepEqual(await invokeIn(page, 'app:runtime_version'), failed('the preview server runs no web view runtime'));
    const listener = await invokeIn(page, 'app:register_listener', { event: 'theme', handler: 7 });
    assert.equal(listener.ok, true);
    assert.equal(typeof listener.value, 'number');
    assert.deepEqual(await invokeIn(page, 'app:remove_listener', { event: 'theme', id: listener.value }), ok(null));
    assert.deepEqual(
        await invokeIn(page, 'app:register_listener', { event: 'theme' }),
        failed('missing argument "handler"'),
    );
});

test('the path group does Windows path arithmetic and its script gives the separator and delimiter', async () => {
    const { page } = await session.newPage();
    await page.goto(`${localOrigin}/`);
    assert.deepEqual(await page.evaluate(() => ({ ...window.__QUIVO__.extensions.path })), { sep: '\\', delimiter: ';' });
    const cases = [
        ['path:normalize', { path: 'C:/Users/./ivan/../Пётр//' }, 'C:\\Users\\Пётр\\'],
        ['path:normalize', { path: '\\\\?\\UNC\\srv\\share\\a\\..\\..' }, '\\\\?\\UNC\\srv\\share\\'],
        ['path:join', { paths: ['\\\\srv\\share', 'dir', '..', 'f.txt'] }, '\\\\srv\\share\\f.txt'],
        ['path:join', { paths: [] }, '.'],
        ['path:dirname', { path: 'C:\\dir\\f.txt' }, 'C:\\dir'],
        ['path:basename', { path: 'C:\\dir\\Report.TXT', ext: '.txt' }, 'Report'],
        ['path:extname', { path: 'archive.tar.gz' }, '.gz'],
        ['path:is_absolute', { path: 'C:relative' }, false],
        ['path:is_absolute', { path: '\\\\srv\\share' }, true],
        ['path:resolve', { paths: ['D:\\a', 'b', '..\\c'] }, 'D:\\a\\c'],
    ];
    for (const [name, payload, value] of cases) {
        assert.deepEqual(await invokeIn(page, name, payload), ok(value), `${name} ${JSON.stringify(payload)}`);
    }
    assert.deepEqual(await invokeIn(page, 'path:resolve', { paths: ['relative'] }), failed('the preview server has no Windows folders'));
    assert.deepEqual(await invokeIn(page, 'path:resolve_folder', { folder: 'app_data' }), failed('the preview server has no Windows folders'));
    assert.deepEqual(
        await invokeIn(page, 'path:resolve_folder', { folder: 'nowhere' }),
        failed('invalid argument "folder": no folder is called "nowhere"'),
    );
    assert.deepEqual(await invokeIn(page, 'path:join', { paths: 'a' }), failed('invalid argument "paths": expected a list of strings'));
    assert.deepEqual(await invokeIn(page, 'path:normalize'), failed('missing argument "path"'));
});

test('the image, resources and menu groups hold resources in the preview; decoding and showing need Windows', async () => {
    const { page } = await session.newPage();
    await page.goto(`${localOrigin}/`);
    const image = await invokeIn(page, 'image:create_empty', { width: 2, height: 1 });
    assert.equal(image.ok, true);
    assert.deepEqual(await invokeIn(page, 'image:size', { rid: image.value }), ok({ width: 2, height: 1 }));
    assert.deepEqual(
        await invokeIn(page, 'image:from_bytes', { bytes: [1, 2, 3] }),
        failed('the image group needs the Windows shell; the preview server does not carry it'),
    );
    const menu = await invokeIn(page, 'menu:create', { kind: 'menu', id: 'bar' });
    assert.deepEqual(menu, ok({ rid: menu.value.rid, id: 'bar' }));
    assert.deepEqual(
        await invokeIn(page, 'menu:popup', { rid: menu.value.rid, x: 1.5, y: 2 }),
        failed('the menu group needs the Windows shell; the preview server does not carry it'),
    );
    // One argument wording in every group.
    assert.deepEqual(await invokeIn(page, 'menu:popup', { rid: menu.value.rid, x: 1 }), failed('missing argument "y"'));
    assert.deepEqual(
        await invokeIn(page, 'image:size', { rid: 'one' }),
        failed('invalid argument "rid": expected the id of a shell resource'),
    );
    assert.deepEqual(await invokeIn(page, 'resources:close', { rid: image.value }), ok(null));
    assert.deepEqual(await invokeIn(page, 'image:size', { rid: image.value }), failed(`resource ${image.value} is already closed`));
    assert.deepEqual(
        await invokeIn(page, 'webview:webview_size'),
        failed('the webview group needs the Windows shell; the preview server does not carry it'),
    );
});

test('a page of the remote application is refused the groups', async () => {
    const { page } = await session.newPage({ stubs: { [remoteAddress]: '<!doctype html><p>remote</p>' } });
    await page.goto(remoteAddress);
    for (const name of ['app:name', 'path:join', 'window:title', 'webview:list_webviews']) {
        assert.deepEqual(await invokeIn(page, name, {}), failed(`Command ${name} not allowed by ACL`));
    }
});
