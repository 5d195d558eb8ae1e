// What quivo.exe's window shows, without the shell: the landing page from the preview server in
// Debian's Chromium, at the window's client size (1280 x 820), with the
// page-bridge scripts run before the page's own. Saves a screenshot and prints its path.
//
// The bridge scripts are the list (JSON) that `<preview server> --print-bridge-scripts
// --bridge-key K` prints, with a fresh key K, when the server ends that with status 0, each run
// in its order; a server without the option ends with its usage error, and then nothing is
// injected.
//
// Usage: QUIVO_PREVIEW_SERVER=<built preview server> node window_preview.mjs <screenshot.png>
import { spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { contentPresented, landingOrigin, openSession } from './preview_session.mjs';

function bridgeScripts(server) {
    const key = randomBytes(16).toString('hex');
    const result = spawnSync(server, ['--print-bridge-scripts', '--bridge-key', key], {
        encoding: 'utf8',
        timeout: 10_000,
    });
    return result.status === 0 ? JSON.parse(result.stdout) : [];
}

const output = path.resolve(process.argv[2] ?? 'quivo-landing-page.png');
const scripts = bridgeScripts(process.env.QUIVO_PREVIEW_SERVER ?? '');
const session = await openSession();
try {
    const { context, page } = await session.newPage({ width: 1280, height: 820 });
    for (const script of scripts) await context.addInitScript({ content: script });
    await page.goto(landingOrigin, { waitUntil: 'load' });
    // The scripts ran before the page's own, as in the shell.
    const injected = await page.evaluate(() => typeof window.__QUIVO__?.invoke === 'function');
    if (scripts.length > 0 && !injected) throw new Error('the bridge scripts did not run in the page');
    fs.mkdirSync(path.dirname(output), { recursive: true });
    await contentPresented(page);
    await page.screenshot({ path: output });
    console.log(`bridge scripts: ${injected ? `${scripts.length} injected` : 'none (the preview server prints none)'}`);
    console.log(`screenshot of the landing page as the window shows it: ${output}`);
} finally {
    await session.close();
}
