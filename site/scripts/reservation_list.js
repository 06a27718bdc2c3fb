// site/scripts/reservation_list.js: the reservation list asks before a reservation is deleted
// (a[data-confirm-delete]): the question is the list's first text, and a reservation of a series
// (a link whose RecurrRefId is not 0) adds the second. The texts are the data attributes of the
// page head's meta "listTexts" (line breaks within a text written as \r\n); each is stored
// markup, shown as its text, parsed inertly (nothing in it loads or runs).
(function () {
  'use strict';
  function listText(name) {
    var texts = document.getElementById('listTexts');
    var markup = ((texts && texts.getAttribute('data-' + name)) || '').replace(/\\r\\n/g, '\n');
    return new DOMParser().parseFromString(markup, 'text/html').body.textContent;
  }
  document.addEventListener('click', function (event) {
    var link = event.target.closest ? event.target.closest('a[data-confirm-delete]') : null;
    if (!link) return;
    var question = listText('question');
    if (!/[?&]RecurrRefId=0(&|$)/.test(link.href)) question += '\n' + listText('series');
    if (!window.confirm(question)) event.preventDefault();
  });
})();
