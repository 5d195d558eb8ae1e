// @ts-check
/// <reference path="../quivo.d.ts" />
// A page of the shell's local origin: it calls the shell, listens to events of its own and of
// the shell, and sets the window's menu. The header above is a drag region.
const bridge = window.__QUIVO__;
const log = /** @type {HTMLUListElement} */ (document.getElementById('log'));
const statusLine = /** @type {HTMLElement} */ (document.getElementById('status'));

/** @param {string} text */
function addLine(text) {
    const line = document.createElement('li');
    line.textContent = text;
    log.append(line);
}

async function start() {
    // Calls answer with a promise; a refused or failed call rejects with the shell's text.
    const name = await bridge.invoke('app:name');
    const version = await bridge.invoke('app:version');
    /** @type {HTMLElement} */ (document.getElementById('title')).textContent = `${name} ${version}`;

    // Notes from every open page, this one included; `stop` ends the subscription.
    const stop = await bridge.listen('note', (event) => {
        addLine(`${event.event}: ${/** @type {{text: string}} */ (event.payload).text}`);
    });
    const form = /** @type {HTMLFormElement} */ (document.getElementById('note-form'));
    const input = /** @type {HTMLInputElement} */ (document.getElementById('note'));
    form.addEventListener('submit', (submitted) => {
        submitted.preventDefault();
        bridge.invoke('event:emit', { event: 'note', payload: { text: input.value } });
        input.value = '';
    });

    // A menu bar with File > Save (Ctrl+S) and Quiet (stops listening to notes).
    const save = await bridge.invoke('menu:create', {
        kind: 'text',
        id: 'save',
        text: 'Save',
        accelerator: 'Ctrl+S',
    });
    const quiet = await bridge.invoke('menu:create', { kind: 'text', id: 'quiet', text: 'Quiet' });
    const file = await bridge.invoke('menu:create', {
        kind: 'submenu',
        id: 'file',
        text: 'File',
        items: [save.rid, quiet.rid],
    });
    const bar = await bridge.invoke('menu:create', { kind: 'menu', id: 'bar', items: [file.rid] });
    // The shell tells which item was picked, by its id.
    await bridge.listen('quivo://menu-picked', (event) => {
        if (event.payload === 'save') addLine(`saved ${log.childElementCount} notes`);
        if (event.payload === 'quiet') stop();
    });
    await bridge.invoke('menu:set_as_window_menu', { rid: bar.rid });
    statusLine.textContent = 'ready';
}

start().catch((failure) => {
    // Outside the shell (the preview server) showing a menu needs Windows: say so.
    statusLine.textContent = String(failure);
});
