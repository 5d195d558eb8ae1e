// The page side of the real runtime's `chrome.webview`, installed in every document before the
// library's scripts. Posts go through a binding of the host's own, which the engine reports
// with the posting document's execution context, so a page cannot forge its address.
export const bindingName = '__quivoEngineHostPost';
export const deliverName = '__quivoEngineHostDeliver';

export const webviewShim = `(() => {
  const post = globalThis[${JSON.stringify(bindingName)}];
  if (typeof post !== 'function') return;
  delete globalThis[${JSON.stringify(bindingName)}];
  const send = (kind, payload) => post(JSON.stringify([kind, payload]));
  const webview = new EventTarget();
  Object.defineProperty(webview, 'postMessage', {
    value(message) {
      // The real runtime serialises the value as JSON; a value JSON cannot hold posts null.
      const json = JSON.stringify(message);
      send('message', json === undefined ? 'null' : json);
    },
  });
  Object.defineProperty(globalThis, ${JSON.stringify(deliverName)}, {
    value(data) {
      webview.dispatchEvent(new MessageEvent('message', { data }));
    },
  });
  if (!globalThis.chrome) globalThis.chrome = {};
  Object.defineProperty(globalThis.chrome, 'webview', { value: webview, enumerable: true });
  if (globalThis.top === globalThis) {
    // The real runtime raises WindowCloseRequested and closes nothing by itself.
    Object.defineProperty(globalThis, 'close', {
      value() {
        send('close', '');
      },
    });
  }
})();`;

// Whether the element under a point is a drag region: walk up from it; `no-drag` on the way
// stops the walk. Runs in the top-level document with the point in CSS pixels.
export function dragRegionProbe(x, y) {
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
