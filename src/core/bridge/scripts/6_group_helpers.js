// The groups' helpers: the path separator and list delimiter, the removal of an event listener,
// and dragging the window by elements marked data-quivo-drag-region (a double click toggles the
// maximised state). A refused drag is harmless and stays silent.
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
  function quiet() {}
  document.addEventListener('mousedown', function (event) {
    var target = event.target;
    if (event.button !== 0 || !target || !target.closest || !target.closest('[data-quivo-drag-region]')) return;
    event.preventDefault();
    var name = event.detail === 2 ? 'window:toggle_maximize' : 'window:start_dragging';
    bridge.invoke(name).then(quiet, quiet);
  }, true);
})();
