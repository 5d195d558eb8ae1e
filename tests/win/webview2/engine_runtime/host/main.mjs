// The engine host: connects to the engine runtime's library, starts one Chromium for it and
// plays the runtime's web views on it until the connection closes.
import { connect } from 'node:net';
import { browserArguments } from './browser_arguments.mjs';
import { EngineBrowser } from './engine_browser.mjs';
import { FramingError, MessageReader, encodeMessage } from './framing.mjs';
import { checkLibraryMessage } from './library_messages.mjs';
import { forwardLogTo, log, report } from './log.mjs';

const protocolVersion = 1;
const port = Number(process.env.QUIVO_ENGINE_PORT);
const token = process.env.QUIVO_ENGINE_TOKEN || '';
const startMs = Number(process.env.QUIVO_ENGINE_START_MS) || 20000;

let socket = null;
let browser = null;
let started = false;
let ending = false;

function send(message) {
  if (socket && !socket.destroyed && socket.writable) socket.write(encodeMessage(message));
}

async function end(code) {
  if (ending) return;
  ending = true;
  clearTimeout(startTimer);
  if (browser) await browser.stop().catch(() => {});
  if (socket && !socket.destroyed) {
    await new Promise((resolve) => {
      socket.end(resolve);
      setTimeout(resolve, 1000);
    });
    socket.destroy();
  }
  process.exit(code);
}

function fail(reason) {
  report(`failed: ${reason}`);
  send({ type: 'failed', reason });
  end(0);
}

if (!Number.isInteger(port) || port <= 0 || port > 65535) {
  log('QUIVO_ENGINE_PORT is not a port');
  process.exit(2);
}

const startTimer = setTimeout(() => fail(`no start message within ${startMs} ms`), startMs);

async function start(message) {
  clearTimeout(startTimer);
  const began = Date.now();
  browser = new EngineBrowser(send);
  browser.onExit = (reason) => {
    if (!started) return;
    report(`browser exited: ${reason}`);
    send({ type: 'browser-exited' });
    end(0);
  };
  try {
    const args = browserArguments(message.userDataFolder, message.arguments, message.language);
    const version = await browser.start(message.userDataFolder, args, startMs);
    started = true;
    report(`started Chromium ${version} in ${Date.now() - began} ms`);
    send({ type: 'started', browserVersion: version });
  } catch (error) {
    fail(error.message);
  }
}

function viewOf(message) {
  const view = browser.views.get(message.view);
  if (!view) log(`${message.type} for unknown view ${message.view}, ignored`);
  return view;
}

async function createView(message) {
  if (browser.views.has(message.view)) {
    send({ type: 'view-failed', view: message.view, reason: 'view number in use' });
    return;
  }
  try {
    await browser.createView(message);
    send({ type: 'view-created', view: message.view });
  } catch (error) {
    report(`view ${message.view} failed: ${error.message}`);
    send({ type: 'view-failed', view: message.view, reason: error.message });
  }
}

const viewMessages = {
  'add-script': (view, m) => view.addScript(m.id, m.source),
  'remove-script': (view, m) => view.removeScript(m.id),
  'filters': (view, m) => view.setFilters(m.patterns),
  'navigate': (view, m) => view.navigate(m.url),
  'reload': (view) => view.reload(),
  'go-back': (view) => view.goInHistory(-1).catch((error) => log(`go-back: ${error.message}`)),
  'go-forward': (view) => view.goInHistory(1).catch((error) => log(`go-forward: ${error.message}`)),
  'stop': (view) => view.cdp.fire('Page.stopLoading', {}, view.sessionId),
  'execute-script': (view, m) => view.executeScript(m.call, m.source),
  'post-message': (view, m) => view.postMessage(m.text, m.asJson),
  'bounds': (view, m) => view.setBounds(m.width, m.height, m.scale),
  'visible': (view, m) => view.setVisible(m.visible),
  'focus': (view) => view.focus(),
  'color-scheme': (view, m) => view.setColorScheme(m.scheme),
  'settings': (view, m) => view.setSettings(m),
  'frame-ack': (view, m) => view.frameAcknowledged(m.frame),
  'mouse': (view, m) => view.mouse(m),
  'key': (view, m) => view.key(m),
};

function dispatch(message) {
  if (message.type === 'start') {
    if (browser) throw new FramingError('a second start message');
    start(message);
    return;
  }
  if (!browser) throw new FramingError(`${message.type} before start`);
  if (!started) {
    log(`${message.type} before the engine started, ignored`);
    return;
  }
  switch (message.type) {
    case 'create-view':
      createView(message);
      return;
    case 'close-view':
      browser.closeView(message.view);
      return;
    case 'navigation-decision':
    case 'resource-response':
    case 'resource-continue':
    case 'new-window-decision':
      browser.answer(message);
      return;
    default: {
      const view = viewOf(message);
      if (view) viewMessages[message.type](view, message);
    }
  }
}

socket = connect({ host: '127.0.0.1', port }, () => {
  forwardLogTo(send);
  log(`connected to 127.0.0.1:${port}`);
  send({ type: 'hello', token, protocol: protocolVersion });
});
const reader = new MessageReader();
socket.on('data', (chunk) => {
  if (ending) return;
  try {
    for (const message of reader.push(chunk)) dispatch(checkLibraryMessage(message));
  } catch (error) {
    if (!(error instanceof FramingError)) throw error;
    report(`closing the connection: ${error.message}`);
    end(0);
  }
});
socket.on('error', (error) => log(`connection: ${error.message}`));
socket.on('close', () => {
  log('connection closed');
  end(0);
});
process.on('SIGTERM', () => end(0));
process.on('uncaughtException', (error) => {
  log(`fault: ${error.stack || error.message}`);
  end(1);
});
