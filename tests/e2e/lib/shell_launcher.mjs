// Starts quivo.exe with the DevTools endpoint open (WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS, as on
// Windows), connects playwright-core to it, and ends it again. Under Wine the program runs on
// the engine runtime (WEBVIEW2_BROWSER_EXECUTABLE_FOLDER); on Windows on the installed runtime.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import net from 'node:net';
import path from 'node:path';
import { localOrigin, repoRoot } from './identity.mjs';
import { runtimeFolder, shellProgram, windowsPath, wineCommand } from './platform.mjs';

// playwright-core is the browser tests' dependency; the suite uses that copy.
const require = createRequire(path.join(repoRoot, 'tests/browser/package.json'));
export const { chromium } = require('playwright-core');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function freePort() {
    const server = net.createServer();
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const { port } = server.address();
    await new Promise((resolve) => server.close(resolve));
    return port;
}

// One argument of a Windows command line: quoted when it holds spaces.
function commandLineArgument(text) {
    return /[\s"]/.test(text) ? `"${text.replaceAll('"', '\\"')}"` : text;
}

async function waitFor(what, done, ms, interval = 100) {
    const deadline = Date.now() + ms;
    for (;;) {
        const value = await done();
        if (value) return value;
        if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
        await sleep(interval);
    }
}

export class Shell {
    // Starts quivo.exe; `browserArguments` are added to the engine's, `environment` to the
    // program's.
    static async launch({ browserArguments = [], environment = {}, program = shellProgram } = {}) {
        const port = await freePort();
        const args = [`--remote-debugging-port=${port}`, ...browserArguments];
        const env = {
            ...process.env,
            ...environment,
            WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS: args.map(commandLineArgument).join(' '),
        };
        if (runtimeFolder) env.WEBVIEW2_BROWSER_EXECUTABLE_FOLDER = windowsPath(runtimeFolder);
        const [command, commandArgs] = wineCommand(program, []);
        const child = spawn(command, commandArgs, { env, stdio: ['ignore', 'inherit', 'inherit'] });
        const shell = new Shell(child, port);
        try {
            await shell.connect();
        } catch (error) {
            await shell.end();
            throw error;
        }
        return shell;
    }

    constructor(child, port) {
        this.child = child;
        this.port = port;
        this.endpoint = `http://127.0.0.1:${port}`;
        this.exit = new Promise((resolve) => child.once('exit', (code, signal) => resolve(code ?? signal)));
    }

    running() {
        return this.child.exitCode === null && this.child.signalCode === null;
    }

    // Connects over DevTools once the endpoint answers, and waits for the landing page.
    async connect(ms = 90000) {
        await waitFor('the DevTools endpoint', async () => {
            if (!this.running()) throw new Error(`quivo.exe ended with ${this.child.exitCode} before DevTools answered`);
            try {
                return (await fetch(`${this.endpoint}/json/version`)).ok;
            } catch {
                return false;
            }
        }, ms, 200);
        this.browser = await chromium.connectOverCDP(this.endpoint);
        this.page = await this.localPage(ms);
        return this.page;
    }

    // The web view's page once it shows a loaded document of the local origin.
    async localPage(ms = 30000) {
        return waitFor('the landing page', async () => {
            if (!this.running()) throw new Error(`quivo.exe ended with ${this.child.exitCode} before its page loaded`);
            for (const context of this.browser.contexts()) {
                for (const page of context.pages()) {
                    if (!page.url().startsWith(localOrigin)) continue;
                    const state = await page.evaluate(() => document.readyState).catch(() => null);
                    if (state === 'complete') return page;
                }
            }
            return null;
        }, ms);
    }

    // A new connection, for after the old one lost its page (a renderer crash).
    async reconnect(ms = 30000) {
        await this.browser?.close().catch(() => {});
        this.browser = await chromium.connectOverCDP(this.endpoint);
        this.page = await this.localPage(ms);
        return this.page;
    }

    pages() {
        return this.browser.contexts().flatMap((context) => context.pages());
    }

    // quivo.exe's exit code once it ended by itself within `ms`, else null.
    async exitCode(ms) {
        return Promise.race([this.exit, sleep(ms).then(() => null)]);
    }

    // Ends the run: the DevTools connection goes, the program is killed if it is still there.
    async end() {
        await this.browser?.close().catch(() => {});
        if (this.running()) {
            this.child.kill();
            if ((await this.exitCode(10000)) === null) this.child.kill('SIGKILL');
        }
        return this.exit;
    }
}

export { waitFor, sleep };
