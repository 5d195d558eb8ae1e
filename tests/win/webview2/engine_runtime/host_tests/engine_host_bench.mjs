// Figures of the engine host, each against a baseline measured in the same run:
// - start: launcher to `started`, against Chromium alone answering over its pipe;
// - frames per second of an animating page at 1280x820 through the host (every frame
//   acknowledged at once), against Chromium's own screencast read directly;
// - CPU of the host and the engine while the page is still, against the same while animating.
// Run: node engine_host_bench.mjs
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { browserArguments } from '../host/browser_arguments.mjs';
import { CdpPipe } from '../host/cdp_pipe.mjs';
import { FakeLibrary } from './fake_library.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => [...values].sort((x, y) => x - y)[Math.floor(values.length / 2)];
const animating = 'data:text/html,<body style="margin:0"><div id="box" style="width:300px;height:300px;background:red"></div>' +
    '<script>let n = 0; (function step() { box.style.transform = `translateX(${n++ % 900}px)`; requestAnimationFrame(step); })()</script>';
const still = 'data:text/html,<body style="background:%233a6"><h1>still</h1>';
const ticksPerSecond = 100;

function cpuTicks(pids) {
  let total = 0;
  for (const pid of pids) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      total += Number(fields[11]) + Number(fields[12]);
    } catch {
      // Gone meanwhile.
    }
  }
  return total;
}

function processesWith(text) {
  return readdirSync('/proc').filter((entry) => /^\d+$/.test(entry)).filter((pid) => {
    try {
      return readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(text);
    } catch {
      return false;
    }
  }).map(Number);
}

async function cores(pids, ms) {
  const before = cpuTicks(pids);
  await sleep(ms);
  return (cpuTicks(pids) - before) / ticksPerSecond / (ms / 1000);
}

async function hostStart() {
  const library = new FakeLibrary();
  const began = performance.now();
  await library.start();
  const elapsed = performance.now() - began;
  await library.close();
  return elapsed;
}

async function directChromium(work) {
  const folder = mkdtempSync(join(tmpdir(), 'quivo-bench-'));
  const began = performance.now();
  const child = spawn('chromium', browserArguments(folder, [], 'en-US'), { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
  const cdp = new CdpPipe(child.stdio[3], child.stdio[4]);
  await cdp.send('Browser.getVersion');
  const elapsed = performance.now() - began;
  const result = work ? await work(cdp) : elapsed;
  await cdp.send('Browser.close').catch(() => {});
  await new Promise((resolve) => child.once('exit', resolve));
  rmSync(folder, { recursive: true, force: true });
  return result;
}

async function directFramesPerSecond(cdp) {
  const { targetInfos } = await cdp.send('Target.getTargets');
  const { targetId } = targetInfos.find((t) => t.type === 'page');
  const { sessionId } = await cdp.send('Target.attachToTarget', { targetId, flatten: true });
  await cdp.send('Page.enable', {}, sessionId);
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 820, deviceScaleFactor: 1, mobile: false }, sessionId);
  let frames = 0;
  cdp.on('event', (method, params, from) => {
    if (method !== 'Page.screencastFrame' || from !== sessionId) return;
    frames++;
    cdp.fire('Page.screencastFrameAck', { sessionId: params.sessionId }, sessionId);
  });
  await cdp.send('Page.startScreencast', { format: 'jpeg', quality: 80, maxWidth: 1280, maxHeight: 820 }, sessionId);
  await cdp.send('Page.navigate', { url: animating }, sessionId);
  await sleep(1000);
  const start = frames;
  await sleep(3000);
  return (frames - start) / 3;
}

async function hostFrames() {
  const library = new FakeLibrary();
  library.autoAllow = true;
  const profile = library.scratchFolder();
  await library.start({ userDataFolder: profile });
  await library.createView(1, { width: 1280, height: 820, paint: true });
  const pids = [...processesWith(`${profile}/EBWebView`), library.host.pid];
  let frames = 0;
  let size = '';
  const receive = library.receive.bind(library);
  library.receive = (message) => {
    if (message.type === 'frame') {
      frames++;
      size = `${message.width}x${message.height}`;
      library.send({ type: 'frame-ack', view: 1, frame: message.frame });
      return;
    }
    receive(message);
  };
  await library.navigate(1, animating);
  await sleep(1000);
  const start = frames;
  const animatingCores = await cores(pids, 3000);
  const fps = (frames - start) / 3;
  await library.navigate(1, still);
  await sleep(1500);
  const stillFrames = frames;
  const stillCores = await cores(pids, 3000);
  const framesWhileStill = frames - stillFrames;
  await library.close();
  return { fps, size, animatingCores, stillCores, framesWhileStill };
}

const starts = [];
const directStarts = [];
for (let i = 0; i < 3; i++) {
  directStarts.push(await directChromium());
  starts.push(await hostStart());
}
const directFps = await directChromium(directFramesPerSecond);
const figures = await hostFrames();

const line = (name, value, baseline, unit) =>
  console.log(`${name.padEnd(34)} ${value.toFixed(2).padStart(8)} ${unit.padEnd(8)} baseline ${baseline.toFixed(2).padStart(8)}  ratio ${(value / baseline).toFixed(2)}`);
line('start to started (median of 3)', median(starts), median(directStarts), 'ms');
line(`frames/s animating at ${figures.size}`, figures.fps, directFps, 'fps');
console.log(`${'CPU while still (host + engine)'.padEnd(34)} ${figures.stillCores.toFixed(3).padStart(8)} cores    while animating ${figures.animatingCores.toFixed(3)} cores; ${figures.framesWhileStill} frames sent while still`);
