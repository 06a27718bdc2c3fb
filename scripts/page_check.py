#!/usr/bin/env python3
# scripts/page_check.py: signs in, opens pages in headless Chromium at phone and desktop widths, fails on overflow or console errors.
"""Phone-width check of the site's pages in headless Chromium.

Signs in to a running server, opens every page of a list in each language at 390 and 1280 px
and fails (exit status 1) when, at 390 px, a page is wider than the window
(document.documentElement.scrollWidth > innerWidth), when a word of letters is broken across two
lines without a hyphen, or when at either width the console shows an error, an uncaught
exception or a content-policy violation. Optionally saves a screenshot of
every page as <name>_<width>_<language>_<tag>.png.

Each page is opened as a link of the page before it opens it (a request from the site's own
page), as a member clicks through the site: the pages whose links change data (the purge, the
language choice) refuse an address typed or opened from elsewhere, and the language is chosen
through the chooser's own flag link, which carries the session's link key.

Chromium is driven over its DevTools protocol on a pipe (--remote-debugging-pipe), so only
python3's standard library is needed.

    scripts/page_check.py --base http://127.0.0.1:8080 --user Administrator --password-file pw.txt
    scripts/page_check.py ... --lang Eng --lang Ger --shots /tmp/shots --tag after
    scripts/page_check.py ... --page home=home.asp --page list=reservation_view.asp
    scripts/page_check.py ... --report-only calendar   # pages named calendar* are reported, not failed
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

CHROMIUM_FLAGS = [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--hide-scrollbars",
    "--remote-debugging-pipe",
]

WIDTHS = (390, 1280)
HEIGHT = {390: 844, 1280: 900}
LANGUAGES = {"Eng": "_Eng", "Ger": "_Ger", "Fra": "_Fra", "Ita": "_Ita", "Esp": "_Esp"}

# The booking core: name=address. Addresses that need a row of the database use the first one
# the check finds (see FIRST_ROWS); pages whose row is missing are skipped with a note.
CALENDAR_VIEWS = ["month_week", "month_time", "month_time_compact", "day_time_left"] + [
    family + "_" + kind for family in ("month", "day") for kind in ("reservation_name", "event", "sign", "queuenr")
]

DEFAULT_PAGES = [
    ("home", "home.asp"),
    ("add", "reservation_add.asp"),
    ("list", "reservation_view.asp"),
    ("list_queue", "reservation_view.asp?SearchWhere=QueueNr"),
    ("list_search", "reservation_view.asp?SearchWhere=Sign&SearchFor=D"),
    ("check_add", "reservation_check_date.asp?add_or_change=add&res_id=(2)"),
    ("check_confirm", "reservation_check_date.asp?add_or_change=confirm&res_id=(2,3)"),
    ("check_limit", "reservation_check_date.asp?restriction=maxtime&sign=D-EABC&time=3"),
    ("purge", "reservation_delete_old.asp"),
    ("queue_settings", "reservation_queue_settings.asp"),
    ("item_add", "item_add.asp"),
    ("item_list", "item_view.asp"),
    ("event_add", "event_add.asp"),
    ("event_list", "event_view.asp"),
    ("group_settings", "group_settings.asp"),
    ("mail_settings", "mail_settings.asp"),
    ("add_result", "reservation_add.asp", "fill_booking"),
] + [("calendar_" + view, "calendar.asp?yaxis=" + view + "&calendardate=18/12/2026") for view in CALENDAR_VIEWS]


# Form fillers of the result pages: each fills the form of the page opened and sends it.
FILLERS = {
    "fill_booking": """(() => { const f = document.getElementById('bookingForm');
      f.Sign.selectedIndex = f.Sign.options.length - 1;
      if (f.Reservation_Name.options) f.Reservation_Name.selectedIndex = f.Reservation_Name.options.length - 1;
      f.Date_Day_Start.value = f.Date_Day_End.value = '22'; f.Date_Month_Start.value = f.Date_Month_End.value = '12';
      f.Date_Year_Start.value = f.Date_Year_End.value = '2026';
      f.Time_Hour_Start.value = '10'; f.Time_Hour_End.value = '11';
      f.Time_Minute_Start.value = f.Time_Minute_End.value = '00'; f.submit(); })()""",
    "send_form": """(() => { const f = document.querySelector('form[method="post"]'); f.submit(); })()""",
}

# Boxes whose content is wider than they are and that scroll or cut it off: a table in a scrolling
# frame hides its right-hand columns on a phone as surely as a page wider than the window.
CLIPPED_BOXES = """(() => {
  const found = [];
  for (const box of document.querySelectorAll('body *')) {
    if (box.matches('input, select, textarea, option, svg *')) continue;
    const style = getComputedStyle(box);
    if (style.display === 'none' || !['auto', 'scroll', 'hidden', 'clip'].includes(style.overflowX)) continue;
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


class Browser:
    """One headless Chromium with one page, spoken to over the DevTools pipe."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="page-check-")
        to_child_r, self.to_child = os.pipe()
        self.from_child, from_child_w = os.pipe()

        def wire_pipes():
            # Chromium reads commands on descriptor 3 and writes replies on 4.
            reading, writing = os.dup(to_child_r), os.dup(from_child_w)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        chromium = shutil.which("chromium") or shutil.which("chromium-browser")
        if not chromium:
            raise SystemExit("page_check: chromium is not installed")
        self.process = subprocess.Popen(
            [chromium, *CHROMIUM_FLAGS, "--user-data-dir=" + self.profile, "about:blank"],
            preexec_fn=wire_pipes,
            pass_fds=(3, 4),
            stdout=subprocess.DEVNULL,
            stderr=None if os.environ.get("PAGE_CHECK_DEBUG") else subprocess.DEVNULL,
        )
        os.close(to_child_r)
        os.close(from_child_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.call(domain + ".enable", session=True)

    def close(self):
        self.process.kill()
        self.process.wait()
        os.close(self.to_child)
        os.close(self.from_child)
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline:
                raise TimeoutError("page_check: chromium did not answer in time")
            chunk = os.read(self.from_child, 1 << 16)
            if not chunk:
                raise RuntimeError("page_check: chromium closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=False, timeout=30):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = self.session
        os.write(self.to_child, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read_message(deadline)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("page_check: %s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            if "method" in reply:
                self.events.append(reply)

    def wait_for(self, method, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            for index, event in enumerate(self.events):
                if event["method"] == method:
                    del self.events[: index + 1]
                    return event
            self.events.append(self._read_message(deadline))

    def page(self, method, params=None):
        return self.call(method, params, session=True)

    def open(self, url):
        self.events.clear()
        self.page("Page.navigate", {"url": url})
        self.wait_for("Page.loadEventFired")
        self.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")

    def follow(self, url):
        """Opens url as a link of the page shown does (a request from the site's own page, which
        the pages that change data on a link ask for; a typed address is refused there)."""
        self.events.clear()
        self.evaluate("location.assign(%s)" % json.dumps(url))
        self.wait_for("Page.loadEventFired")
        self.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")

    def evaluate(self, expression):
        result = self.page("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True})
        return result.get("result", {}).get("value")

    def width(self, width):
        self.page(
            "Emulation.setDeviceMetricsOverride",
            {"width": width, "height": HEIGHT[width], "deviceScaleFactor": 1, "mobile": False},
        )

    def problems(self):
        """Console errors, uncaught exceptions and policy violations seen since the last open."""
        found = []
        for event in self.events:
            params = event.get("params", {})
            if event["method"] == "Runtime.exceptionThrown":
                details = params.get("exceptionDetails", {})
                found.append("exception: " + details.get("exception", {}).get("description", details.get("text", "")))
            elif event["method"] == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
                found.append("console: " + " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", [])))
            elif event["method"] == "Log.entryAdded":
                entry = params.get("entry", {})
                if entry.get("level") == "error" or entry.get("source") in ("security", "violation"):
                    found.append("%s: %s" % (entry.get("source", "log"), entry.get("text", "")))
        return found

    def screenshot(self, path):
        height = self.evaluate("Math.min(document.documentElement.scrollHeight, 6000)") or 900
        width = self.evaluate("Math.max(document.documentElement.scrollWidth, innerWidth)") or 390
        shot = self.page(
            "Page.captureScreenshot",
            {"format": "png", "captureBeyondViewport": True, "clip": {"x": 0, "y": 0, "width": width, "height": height, "scale": 1}},
        )
        import base64

        with open(path, "wb") as out:
            out.write(base64.b64decode(shot["data"]))


def sign_in(browser, base, user, password):
    browser.open(base + "/default.asp")
    browser.evaluate(
        "(() => { const f = document.querySelector('form[action=\"login.asp\"]');"
        " f.ID.value = %s; f.Password.value = %s; f.submit(); })()" % (json.dumps(user), json.dumps(password))
    )
    browser.wait_for("Page.loadEventFired")
    if "login" in (browser.evaluate("location.pathname") or "") or browser.evaluate("location.pathname") == "/default.asp":
        raise SystemExit("page_check: sign-in as %s failed" % user)


def first_rows(browser, base):
    """Addresses of pages that show one row: the first reservation, item and event found in the lists."""
    rows = {}
    browser.open(base + "/reservation_view.asp?SearchWhere=all")
    link = browser.evaluate("(document.querySelector('a[href*=\"reservation_edit.asp\"]') || {}).href || ''")
    if link:
        rows["edit"] = link
    browser.open(base + "/item_view.asp")
    link = browser.evaluate("(document.querySelector('a[href*=\"item_edit.asp\"]') || {}).href || ''")
    if link:
        rows["item_edit"] = link
    browser.open(base + "/event_view.asp")
    link = browser.evaluate("(document.querySelector('a[href*=\"event_edit.asp\"]') || {}).href || ''")
    if link:
        rows["event_edit"] = link
    return rows


def choose_language(browser, base, code):
    """Chooses the language `code` ("_Ger") as a person does: the chooser opened from the home page,
    then its flag's link, which carries the session's link key."""
    browser.open(base + "/home.asp")
    browser.follow(base + "/language_selection.asp?ID=Ask_For_Language")
    link = browser.evaluate(
        "(document.querySelector('a.lang-link[href*=\"language=%s&\"]') || {}).href || ''" % code)
    if not link:
        raise SystemExit("page_check: the language chooser offers no link to %s" % code)
    browser.follow(link)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--base", required=True, help="the server's address, e.g. http://127.0.0.1:8080")
    parser.add_argument("--user", default="Administrator")
    parser.add_argument("--password-file", required=True, help="file whose first line is the password")
    parser.add_argument("--lang", action="append", choices=sorted(LANGUAGES), help="language (repeatable; default Eng)")
    parser.add_argument("--page", action="append", help="name=address (repeatable; default the booking core)")
    parser.add_argument("--shots", help="folder for screenshots")
    parser.add_argument("--tag", default="now", help="suffix of the screenshot names")
    parser.add_argument("--report-only", action="append", default=[], help="name prefix whose overflow is reported, not failed")
    parser.add_argument("--only", action="append", help="check only pages whose name starts so (repeatable)")
    args = parser.parse_args()

    with open(args.password_file, encoding="utf-8") as source:
        password = source.readline().strip()
    base = args.base.rstrip("/")
    pages = [tuple(p.split("=", 1)) for p in args.page] if args.page else list(DEFAULT_PAGES)
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)

    failures = 0
    browser = Browser()
    try:
        browser.width(1280)
        sign_in(browser, base, args.user, password)
        if not args.page:
            rows = first_rows(browser, base)
            for name in ("edit", "item_edit", "event_edit"):
                if name in rows:
                    pages.append((name, rows[name]))
                    pages.append((name + "_result", rows[name], "send_form"))
                else:
                    print("note: no row for %s, page skipped" % name)
        if args.only:
            pages = [page for page in pages if any(page[0].startswith(prefix) for prefix in args.only)]
        for language in args.lang or ["Eng"]:
            choose_language(browser, base, LANGUAGES[language])
            for name, address, *filler in pages:
                url = address if re.match(r"https?://", address) else base + "/" + address
                for width in WIDTHS:
                    browser.width(width)
                    browser.follow(url)
                    if filler:
                        browser.events.clear()
                        browser.evaluate(FILLERS[filler[0]])
                        browser.wait_for("Page.loadEventFired")
                        browser.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")
                    wide = browser.evaluate("document.documentElement.scrollWidth")
                    inner = browser.evaluate("innerWidth")
                    problems = browser.problems()
                    clipped = browser.evaluate(CLIPPED_BOXES)
                    problems += [box + " px: content scrolls sideways in its box" for box in clipped or []]
                    broken = browser.evaluate(BROKEN_WORDS)
                    problems += ["word broken without a hyphen: " + word for word in broken or []]
                    if width == 390 and wide > inner:
                        problems.append("content %d px wide in a %d px window" % (wide, inner))
                    reported = any(name.startswith(prefix) for prefix in args.report_only)
                    status = "ok"
                    if problems:
                        status = "REPORT" if reported else "FAIL"
                        failures += 0 if reported else 1
                    print("%-6s %-16s %4d %s %s" % (status, name, width, language, "; ".join(problems)))
                    if args.shots:
                        browser.screenshot(os.path.join(args.shots, "%s_%d_%s_%s.png" % (name, width, language, args.tag)))
    finally:
        browser.close()
    print("%d failure(s)" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
