// The window driver (tests/e2e/window_driver.cpp) as a long-lived child: one command a line in,
// one answer a line out. Under Wine on Linux, natively on Windows.
import { spawn } from 'node:child_process';
import readline from 'node:readline';
import { wineCommand } from './platform.mjs';

export class WindowDriver {
    static start(program) {
        const [command, args] = wineCommand(program, []);
        return new WindowDriver(spawn(command, args, { stdio: ['pipe', 'pipe', 'inherit'] }));
    }

    constructor(child) {
        this.child = child;
        this.waiting = [];
        this.ended = new Promise((resolve) => child.once('exit', resolve));
        readline.createInterface({ input: child.stdout }).on('line', (line) => {
            const next = this.waiting.shift();
            if (next) next(line);
        });
        child.once('exit', () => {
            for (const next of this.waiting.splice(0)) next('error the driver ended');
        });
    }

    // The answer's words after "ok"; throws with the driver's text on "error".
    async send(line) {
        const answer = await new Promise((resolve) => {
            this.waiting.push(resolve);
            this.child.stdin.write(`${line}\n`);
        });
        if (!answer.startsWith('ok')) throw new Error(`window driver, "${line}": ${answer}`);
        return answer.split(' ').slice(1);
    }

    async clientSize() {
        const [width, height] = await this.send('client');
        return { width: Number(width), height: Number(height) };
    }

    async stop() {
        if (this.child.exitCode === null) {
            this.child.stdin.end('quit\n');
            const timer = setTimeout(() => this.child.kill(), 10000);
            await this.ended;
            clearTimeout(timer);
        }
    }
}
