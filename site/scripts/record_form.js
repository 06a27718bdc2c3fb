// site/scripts/record_form.js: the item and event forms in the browser (form[data-record-form]):
// the name field (named by data-record-form) must not be blank before the form is sent, and a
// changed form asks before a link leaves it. The messages are the attributes data-need-name and
// data-leave of the element #pageTexts (line breaks written as \r\n); an empty one asks nothing.
document.addEventListener('DOMContentLoaded', function () {
  'use strict';
  var form = document.querySelector('form[data-record-form]');
  if (!form) return;
  var texts = document.getElementById('pageTexts');
  function text(name) {
    var value = texts ? texts.getAttribute('data-' + name) || '' : '';
    return value.replace(/\\r\\n/g, '\n');
  }
  form.addEventListener('submit', function (event) {
    var name = form.elements[form.getAttribute('data-record-form')];
    if (name && !name.value.trim() && text('need-name')) {
      alert(text('need-name'));
      name.focus();
      event.preventDefault();
      return;
    }
    form.dataset.saving = '1';
  });
  form.addEventListener('input', function () { form.dataset.dirty = '1'; });
  form.addEventListener('change', function () { form.dataset.dirty = '1'; });
  document.querySelectorAll('a[href]').forEach(function (a) {
    a.addEventListener('click', function (event) {
      if (form.dataset.dirty && !form.dataset.saving && text('leave') && !confirm(text('leave'))) event.preventDefault();
    });
  });
});
