// site/scripts/mail_config.js: checks of the mail server form before it is sent.
// The messages stand in the form's data attributes (data-msg-*), written by the page.
(function () {
  'use strict';
  function fieldValue(form, name) {
    var field = form.elements[name];
    return field ? field.value.trim() : null;
  }
  function listsHaveAt(form) {
    var names = ['AddTo', 'CCTo', 'BccTo'];
    for (var i = 0; i < names.length; i++) {
      var value = fieldValue(form, names[i]);
      if (value === null) continue;
      var parts = value.split(/[,;]/);
      for (var j = 0; j < parts.length; j++) {
        if (parts[j].trim() !== '' && parts[j].indexOf('@') < 1) return false;
      }
    }
    return true;
  }
  function refuse(message, field) {
    if (message) window.alert(message);
    if (field && field.focus) field.focus();
    return false;
  }
  function check(form, testing) {
    var data = form.dataset;
    var host = fieldValue(form, 'SMTPHost');
    if (host !== null && host === '' && data.msgHost && testing) return refuse(data.msgHost, form.elements.SMTPHost);
    var port = fieldValue(form, 'SMTPPort');
    var portOk = port === null || port === '' || (/^\d{1,5}$/.test(port) && +port >= 1 && +port <= 65535);
    if (!portOk && data.msgPort) return refuse(data.msgPort, form.elements.SMTPPort);
    if (!listsHaveAt(form) && data.msgAddresses) return refuse(data.msgAddresses, form.elements.AddTo);
    if (testing && fieldValue(form, 'FromAdress') === '' && data.msgSender) return refuse(data.msgSender, form.elements.FromAdress);
    if (testing && data.msgTest && !window.confirm(data.msgTest)) return false;
    return true;
  }
  document.addEventListener('DOMContentLoaded', function () {
    var form = document.querySelector('form.mc-form');
    if (!form) return;
    form.addEventListener('submit', function (event) {
      var testing = !!(event.submitter && event.submitter.name === 'testmail');
      if (!check(form, testing)) event.preventDefault();
    });
  });
})();
