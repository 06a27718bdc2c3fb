// site/scripts/user_form.js: the checks of the user forms (user_edit.asp, user_add.asp) before
// they are sent, and the question before a changed form is left. The messages come from the
// form's data attributes (page texts); an empty message turns its check off.
(function () {
  'use strict';

  function field(form, name) { return form.elements[name] || null; }
  function blank(input) { return !input || !input.value.trim(); }

  // [message attribute, field, fails?] in the order the messages are shown.
  var checks = [
    ['needLogin', 'Login_Id', function (f) { return f && blank(f); }],
    ['needPassword', 'Password', function (f) { return f && blank(f); }],
    ['needFirst', 'Firstname', blank],
    ['needLast', 'Lastname', blank],
    ['needStatus', 'Status', blank],
    ['needAddress', 'Address_1', blank],
    ['needZip', 'Zip_Code', blank],
    ['needCity', 'City', blank],
    ['needCountry', 'Country', blank],
    ['needPhone', 'Phone_Private', blank],
    ['badMail', 'Email_1', function (f) { return f && !blank(f) && f.value.indexOf('@') < 1; }],
    ['badMail', 'Email_2', function (f) { return f && !blank(f) && f.value.indexOf('@') < 1; }],
    ['badDate', 'ReminderDate', function (f) { return f && !blank(f) && !/\d/.test(f.value); }]
  ];

  function firstFault(form) {
    for (var i = 0; i < checks.length; i++) {
      var message = form.dataset[checks[i][0]];
      var input = field(form, checks[i][1]);
      if (message && input && checks[i][2](input)) return { message: message, input: input };
    }
    var answer = field(form, 'Secret_Answer');
    var question = field(form, 'Secret_Question');
    if (form.dataset.needQuestion && answer && !blank(answer) && blank(question)) {
      return { message: form.dataset.needQuestion, input: question };
    }
    return null;
  }

  document.addEventListener('DOMContentLoaded', function () {
    var form = document.querySelector('form.user-form');
    if (!form) return;
    if (form.dataset.kind === 'edit') checks[1][0] = '';  // an empty password keeps the stored one
    form.addEventListener('submit', function (event) {
      var fault = firstFault(form);
      if (fault) {
        event.preventDefault();
        window.alert(fault.message);
        fault.input.focus();
        return;
      }
      form.dataset.saving = '1';
    });
    form.addEventListener('input', function () { form.dataset.dirty = '1'; });
    form.addEventListener('change', function () { form.dataset.dirty = '1'; });
    document.querySelectorAll('a[href]').forEach(function (link) {
      link.addEventListener('click', function (event) {
        if (form.dataset.dirty && !form.dataset.saving && form.dataset.leave && !window.confirm(form.dataset.leave)) {
          event.preventDefault();
        }
      });
    });
  });
})();
