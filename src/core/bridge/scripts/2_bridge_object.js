// The marker that says the document runs inside the shell, and the bridge object, which starts
// with an empty table of group extensions.
(function () {
  'use strict';
  if (!Object.prototype.hasOwnProperty.call(window, '__QUIVO_SHELL__')) {
    Object.defineProperty(window, '__QUIVO_SHELL__', { value: true, writable: false, configurable: false });
  }
  if (!Object.prototype.hasOwnProperty.call(window, '__QUIVO__')) {
    var bridge = {};
    Object.defineProperty(bridge, 'extensions', { value: {}, enumerable: true });
    Object.defineProperty(window, '__QUIVO__', { value: bridge, writable: false, configurable: false });
  }
})();
