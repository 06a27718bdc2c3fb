/* site/scripts/read_only_form.js: an item or event form that the page shows without its save
   button (the user may see the record but not change it) has its fields made read-only. */
(function () {
  'use strict';
  document.addEventListener('DOMContentLoaded', function () {
    document.querySelectorAll('form.item-form').forEach(function (form) {
      if (form.querySelector('button[type="submit"], input[type="submit"]')) return;
      form.classList.add('read-only');
      form.querySelectorAll('input, select, textarea').forEach(function (field) {
        if (field.type === 'hidden') return;
        if (field.tagName === 'INPUT' && field.type === 'text') field.readOnly = true;
        else if (field.tagName === 'TEXTAREA') field.readOnly = true;
        else field.disabled = true;
      });
    });
  });
})();
