// Figures of quivo.exe on the engine runtime, for scripts/bench-engine.sh; ratios against
// baselines measured in the same run, never pass or fail.
//   start to the first painted frame of the landing page: quivo.exe against the minimal web view
//     host (tests/win/app/minimal_host.cpp, the fair floor: each start-up step once) showing the
//     same page on the same engine runtime, run alternately;
//   painted frames per second at 1280 x 820 while a page animates (a block that changes colour
//     every frame, counted on the screen), against the page's own requestAnimationFrame rate;
//   click to repaint: a real click on a button that changes colour when pressed, until the
//     screen shows it;
//   CPU while the page is still, against the same processes while it animates (every Linux
//   process of the run: Wine's quivo.exe, the engine host, Chromium).
// Usage: node scripts/bench-engine.mjs <quivo.exe> <quivo.exe with the suite's pages>
//        <minimal_host_with_steps.exe> <window_driver.exe> <runs>
import fs from 'node:fs';
import path from 'node:path';
import { localOrigin, repoRoot } from '../tests/e2e/lib/identity.mjs';
import { Shell, sleep } from '../tests/e2e/lib/shell_launcher.mjs';
import { WindowDriver } from '../tests/e2e/lib/window_driver.mjs';

const [quivo, quivoWithPages, minimalHost, driverProgram, runsText] = process.argv.slice(2);
const runs = Number(runsText ?? 5);
const session = `QUIVO_BENCH_SESSION=${process.env.QUIVO_BENCH_SESSION}`;
const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const fixed = (value, digits = 1) => value.toFixed(digits);

// CPU seconds used so far by the processes of this run (found by the session value Wine hands on
// to the runtime's host and Chromium): the shell's own (quivo.exe, the engine host, Chromium)
// and Wine's services (wineserver, the programs of C:\windows\system32), apart.
function sessionCpuSeconds() {
    const ticks = 100;
    const total = { shell: 0, wine: 0 };
    for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
        try {
            if (!fs.readFileSync(`/proc/${pid}/environ`, 'latin1').split('\0').includes(session)) continue;
            const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'latin1');
            // The measuring driver is neither.
            if (/window_driver/.test(command)) continue;
            const fields = fs.readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1].split(' ');
            const used = (Number(fields[11]) + Number(fields[12])) / ticks;
            const wine = /wineserver|\\windows\\system32\\/i.test(command);
            total[wine ? 'wine' : 'shell'] += used;
        } catch {
            // The process went meanwhile.
        }
    }
    return total;
}

async function cpuPercent(seconds) {
    const before = sessionCpuSeconds();
    await sleep(seconds * 1000);
    const after = sessionCpuSeconds();
    const percent = (group) => ((after[group] - before[group]) / seconds) * 100;
    return { shell: percent('shell'), wine: percent('wine') };
}

const driver = WindowDriver.start(driverProgram);
try {
    // The landing page's own file, and a profile folder of the host's own as quivo.exe has one.
    const page = `file://${path.join(repoRoot, 'desktop-shell/index.html')}`;
    const hostProfile = String.raw`C:\users\Public\quivo-minimal-host`;
    const shellTimes = [];
    const hostTimes = [];
    // One start of each first, unmeasured: both profiles made and the files in the page cache.
    for (let run = -1; run < runs; run += 1) {
        const shell = Number((await driver.send(`start-painted 60000 ${quivo}`))[0]);
        const host = Number((await driver.send(`start-painted 60000 ${minimalHost} ${page} ${hostProfile}`))[0]);
        if (run >= 0) {
            shellTimes.push(shell);
            hostTimes.push(host);
        }
    }
    const shellStart = median(shellTimes);
    const hostStart = median(hostTimes);
    console.log(`start to the landing page's first painted frame, median of ${runs}: quivo.exe ` +
        `${fixed(shellStart)} ms, minimal host ${fixed(hostStart)} ms: ratio ${fixed(shellStart / hostStart, 2)} (goal <= 1.10)`);

    const shell = await Shell.launch({ program: quivoWithPages });
    try {
        await driver.send('wait-window 30000');
        await shell.page.goto(`${localOrigin}/animate.html`, { waitUntil: 'load' });
        await driver.send('painted 30000');
        await sleep(2000);
        const still = await cpuPercent(10);

        const box = await shell.page.locator('#press').boundingBox();
        const scale = await shell.page.evaluate(() => devicePixelRatio);
        const latencies = [];
        for (let click = 0; click < 10; click += 1) {
            const x = Math.round((box.x + box.width / 2) * scale);
            const y = Math.round((box.y + box.height / 2) * scale);
            latencies.push(Number((await driver.send(`click-repaint ${x} ${y} 3000`))[0]));
            await sleep(300);
        }

        await shell.page.goto(`${localOrigin}/animate.html?animate`, { waitUntil: 'load' });
        await sleep(1000);
        const client = await driver.clientSize();
        const rafRate = await shell.page.evaluate(() => new Promise((resolve) => {
            let frames = 0;
            const start = performance.now();
            const step = () => {
                frames += 1;
                if (performance.now() - start < 3000) requestAnimationFrame(step);
                else resolve((frames * 1000) / (performance.now() - start));
            };
            requestAnimationFrame(step);
        }));
        const [painted] = await driver.send('frames 16 16 5');
        const animating = await cpuPercent(10);
        console.log(`painted frames per second at ${client.width} x ${client.height} while the page animates: ` +
            `${painted}, against the page's ${fixed(rafRate)} animation frames per second: ratio ${fixed(Number(painted) / rafRate, 2)} (goal >= 30 frames/s)`);
        console.log(`click to repaint, median of ${latencies.length}: ${fixed(median(latencies))} ms ` +
            `(max ${fixed(Math.max(...latencies))} ms; goal <= 60 ms)`);
        console.log(`CPU while the page is still (quivo.exe, the engine host, Chromium): ${fixed(still.shell, 2)} % of one core, ` +
            `against ${fixed(animating.shell)} % while it animates: ratio ${fixed(still.shell / Math.max(animating.shell, 0.1), 3)} (goal 0); ` +
            `Wine's own services meanwhile ${fixed(still.wine, 2)} %`);
        await driver.send('close');
        await shell.exitCode(20000);
    } finally {
        await shell.end();
    }
} finally {
    await driver.stop();
}
