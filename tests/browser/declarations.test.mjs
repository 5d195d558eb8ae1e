// The page authors' declarations (sdk/quivo.d.ts) checked by the TypeScript compiler: the
// example page type-checks against them, and wrong calls do not.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { before, test } from 'node:test';
import ts from 'typescript';
import { repoRoot } from './preview_server.mjs';

const declarations = path.join(repoRoot, 'sdk/quivo.d.ts');
const examplePage = path.join(repoRoot, 'sdk/example/example.js');

// The compiler's errors for `files`, as "file:line:column: message" (both from 1).
function typeErrors(files) {
    const program = ts.createProgram(files, {
        noEmit: true,
        allowJs: true,
        checkJs: true,
        strict: true,
        // The options the page author's guide (sdk/README.md) gives.
        target: ts.ScriptTarget.ES2020,
        lib: ['lib.es2020.d.ts', 'lib.dom.d.ts'],
        types: [],
    });
    return ts.getPreEmitDiagnostics(program).map((diagnostic) => {
        const text = ts.flattenDiagnosticMessageText(diagnostic.messageText, '\n');
        if (!diagnostic.file) return text;
        const { line, character } = diagnostic.file.getLineAndCharacterOfPosition(diagnostic.start ?? 0);
        return `${path.basename(diagnostic.file.fileName)}:${line + 1}:${character + 1}: ${text}`;
    });
}

// Page scripts that use the declarations, each its own file, and the compiler's errors for all
// of them and the example page, checked once (the compiler takes seconds to start).
const rightCalls = `{
const bridge = window.__QUIVO__;
async function page() {
    /** @type {string} */ const joined = await bridge.invoke('path:join', { paths: ['a', 'b'] });
    /** @type {number} */ const width = (await bridge.invoke('window:inner_size', {})).width;
    /** @type {ArrayBuffer} */ const bytes = await bridge.invoke('image:rgba', { rid: 1 });
    await bridge.invoke('image:from_bytes', new Uint8Array([1, 2]));
    await bridge.invoke('menu:set_as_window_menu', { rid: null });
    await bridge.invoke('app:name');
    await bridge.invoke('event:emit', { event: 'x', payload: { any: ['thing'] } }, { signal: AbortSignal.timeout(10) });
    const stop = await bridge.listen('x', (event) => console.log(event.event, event.id, event.payload));
    await stop();
    /** @type {string} */ const label = bridge.labels.window;
    /** @type {string} */ const separator = bridge.extensions.path.sep;
    /** @type {true} */ const inShell = window.__QUIVO_SHELL__;
    /** @type {QuivoMenuKind} */ const kind = (await bridge.invoke('menu:items', { rid: 1 }))[0].kind;
    /** @type {'light' | 'dark'} */ const theme = await bridge.invoke('window:theme');
    await bridge.invoke('path:resolve_folder', { folder: 'app_local_data' });
    /** @type {string} */ const typed = await bridge.listen('note', (/** @type {QuivoEvent<{text: string}>} */ event) => event.payload.text).then(() => 'typed');
    return [joined, width, bytes, label, separator, inShell, kind, theme, typed];
}
page();
}`;

// A listener of each of the shell's events, using its payload as the shell sends it.
const shellEvents = `{
const bridge = window.__QUIVO__;
/** @param {number} n */ const n = (n) => n;
/** @param {string} s */ const s = (s) => s;
/** @param {null} z */ const z = (z) => z;
bridge.listen('quivo://resize', (e) => n(e.payload.width + e.payload.height));
bridge.listen('quivo://move', (e) => n(e.payload.x + e.payload.y));
bridge.listen('quivo://close-requested', (e) => z(e.payload));
bridge.listen('quivo://destroyed', (e) => z(e.payload));
bridge.listen('quivo://focus', (e) => z(e.payload));
bridge.listen('quivo://blur', (e) => z(e.payload));
bridge.listen('quivo://scale-change', (e) => n(e.payload.scale_factor * e.payload.size.width));
bridge.listen('quivo://theme-changed', (e) => s(e.payload === 'dark' ? 'dark' : e.payload));
bridge.listen('quivo://page-load', (e) => s(e.payload.url + (e.payload.event === 'started' ? 1 : 0)));
bridge.listen('quivo://drag-enter', (e) => s(e.payload.paths[0] + e.payload.position.x));
bridge.listen('quivo://drag-over', (e) => n(e.payload.position.y));
bridge.listen('quivo://drag-drop', (e) => s(e.payload.paths.join() + e.payload.position.x));
bridge.listen('quivo://drag-leave', (e) => z(e.payload));
bridge.listen('quivo://menu-picked', (e) => s(e.payload));
/** @type {QuivoAppEvents['quivo://session-end']} */ const end = { reason: 'close-app', critical: false, ending: true };
/** @type {QuivoAppEvents['quivo://session-ending']['reason']} */ const reason = 'logoff';
s(end.reason + reason);
}`;

const wrongCalls = [
    ['an argument of the wrong type', `window.__QUIVO__.invoke('path:join', { paths: 'a' });`, 'paths'],
    ['a missing argument', `window.__QUIVO__.invoke('menu:create', { text: 'Save' });`],
    ['an argument the operation does not take', `window.__QUIVO__.invoke('app:name', { name: 1 });`],
    ['an unknown operation', `window.__QUIVO__.invoke('path:joined', { paths: [] });`],
    ['raw bytes where none are taken', `window.__QUIVO__.invoke('path:join', new Uint8Array(1));`],
    ['an answer used as another type', `window.__QUIVO__.invoke('app:name').then((/** @type {number} */ name) => name);`],
    ['a member the bridge lacks', `window.__QUIVO__.call('app:name');`],
    ['a payload member an event lacks', `window.__QUIVO__.listen('quivo://resize', (e) => e.payload.widht);`],
    ['the old casing of a payload key', `window.__QUIVO__.listen('quivo://scale-change', (e) => e.payload.scaleFactor);`],
    ['a menu kind that is none', `window.__QUIVO__.invoke('menu:create', { kind: 'button' });`, 'kind'],
    ['a folder that is none', `window.__QUIVO__.invoke('path:resolve_folder', { folder: 'appdata' });`, 'folder'],
    ['a theme that is none', `window.__QUIVO__.invoke('window:theme').then((theme) => theme === 'blue');`],
    ['an argument of the wrong type among several', `window.__QUIVO__.invoke('menu:popup', { rid: 1, x: '10' });`, 'x'],
];

// Errors that name the wrong argument, not some other operation's name.
const operationName = /"[a-z]+:[a-z_]+"/g;

let errors;
before(() => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quivo-declarations-'));
    try {
        const files = [examplePage];
        const write = (name, body) => {
            const file = path.join(folder, name);
            fs.writeFileSync(file, `// @ts-check\n/// <reference path="${declarations}" />\n${body}\n`);
            files.push(file);
        };
        write('right.js', rightCalls);
        write('events.js', shellEvents);
        wrongCalls.forEach(([, body], index) => write(`wrong${index}.js`, body));
        errors = typeErrors(files);
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
});

const errorsOf = (file) => errors.filter((error) => error.startsWith(`${file}:`));

test('the example page type-checks against the declarations', () => {
    assert.deepEqual(errorsOf('example.js'), []);
});

test('right calls type-check, answers included', () => {
    assert.deepEqual(errorsOf('right.js'), []);
});

test("a listener of each shell event uses its payload as the shell sends it", () => {
    assert.deepEqual(errorsOf('events.js'), []);
});

test('wrong calls do not type-check', () => {
    wrongCalls.forEach(([what, body, argument], index) => {
        const found = errorsOf(`wrong${index}.js`);
        assert.ok(found.length > 0, `${what} type-checks: ${body}`);
        // The error is the call's own, not one the script's head or the declarations cause.
        assert.ok(found.every((error) => error.startsWith(`wrong${index}.js:3:`)), `${what}: ${found.join('\n')}`);
        // A wrong argument is reported where it stands.
        if (argument) {
            const column = body.indexOf(`${argument}: `) + 1;
            assert.deepEqual(found.map((error) => error.split(':')[2]), [String(column)], `${what}: ${found.join('\n')}`);
        }
        // No error blames another operation (as a failed overload would).
        const called = (body.match(/'[a-z]+:[a-z_]+'/g) ?? []).map((name) => name.replaceAll("'", '"'));
        for (const error of found) {
            for (const named of error.match(operationName) ?? []) {
                assert.ok(called.includes(named), `${what} blames another operation: ${error}`);
            }
        }
    });
    // Nothing else is wrong: no error outside the page scripts.
    assert.deepEqual(errors.filter((error) => !/^(example|right|events|wrong\d+)\.js:/.test(error)), []);
});
