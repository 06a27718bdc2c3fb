/* site/scripts/help.js: the help window: links of class "help-link" open their topic in a small
   window of its own (a page of its own on a narrow screen), and the window's close button closes it. */
(function () {
  'use strict';
  document.addEventListener('click', function (event) {
    var link = event.target.closest ? event.target.closest('a.help-link') : null;
    if (link && window.innerWidth > 600) {
      var opened = window.open(link.href, 'help', 'width=460,height=520,resizable=yes,scrollbars=yes');
      if (opened) {
        opened.focus();
        event.preventDefault();
      }
    }
    var close = event.target.closest ? event.target.closest('[data-help-close]') : null;
    if (close) {
      if (window.opener) window.close();
      else history.back();
    }
  });
})();
