// What the library may send, member by member: a message of an unknown type or with a member
// of the wrong type is a protocol error. Extra members are ignored.
import { FramingError } from './framing.mjs';

const view = { view: 'number' };

const shapes = {
  'start': { userDataFolder: 'string', arguments: 'strings', language: 'string' },
  'create-view': { ...view, width: 'number', height: 'number', scale: 'number', paint: 'boolean' },
  'close-view': view,
  'add-script': { ...view, id: 'id', source: 'string' },
  'remove-script': { ...view, id: 'id' },
  'filters': { ...view, patterns: 'strings' },
  'navigate': { ...view, url: 'string' },
  'reload': view,
  'go-back': view,
  'go-forward': view,
  'stop': view,
  'execute-script': { ...view, call: 'number', source: 'string' },
  'post-message': { ...view, text: 'string', asJson: 'boolean' },
  'bounds': { ...view, width: 'number', height: 'number', scale: 'number' },
  'visible': { ...view, visible: 'boolean' },
  'focus': view,
  'color-scheme': { ...view, scheme: 'string' },
  'settings': {
    ...view, scripts: 'boolean', contextMenus: 'boolean', zoomControl: 'boolean',
    pinchZoom: 'boolean', statusBar: 'boolean',
  },
  'frame-ack': { ...view, frame: 'number' },
  'mouse': {
    ...view, kind: 'string', x: 'number', y: 'number', button: 'string', buttons: 'number',
    clickCount: 'number', modifiers: 'number', deltaX: 'number', deltaY: 'number',
  },
  'key': {
    ...view, kind: 'string', key: 'string', code: 'string', text: 'string',
    windowsVirtualKeyCode: 'number', modifiers: 'number', autoRepeat: 'boolean',
  },
  'navigation-decision': { request: 'id', cancel: 'boolean' },
  'resource-response': {
    request: 'id', status: 'number', reason: 'string', headers: 'string', body: 'base64?',
  },
  'resource-continue': { request: 'id' },
  'new-window-decision': { request: 'id', handled: 'boolean' },
};

const enums = {
  'color-scheme': { scheme: ['light', 'dark', 'auto'] },
  'mouse': { kind: ['down', 'up', 'move', 'wheel'], button: ['none', 'left', 'middle', 'right'] },
  'key': { kind: ['keyDown', 'rawKeyDown', 'keyUp', 'char'] },
};

function fits(value, kind) {
  switch (kind) {
    case 'number': return typeof value === 'number' && Number.isFinite(value);
    case 'strings': return Array.isArray(value) && value.every((item) => typeof item === 'string');
    case 'base64?': return value === null || value === undefined || typeof value === 'string';
    // Ids are the sender's own, a string or a number.
    case 'id': return typeof value === 'string' || (typeof value === 'number' && Number.isFinite(value));
    default: return typeof value === kind;
  }
}

// Throws FramingError when `message` is not one the library may send.
export function checkLibraryMessage(message) {
  const shape = shapes[message.type];
  if (!shape) throw new FramingError(`unknown message type "${message.type}"`);
  for (const [member, kind] of Object.entries(shape)) {
    if (!fits(message[member], kind))
      throw new FramingError(`${message.type}: member "${member}" is not ${kind}`);
  }
  for (const [member, allowed] of Object.entries(enums[message.type] || {})) {
    if (!allowed.includes(message[member]))
      throw new FramingError(`${message.type}: member "${member}" is "${message[member]}"`);
  }
  return message;
}
