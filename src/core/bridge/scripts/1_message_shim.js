// The shim: posts one text to the shell through the runtime's host message channel. The
// channel is taken now, before any script of the document can replace it.
(function () {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '__QUIVO_POST__')) return;
  var channel = window.chrome && window.chrome.webview;
  var post = channel && channel.postMessage;
  Object.defineProperty(window, '__QUIVO_POST__', {
    value: Object.freeze(function (text) {
      if (typeof post !== 'function') throw new Error('no host message channel');
      post.call(channel, String(text));
    }),
    writable: false,
    configurable: false,
    enumerable: false
  });
})();
