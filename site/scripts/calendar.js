/* site/scripts/calendar.js: the calendar page's pop-ups and choosers.
   An entry shows its detail text and, as its rights letters allow, links to change it, to delete
   it and to delete its series; a row heading shows the details of its member or item; the month
   and date boxes and the view chooser reload the page; the month time grids open scrolled to the
   shown day. The page holds no script of its own: the texts, the link state (data attributes of
   the root, #cal-texts and #cal-state), each entry's ID and rights (data-d, data-r; an entry
   without data-r has the rights "UD"; the reader's own entries, which he may change and delete
   whatever the entry says, are listed apart in #cal-own's data-own: "r<id>" a reservation,
   "c<id>" a comment, each with ":<series>" when in a series) and the
   detail texts (the template #cal-details: one element a reservation, one table a member or item
   that a row heading names, and the labels of those tables; in the month by week view each
   reservation's first entry, whose label and attributes the detail text is composed from) are
   written as data, and the handlers here find them by delegation. */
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

  // The pop-up's body is markup the page holds (a copy of its own, already escaped) or nodes.
  function open(anchor, content, actions) {
    close();
    pop = document.createElement('div');
    pop.className = 'cal-pop';
    pop.setAttribute('role', 'dialog');
    var body = document.createElement('div');
    body.className = 'cal-pop-body';
    if (typeof content === 'string') body.innerHTML = content;
    else body.appendChild(content);
    pop.appendChild(body);
    var bar = document.createElement('div');
    bar.className = 'cal-pop-bar';
    actions.forEach(function (a) { bar.appendChild(a); });
    var shut = document.createElement('button');
    shut.type = 'button';
    shut.className = 'cal-pop-btn cal-pop-close';
    shut.textContent = texts.close || '\u00d7';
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

  // The page's texts and link state, written into data attributes by the page.
  var texts = {};
  function readTexts() {
    var root = document.documentElement.dataset;
    var first = document.getElementById('cal-texts');
    var state = document.getElementById('cal-state');
    texts = {
      change: root.change || '', del: root.del || '', series: root.series || '',
      close: first ? first.dataset.close : '', confirm: first ? first.dataset.confirm : '',
      confirmSeries: first ? first.dataset.confirmSeries : '',
      reservation: first ? first.dataset.reservation || '' : '',
      comment: state ? state.dataset.comment || '' : '',
      state: state ? state.dataset.state : ''
    };
    own = {};
    var mine = document.getElementById('cal-own');
    ((mine && mine.dataset.own) || '').split(' ').forEach(function (mark) {
      if (!mark) return;
      var colon = mark.indexOf(':');
      if (colon < 0) own[mark] = '0';
      else own[mark.slice(0, colon)] = mark.slice(colon + 1);
    });
  }

  // The reader's own entries ("r<id>", "c<id>") with their series ids.
  var own = {};

  // The detail text of a reservation, written once per page and named by its ID; a text without
  // an ID has the ID after the one before it.
  var details = null;
  function detailElement(id) {
    var list = document.getElementById('cal-details');
    if (!list || !id) return null;
    if (!details) {
      details = {};
      var next = 0;
      Array.prototype.forEach.call(list.content.querySelectorAll('p'), function (p) {
        var own = p.getAttribute('data-d');
        var key = own !== null ? own : String(next);
        details[key] = p;
        next = parseInt(key, 10) + 1;
      });
    }
    return Object.prototype.hasOwnProperty.call(details, id) ? details[id] : null;
  }
  // The text of an element with its line breaks read as spaces.
  function lineText(node) {
    var text = '';
    Array.prototype.forEach.call(node.childNodes, function (child) {
      if (child.nodeName === 'BR') text += ' ';
      else text += child.nodeType === 1 ? lineText(child) : child.textContent;
    });
    return text;
  }
  function detailOf(id) {
    var found = detailElement(id);
    return found ? found.innerHTML : null;
  }

  // In the month by week view a reservation's detail text is composed from its first entry: the
  // lines its label shows that data-l names, in the label's order (n the name, i the item, e the
  // event: a line each, closed by a line break; m the notes, the label's last line; an entry
  // without data-l has the usual "nie"), with full
  // hours shortened as the page shortens them ("10:00:00" reads "10:00"); the period (data-t);
  // and the queue position (data-q), name (data-n), event (data-e) and notes (data-m) that the
  // text shows and the label does not. Its lines: name, item, period, event, notes, queue.
  var firsts = null;
  function firstEntry(id) {
    if (!firsts) {
      firsts = {};
      document.querySelectorAll('.ce[data-t]').forEach(function (el) { firsts[el.getAttribute('data-d')] = el; });
    }
    return Object.prototype.hasOwnProperty.call(firsts, id) ? firsts[id] : null;
  }

  // The texts of an entry's label lines, split at its line breaks (its badge and action values left out).
  function labelLines(el) {
    var lines = [''];
    Array.prototype.forEach.call(el.childNodes, function (node) {
      if (node.nodeType === 1) {
        if (node.nodeName === 'BR') { lines.push(''); return; }
        if (node.classList.contains('ce-act') || node.classList.contains('ce-q')) return;
      }
      lines[lines.length - 1] += node.textContent;
    });
    return lines;
  }

  function shortHours(text) { return text.split('00:00').join('00'); }

  function composedDetail(id) {
    var el = id ? firstEntry(id) : null;
    if (!el) return null;
    var label = labelLines(el), kinds = el.hasAttribute('data-l') ? el.getAttribute('data-l') : 'nie', next = 0;
    var shown = { n: el.getAttribute('data-n'), e: el.getAttribute('data-e'), m: el.getAttribute('data-m'), i: null };
    for (var k = 0; k < kinds.length; k++) {
      var kind = kinds.charAt(k);
      if (kind === 'm') shown.m = label[label.length - 1].replace(/^ +| +$/g, '');
      else shown[kind] = shortHours(label[next++] || '');
    }
    var lines = [];
    if (shown.n !== null) lines.push(shown.n);
    if (shown.i !== null) lines.push(shown.i);
    lines.push(el.getAttribute('data-t'));
    if (shown.e !== null) lines.push(shown.e);
    if (shown.m) lines.push(shown.m);
    if (el.hasAttribute('data-q')) lines.push('-> ' + el.getAttribute('data-q'));
    var body = document.createDocumentFragment();
    lines.forEach(function (line, n) {
      if (n) body.appendChild(document.createElement('br'));
      body.appendChild(document.createTextNode(line));
    });
    return body;
  }

  // An entry: a reservation, or a comment (class ce--comment); rights "", "U", "D" or "UD".
  function showEntry(event, el) {
    if (event.target.closest('a[href]')) return;
    event.stopPropagation();
    var kind = el.classList.contains('ce--comment') ? 0 : 1;
    var rights = el.hasAttribute('data-r') ? el.getAttribute('data-r') : 'UD';
    var id = el.getAttribute('data-d') || '';
    var mark = (kind ? 'r' : 'c') + id;
    var mine = Object.prototype.hasOwnProperty.call(own, mark);
    if (mine) rights = 'UD';
    var actions = [];
    if (rights && id) {
      var act = el.querySelector('.ce-act');
      var series = mine ? own[mark] : (act && act.getAttribute('data-s')) || '0';
      var ref = encodeURIComponent(id);
      var back = texts.state || '';
      if (rights.indexOf('U') >= 0) {
        actions.push(link(texts.change, 'reservation_edit.asp?ID=' + ref + '&type=' + kind));
      }
      if (rights.indexOf('D') >= 0) {
        actions.push(link(texts.del, 'reservation_delete_reply.asp?ID=' + ref + '&RecurrRefId=0&type=' + kind + back,
                          texts.confirm, 'cal-pop-danger'));
        if (series !== '0') {
          actions.push(link(texts.series, 'reservation_delete_reply.asp?ID=' + ref + '&RecurrRefId=' +
                            encodeURIComponent(series) + '&type=' + kind + back, texts.confirmSeries, 'cal-pop-danger'));
        }
      }
    }
    var label = el.querySelector('.ce-l');
    var content = (kind === 1 ? composedDetail(id) || detailOf(id) : null) || (label ? label.innerHTML : '');
    if (!content && !actions.length) return;
    open(el, content, actions);
  }

  // A row heading's details: the values of its member or item (the table that data-info names)
  // beside the labels of their kind (the table named by the name's letter), both written once in
  // the template #cal-details; a label and its value a row.
  function showInfo(event, el) {
    var name = el.getAttribute('data-info');
    var list = document.getElementById('cal-details');
    if (!name || !list) return;
    var values = list.content.querySelector('table[data-i="' + name + '"]');
    var labels = list.content.querySelector('table[data-i="' + name.charAt(0) + '"]');
    if (!values || !labels) return;
    event.stopPropagation();
    var names = labels.rows[0].cells, cells = values.rows[0].cells;
    var table = document.createElement('table');
    table.className = 'cal-pop-table';
    for (var i = 0; i < cells.length && i < names.length; i++) {
      var row = table.insertRow();
      var label = row.insertCell();
      label.className = 'Comment';
      label.innerHTML = names[i].innerHTML + ':';
      var value = row.insertCell();
      value.className = 'Comment';
      value.innerHTML = cells[i].innerHTML;
    }
    open(el, table.outerHTML, []);
  }

  function stateValue(name) {
    var m = new RegExp('[&?]' + name + '=([^&]*)').exec(texts.state || '');
    return m ? m[1] : '';
  }

  // The month and date boxes reload the page for the chosen month or day in the same view.
  function choose(name, value) {
    location.href = 'calendar.asp?' + name + '=' + encodeURIComponent(value) +
      '&yaxis=' + stateValue('yaxis') + '&Details=' + stateValue('Details');
  }

  document.addEventListener('click', function (e) {
    var entry = e.target.closest ? e.target.closest('.ce') : null;
    if (entry) return showEntry(e, entry);
    var info = e.target.closest ? e.target.closest('[data-info]') : null;
    if (info) return showInfo(e, info);
    if (pop && !pop.contains(e.target)) close();
  });
  document.addEventListener('change', function (e) {
    var el = e.target;
    var what = el.getAttribute && el.getAttribute('data-cal');
    if (what === 'month') choose('DropDownBoxMonth', el.value);
    else if (what === 'date') choose('calendardate', el.value);
    else if (el.name === 'yaxis' && el.form && el.form.classList.contains('cal-chooser')) el.form.submit();
  });
  document.addEventListener('keydown', function (e) {
    if (e.key === 'Escape') close();
    if ((e.key === 'Enter' || e.key === ' ') && e.target.classList && e.target.classList.contains('ce')) {
      e.preventDefault();
      e.target.click();
    }
  });

  // The month grids by half-hour and by hour open scrolled to the shown day: today when the
  // shown month is this month, else the chosen day (calendardate, day and month in either order)
  // when it lies in the shown month; the row headings stay in place (sticky) while days scroll.
  function shownDay(days) {
    var month = parseInt(stateValue('navmonth'), 10), year = parseInt(stateValue('navyear'), 10);
    var now = new Date();
    if (month === now.getMonth() + 1 && year === now.getFullYear()) return now.getDate();
    var parts = decodeURIComponent(stateValue('calendardate')).split('/').map(function (p) { return parseInt(p, 10); });
    if (parts.length !== 3 || parts[2] !== year) return 0;
    var day = parts[1] === month ? parts[0] : parts[0] === month ? parts[1] : 0;
    return day >= 1 && day <= days ? day : 0;
  }

  function scrollToDay() {
    var table = document.querySelector('table.cal-month-time, table.cal-month-hour');
    var box = table ? table.closest('.cal-scroll') : null;
    if (!box) return;
    var heads = table.querySelectorAll('thead th.cal-dh');
    var day = shownDay(heads.length);
    if (day < 2) return;
    var corner = table.querySelector('thead th.cal-timehead');
    box.scrollLeft = Math.max(0, heads[day - 1].offsetLeft - (corner ? corner.offsetWidth : 0));
  }

  // In the time grids a reservation's label is written in the first cell that shows it; its
  // further cells show the same label (their own start and end marks stay). A further cell
  // carries a label element only to hold its end mark; the others get one like the first cell's,
  // last in the entry (after its queue number).
  function repeatLabels() {
    var first = {};
    document.querySelectorAll('table.cal-day .ce:not(.ce--comment), table.cal-month-time .ce, ' +
                              'table.cal-month-hour .ce').forEach(function (el) {
      var id = el.getAttribute('data-d');
      if (!id) return;
      var label = el.querySelector('.ce-l');
      if (!first[id]) { if (label) first[id] = label; return; }
      if (!label) {
        label = document.createElement('span');
        label.className = first[id].className;
        el.appendChild(label);
      }
      var mark = label.querySelector('.cal-mark');
      Array.prototype.forEach.call(first[id].childNodes, function (node) {
        if (node.nodeType === 1 && node.classList.contains('cal-mark')) return;
        label.insertBefore(node.cloneNode(true), mark);
      });
    });
  }

  // The name of an entry that shows no text: a reservation's detail text; a comment's text as its
  // first entry shows it (the day view writes it there only); where the page holds neither (the
  // details switched off), the word for what it is ("Comment", "Reservation"). Comments and
  // reservations number apart, so a comment never takes a reservation's detail text.
  function silentName(el, comments) {
    var id = el.getAttribute('data-d');
    if (el.classList.contains('ce--comment')) return comments[id] || texts.comment;
    var detail = detailElement(id);
    return (detail ? lineText(detail).replace(/\s+/g, ' ').trim() : '') || texts.reservation;
  }

  // Entries are reachable by keyboard; on small screens a week day cell names its weekday. The
  // further cells of a reservation get their label first, so that every entry that shows text is
  // named by it; an entry that still shows none is named by what its pop-up shows, so that a
  // reader meets no nameless button and no bare number.
  document.addEventListener('DOMContentLoaded', function () {
    readTexts();
    repeatLabels();
    var comments = {};
    document.querySelectorAll('.ce--comment').forEach(function (el) {
      var id = el.getAttribute('data-d'), text = el.textContent.replace(/\s+/g, ' ').trim();
      if (id && text && !comments[id]) comments[id] = text;
    });
    document.querySelectorAll('.ce').forEach(function (el) {
      el.tabIndex = 0;
      el.setAttribute('role', 'button');
      if (el.textContent.trim()) return;
      var name = silentName(el, comments);
      if (name) el.setAttribute('aria-label', name);
    });
    document.querySelectorAll('table.cal-week').forEach(function (table) {
      var heads = table.querySelectorAll('thead th');
      table.querySelectorAll('tbody tr').forEach(function (row) {
        Array.prototype.forEach.call(row.cells, function (cell, i) {
          if (heads[i]) cell.setAttribute('data-wd', heads[i].textContent);
        });
      });
    });
    scrollToDay();
  });
})();
