// site/scripts/home.js: the home page in the browser: the small month calendar (.home-month) whose
// days open the day's reservations, the language prompt (template#language-prompt) put at the
// top of the page, and the purge question of meta#purgeQuestion (its texts are stored markup and
// are asked as plain text, line breaks written as \r\n) that leads to the purge when confirmed.
document.addEventListener('DOMContentLoaded', function () {
  'use strict';
  var box = document.querySelector('.home-month');
  if (box) monthCalendar(box);
  var home = document.querySelector('.home');
  var ask = document.getElementById('language-prompt');
  if (ask && home) home.insertBefore(ask.content.cloneNode(true), home.firstChild);
  var purge = document.getElementById('purgeQuestion');
  if (purge) purgeQuestion(purge);

  function monthCalendar(box) {
    var title = box.querySelector('.month-title');
    var grid = box.querySelector('.month-grid');
    // The names in the member's language, as the page writes them ("|" between).
    var months = box.dataset.months.split('|');
    var weekdays = box.dataset.weekdays.split('|');
    var today = new Date();
    var shown = new Date(today.getFullYear(), today.getMonth(), 1);
    function two(n) { return (n < 10 ? '0' : '') + n; }
    function draw() {
      title.textContent = months[shown.getMonth()] + ' ' + shown.getFullYear();
      grid.textContent = '';
      for (var w = 0; w < 7; w++) {
        var head = document.createElement('span');
        head.className = 'month-weekday';
        head.textContent = weekdays[w];
        grid.appendChild(head);
      }
      var lead = (shown.getDay() + 6) % 7;
      var days = new Date(shown.getFullYear(), shown.getMonth() + 1, 0).getDate();
      for (var i = 0; i < lead; i++) grid.appendChild(document.createElement('span'));
      for (var d = 1; d <= days; d++) {
        var link = document.createElement('a');
        link.className = 'month-day';
        link.textContent = d;
        link.href = 'date_selection.asp?date=' + shown.getFullYear() + '-' + two(shown.getMonth() + 1) + '-' + two(d);
        if (shown.getFullYear() === today.getFullYear() && shown.getMonth() === today.getMonth() && d === today.getDate()) {
          link.setAttribute('aria-current', 'date');
        }
        grid.appendChild(link);
      }
    }
    box.querySelectorAll('.month-step').forEach(function (button) {
      button.addEventListener('click', function () {
        shown = new Date(shown.getFullYear(), shown.getMonth() + Number(button.dataset.step), 1);
        draw();
      });
    });
    draw();
  }

  function purgeQuestion(texts) {
    // The text of stored markup, parsed inertly (nothing in it loads or runs).
    function plain(name) {
      var markup = (texts.getAttribute('data-' + name) || '').replace(/\\r\\n/g, '\n');
      return new DOMParser().parseFromString(markup, 'text/html').body.textContent;
    }
    window.addEventListener('load', function () {
      window.setTimeout(function () {
        if (window.confirm(plain('question') + '\n\n' + plain('note'))) {
          window.location.href = texts.getAttribute('data-purge') || 'home.asp';
        }
      }, 200);
    });
  }
});
