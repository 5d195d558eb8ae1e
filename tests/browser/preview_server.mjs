// What both browser sessions start from: the shell's identity words, the built preview server on
// a free loopback port, and Debian's Chromium told that some hosts on port 80 are that server.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '../..');

// A constant of the shell's identity, as src/core/config/product_identity.h declares it.
export function identityConstant(name) {
    const file = 'src/core/config/product_identity.h';
    const identity = fs.readFileSync(path.join(repoRoot, file), 'utf8');
    const match = identity.match(new RegExp(`${name} = "([^"]+)"`));
    if (!match) throw new Error(`${name} not found in ${file}`);
    return match[1];
}

export function previewServerProgram() {
    const program = process.env.QUIVO_PREVIEW_SERVER;
    if (!program) throw new Error('QUIVO_PREVIEW_SERVER must name the built preview server');
    return program;
}

// Starts the preview server with `options` on a free loopback port; resolves to the process and
// the port it reports.
export function startPreviewServer(options = []) {
    const server = spawn(previewServerProgram(), ['--port', '0', '--bind', '127.0.0.1', ...options], {
        stdio: ['ignore', 'pipe', 'pipe'],
    });
    let stderr = '';
    server.stderr.on('data', (chunk) => (stderr += chunk));
    return new Promise((resolve, reject) => {
        const timer = setTimeout(() => {
            server.kill();
            reject(new Error(`preview server did not report its address within 10 s: ${stderr}`));
        }, 10_000);
        let stdout = '';
        server.stdout.on('data', (chunk) => {
            stdout += chunk;
            const match = stdout.match(/^listening on http:\/\/[^:/]+:(\d+)\/\r?$/m);
            if (match) {
                clearTimeout(timer);
                resolve({ server, port: Number(match[1]) });
            }
        });
        server.on('exit', (code) => {
            clearTimeout(timer);
            reject(new Error(`preview server ended with ${code}: ${stdout}${stderr}`));
        });
        server.on('error', (error) => {
            clearTimeout(timer);
            reject(error);
        });
    });
}

// Launches Chromium with `hosts` on port 80 resolved to the preview server's `port`, plus
// `extraArgs`. The server is ended when Chromium does not start.
export async function launchChromium(server, port, hosts, extraArgs = []) {
    const rules = hosts.map((host) => `MAP ${host}:80 127.0.0.1:${port}`).join(',');
    try {
        return await chromium.launch({
            executablePath: process.env.QUIVO_CHROMIUM ?? '/usr/bin/chromium',
            headless: true,
            args: [
                '--no-sandbox',
                '--disable-gpu',
                '--disable-quic',
                '--no-first-run',
                '--disable-background-networking',
                '--disable-component-update',
                '--disable-sync',
                ...extraArgs,
                `--host-resolver-rules=${rules}`,
            ],
        });
    } catch (error) {
        server.kill();
        throw error;
    }
}
