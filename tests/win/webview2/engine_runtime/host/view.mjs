// One web view: a page target and the frame and worker targets under it, behaving as the real
// runtime's web view does toward the library.
import { log } from './log.mjs';
import {
  filterMatcher, headerEntries, jpegSize, operationCanceled, resourceContext, webErrorStatus,
} from './engine_semantics.mjs';
import { bindingName, deliverName, dragRegionProbe, webviewShim } from './webview_shim.mjs';

const maxFramesInFlight = 2;
const sourceKinds = { page: 1, iframe: 1, worker: 1, shared_worker: 2, service_worker: 4 };
const mouseEvents = { down: 'mousePressed', up: 'mouseReleased', move: 'mouseMoved', wheel: 'mouseWheel' };

export class View {
  constructor(browser, number, targetId, sessionId, options) {
    this.browser = browser;
    this.cdp = browser.cdp;
    this.number = number;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.width = options.width;
    this.height = options.height;
    this.scale = options.scale > 0 ? options.scale : 1;
    this.paint = options.paint;
    this.visible = true;
    this.closed = false;
    this.title = '';

    this.scripts = []; // {id, source}, in the order added
    this.filters = [];
    this.sessions = new Map(); // sessionId -> {kind, scriptIds: Map(id -> added promise)}
    this.contexts = new Map(); // `${sessionId}/${contextId}` -> frameId of a default context

    this.mainUrl = 'about:blank';
    this.navigationIds = new Map(); // network or loader id -> navigation number
    this.completed = new Set();
    this.cancelled = new Set();
    this.hidden = new Set();
    this.errorPageShown = false;
    this.libraryNavigation = false;
    this.awaitingDocument = false;
    this.queuedScripts = [];
    this.requestTypes = new Map();

    this.frameNumber = 0;
    this.unacked = new Set();
    this.heldFrame = null;
    this.screencasting = false;

    this.input = Promise.resolve();
    this.dropLeftUp = false;
  }

  send(message) {
    if (!this.closed) this.browser.sendToLibrary({ ...message, view: this.number });
  }

  async setUp() {
    await this.setUpSession(this.sessionId, 'page');
    await Promise.all([
      this.cdp.send('Page.setLifecycleEventsEnabled', { enabled: true }, this.sessionId),
      this.cdp.send('Inspector.enable', {}, this.sessionId),
      this.cdp.send('Emulation.setFocusEmulationEnabled', { enabled: true }, this.sessionId),
      this.applyBounds(),
    ]);
    this.updateScreencast();
  }

  // Scripts, bindings and interception of a page or frame target, all set before it runs.
  async setUpSession(sessionId, kind) {
    const session = { kind, scriptIds: new Map() };
    this.sessions.set(sessionId, session);
    this.browser.routeSession(sessionId, this);
    const sends = [];
    const send = (method, params) => sends.push(this.cdp.send(method, params, sessionId));
    const document = kind === 'page' || kind === 'iframe';
    if (document) {
      send('Page.enable', {});
      send('Runtime.enable', {});
      send('Runtime.addBinding', { name: bindingName });
      send('Page.addScriptToEvaluateOnNewDocument', { source: webviewShim, runImmediately: true });
      for (const script of this.scripts) {
        const added = this.cdp.send('Page.addScriptToEvaluateOnNewDocument', { source: script.source }, sessionId);
        session.scriptIds.set(script.id, added);
        sends.push(added);
      }
    }
    send('Network.enable', {});
    send('Fetch.enable', { patterns: [{ urlPattern: '*', requestStage: 'Request' }] });
    if (document)
      send('Target.setAutoAttach', { autoAttach: true, waitForDebuggerOnStart: true, flatten: true });
    await Promise.all(sends);
  }

  // --- events from the engine -------------------------------------------------------------

  onEvent(method, params, sessionId) {
    const session = this.sessions.get(sessionId);
    if (!session || this.closed) return;
    const top = session.kind === 'page';
    switch (method) {
      case 'Fetch.requestPaused':
        if (top && params.resourceType === 'Document' && params.frameId === this.targetId)
          this.onNavigationRequest(sessionId, params);
        else this.onResourceRequest(sessionId, session, params);
        break;
      case 'Network.requestWillBeSent':
        this.requestTypes.set(params.requestId, params.type);
        if (this.requestTypes.size > 2000) this.requestTypes.clear();
        break;
      case 'Runtime.executionContextCreated': {
        const { id, auxData } = params.context;
        if (auxData && auxData.isDefault) {
          this.contexts.set(`${sessionId}/${id}`, auxData.frameId);
          if (top && auxData.frameId === this.targetId) {
            this.mainContextFresh = true;
            this.runScriptsInNewDocument();
          }
        }
        break;
      }
      case 'Runtime.executionContextDestroyed':
        this.contexts.delete(`${sessionId}/${params.executionContextId}`);
        break;
      case 'Runtime.executionContextsCleared':
        for (const key of this.contexts.keys())
          if (key.startsWith(`${sessionId}/`)) this.contexts.delete(key);
        break;
      case 'Runtime.bindingCalled':
        if (params.name === bindingName) this.onPost(sessionId, top, params);
        break;
      case 'Page.frameStartedNavigating':
        break;
      case 'Page.frameNavigated':
        if (top && !params.frame.parentId) this.onDocumentCommitted(params.frame);
        break;
      case 'Page.navigatedWithinDocument':
        if (top && params.frameId === this.targetId) {
          this.mainUrl = params.url;
          this.send({ type: 'source-changed', url: params.url, sameDocument: true });
        }
        break;
      case 'Page.lifecycleEvent':
        if (top && params.frameId === this.targetId && params.name === 'load' && !this.errorPageShown)
          this.completeNavigation(this.navigationIds.get(params.loaderId), true, 0);
        break;
      case 'Network.loadingFailed':
        if (top && params.type === 'Document') this.onNavigationFailed(params);
        break;
      case 'Page.windowOpen':
        this.onWindowOpen(params);
        break;
      case 'Page.javascriptDialogOpening':
        this.answerDialog(sessionId, params);
        break;
      case 'Page.screencastFrame':
        if (top) this.onScreencastFrame(params);
        break;
      case 'Inspector.targetCrashed':
        if (top) this.onRendererExited();
        break;
      case 'Target.attachedToTarget':
        this.onAttached(params);
        break;
      case 'Target.detachedFromTarget':
        this.sessions.delete(params.sessionId);
        this.browser.unrouteSession(params.sessionId);
        break;
      default:
        break;
    }
  }

  async onAttached({ sessionId, targetInfo, waitingForDebugger }) {
    const kind = targetInfo.type;
    try {
      if (kind in sourceKinds) await this.setUpSession(sessionId, kind);
    } catch (error) {
      log(`view ${this.number}: ${kind} target not set up: ${error.message}`);
    }
    if (waitingForDebugger) this.cdp.fire('Runtime.runIfWaitingForDebugger', {}, sessionId);
  }

  // --- navigation -------------------------------------------------------------------------

  onNavigationRequest(sessionId, paused) {
    const networkId = paused.networkId || paused.requestId;
    const requestId = paused.requestId;
    if (this.errorPageShown && !this.libraryNavigation) {
      // The engine reloads its error page by itself; the real runtime does not.
      this.hidden.add(networkId);
      this.cdp.fire('Fetch.failRequest', { requestId, errorReason: 'Aborted' }, sessionId);
      return;
    }
    let navigation = this.navigationIds.get(networkId);
    const redirect = navigation !== undefined;
    if (!redirect) {
      navigation = this.browser.nextNavigationId();
      this.navigationIds.set(networkId, navigation);
    }
    const userInitiated = !this.libraryNavigation;
    this.libraryNavigation = false;
    this.awaitingDocument = true;
    this.committed = false;
    this.mainContextFresh = false;
    const request = this.browser.holdRequest((answer) => {
      if (answer.type !== 'navigation-decision') return false;
      if (answer.cancel) {
        this.cancelled.add(networkId);
        this.cdp.fire('Fetch.failRequest', { requestId, errorReason: 'Aborted' }, sessionId);
        this.completeNavigation(navigation, false, operationCanceled);
        this.documentAbandoned();
      } else if (this.matchesFilters(paused.request.url)) {
        this.raiseResourceRequest(sessionId, paused, 1);
      } else {
        this.cdp.fire('Fetch.continueRequest', { requestId }, sessionId);
      }
      return true;
    });
    this.send({
      type: 'navigation-starting', request, navigation, url: paused.request.url, userInitiated,
      redirect,
    });
  }

  onDocumentCommitted(frame) {
    const url = frame.url + (frame.urlFragment || '');
    if (url.startsWith('chrome-error://')) {
      // The real runtime reports only the failure, with no document for the error page.
      this.errorPageShown = true;
      return;
    }
    this.errorPageShown = false;
    let navigation = this.navigationIds.get(frame.loaderId);
    if (navigation === undefined) {
      // A navigation that made no request (about:blank, data:, history): reported, but it
      // cannot be cancelled.
      navigation = this.browser.nextNavigationId();
      this.navigationIds.set(frame.loaderId, navigation);
      const request = this.browser.holdRequest((answer) => answer.type === 'navigation-decision');
      this.send({
        type: 'navigation-starting', request, navigation, url, userInitiated: false,
        redirect: false,
      });
    }
    this.mainUrl = url;
    this.committed = true;
    this.send({ type: 'source-changed', url, sameDocument: false });
    this.send({ type: 'content-loading', navigation, url });
    this.runScriptsInNewDocument();
  }

  // The engine may announce the new document's context before or after its commit.
  runScriptsInNewDocument() {
    if (!this.awaitingDocument || !this.committed || !this.mainContextFresh || this.errorPageShown) return;
    this.awaitingDocument = false;
    this.runQueuedScripts();
  }

  onNavigationFailed({ requestId, errorText }) {
    const navigation = this.navigationIds.get(requestId);
    if (navigation === undefined || this.hidden.has(requestId) || this.cancelled.has(requestId)) return;
    this.completeNavigation(navigation, false, webErrorStatus(errorText));
    this.documentAbandoned();
  }

  completeNavigation(navigation, success, webErrorStatus) {
    if (navigation === undefined || this.completed.has(navigation)) return;
    this.completed.add(navigation);
    this.send({ type: 'navigation-completed', navigation, success, webErrorStatus });
  }

  // No next document is coming: scripts waiting for one run in the current one.
  documentAbandoned() {
    if (!this.awaitingDocument) return;
    this.awaitingDocument = false;
    this.runQueuedScripts();
  }

  navigate(url) {
    this.libraryNavigation = true;
    this.cdp.send('Page.navigate', { url }, this.sessionId).then((result) => {
      // A navigation the engine refused before any request (a bad address) still completes.
      if (result && result.errorText && !result.loaderId) {
        const navigation = this.browser.nextNavigationId();
        this.send({ type: 'navigation-completed', navigation, success: false,
                    webErrorStatus: webErrorStatus(result.errorText) });
      }
    }, (error) => log(`view ${this.number}: navigate: ${error.message}`));
  }

  reload() {
    this.libraryNavigation = true;
    if (this.crashed) this.restartAfterCrash();
    this.cdp.fire('Page.reload', {}, this.sessionId);
  }

  async goInHistory(step) {
    const { currentIndex, entries } =
        await this.cdp.send('Page.getNavigationHistory', {}, this.sessionId);
    const entry = entries[currentIndex + step];
    if (!entry) return;
    this.libraryNavigation = true;
    await this.cdp.send('Page.navigateToHistoryEntry', { entryId: entry.id }, this.sessionId);
  }

  // --- scripts and messages -----------------------------------------------------------------

  addScript(id, source) {
    this.scripts.push({ id, source });
    for (const [sessionId, session] of this.sessions) {
      if (session.kind !== 'page' && session.kind !== 'iframe') continue;
      const added = this.cdp.send('Page.addScriptToEvaluateOnNewDocument', { source }, sessionId);
      added.catch(() => {});
      session.scriptIds.set(id, added);
    }
  }

  removeScript(id) {
    this.scripts = this.scripts.filter((script) => script.id !== id);
    for (const [sessionId, session] of this.sessions) {
      const added = session.scriptIds.get(id);
      if (added === undefined) continue;
      session.scriptIds.delete(id);
      // Removal follows the addition on the same session, so it cannot overtake it.
      added.then(({ identifier }) =>
        this.cdp.fire('Page.removeScriptToEvaluateOnNewDocument', { identifier }, sessionId), () => {});
    }
  }

  executeScript(call, source) {
    this.queuedScripts.push({ call, source });
    if (!this.awaitingDocument) this.runQueuedScripts();
  }

  runQueuedScripts() {
    const scripts = this.queuedScripts;
    this.queuedScripts = [];
    for (const { call, source } of scripts) {
      this.cdp.send('Runtime.evaluate', { expression: source, returnByValue: true }, this.sessionId)
          .then(({ result, exceptionDetails }) => {
            let json = 'null';
            if (!exceptionDetails && result && result.type !== 'undefined' && 'value' in result)
              json = JSON.stringify(result.value) ?? 'null';
            this.send({ type: 'script-result', call, json });
          }, () => this.send({ type: 'script-result', call, json: 'null' }));
    }
  }

  postMessage(text, asJson) {
    let data;
    if (asJson) {
      try {
        JSON.parse(text);
      } catch {
        log(`view ${this.number}: post-message: not JSON, dropped`);
        return;
      }
      data = text;
    } else {
      data = JSON.stringify(text);
    }
    this.cdp.fire('Runtime.evaluate', {
      expression: `globalThis.${deliverName} && globalThis.${deliverName}(${data})`,
    }, this.sessionId);
  }

  onPost(sessionId, top, { executionContextId, payload }) {
    // The real runtime raises WebMessageReceived for the top-level document only; frames
    // post to their own frame object.
    if (!top || this.contexts.get(`${sessionId}/${executionContextId}`) !== this.targetId) return;
    let kind;
    let json;
    try {
      [kind, json] = JSON.parse(payload);
    } catch {
      return;
    }
    if (kind === 'message' && typeof json === 'string')
      this.send({ type: 'web-message', source: this.mainUrl, json });
    else if (kind === 'close') this.send({ type: 'close-requested' });
  }

  // --- requests -----------------------------------------------------------------------------

  matchesFilters(url) {
    return this.filters.some((matcher) => matcher.test(url));
  }

  setFilters(patterns) {
    this.filters = patterns.map(filterMatcher);
  }

  onResourceRequest(sessionId, session, paused) {
    if (!this.matchesFilters(paused.request.url)) {
      this.cdp.fire('Fetch.continueRequest', { requestId: paused.requestId }, sessionId);
      return;
    }
    this.raiseResourceRequest(sessionId, paused, sourceKinds[session.kind] || 1);
  }

  raiseResourceRequest(sessionId, paused, sourceKind) {
    const { requestId, request } = paused;
    let type = paused.resourceType;
    // fetch() pauses as XHR; the network domain tells the two apart.
    if (type === 'XHR' && this.requestTypes.get(paused.networkId) === 'Fetch') type = 'Fetch';
    let body = null;
    if (request.postDataEntries) {
      const parts = request.postDataEntries.map((entry) => Buffer.from(entry.bytes || '', 'base64'));
      body = Buffer.concat(parts).toString('base64');
    }
    const key = this.browser.holdRequest((answer) => {
      if (answer.type === 'resource-response') {
        const params = {
          requestId, responseCode: answer.status, responseHeaders: headerEntries(answer.headers),
          body: answer.body || '',
        };
        if (answer.reason) params.responsePhrase = answer.reason;
        this.cdp.send('Fetch.fulfillRequest', params, sessionId).catch((error) => {
          log(`view ${this.number}: response refused by the engine: ${error.message}`);
          this.cdp.fire('Fetch.failRequest', { requestId, errorReason: 'Failed' }, sessionId);
        });
        return true;
      }
      if (answer.type === 'resource-continue') {
        this.cdp.fire('Fetch.continueRequest', { requestId }, sessionId);
        return true;
      }
      return false;
    });
    this.send({
      type: 'resource-request', request: key, url: request.url + (request.urlFragment || ''),
      method: request.method, headers: Object.entries(request.headers), body,
      context: resourceContext(type), sourceKind,
    });
  }

  // --- windows, dialogs, crashes --------------------------------------------------------------

  onWindowOpen({ url }) {
    // The new target itself is closed by the browser as soon as it appears.
    const request = this.browser.holdRequest((answer) => answer.type === 'new-window-decision');
    this.send({ type: 'new-window', request, url });
  }

  answerDialog(sessionId, { type, defaultPrompt }) {
    // Nobody can answer a dialog here. As the real runtime does when the host turns default
    // dialogs off and does not accept: alert returns, confirm is false, prompt is null. A
    // beforeunload dialog lets the page go, so navigations and closing never wait on it.
    const accept = type === 'alert' || type === 'beforeunload';
    const params = { accept };
    if (type === 'prompt' && accept) params.promptText = defaultPrompt || '';
    this.cdp.fire('Page.handleJavaScriptDialog', params, sessionId);
  }

  onRendererExited() {
    this.crashed = true;
    this.contexts.clear();
    this.unacked.clear();
    this.heldFrame = null;
    this.send({ type: 'renderer-exited' });
  }

  restartAfterCrash() {
    this.crashed = false;
    this.screencasting = false;
    this.updateScreencast();
  }

  // --- geometry, painting, input ------------------------------------------------------------

  applyBounds() {
    const width = Math.max(1, Math.round(this.width / this.scale));
    const height = Math.max(1, Math.round(this.height / this.scale));
    // The window too, so that outer sizes agree with the view's.
    this.cdp.send('Browser.getWindowForTarget', { targetId: this.targetId })
        .then(({ windowId }) => this.cdp.send('Browser.setWindowBounds', { windowId, bounds: { width, height } }))
        .catch(() => {});
    return this.cdp.send('Emulation.setDeviceMetricsOverride', {
      width, height, deviceScaleFactor: this.scale, mobile: false,
    }, this.sessionId);
  }

  setBounds(width, height, scale) {
    const resized = width !== this.width || height !== this.height || scale !== this.scale;
    this.width = width;
    this.height = height;
    this.scale = scale > 0 ? scale : 1;
    if (!resized) return;
    this.applyBounds().catch((error) => log(`view ${this.number}: bounds: ${error.message}`));
    if (this.screencasting) {
      this.screencasting = false;
      this.cdp.fire('Page.stopScreencast', {}, this.sessionId);
      this.updateScreencast();
    }
  }

  setVisible(visible) {
    this.visible = visible;
    this.updateScreencast();
  }

  updateScreencast() {
    const wanted = this.paint && this.visible && !this.closed;
    if (wanted === this.screencasting) return;
    this.screencasting = wanted;
    if (!wanted) {
      this.heldFrame = null;
      this.cdp.fire('Page.stopScreencast', {}, this.sessionId);
      return;
    }
    // Only a page in front makes frames.
    this.cdp.fire('Page.bringToFront', {}, this.sessionId);
    this.cdp.fire('Page.startScreencast', {
      format: 'jpeg', quality: 80, maxWidth: Math.max(1, Math.round(this.width)),
      maxHeight: Math.max(1, Math.round(this.height)), everyNthFrame: 1,
    }, this.sessionId);
  }

  onScreencastFrame({ data, sessionId: ackId }) {
    if (!this.screencasting) return;
    if (this.unacked.size < maxFramesInFlight) {
      this.forwardFrame(data);
      this.cdp.fire('Page.screencastFrameAck', { sessionId: ackId }, this.sessionId);
    } else {
      // The engine sends the next frame only once this one is acknowledged: holding the ack
      // keeps one frame waiting here, the newest there is.
      this.heldFrame = { data, ackId };
    }
  }

  forwardFrame(data) {
    const size = jpegSize(Buffer.from(data.slice(0, 4096), 'base64')) ||
        { width: this.width, height: this.height };
    const frame = ++this.frameNumber;
    this.unacked.add(frame);
    this.send({ type: 'frame', frame, width: size.width, height: size.height, jpeg: data });
  }

  frameAcknowledged(frame) {
    for (const number of this.unacked) if (number <= frame) this.unacked.delete(number);
    if (this.heldFrame && this.unacked.size < maxFramesInFlight) {
      const { data, ackId } = this.heldFrame;
      this.heldFrame = null;
      this.forwardFrame(data);
      this.cdp.fire('Page.screencastFrameAck', { sessionId: ackId }, this.sessionId);
    }
  }

  // Input is dispatched in arrival order; a press waits for its drag-region test.
  queueInput(task) {
    this.input = this.input.then(task).catch((error) => log(`view ${this.number}: input: ${error.message}`));
  }

  mouse(event) {
    this.queueInput(async () => {
      const x = event.x / this.scale;
      const y = event.y / this.scale;
      if (event.kind === 'down' && event.button === 'left' && await this.onDragRegion(x, y)) {
        this.dropLeftUp = true;
        this.send({ type: 'caption-press', x: event.x, y: event.y, clickCount: event.clickCount });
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
      await this.cdp.send('Input.dispatchMouseEvent', params, this.sessionId);
    });
  }

  async onDragRegion(x, y) {
    try {
      const { result } = await this.cdp.send('Runtime.evaluate', {
        expression: dragRegionProbe(x, y), returnByValue: true,
      }, this.sessionId);
      return result && result.value === true;
    } catch {
      return false;
    }
  }

  key(event) {
    this.queueInput(() => this.cdp.send('Input.dispatchKeyEvent', {
      type: event.kind, key: event.key, code: event.code, text: event.text,
      unmodifiedText: event.text, windowsVirtualKeyCode: event.windowsVirtualKeyCode,
      nativeVirtualKeyCode: event.windowsVirtualKeyCode, modifiers: event.modifiers,
      autoRepeat: event.autoRepeat,
    }, this.sessionId));
  }

  focus() {
    this.cdp.fire('Page.bringToFront', {}, this.sessionId);
    this.cdp.fire('Runtime.evaluate', { expression: 'window.focus()' }, this.sessionId);
  }

  setColorScheme(scheme) {
    const value = scheme === 'auto' ? '' : scheme;
    this.cdp.fire('Emulation.setEmulatedMedia', {
      features: [{ name: 'prefers-color-scheme', value }],
    }, this.sessionId);
  }

  setSettings(settings) {
    this.cdp.fire('Emulation.setScriptExecutionDisabled', { value: !settings.scripts }, this.sessionId);
    // Headless pages have no context menu, status bar, zoom keys or pinch: nothing to turn off.
  }

  titleChanged(title) {
    if (title === this.title) return;
    this.title = title;
    this.send({ type: 'title', title });
  }

  close() {
    this.closed = true;
    for (const sessionId of this.sessions.keys()) this.browser.unrouteSession(sessionId);
    this.sessions.clear();
  }
}
