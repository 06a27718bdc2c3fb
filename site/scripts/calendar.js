/* site/scripts/calendar.js: the calendar page's pop-ups and choosers.
   An entry shows its detail text and, as its rights letters allow, links to change it, to delete
   it and to delete its series; a row heading shows the details of its member or item; the month
   and date boxes reload the page for the chosen month or day in the same view. The texts and the
   link state (calT, calState) are written by the page. */
(function () {
  'use strict';
  var pop = null;

  function close() {
    if (pop) { pop.remove(); pop = null; }
  }

  function link(text, href, question, cls) {
    var a = document.createElement('a');
    a.className = 'cal-pop-btn' + (cls ? ' ' + cls : '');
    a.href = href;
    a.textContent = text;
    if (question) {
      a.addEventListener('click', function (e) { if (!window.confirm(question)) e.preventDefault(); });
    }
    return a;
  }

  function open(anchor, html, actions) {
    close();
    pop = document.createElement('div');
    pop.className = 'cal-pop';
    pop.setAttribute('role', 'dialog');
    var body = document.createElement('div');
    body.className = 'cal-pop-body';
    body.innerHTML = html;
    pop.appendChild(body);
    var bar = document.createElement('div');
    bar.className = 'cal-pop-bar';
    actions.forEach(function (a) { bar.appendChild(a); });
    var shut = document.createElement('button');
    shut.type = 'button';
    shut.className = 'cal-pop-btn cal-pop-close';
    shut.textContent = (window.calT && calT.close) || '\u00d7';
    shut.addEventListener('click', close);
    bar.appendChild(shut);
    pop.appendChild(bar);
    document.body.appendChild(pop);
    var r = anchor.getBoundingClientRect();
    var w = pop.offsetWidth, h = pop.offsetHeight;
    var left = Math.min(Math.max(8, r.left + window.scrollX), window.scrollX + document.documentElement.clientWidth - w - 8);
    var top = r.bottom + window.scrollY + 6;
    if (r.bottom + h + 12 > window.innerHeight && r.top > h + 12) top = r.top + window.scrollY - h - 6;
    pop.style.left = Math.max(8, left) + 'px';
    pop.style.top = top + 'px';
    shut.focus();
  }

  // An entry: kind 1 reservation, 0 comment; rights "", "U", "D" or "UD".
  window.calShow = function (event, el, kind, detail, rights) {
    if (event.target.closest('a[href]')) return;
    event.stopPropagation();
    var act = el.querySelector('.ce-act');
    var actions = [];
    if (act && rights) {
      var id = encodeURIComponent(act.getAttribute('data-id'));
      var series = act.getAttribute('data-s') || '0';
      var back = window.calState || '';
      if (rights.indexOf('U') >= 0) {
        actions.push(link(calT.change, 'reservation_edit.asp?ID=' + id + '&type=' + kind));
      }
      if (rights.indexOf('D') >= 0) {
        actions.push(link(calT.del, 'reservation_delete_reply.asp?ID=' + id + '&RecurrRefId=0&type=' + kind + back,
                          calT.confirm, 'cal-pop-danger'));
        if (series !== '0') {
          actions.push(link(calT.series, 'reservation_delete_reply.asp?ID=' + id + '&RecurrRefId=' +
                            encodeURIComponent(series) + '&type=' + kind + back, calT.confirmSeries, 'cal-pop-danger'));
        }
      }
    }
    var label = el.querySelector('.ce-l');
    var html = detail || (label ? label.innerHTML : '');
    if (!html && !actions.length) return;
    open(el, html, actions);
  };

  // A row heading's details (a table of label and value rows).
  window.calInfo = function (event, el, detail) {
    if (!detail) return;
    event.stopPropagation();
    open(el, '<table class="cal-pop-table">' + detail + '</table>', []);
  };

  function stateValue(name) {
    var m = new RegExp('[&?]' + name + '=([^&]*)').exec(window.calState || '');
    return m ? m[1] : '';
  }

  window.calMonth = function (value) {
    location.href = 'calendar.asp?DropDownBoxMonth=' + encodeURIComponent(value) +
      '&yaxis=' + stateValue('yaxis') + '&Details=' + stateValue('Details');
  };

  window.calDate = function (value) {
    location.href = 'calendar.asp?calendardate=' + encodeURIComponent(value) +
      '&yaxis=' + stateValue('yaxis') + '&Details=' + stateValue('Details');
  };

  document.addEventListener('click', function (e) { if (pop && !pop.contains(e.target)) close(); });
  document.addEventListener('keydown', function (e) {
    if (e.key === 'Escape') close();
    if ((e.key === 'Enter' || e.key === ' ') && e.target.classList && e.target.classList.contains('ce')) {
      e.preventDefault();
      e.target.click();
    }
  });

  // Entries are reachable by keyboard; on small screens a week day cell names its weekday.
  document.addEventListener('DOMContentLoaded', function () {
    document.querySelectorAll('.ce').forEach(function (el) {
      el.tabIndex = 0;
      el.setAttribute('role', 'button');
    });
    document.querySelectorAll('table.cal-week').forEach(function (table) {
      var heads = table.querySelectorAll('thead th');
      table.querySelectorAll('tbody tr').forEach(function (row) {
        Array.prototype.forEach.call(row.cells, function (cell, i) {
          if (heads[i]) cell.setAttribute('data-wd', heads[i].textContent);
        });
      });
    });
  });
})();
