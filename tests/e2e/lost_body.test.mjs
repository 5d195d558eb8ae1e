// The real runtime's lost bodies, played by the engine runtime: a cross-origin call that
// arrives without its body after the pre-flight is resent by message, and the document's
// further calls go by message only.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { bridgeHost } from './lib/identity.mjs';
import { windowsPath } from './lib/platform.mjs';
import { Shell } from './lib/shell_launcher.mjs';

let shell;
let folder;

before(async () => {
    folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quivo-e2e-'));
    const script = path.join(folder, 'script.txt');
    fs.writeFileSync(script, 'lose-bodies on\n');
    shell = await Shell.launch({ environment: { QUIVO_TEST_RUNTIME_SCRIPT: windowsPath(script) } });
});

after(async () => {
    await shell?.end();
    fs.rmSync(folder, { recursive: true, force: true });
});

test('a call whose body was lost is resent by message', async () => {
    const page = shell.page;
    const posts = [];
    page.on('request', (request) => {
        if (new URL(request.url()).host === bridgeHost && request.method() === 'POST') posts.push(request.url());
    });
    const first = await page.evaluate(() => window.__QUIVO__.invoke('app:name'));
    assert.equal(first, 'Quivo');
    assert.equal(posts.length, 1, 'the first call went over HTTP once');
    const payload = 'x'.repeat(100000);
    const second = await page.evaluate((text) => window.__QUIVO__.invoke('path:basename', { path: `C:\\${text}` }), payload);
    assert.equal(second, payload);
    assert.equal(posts.length, 1, 'the next call went by message only');
});
