// site/scripts/menu.js: the side menu in the browser: its toggle button opens and closes it on a
// narrow screen, and the link to the page shown is marked as the current one.
(function () {
  'use strict';
  document.addEventListener('click', function (event) {
    var toggle = event.target.closest ? event.target.closest('[data-nav-toggle]') : null;
    if (!toggle) return;
    var nav = toggle.closest('nav');
    if (nav) toggle.setAttribute('aria-expanded', nav.classList.toggle('open'));
  });
  document.addEventListener('DOMContentLoaded', function () {
    var here = location.pathname.split('/').pop().toLowerCase();
    document.querySelectorAll('.sidenav a.nav-link').forEach(function (a) {
      if ((a.getAttribute('href') || '').split('?')[0].toLowerCase() === here) a.setAttribute('aria-current', 'page');
    });
  });
})();
