// A view's intercepted requests: those matching the library's filters are raised as
// resource-request and answered by it (pre-flights too: the engine pauses them like any
// other); the rest go on untouched.
import { filterMatcher, headerEntries, resourceContext } from './engine_semantics.mjs';
import { log } from './log.mjs';

export class ViewRequests {
  constructor(view) {
    this.view = view;
    this.filters = [];
    this.types = new Map(); // network id -> the network domain's resource type
    this.typeWaiters = new Map();
  }

  get cdp() {
    return this.view.cdp;
  }

  setFilters(patterns) {
    this.filters = patterns.map(filterMatcher);
  }

  matches(url) {
    return this.filters.some((matcher) => matcher.test(url));
  }

  onWillBeSent({ requestId, type }) {
    if (this.types.size > 2000) this.types.clear();
    this.types.set(requestId, type);
    const waiter = this.typeWaiters.get(requestId);
    if (waiter) waiter();
  }

  onPaused(sessionId, sourceKind, paused) {
    if (!this.matches(paused.request.url)) {
      this.cdp.fire('Fetch.continueRequest', { requestId: paused.requestId }, sessionId);
      return;
    }
    this.raise(sessionId, sourceKind, paused);
  }

  // fetch() pauses as XHR; the network domain tells the two apart, sometimes only just after
  // the pause.
  async typeOf(paused) {
    const id = paused.networkId;
    if (paused.resourceType !== 'XHR' || !id || paused.request.method === 'OPTIONS') return paused.resourceType;
    if (!this.types.has(id)) {
      await new Promise((resolve) => {
        const timer = setTimeout(resolve, 50);
        this.typeWaiters.set(id, () => {
          clearTimeout(timer);
          resolve();
        });
      });
      this.typeWaiters.delete(id);
    }
    return this.types.get(id) === 'Fetch' ? 'Fetch' : 'XHR';
  }

  async raise(sessionId, sourceKind, paused) {
    const { requestId, request } = paused;
    const type = await this.typeOf(paused);
    // The whole body is in the entries; the engine's postData string is cut at 1 MiB.
    let body = null;
    if (request.postDataEntries) {
      const parts = request.postDataEntries.map((entry) => Buffer.from(entry.bytes || '', 'base64'));
      body = Buffer.concat(parts).toString('base64');
    }
    const key = this.view.browser.holdRequest((answer) => {
      if (answer.type === 'resource-response') {
        const params = {
          requestId, responseCode: answer.status, responseHeaders: headerEntries(answer.headers),
          body: answer.body || '',
        };
        if (answer.reason) params.responsePhrase = answer.reason;
        this.cdp.send('Fetch.fulfillRequest', params, sessionId).catch((error) => {
          log(`view ${this.view.number}: response refused by the engine: ${error.message}`);
          this.cdp.fire('Fetch.failRequest', { requestId, errorReason: 'Failed' }, sessionId);
        });
        return true;
      }
      if (answer.type === 'resource-continue') {
        // No response set: the request goes to the network, as with the real runtime.
        this.cdp.fire('Fetch.continueRequest', { requestId }, sessionId);
        return true;
      }
      return false;
    });
    this.view.send({
      type: 'resource-request', request: key, url: request.url + (request.urlFragment || ''),
      method: request.method, headers: Object.entries(request.headers), body,
      context: resourceContext(type), sourceKind,
    });
  }
}
