// site/scripts/settings.js: the settings forms in the browser: the program settings ask for a
// language and confirm going offline; the skin chooser selects the chosen skin and a delete or
// copy is confirmed; the value-list chooser opens the chosen list, a chosen
// value is copied into the field for its new text, and a deletion or change is confirmed (texts
// from the page head's data attributes, line breaks written as \r\n).
document.addEventListener('DOMContentLoaded', function () {
  var texts = document.getElementById('pageTexts');
  function text(name) {
    var value = texts ? texts.getAttribute('data-' + name) || '' : '';
    return value.replace(/\\r\\n/g, '\n');
  }
  document.querySelectorAll('select[data-auto-submit]').forEach(function (select) {
    select.addEventListener('change', function () { select.form.submit(); });
  });
  var settings = document.getElementById('psForm');
  if (settings) {
    settings.addEventListener('submit', function (event) {
      var boxes = ['English', 'German', 'French', 'Italian', 'Spain'];
      var any = boxes.some(function (name) { return settings.elements[name] && settings.elements[name].checked; });
      if (!any && text('confirm-languages')) { alert(text('confirm-languages')); event.preventDefault(); return; }
      var offline = settings.elements.SetOffline;
      if (offline && offline.checked && text('confirm-offline') && !confirm(text('confirm-offline'))) event.preventDefault();
    });
  }
  var skins = document.getElementById('lsForm');
  if (skins) {
    var choose = skins.querySelector('select[data-choose-skin]');
    var select = skins.querySelector('button[data-select-skin]');
    if (choose && select) choose.addEventListener('change', function () { select.click(); });
    skins.addEventListener('submit', function (event) {
      if (!event.submitter || event.submitter.name !== 'SaveAs') return;
      var name = skins.elements.New_Skin_Name ? skins.elements.New_Skin_Name.value.trim() : '';
      var chosen = choose ? choose.value : '';
      var question = name === '' ? text('confirm-delete') : (name !== chosen ? text('confirm-copy') : '');
      if (question && !confirm(question)) event.preventDefault();
    });
  }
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
