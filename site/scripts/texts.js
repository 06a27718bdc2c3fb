// site/scripts/texts.js: the text editor in the browser. Choosing a page in the chooser opens it;
// an item limit chosen on one row is taken from any other row that held it (an item limit is
// carried by one field), and the status line names the limit and the row that now carries it
// (the captions come from the form's data attributes); the flag of the edited language is marked.
document.addEventListener('DOMContentLoaded', function () {
  document.querySelectorAll('select[data-submit-on-change]').forEach(function (select) {
    select.addEventListener('change', function () {
      if (select.form) select.form.submit();
    });
  });

  var form = document.querySelector('form.texts-form');
  if (!form) return;
  var note = form.querySelector('.texts-limit-note');
  var captions = {
    MaxTime: form.dataset.maxTime || 'MaxTime',
    MinTime: form.dataset.minTime || 'MinTime',
    MaxNrRes: form.dataset.maxNrRes || 'MaxNrRes'
  };
  var lists = Array.prototype.slice.call(form.querySelectorAll('select[data-limit-list]'));
  lists.forEach(function (list) {
    list.addEventListener('change', function () {
      var limit = list.value;
      if (!captions[limit]) return;
      lists.forEach(function (other) {
        if (other !== list && other.value === limit) other.value = '';
      });
      if (note) note.textContent = captions[limit] + ': ' + list.name.replace('RestrField', '#');
    });
  });
});

// The flag of the edited language is marked as the current one.
document.addEventListener('DOMContentLoaded', function () {
  var flags = document.querySelector('.texts-flags[data-edited]');
  if (!flags) return;
  flags.querySelectorAll('a[href]').forEach(function (link) {
    if (link.getAttribute('href').endsWith('language=' + flags.dataset.edited)) link.setAttribute('aria-current', 'true');
  });
});
