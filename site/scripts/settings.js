// site/scripts/settings.js: the settings forms in the browser: the value-list chooser opens the
// chosen list, a chosen value is copied into the field for its new text, and a deletion or change
// is confirmed (texts from the page head's data attributes, line breaks written as \r\n).
document.addEventListener('DOMContentLoaded', function () {
  var texts = document.getElementById('pageTexts');
  function text(name) {
    var value = texts ? texts.getAttribute('data-' + name) || '' : '';
    return value.replace(/\\r\\n/g, '\n');
  }
  document.querySelectorAll('select[data-auto-submit]').forEach(function (select) {
    select.addEventListener('change', function () { select.form.submit(); });
  });
  var form = document.getElementById('vlForm');
  if (!form) return;
  var values = form.elements.DropDownBoxNameValues;
  var typed = form.elements.DropDownBoxAdd_or_Update;
  if (values && typed) {
    values.addEventListener('change', function () { typed.value = values.value; });
  }
  form.addEventListener('submit', function (event) {
    if (!values || !typed || values.value === '') return;
    var question = typed.value.trim() === '' ? text('confirm-delete') : (typed.value !== values.value ? text('confirm-change') : '');
    if (question && !confirm(question)) event.preventDefault();
  });
});
