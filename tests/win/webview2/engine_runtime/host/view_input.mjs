// A view's input: mouse, wheel and keys dispatched to the page in arrival order. A left press
// on a drag region is the caption's, answered as caption-press and kept from the page with its
// release (the engine has no map of such regions: the page is hit-tested).
import { log } from './log.mjs';

const mouseEvents = { down: 'mousePressed', up: 'mouseReleased', move: 'mouseMoved', wheel: 'mouseWheel' };

// Whether the element under a point is a drag region: walk up from it; `no-drag` on the way
// stops the walk. Runs in the top-level document with the point in CSS pixels.
function dragRegionProbe(x, y) {
  return `(() => {
    let element = Document.prototype.elementFromPoint.call(document, ${x}, ${y});
    for (; element; element = element.parentElement) {
      const style = getComputedStyle(element);
      const region = style.getPropertyValue('app-region') ||
          style.getPropertyValue('-webkit-app-region');
      if (region === 'drag') return true;
      if (region === 'no-drag') return false;
    }
    return false;
  })()`;
}

export class ViewInput {
  constructor(view) {
    this.view = view;
    this.queue = Promise.resolve();
    this.dropLeftUp = false;
  }

  get cdp() {
    return this.view.cdp;
  }

  // A press waits for its drag-region test, and everything after it waits for the press.
  enqueue(task) {
    this.queue = this.queue.then(task).catch((error) => log(`view ${this.view.number}: input: ${error.message}`));
  }

  mouse(event) {
    this.enqueue(async () => {
      const { view } = this;
      const x = event.x / view.scale;
      const y = event.y / view.scale;
      if (event.kind === 'down' && event.button === 'left' && await this.onDragRegion(x, y)) {
        this.dropLeftUp = true;
        view.send({ type: 'caption-press', x: event.x, y: event.y, clickCount: event.clickCount });
        return;
      }
      if (event.kind === 'up' && event.button === 'left' && this.dropLeftUp) {
        this.dropLeftUp = false;
        return;
      }
      const params = {
        type: mouseEvents[event.kind], x, y, button: event.button, buttons: event.buttons,
        clickCount: event.clickCount, modifiers: event.modifiers,
      };
      if (event.kind === 'wheel') Object.assign(params, { deltaX: event.deltaX, deltaY: event.deltaY });
      await this.cdp.send('Input.dispatchMouseEvent', params, view.sessionId);
    });
  }

  async onDragRegion(x, y) {
    try {
      const { result } = await this.cdp.send('Runtime.evaluate', {
        expression: dragRegionProbe(x, y), returnByValue: true,
      }, this.view.sessionId);
      return result && result.value === true;
    } catch {
      return false;
    }
  }

  key(event) {
    this.enqueue(() => this.cdp.send('Input.dispatchKeyEvent', {
      type: event.kind, key: event.key, code: event.code, text: event.text,
      unmodifiedText: event.text, windowsVirtualKeyCode: event.windowsVirtualKeyCode,
      nativeVirtualKeyCode: event.windowsVirtualKeyCode, modifiers: event.modifiers,
      autoRepeat: event.autoRepeat,
    }, this.view.sessionId));
  }
}
