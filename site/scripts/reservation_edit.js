// site/scripts/reservation_edit.js: the reservation's edit form in the browser: the details of the
// chosen item (select#res-item) are shown, and the period, event and item are checked before the
// form (form[data-reservation-form]) is sent. The messages are data attributes of the page head's
// #pageTexts (line breaks written as \r\n).
document.addEventListener('DOMContentLoaded', function () {
  'use strict';
  var texts = document.getElementById('pageTexts');
  function text(name) {
    var value = texts ? texts.getAttribute('data-' + name) || '' : '';
    return value.replace(/\\r\\n/g, '\n');
  }
  var item = document.getElementById('res-item');
  function showItem() {
    var chosen = String(item.selectedIndex + 1);
    document.querySelectorAll('.item-detail').forEach(function (t) { t.hidden = t.getAttribute('data-item') !== chosen; });
  }
  if (item) {
    item.addEventListener('change', showItem);
    showItem();
  }
  function check(form) {
    function when(which) {
      var part = function (name) { var s = form.elements[name + which]; return s ? Number(s.value) : NaN; };
      var d = new Date(part('Date_Year_'), part('Date_Month_') - 1, part('Date_Day_'), part('Time_Hour_'), part('Time_Minute_'));
      return d.getDate() === part('Date_Day_') ? d : null;
    }
    var start = when('Start'), end = when('End');
    if (!start || !end) return text('bad-date');
    if (end <= start) return text('end-before-start');
    if (form.elements.Event && !form.elements.Event.value) return text('no-event');
    if (form.elements.Sign && !form.elements.Sign.value) return text('no-item');
    return null;
  }
  document.querySelectorAll('form[data-reservation-form]').forEach(function (form) {
    form.addEventListener('submit', function (event) {
      var complaint = check(form);
      if (complaint === null) return;
      alert(complaint);
      event.preventDefault();
    });
  });
});
