// The groups' helpers: the path separator and list delimiter, the removal of an event listener,
// and the drag regions: elements marked data-quivo-drag-region get the CSS app-region: drag,
// which the runtime honours as the window's caption (dragging, and a double click toggling the
// maximised state); no bridge call is involved.
(function () {
  'use strict';
  var bridge = window.__QUIVO__;
  if (!bridge || bridge.extensions.path) return;
  bridge.extensions.path = Object.freeze({ sep: '\\', delimiter: ';' });
  bridge.extensions.event = Object.freeze({
    unregisterListener: function (event, id, handler) {
      bridge.unregisterCallback(handler);
      return bridge.invoke('event:unlisten', { event: event, id: id });
    }
  });
  // The document has no element yet when this runs: the rule goes in once it has one.
  function addDragRegionRule() {
    var style = document.createElement('style');
    style.textContent = '[data-quivo-drag-region]{app-region:drag;-webkit-app-region:drag}';
    (document.head || document.documentElement).appendChild(style);
  }
  if (document.documentElement) {
    addDragRegionRule();
  } else {
    var waiting = new MutationObserver(function () {
      if (!document.documentElement) return;
      waiting.disconnect();
      addDragRegionRule();
    });
    waiting.observe(document, { childList: true });
  }
})();
