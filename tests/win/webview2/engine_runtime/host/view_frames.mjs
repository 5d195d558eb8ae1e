// A view's painted frames: the engine's screencast at the view's size, with flow control
// toward the library (at most two frames unacknowledged; meanwhile only the newest is kept).
// A still page makes no frames, so it costs nothing.
import { jpegSize } from './engine_semantics.mjs';

const maxFramesInFlight = 2;

export class ViewFrames {
  constructor(view) {
    this.view = view;
    this.number = 0;
    this.unacked = new Set();
    this.held = null;
    this.running = false;
  }

  get cdp() {
    return this.view.cdp;
  }

  // Frames sent before a stop are not waited for: the library may drop them unpainted.
  forget() {
    this.unacked.clear();
    this.held = null;
  }

  // Starts or stops the screencast as the view's painting, visibility and size want.
  update() {
    const { view } = this;
    const wanted = view.paint && view.visible && !view.closed;
    if (wanted === this.running) return;
    this.running = wanted;
    this.forget();
    if (!wanted) {
      this.cdp.fire('Page.stopScreencast', {}, view.sessionId);
      return;
    }
    // Only a page in front makes frames.
    this.cdp.fire('Page.bringToFront', {}, view.sessionId);
    this.cdp.fire('Page.startScreencast', {
      format: 'jpeg', quality: 80, maxWidth: Math.max(1, Math.round(view.width)),
      maxHeight: Math.max(1, Math.round(view.height)), everyNthFrame: 1,
    }, view.sessionId);
  }

  // Stops until `update`, for a size change or a renderer that went.
  pause() {
    if (!this.running) return false;
    this.running = false;
    this.forget();
    this.cdp.fire('Page.stopScreencast', {}, this.view.sessionId);
    return true;
  }

  onFrame({ data, sessionId: ackId }) {
    if (!this.running) return;
    if (this.unacked.size < maxFramesInFlight) {
      this.forward(data);
      this.cdp.fire('Page.screencastFrameAck', { sessionId: ackId }, this.view.sessionId);
    } else {
      // The engine sends the next frame only once this one is acknowledged: holding the ack
      // keeps one frame waiting here, the newest there is.
      this.held = { data, ackId };
    }
  }

  forward(data) {
    const size = jpegSize(Buffer.from(data.slice(0, 4096), 'base64')) ||
        { width: this.view.width, height: this.view.height };
    const frame = ++this.number;
    this.unacked.add(frame);
    this.view.send({ type: 'frame', frame, width: size.width, height: size.height, jpeg: data });
  }

  acknowledged(frame) {
    for (const number of this.unacked) if (number <= frame) this.unacked.delete(number);
    if (this.held && this.unacked.size < maxFramesInFlight) {
      const { data, ackId } = this.held;
      this.held = null;
      this.forward(data);
      this.cdp.fire('Page.screencastFrameAck', { sessionId: ackId }, this.view.sessionId);
    }
  }
}
