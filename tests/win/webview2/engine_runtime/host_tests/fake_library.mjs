// The library's side of the engine host's connection, played by a test: listens on loopback,
// starts the launcher with the variables the library sets, and speaks the framing.
import { spawn } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { MessageReader, encodeMessage } from '../host/framing.mjs';

export const launcher = join(dirname(fileURLToPath(import.meta.url)), '..', 'host', 'quivo-engine-host');

export class FakeLibrary {
  constructor() {
    this.messages = [];
    this.waiters = [];
    this.token = '0123456789abcdef0123456789abcdef';
    this.closed = false;
    this.stderr = '';
  }

  // Starts the host through its launcher (or node itself when `direct`, for a PATH the launcher
  // would extend); `env` adds or overrides variables.
  async launch(env = {}, { direct = false } = {}) {
    this.server = createServer();
    await new Promise((resolve) => this.server.listen(0, '127.0.0.1', resolve));
    const connected = new Promise((resolve) => this.server.once('connection', resolve));
    this.startedAt = performance.now();
    const command = direct ? [process.execPath, [join(dirname(launcher), 'main.mjs')]] : [launcher, []];
    this.host = spawn(...command, {
      env: {
        PATH: process.env.PATH, HOME: process.env.HOME || '/root',
        QUIVO_ENGINE_PORT: String(this.server.address().port), QUIVO_ENGINE_TOKEN: this.token,
        ...env,
      },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    this.host.stderr.on('data', (chunk) => {
      this.stderr += chunk.toString('utf8');
    });
    this.exited = new Promise((resolve) => this.host.on('exit', (code, signal) => resolve({ code, signal })));
    const socket = await Promise.race([connected, this.exited.then(() => null)]);
    if (!socket) throw new Error(`host exited before connecting:\n${this.stderr}`);
    this.socket = socket;
    const reader = new MessageReader();
    socket.on('data', (chunk) => {
      for (const message of reader.push(chunk)) this.receive(message);
    });
    socket.on('close', () => {
      this.closed = true;
      for (const waiter of this.waiters) waiter.reject(new Error(`connection closed waiting for ${waiter.label}\n${this.stderr.slice(-3000)}`));
      this.waiters = [];
    });
    socket.on('error', () => {});
    return this;
  }

  // Handshake, start and the first view; resolves with the `started` message.
  async start({ userDataFolder = mkdtempSync(join(tmpdir(), 'quivo-engine-')), args = [], env = {} } = {}) {
    await this.launch(env);
    const hello = await this.next('hello');
    if (hello.token !== this.token) throw new Error('wrong token');
    this.send({ type: 'start', userDataFolder, arguments: args, language: 'en-US' });
    return this.next('started');
  }

  async createView(view = 1, { width = 800, height = 600, scale = 1, paint = false } = {}) {
    this.send({ type: 'create-view', view, width, height, scale, paint });
    return this.next('view-created', (m) => m.view === view);
  }

  send(message) {
    this.socket.write(encodeMessage(message));
  }

  sendRaw(bytes) {
    this.socket.write(bytes);
  }

  receive(message) {
    if (message.type === 'navigation-starting' && this.autoAllow)
      this.send({ type: 'navigation-decision', request: message.request, cancel: false });
    if (message.type === 'resource-request' && this.respond) this.respond(message);
    this.messages.push(message);
    for (const waiter of [...this.waiters]) {
      if (waiter.type === message.type && waiter.match(message)) {
        this.waiters.splice(this.waiters.indexOf(waiter), 1);
        waiter.resolve(message);
      }
    }
  }

  // The next message of `type` matching `match`, from now on (earlier ones are not looked at
  // unless `since` gives an index into `messages`).
  next(type, match = () => true, { timeoutMs = 15000, since } = {}) {
    if (since !== undefined) {
      const found = this.messages.slice(since).find((m) => m.type === type && match(m));
      if (found) return Promise.resolve(found);
    }
    return new Promise((resolve, reject) => {
      if (this.closed) return reject(new Error(`connection closed waiting for ${type}`));
      const waiter = { type, match, label: type, resolve, reject };
      const timer = setTimeout(() => {
        this.waiters.splice(this.waiters.indexOf(waiter), 1);
        reject(new Error(`no ${type} within ${timeoutMs} ms\n${this.stderr.slice(-3000)}`));
      }, timeoutMs);
      waiter.resolve = (m) => { clearTimeout(timer); resolve(m); };
      waiter.reject = (e) => { clearTimeout(timer); reject(e); };
      this.waiters.push(waiter);
    });
  }

  // Runs a script in the view's top-level document; resolves with its parsed result.
  async evaluate(view, source) {
    const call = (this.calls = (this.calls || 0) + 1);
    this.send({ type: 'execute-script', view, call, source });
    const { json } = await this.next('script-result', (m) => m.call === call);
    return JSON.parse(json);
  }

  // Navigates, allowing it, and waits for its completion.
  async navigate(view, url) {
    const since = this.messages.length;
    this.send({ type: 'navigate', view, url });
    const starting = await this.next('navigation-starting', (m) => m.view === view && m.url === url, { since });
    if (!this.autoAllow)
      this.send({ type: 'navigation-decision', request: starting.request, cancel: false });
    return this.next('navigation-completed', (m) => m.navigation === starting.navigation, { since });
  }

  async close() {
    if (this.socket && !this.closed) this.socket.end();
    const result = await Promise.race([this.exited, new Promise((r) => setTimeout(() => r(null), 8000))]);
    if (!result) this.host.kill('SIGKILL');
    this.server.close();
    return result;
  }
}
