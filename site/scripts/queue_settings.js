// site/scripts/queue_settings.js: the queue settings form (form[data-queue-form]) is checked before
// it is sent: each address of the three address lists holds an "@" after its first character,
// the waiting time is a whole number of hours and the subject is not blank. The messages are data
// attributes of the page head's #pageTexts (line breaks written as \r\n).
document.addEventListener('DOMContentLoaded', function () {
  'use strict';
  var form = document.querySelector('form[data-queue-form]');
  if (!form) return;
  var texts = document.getElementById('pageTexts');
  function text(name) {
    var value = texts ? texts.getAttribute('data-' + name) || '' : '';
    return value.replace(/\\r\\n/g, '\n');
  }
  function complaint() {
    var lists = ['AddTo', 'CCTo', 'BccTo'];
    for (var i = 0; i < lists.length; i++) {
      var parts = form.elements[lists[i]].value.split(/[,;]/);
      for (var j = 0; j < parts.length; j++) {
        if (parts[j].trim() !== '' && parts[j].indexOf('@') < 1) return text('addresses');
      }
    }
    var hours = form.elements.ConfirmationWaitingTime;
    if (hours && !/^\s*\d+\s*$/.test(hours.value)) return text('chilkat');
    if (form.elements.Subject.value.trim() === '') return text('subject');
    return null;
  }
  form.addEventListener('submit', function (event) {
    var message = complaint();
    if (message === null) return;
    alert(message);
    event.preventDefault();
  });
});
