# scripts/a11y/probes.py: the scripts the page check evaluates in a page: form fillers, layout faults, axe-core's run.
"""Script text evaluated in the page shown (Runtime.evaluate): the fillers that send a form, the
layout probes (boxes that cut their content off, words broken without a hyphen) and the axe-core
run whose serious and critical violations fail a page."""

import json

# Form fillers of the result pages: each fills the form of the page opened and sends it.
FILLERS = {
    "fill_booking": """(() => { const f = document.getElementById('bookingForm');
      f.Sign.selectedIndex = f.Sign.options.length - 1;
      if (f.Reservation_Name.options) f.Reservation_Name.selectedIndex = f.Reservation_Name.options.length - 1;
      const day = new Date(Date.now() + 3 * 86400000);  // a day ahead: the booking is not in the past
      f.Date_Day_Start.value = f.Date_Day_End.value = String(day.getDate());
      f.Date_Month_Start.value = f.Date_Month_End.value = String(day.getMonth() + 1);
      f.Date_Year_Start.value = f.Date_Year_End.value = String(day.getFullYear());
      f.Time_Hour_Start.value = '10'; f.Time_Hour_End.value = '11';
      f.Time_Minute_Start.value = f.Time_Minute_End.value = '00'; HTMLFormElement.prototype.submit.call(f); })()""",
}

# Boxes whose content is wider than they are and that scroll or cut it off: a table in a scrolling
# frame hides its right-hand columns on a phone as surely as a page wider than the window.
CLIPPED_BOXES = """(() => {
  const found = [];
  for (const box of document.querySelectorAll('body *')) {
    if (box.matches('input, select, textarea, option, svg *')) continue;
    const style = getComputedStyle(box);
    if (style.display === 'none' || !['auto', 'scroll', 'hidden', 'clip'].includes(style.overflowX)) continue;
    // Words hidden from sight and kept for assistive readers (a 1 px box clipped away) are not cut off.
    if (style.clipPath === 'inset(50%)' || style.clip === 'rect(0px, 0px, 0px, 0px)') continue;
    if (box.scrollWidth <= box.clientWidth + 1 || box.clientWidth === 0) continue;
    const name = box.tagName.toLowerCase() + (box.id ? '#' + box.id : '') +
        (box.classList.length ? '.' + [...box.classList].join('.') : '');
    found.push(name + ' ' + box.scrollWidth + '>' + box.clientWidth);
  }
  return found;
})()"""


# Words of letters only that the layout breaks across two lines without a hyphen: a label such as
# "Hinzugefü/gt" reads as two words. A break after a hyphen, a slash or a soft hyphen in the text is
# a break the text offers; a break inside a box that hyphenates (hyphens: auto) counts as
# hyphenated only where this browser can hyphenate the box's language (it hyphenates a probe word
# in a narrow box). Names, addresses and file names (digits, dots, @) may break anywhere.
BROKEN_WORDS = """(() => {
  const probes = new Map();
  const hyphenates = (lang) => {
    if (!lang) return false;
    if (!probes.has(lang)) {
      const probe = document.createElement('div');
      probe.lang = lang;
      probe.style.cssText = 'position:absolute;visibility:hidden;width:3em;hyphens:auto;' +
          'overflow-wrap:normal;word-break:normal;font-size:16px';
      probe.textContent = 'Reservierungsverwaltung internationalization';
      document.body.appendChild(probe);
      probes.set(lang, probe.getClientRects()[0].height > 4 * 16 * 1.1);
      probe.remove();
    }
    return probes.get(lang);
  };
  // The lines a run of a text node stands on: its rectangles' tops, or lefts in vertical writing.
  const lines = (node, start, end, vertical) => {
    const range = document.createRange();
    range.setStart(node, start);
    range.setEnd(node, end);
    const starts = new Set();
    for (const rect of range.getClientRects()) {
      if (rect.width > 0 && rect.height > 0) starts.add(Math.round(vertical ? rect.left : rect.top));
    }
    return starts.size;
  };
  const found = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const box = node.parentElement;
    if (!box || box.closest('script, style, textarea, select, option, svg')) continue;
    if (!box.getClientRects().length) continue;
    const text = node.textContent;
    const vertical = getComputedStyle(box).writingMode.startsWith('vertical');
    for (const match of text.matchAll(/[^\s]+/g)) {
      const word = match[0];
      if (word.length < 4 || !/^[\p{L}\u00AD\-\u2010/]+$/u.test(word.replace(/[.,:;!?()]+$/u, ''))) continue;
      const start = match.index;
      if (lines(node, start, start + word.length, vertical) < 2) continue;
      let at = start + 1;
      while (at < start + word.length && lines(node, start, at + 1, vertical) < 2) at++;
      if (/[\u00AD\-\u2010/]/.test(text[at - 1])) continue;
      const style = getComputedStyle(box);
      // The box's language: a lang attribute, else the page's (its Content-Language).
      const lang = ['en', 'de', 'fr', 'it', 'es'].find((code) => box.matches(':lang(' + code + ')'));
      if (style.hyphens === 'auto' && hyphenates(lang)) continue;
      found.push(word.slice(0, at - start) + '/' + word.slice(at - start));
    }
  }
  return [...new Set(found)];
})()"""



def submit_form(action):
    """Sends, unchanged, the first form of the page that posts to `action` ("item_add_reply.asp"),
    by the form's own submit (a field named "submit" hides the form's method of that name)."""
    return "(() => { const f = [...document.forms].find(f => f.getAttribute('action') === %s ||" \
        " f.action.endsWith('/' + %s)); HTMLFormElement.prototype.submit.call(f); })()" % (json.dumps(action), json.dumps(action))


# axe-core's rules on the whole document; the violations of impact serious or critical, each with
# the elements it found (their CSS selectors). A rule that states its impact gives that impact to
# every finding of its own, so the rules of impact moderate or minor, which can fail no page, are
# not run (a quarter of the rules; a rule without one runs); only violations are collected.
AXE_RUN = """axe.run(document, {resultTypes: ['violations'], rules: Object.fromEntries((axe._audit?.rules || [])
        .filter(rule => rule.impact === 'moderate' || rule.impact === 'minor').map(rule => [rule.id, {enabled: false}]))})
    .then(result => result.violations
    .filter(v => v.impact === 'critical' || v.impact === 'serious')
    .map(v => ({id: v.id, impact: v.impact, help: v.help, nodes: v.nodes.map(n => n.target.join(' '))})))"""
