// site/scripts/booking.js: the reservation form in the browser: the details of the chosen items,
// and the checks before posting (texts from the data attributes of the page head's #pageTexts).
document.addEventListener('DOMContentLoaded', function () {
  var form = document.getElementById('bookingForm');
  if (!form) return;
  var items = document.getElementById('bkItem');
  var tables = document.querySelectorAll('.bk-detail');

  function showDetails() {
    if (!items) return;
    tables.forEach(function (table, index) {
      var option = items.options[index];
      table.hidden = !(option && option.selected && table.textContent.trim() !== '');
    });
  }
  if (items) items.addEventListener('change', showDetails);
  showDetails();

  function value(name) {
    var field = form.elements[name];
    return field ? field.value : '';
  }
  function moment(prefix) {
    var day = +value('Date_Day_' + prefix), month = +value('Date_Month_' + prefix), year = +value('Date_Year_' + prefix);
    var date = new Date(year, month - 1, day, +value('Time_Hour_' + prefix), +value('Time_Minute_' + prefix));
    return date.getDate() === day ? date : null;
  }

  form.addEventListener('submit', function (event) {
    if (event.submitter && event.submitter.name === 'repeat') return;
    var holder = document.getElementById('pageTexts');
    var texts = holder ? holder.dataset : {};
    var complain = function (text) { if (text) alert(text); event.preventDefault(); };
    if (form.elements.Reservation_Name && value('Reservation_Name').trim() === '' && texts.name) return complain(texts.name);
    var start = moment('Start'), end = moment('End');
    if (!start || !end) return complain(texts.date);
    if (end <= start) return complain(texts.end);
    if (form.elements.Repeat_Date_Month_End && value('Repeat_Date_Month_End') !== '' &&
        value('Repeat_Period') === '' && value('Weekday_Repeat_Period') === '') return complain(texts.rule);
    if (items && items.selectedOptions.length === 0 && texts.comment && !confirm(texts.comment)) event.preventDefault();
  });
});
