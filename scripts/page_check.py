#!/usr/bin/env python3
# scripts/page_check.py: opens the site's pages in headless Chromium as the administrator, a member and a visitor; fails on accessibility, markup and layout faults.
"""Page check of the served site in headless Chromium, with axe-core.

Opens every page of the page table as the administrator, the pages a member reaches as a member
and the sign-in pages as a visitor (scripts/a11y/site_plan.py says how the list is read), in
English and German, and the twelve pages members and the administrator use most in all five
languages, each at 390 and 1280 px. It fails (exit status 1) when a page
  - has an axe-core violation of impact serious or critical (axe.min.js evaluated in the page),
  - is an HTML answer whose raw bytes do not start with <!DOCTYPE html>,
  - shows a console error, an uncaught exception or a content-policy violation,
  - at 390 px is wider than the window, or has a box that cuts its content off or a word of
    letters broken across two lines without a hyphen (both looked for at 1280 px too).
It ends with the violations by rule. Optionally saves a screenshot of every page as
<person>_<name>_<width>_<language>_<tag>.png.

Each page is opened as a link of the page before it opens it (a request from the site's own
page), as a member clicks through the site: the pages whose links change data refuse an address
typed or opened from elsewhere, and the language is chosen through the chooser's own flag link,
which carries the session's link key. A page is opened once, at 390 px, checked, then laid out
again at 1280 px (as a window resized) and checked again, axe-core included. One browser runs the
check; each person and language has a tab of its own (its own cookies), --jobs of them at once.

    scripts/page_check.py --binary build/pelko                     # a scratch site of its own
    scripts/page_check.py --binary build/pelko --site ../other/site # another checkout's pages
    scripts/page_check.py --base http://127.0.0.1:8080 --password-file pw.txt \\
        [--member jane --member-password-file jane.txt]            # a running server
    scripts/page_check.py ... --lang Ger --only user_ --shots /tmp/shots --tag after
    scripts/page_check.py ... --page home=home.asp --page list=reservation_view.asp
    scripts/page_check.py ... --report-only calendar   # pages named calendar* are reported, not failed
    scripts/page_check.py --base http://127.0.0.1:8000 --plain --page clean=clean.html  # any server
"""

import argparse
import collections
import concurrent.futures
import json
import os
import re
import sys

from a11y import devtools, probes, site_plan
from a11y.scratch_site import ADMIN, MEMBER, served, text_of

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
AXE = os.path.join(REPO, "scripts", "a11y", "node_modules", "axe-core", "axe.min.js")
WIDTHS = (390, 1280)
HEIGHT = {390: 844, 1280: 900}
LANGUAGES = {"Eng": "_Eng", "Ger": "_Ger", "Fra": "_Fra", "Ita": "_Ita", "Esp": "_Esp"}
# Languages in which every page is opened; the others open the twelve pages of site_plan.CORE_PAGES.
FULL_LANGUAGES = ("Eng", "Ger")
DOCTYPE = b"<!DOCTYPE html>"


def sign_in(tab, base, user, password):
    tab.open(base + "/default.asp")
    tab.run_and_wait(
        "(() => { const f = document.querySelector('form[action=\"login.asp\"]');"
        " f.ID.value = %s; f.Password.value = %s; f.submit(); })()" % (json.dumps(user), json.dumps(password))
    )
    if tab.evaluate("location.pathname") in ("/login.asp", "/default.asp"):
        raise SystemExit("page_check: sign-in as %s failed" % user)


def choose_language(tab, base, code):
    """Chooses the language `code` ("_Ger") as a person does: the chooser opened from the home page,
    then its flag's link, which carries the session's link key."""
    tab.open(base + "/home.asp")
    tab.follow(base + "/language_selection.asp?ID=Ask_For_Language")
    link = tab.evaluate("(document.querySelector('a.lang-link[href*=\"language=%s&\"]') || {}).href || ''" % code)
    if not link:
        raise SystemExit("page_check: the language chooser offers no link to %s" % code)
    tab.follow(link)


def faults(tab, width, axe_source):
    """What is wrong with the page shown: [(kind, text)], kind "axe" for axe-core's findings."""
    found = [("console", problem) for problem in tab.problems()]
    mime, raw = tab.document()
    if mime != "text/html":
        return found
    if not raw.startswith(DOCTYPE):
        found.append(("markup", "the answer does not start with %s: %r" % (DOCTYPE.decode(), raw[:40])))
    found += [("layout", box + " px: content scrolls sideways in its box") for box in tab.evaluate(probes.CLIPPED_BOXES) or []]
    found += [("layout", "word broken without a hyphen: " + word) for word in tab.evaluate(probes.BROKEN_WORDS) or []]
    wide, inner = tab.evaluate("[document.documentElement.scrollWidth, innerWidth]")
    if width == 390 and wide > inner:
        found.append(("layout", "content %d px wide in a %d px window" % (wide, inner)))
    if tab.evaluate("typeof window.axe?.run") != "function":  # once per document: its widths share it
        tab.evaluate(axe_source + "\n;0")
    for violation in tab.evaluate(probes.AXE_RUN) or []:
        nodes = violation["nodes"]
        shown = ", ".join(nodes[:3]) + (", ..." if len(nodes) > 3 else "")
        text = "axe %s %s (%d): %s [%s]" % (violation["impact"], violation["id"], len(nodes), violation["help"], shown)
        found.append(("axe", text, violation["id"], violation["impact"]))
    return found


class Unit:
    """One person in one language: a tab signed in as that person, the visits it makes, their results."""

    def __init__(self, person, language, visits, login):
        self.person, self.language, self.visits, self.login = person, language, visits, login
        self.results = []  # (name, width, [fault])

    def run(self, browser, base, axe_source, shots, tag):
        tab = browser.tab()
        tab.width(WIDTHS[0], HEIGHT[WIDTHS[0]])
        if self.login:
            sign_in(tab, base, *self.login)
        if self.language != "-":
            choose_language(tab, base, LANGUAGES[self.language])
        for name, address, how in self.visits:
            url = address if re.match(r"https?://", address) else base + "/" + address.lstrip("/")
            # Opened once, at the narrow width as on a phone, then laid out again at each wider one:
            # a form is sent once, and the page's scripts see the width change as a window resized.
            tab.width(WIDTHS[0], HEIGHT[WIDTHS[0]])
            try:
                tab.follow(url)
                if how:
                    tab.run_and_wait(probes.FILLERS.get(how) or probes.submit_form(how.split(":", 1)[1]))
            except (RuntimeError, TimeoutError) as error:
                self.results += [(name, width, [("check", str(error))]) for width in WIDTHS]
                continue
            for width in WIDTHS:
                try:
                    if width != WIDTHS[0]:
                        tab.resize(width, HEIGHT[width])
                    found = faults(tab, width, axe_source)
                except (RuntimeError, TimeoutError) as error:
                    found = [("check", str(error))]
                self.results.append((name, width, found))
                if shots:
                    tab.screenshot(os.path.join(shots, "%s_%s_%d_%s_%s.png" % (self.person, name, width,
                                                                             self.language, tag)))
        return self


def units_of(args, base, admin, member):
    """The units of the run: the full plan in English and German, the twelve pages in the others."""
    languages = args.lang or list(LANGUAGES)
    if args.page:
        visits = [tuple(page.split("=", 1)) + (None,) for page in args.page]
        if args.plain:
            return [Unit("visitor", "-", visits, None)]
        return [Unit("admin", language, visits, admin) for language in args.lang or ["Eng"]]
    plan = site_plan.plan(base, args.repo, admin, member)
    for person, name, address, how in site_plan.CORE_PAGES:
        if person in plan and not any((a.lstrip("/"), h) == (address, how) for _, a, h in plan[person]):
            plan[person].append((name, address, how))
    logins = {"admin": admin, "member": member, "visitor": None}
    units = []
    for language in languages:
        for person in ("admin", "member", "visitor"):
            if person not in plan:
                continue
            visits = plan[person]
            if language not in FULL_LANGUAGES:
                core = {(p, name) for p, name, _, _ in site_plan.CORE_PAGES}
                visits = [v for v in visits if (person, v[0]) in core]
            if visits:
                units.append(Unit(person, language, visits, logins[person]))
    return units


def report(units, args):
    """Prints each visit and the violations by rule; gives the number of failed visits."""
    failures = 0
    rules = collections.defaultdict(list)
    for unit in units:
        for name, width, found in unit.results:
            reported = any(name.startswith(prefix) for prefix in args.report_only)
            status = "ok"
            if found:
                status = "REPORT" if reported else "FAIL"
                failures += 0 if reported else 1
            print("%-6s %-7s %-34s %4d %s %s" % (status, unit.person, name, width, unit.language,
                                                 "; ".join(fault[1] for fault in found).replace("\n", " ")))
            for fault in found:
                if fault[0] == "axe":
                    rules[(fault[3], fault[2])].append("%s %s %d %s" % (unit.person, name, width, unit.language))
    if rules:
        print("\naxe-core violations by rule (impact, rule, visits, pages):")
        for (impact, rule), where in sorted(rules.items()):
            pages = sorted(set(w.split()[1] for w in where))
            print("  %-8s %-28s %4d  %s" % (impact, rule, len(where), " ".join(pages)))
    print("%d failure(s) in %d visit(s)" % (failures, sum(len(unit.results) for unit in units)))
    return failures


def run(args, base, admin, member):
    with open(args.axe, encoding="utf-8") as source:
        axe_source = source.read()
    units = units_of(args, base, admin, member)
    if args.only:
        for unit in units:
            unit.visits = [v for v in unit.visits if any(v[0].startswith(prefix) for prefix in args.only)]
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    browser = devtools.Browser()
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            for future in [pool.submit(unit.run, browser, base, axe_source, args.shots, args.tag) for unit in units]:
                future.result()
    finally:
        browser.close()
    return 1 if report(units, args) else 0


def read_password(path):
    with open(path, encoding="utf-8") as source:
        return source.readline().strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    where = parser.add_mutually_exclusive_group(required=True)
    where.add_argument("--base", help="a running server's address, e.g. http://127.0.0.1:8080")
    where.add_argument("--binary", help="the pelko executable: the check serves a scratch site of its own")
    parser.add_argument("--site", default=os.path.join(REPO, "site"),
                        help="with --binary, the page folder (default: this checkout's); its checkout's page table is read")
    parser.add_argument("--user", default="Administrator")
    parser.add_argument("--password-file", help="with --base, file whose first line is the administrator's password")
    parser.add_argument("--member", help="with --base, a member's sign-in (without it no member pages are opened)")
    parser.add_argument("--member-password-file", help="file whose first line is the member's password")
    parser.add_argument("--lang", action="append", choices=sorted(LANGUAGES), help="language (repeatable; default all)")
    parser.add_argument("--page", action="append", help="name=address, opened as the administrator (repeatable)")
    parser.add_argument("--plain", action="store_true",
                        help="with --base and --page, open the pages as they are: no sign-in, no language chosen")
    parser.add_argument("--only", action="append", help="check only pages whose name starts so (repeatable)")
    parser.add_argument("--report-only", action="append", default=[], help="name prefix whose faults are reported, not failed")
    parser.add_argument("--empty-text", action="append", type=text_of, default=[], metavar="PAGE:N",
                        help="with --binary, empty text N of PAGE in the five languages (repeatable)")
    parser.add_argument("--empty-looks", action="store_true",
                        help="with --binary, empty every colour, font and size of the skins and calendar settings")
    parser.add_argument("--shots", help="folder for screenshots")
    parser.add_argument("--tag", default="now", help="suffix of the screenshot names")
    # A tab at work keeps about one processor busy (its renderer, the browser, the server); more
    # tabs than processors only slow each other down.
    parser.add_argument("--jobs", type=int, default=min(3, len(os.sched_getaffinity(0))),
                        help="tabs at work at once (default: the processors it may use, at most 3)")
    parser.add_argument("--axe", default=os.environ.get("PAGE_CHECK_AXE", AXE),
                        help="axe.min.js (default: scripts/a11y/node_modules/axe-core/, installed by scripts/install-deps.sh)")
    args = parser.parse_args()
    if not os.path.exists(args.axe):
        raise SystemExit("page_check: %s is missing: scripts/install-deps.sh installs it (npm ci in scripts/a11y)" % args.axe)
    site = os.path.abspath(args.site)
    parent = os.path.dirname(site)
    args.repo = parent if os.path.exists(os.path.join(parent, "src", "pages", "page_table.cpp")) else REPO
    if args.binary:
        with served(args.binary, site, texts=args.empty_text, looks=args.empty_looks) as base:
            return run(args, base, ADMIN, MEMBER)
    if args.plain and not args.page:
        parser.error("--plain needs --page")
    if not args.password_file and not args.plain:
        parser.error("--base needs --password-file")
    member = (args.member, read_password(args.member_password_file)) if args.member else None
    admin = None if args.plain else (args.user, read_password(args.password_file))
    return run(args, args.base.rstrip("/"), admin, member)


if __name__ == "__main__":
    sys.exit(main())
