// site/scripts/links.js: links that act in the browser before they are followed.
// - a[href="#back"] goes one page back; a[data-history-back] goes back when there is a page to go
//   back to, else it follows its address.
// - a[data-confirm="name"] asks the page text in the data-name attribute of the element
//   #pageTexts (line breaks written as \r\n) and is followed only when confirmed; an empty text
//   asks nothing. a[data-confirm-label] asks its own text with a question mark.
(function () {
  'use strict';
  function pageText(name) {
    var texts = document.getElementById('pageTexts');
    var value = texts ? texts.getAttribute('data-' + name) || '' : '';
    return value.replace(/\\r\\n/g, '\n');
  }
  document.addEventListener('click', function (event) {
    var link = event.target.closest ? event.target.closest('a') : null;
    if (!link) return;
    if (link.getAttribute('href') === '#back' || (link.hasAttribute('data-history-back') && history.length > 1)) {
      event.preventDefault();
      history.back();
      return;
    }
    var question = '';
    if (link.hasAttribute('data-confirm')) question = pageText(link.getAttribute('data-confirm'));
    else if (link.hasAttribute('data-confirm-label')) question = link.textContent.trim() + '?';
    if (question && !window.confirm(question)) event.preventDefault();
  });
})();
