// The library connection's framing: a 4-byte little-endian length, then that many bytes of
// UTF-8 JSON holding one object with a string `type`. Anything else is a protocol error that
// ends the connection.
export const maxMessageBytes = 80 * 1024 * 1024;

export class FramingError extends Error {}

export function encodeMessage(message) {
  const body = Buffer.from(JSON.stringify(message), 'utf8');
  const head = Buffer.alloc(4);
  head.writeUInt32LE(body.length, 0);
  return Buffer.concat([head, body]);
}

// Collects chunks without re-copying them on every arrival; yields whole messages.
export class MessageReader {
  #chunks = [];
  #buffered = 0;
  #expected = -1;

  // Returns the messages completed by `chunk`; throws FramingError on bad input.
  push(chunk) {
    this.#chunks.push(chunk);
    this.#buffered += chunk.length;
    const messages = [];
    for (;;) {
      if (this.#expected < 0) {
        if (this.#buffered < 4) break;
        const length = this.#take(4).readUInt32LE(0);
        if (length < 1 || length > maxMessageBytes)
          throw new FramingError(`message length ${length} out of bounds`);
        this.#expected = length;
      }
      if (this.#buffered < this.#expected) break;
      const body = this.#take(this.#expected);
      this.#expected = -1;
      messages.push(parseMessage(body));
    }
    return messages;
  }

  #take(count) {
    const all = this.#chunks.length === 1 ? this.#chunks[0] : Buffer.concat(this.#chunks);
    const taken = all.subarray(0, count);
    const rest = all.subarray(count);
    this.#chunks = rest.length ? [rest] : [];
    this.#buffered = rest.length;
    return taken;
  }
}

function parseMessage(body) {
  let text;
  try {
    text = new TextDecoder('utf-8', { fatal: true }).decode(body);
  } catch {
    throw new FramingError('message is not UTF-8');
  }
  let message;
  try {
    message = JSON.parse(text);
  } catch (error) {
    throw new FramingError(`message is not JSON: ${error.message}`);
  }
  if (message === null || typeof message !== 'object' || Array.isArray(message))
    throw new FramingError('message is not a JSON object');
  if (typeof message.type !== 'string') throw new FramingError('message has no string type');
  return message;
}
