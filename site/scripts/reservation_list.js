// site/scripts/reservation_list.js: the reservation list asks before a reservation is deleted
// (a[data-confirm-delete]): the question is the list's first text, and a reservation of a series
// (a link whose RecurrRefId is not 0) adds the second. The texts are the lines of the comment
// "list-texts" that opens the page (line breaks within a text written as \r\n); each is stored
// markup, shown as its text, parsed inertly (nothing in it loads or runs).
(function () {
  'use strict';
  function listText(n) {
    for (var c = document.firstChild; c; c = c.nextSibling) {
      if (c.nodeType !== 8 || c.data.indexOf('list-texts') !== 0) continue;
      var markup = (c.data.split('\n')[n] || '').replace(/\\r\\n/g, '\n');
      return new DOMParser().parseFromString(markup, 'text/html').body.textContent;
    }
    return '';
  }
  document.addEventListener('click', function (event) {
    var link = event.target.closest ? event.target.closest('a[data-confirm-delete]') : null;
    if (!link) return;
    var question = listText(1);
    if (!/[?&]RecurrRefId=0(&|$)/.test(link.href)) question += '\n' + listText(2);
    if (!window.confirm(question)) event.preventDefault();
  });
})();
