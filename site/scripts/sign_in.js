// site/scripts/sign_in.js: the sign-in page takes the title of its card as the document's title,
// and the card's texts take the skin's font that the title carries. Loaded at the end of the body.
(function () {
  'use strict';
  var title = document.querySelector('.signin-title');
  if (title && title.textContent.trim()) document.title = title.textContent.trim();
  // One font in the card: the skin's, which the title carries, also for the texts without their own.
  var card = document.querySelector('.signin-card');
  if (card && title && title.style.fontFamily) card.style.fontFamily = title.style.fontFamily;
})();
