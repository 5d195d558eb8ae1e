// The DevTools protocol over --remote-debugging-pipe: the engine reads fd 3 and writes fd 4,
// one JSON message per NUL-terminated record. Sessions are flat (one pipe, a sessionId each).
import { EventEmitter } from 'node:events';

export class CdpPipe extends EventEmitter {
  #writer;
  #nextId = 1;
  #pending = new Map();
  #partial = [];
  #closed = false;

  constructor(writer, reader) {
    super();
    this.#writer = writer;
    writer.on('error', () => this.#close('pipe write failed'));
    reader.on('data', (chunk) => this.#receive(chunk));
    reader.on('end', () => this.#close('pipe closed'));
    reader.on('close', () => this.#close('pipe closed'));
    reader.on('error', () => this.#close('pipe read failed'));
  }

  get closed() {
    return this.#closed;
  }

  // Resolves with the result; rejects with the engine's error or when the pipe closes.
  send(method, params = {}, sessionId = undefined) {
    if (this.#closed) return Promise.reject(new Error(`${method}: the engine is gone`));
    const id = this.#nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.#pending.set(id, { resolve, reject, method });
      this.#writer.write(JSON.stringify(message) + '\0');
    });
  }

  // For commands whose failure only matters to the log (a target that went meanwhile).
  fire(method, params = {}, sessionId = undefined) {
    this.send(method, params, sessionId).catch((error) => this.emit('command-failed', error));
  }

  #receive(chunk) {
    let start = 0;
    for (let end = chunk.indexOf(0); end >= 0; end = chunk.indexOf(0, start)) {
      this.#partial.push(chunk.subarray(start, end));
      const text = Buffer.concat(this.#partial).toString('utf8');
      this.#partial = [];
      start = end + 1;
      this.#dispatch(text);
    }
    if (start < chunk.length) this.#partial.push(chunk.subarray(start));
  }

  #dispatch(text) {
    let message;
    try {
      message = JSON.parse(text);
    } catch {
      this.emit('command-failed', new Error('unreadable message from the engine'));
      return;
    }
    if (message.id !== undefined) {
      const waiter = this.#pending.get(message.id);
      if (!waiter) return;
      this.#pending.delete(message.id);
      if (message.error)
        waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
      else waiter.resolve(message.result);
      return;
    }
    this.emit('event', message.method, message.params || {}, message.sessionId || '');
  }

  #close(reason) {
    if (this.#closed) return;
    this.#closed = true;
    for (const waiter of this.#pending.values())
      waiter.reject(new Error(`${waiter.method}: the engine is gone`));
    this.#pending.clear();
    this.emit('close', reason);
  }
}
