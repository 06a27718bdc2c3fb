// site/scripts/group_settings.js: the group rights editor in the browser: a new group choice shows
// that group at once (the form is sent without its buttons, so nothing is saved or moved); the move
// button pressed with nobody chosen in either list says so at the lists instead of sending the form.
document.addEventListener('DOMContentLoaded', function () {
  document.querySelectorAll('select[data-autosubmit]').forEach(function (select) {
    select.addEventListener('change', function () {
      if (select.form) select.form.submit();
    });
  });
  document.querySelectorAll('button[name="Assign"][data-none-chosen]').forEach(function (button) {
    const form = button.form;
    if (!form) return;
    const boxes = ['UserBox', 'GroupUserBox'].map(function (name) { return form.elements[name]; }).filter(Boolean);
    boxes.forEach(function (box) {
      box.addEventListener('change', function () { boxes.forEach(function (b) { b.setCustomValidity(''); }); });
    });
    button.addEventListener('click', function (event) {
      const chosen = boxes.some(function (box) { return box.selectedOptions.length > 0; });
      if (chosen || boxes.length === 0) return;
      event.preventDefault();
      boxes[0].setCustomValidity(button.dataset.noneChosen);
      boxes[0].reportValidity();
    });
  });
});
