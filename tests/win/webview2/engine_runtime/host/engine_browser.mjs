// One Chromium per connection: started over --remote-debugging-pipe, its page targets the
// library's views, ended with the connection.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdirSync } from 'node:fs';
import { delimiter, join } from 'node:path';
import { CdpPipe } from './cdp_pipe.mjs';
import { log } from './log.mjs';
import { View } from './view.mjs';

export function findChromium() {
  const given = process.env.QUIVO_CHROMIUM;
  const candidates = given ? [given] :
      (process.env.PATH || '').split(delimiter).filter(Boolean).map((dir) => join(dir, 'chromium'));
  for (const candidate of candidates) {
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // Try the next one.
    }
  }
  throw new Error(given ? `no Chromium at QUIVO_CHROMIUM=${given}` : 'no chromium on PATH');
}

export class EngineBrowser {
  constructor(sendToLibrary) {
    this.sendToLibrary = sendToLibrary;
    this.views = new Map();
    this.sessionRoutes = new Map();
    this.heldRequests = new Map();
    this.nextRequest = 1;
    this.navigationCounter = 0;
    this.firstPageTaken = false;
    this.creatingTargets = 0;
    this.ownTargets = new Set();
    this.onExit = () => {};
    this.exited = false;
  }

  // Resolves with the engine's version; rejects with why it could not start.
  async start(userDataFolder, args, timeoutMs) {
    const executable = findChromium();
    mkdirSync(userDataFolder, { recursive: true });
    log(`starting ${executable} ${args.join(' ')}`);
    const child = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    this.child = child;
    let stderrTail = '';
    child.stderr.on('data', (chunk) => {
      stderrTail = (stderrTail + chunk.toString('utf8')).slice(-2000);
    });
    const exited = new Promise((resolve) => {
      child.on('error', (error) => resolve(`Chromium could not start: ${error.message}`));
      child.on('exit', (code, signal) => resolve(`Chromium exited (${signal || `code ${code}`})`));
    });
    exited.then((reason) => this.engineGone(reason));
    this.cdp = new CdpPipe(child.stdio[3], child.stdio[4]);
    this.cdp.on('event', (method, params, sessionId) => this.onEvent(method, params, sessionId));
    this.cdp.on('command-failed', (error) => log(`engine: ${error.message}`));
    this.cdp.on('close', (reason) => this.engineGone(`engine ${reason}`));

    let timer;
    const timeout = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`Chromium did not answer within ${timeoutMs} ms`)), timeoutMs);
    });
    const died = exited.then((reason) => {
      throw new Error(`${reason} at start: ${stderrTail.trim().split('\n').slice(-3).join(' | ')}`);
    });
    died.catch(() => {});
    try {
      const version = await Promise.race([this.cdp.send('Browser.getVersion'), died, timeout]);
      await Promise.race([this.cdp.send('Target.setDiscoverTargets', { discover: true }), died, timeout]);
      return version.product.replace(/^[A-Za-z]*Chrome\//, '');
    } catch (error) {
      // The pipe usually closes just before the exit is seen: prefer the exit's reason.
      await Promise.race([died, new Promise((resolve) => setTimeout(resolve, 1000))]);
      throw error;
    } finally {
      clearTimeout(timer);
    }
  }

  engineGone(reason) {
    if (this.exited) return;
    this.exited = true;
    log(reason);
    this.onExit(reason);
  }

  // Ends the engine: politely first, then for sure.
  async stop() {
    if (!this.child || this.child.exitCode !== null || this.child.signalCode !== null) return;
    const gone = new Promise((resolve) => this.child.once('exit', resolve));
    this.exited = true;
    if (this.cdp && !this.cdp.closed) this.cdp.send('Browser.close').catch(() => {});
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 2000);
    await gone;
    clearTimeout(timer);
  }

  routeSession(sessionId, view) {
    this.sessionRoutes.set(sessionId, view);
  }

  unrouteSession(sessionId) {
    this.sessionRoutes.delete(sessionId);
  }

  nextNavigationId() {
    return ++this.navigationCounter;
  }

  // A paused request or question waiting for the library; `answer` returns whether the
  // message was the answer it waited for.
  holdRequest(answer) {
    const key = `r${this.nextRequest++}`;
    this.heldRequests.set(key, answer);
    return key;
  }

  answer(message) {
    const answer = this.heldRequests.get(String(message.request));
    if (!answer) {
      log(`${message.type} for unknown request ${message.request}, ignored`);
      return;
    }
    if (answer(message)) this.heldRequests.delete(String(message.request));
    else log(`${message.type} does not answer request ${message.request}, ignored`);
  }

  onEvent(method, params, sessionId) {
    if (sessionId) {
      const view = this.sessionRoutes.get(sessionId);
      if (view) view.onEvent(method, params, sessionId);
      return;
    }
    if (method === 'Target.targetCreated') this.onTargetCreated(params.targetInfo);
    else if (method === 'Target.targetInfoChanged') {
      const { targetId, title, type } = params.targetInfo;
      if (type !== 'page') return;
      for (const view of this.views.values()) if (view.targetId === targetId) view.titleChanged(title);
    }
  }

  onTargetCreated({ targetId, type, openerId }) {
    if (type !== 'page' || this.ownTargets.has(targetId)) return;
    // Pages the library did not ask for are new windows: the view raised them; nothing opens.
    if (openerId || (this.firstPageTaken && this.creatingTargets === 0)) {
      log(`new window ${targetId} closed`);
      this.cdp.fire('Target.closeTarget', { targetId });
    }
  }

  async createView(message) {
    let targetId;
    if (!this.firstPageTaken) {
      this.firstPageTaken = true;
      const { targetInfos } = await this.cdp.send('Target.getTargets');
      const first = targetInfos.find((info) => info.type === 'page');
      if (first) targetId = first.targetId;
    }
    if (!targetId) {
      this.creatingTargets++;
      try {
        ({ targetId } = await this.cdp.send('Target.createTarget', { url: 'about:blank', newWindow: true }));
      } finally {
        this.creatingTargets--;
      }
    }
    this.ownTargets.add(targetId);
    const { sessionId } = await this.cdp.send('Target.attachToTarget', { targetId, flatten: true });
    const view = new View(this, message.view, targetId, sessionId, message);
    this.views.set(message.view, view);
    await view.setUp();
    return view;
  }

  closeView(number) {
    const view = this.views.get(number);
    if (!view) return;
    this.views.delete(number);
    view.close();
    this.cdp.fire('Target.closeTarget', { targetId: view.targetId });
  }
}
