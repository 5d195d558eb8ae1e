// The groups' helpers: the path separator and list delimiter, the removal of an event listener,
// and the drag regions: in the shell's own documents, elements marked data-quivo-drag-region get
// the CSS app-region: drag, which the runtime honours as the window's caption (dragging, and a
// double click toggling the maximised state); no bridge call is involved.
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
  // Only the shell's own documents get the rule: a remote page has nothing of the shell to drag
  // by. The rule is a constructed sheet, not a <style> element: a page whose policy forbids
  // inline styles keeps its drag regions, and no violation is reported to its server.
  var callAddress = "__QUIVO_CALL_ADDRESS__";
  var contentWord = "__QUIVO_CONTENT_WORD__";
  var callProtocol = callAddress.slice(0, callAddress.indexOf('//'));
  var callWord = callAddress.slice(callProtocol.length + 2).split('.')[0];
  var firstLabel = location.hostname.split('.')[0];
  var local = location.protocol === callProtocol && (firstLabel === contentWord || firstLabel === callWord);
  if (local && window.CSSStyleSheet && 'adoptedStyleSheets' in document) {
    var sheet = new CSSStyleSheet();
    sheet.replaceSync('[data-quivo-drag-region]{app-region:drag;-webkit-app-region:drag}');
    document.adoptedStyleSheets = document.adoptedStyleSheets.concat([sheet]);
  }
})();
