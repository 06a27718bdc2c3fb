// site/scripts/group_settings.js: the group rights editor in the browser: a new group choice shows
// that group at once (the form is sent without its buttons, so nothing is saved or moved).
document.addEventListener('DOMContentLoaded', function () {
  document.querySelectorAll('select[data-autosubmit]').forEach(function (select) {
    select.addEventListener('change', function () {
      if (select.form) select.form.submit();
    });
  });
});
