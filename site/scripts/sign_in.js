// site/scripts/sign_in.js: the card's texts of the sign-in page take the skin's font that the
// card's title carries (the document's title is the page's own, written by the server). Loaded at
// the end of the body.
(function () {
  'use strict';
  var title = document.querySelector('.signin-title');
  // One font in the card: the skin's, which the title carries, also for the texts without their own.
  var card = document.querySelector('.signin-card');
  if (card && title && title.style.fontFamily) card.style.fontFamily = title.style.fontFamily;
})();
