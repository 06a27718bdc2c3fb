// site/scripts/upgrade_hand_off.js: the sign-in page's hand-off to the database upgrade: the message
// of meta#upgradeHandOff (line breaks written as \n) is shown, then its target is opened.
(function () {
  'use strict';
  var handOff = document.getElementById('upgradeHandOff');
  if (!handOff) return;
  alert((handOff.getAttribute('data-message') || '').replace(/\\n/g, '\n'));
  window.location.href = handOff.getAttribute('data-target') || '';
})();
