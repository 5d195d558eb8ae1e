// Prints what the web view's pages write to their console and their uncaught errors, read over
// the DevTools endpoint of a running quivo.exe; for scripts/author.sh. Ends when the endpoint
// goes away.
// Usage: node scripts/page-console.mjs <endpoint, e.g. http://127.0.0.1:9222>
import { chromium, sleep } from '../tests/e2e/lib/shell_launcher.mjs';

const endpoint = process.argv[2];
let browser;
for (let tries = 0; !browser && tries < 300; tries += 1) {
    try {
        if ((await fetch(`${endpoint}/json/version`)).ok) browser = await chromium.connectOverCDP(endpoint);
    } catch {
        await sleep(200);
    }
}
if (!browser) {
    console.error(`no DevTools endpoint answered at ${endpoint}`);
    process.exit(1);
}
const watched = new WeakSet();
const watch = (page) => {
    if (watched.has(page)) return;
    watched.add(page);
    page.on('console', (message) => console.log(`page ${message.type()}: ${message.text()}`));
    page.on('pageerror', (error) => console.log(`page uncaught error: ${error.stack ?? error.message}`));
    page.on('framenavigated', (frame) => {
        if (frame === page.mainFrame()) console.log(`page: ${frame.url()}`);
    });
};
for (const context of browser.contexts()) {
    context.pages().forEach(watch);
    context.on('page', watch);
}
browser.on('disconnected', () => process.exit(0));
