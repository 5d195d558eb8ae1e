// Which window and web view the document is in.
(function () {
  'use strict';
  var bridge = window.__QUIVO__;
  if (!bridge || bridge.labels) return;
  Object.defineProperty(bridge, 'labels', {
    value: Object.freeze({ window: "__QUIVO_WINDOW_LABEL__", webview: "__QUIVO_WEBVIEW_LABEL__" }),
    enumerable: true
  });
})();
