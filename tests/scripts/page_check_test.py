#!/usr/bin/env python3
# tests/scripts/page_check_test.py: the page check fails on planted faults (an unnamed control, text before the doctype, no lang, ...) and passes a clean page.
"""Serves a few small pages from a local HTTP server on a free port, runs scripts/page_check.py
once over all of them (--plain: no sign-in, no language choice) and checks each page's lines: a
page with a planted fault fails with that fault named at each width where it is one and passes
at the other (the check opens a page once and lays it out again at the second width, which must
show that width's faults and not the first's), the clean page passes at both, as does a clean page that answers 404 (its own status is no console error,
nor is the browser's look for a favicon the server does not have). The clean pages lack a main
landmark (axe's "region", of impact moderate), which must not fail them: only serious and
critical findings do."""

import http.server
import os
import re
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "..", "scripts", "page_check.py")

HEAD = '<!DOCTYPE html>\n<html lang="en">\n<head><meta charset="utf-8">\n' \
       '<meta name="viewport" content="width=device-width, initial-scale=1">\n<title>%s</title></head>\n'
CLEAN_BODY = '<body><h1>Bookings</h1>\n<form action="search" method="get"><label for="q">Search</label>\n' \
             '<input id="q" name="q"><button type="submit">Find</button></form>\n</body></html>\n'

LABEL = r"axe critical label \(1\)"
BEFORE = r"does not start with <!DOCTYPE html>: b'<!-- a comment"
LANG = r"axe serious html-has-lang \(1\)"
THROWN = r"exception: Error: planted"
WIDE = r"content 6[0-9][0-9] px wide in a 390 px window"
CLIPPED = r"div\.only\.box 500>300 px: content scrolls sideways in its box"
# A part of the page shown at one width only (its CSS media query), so that a fault in it is one
# at that width and not at the other: each width must be laid out, and checked, as itself.
NARROW, BROAD = "(max-width: 600px)", "(min-width: 601px)"
SHOWN_AT = '<style>.only {display: none} @media %s {.only {display: block}}</style>'
# name: (body of the answer, what the check must say of it at 390 and at 1280 px; None: it passes)
PAGES = {
    "clean": ((HEAD % "Clean") + CLEAN_BODY, None, None),
    "unnamed_control": ((HEAD % "Unnamed") + '<body><h1>Bookings</h1><form><input name="q"></form></body></html>',
                        LABEL, LABEL),
    "text_before_doctype": ("<!-- a comment -->\n" + (HEAD % "Before") + CLEAN_BODY, BEFORE, BEFORE),
    "no_lang": ((HEAD % "No lang").replace(' lang="en"', "") + CLEAN_BODY, LANG, LANG),
    "console_error": ((HEAD % "Console") + '<script src="fails.js"></script>' + CLEAN_BODY, THROWN, THROWN),
    "wide": ((HEAD % "Wide") + '<body><h1>Bookings</h1><div style="width:600px">x</div></body></html>', WIDE, None),
    "unnamed_when_narrow": ((HEAD % "Narrow") + (SHOWN_AT % NARROW) +
                            '<body><h1>Bookings</h1><form class="only"><input name="q"></form></body></html>',
                            LABEL, None),
    "unnamed_when_broad": ((HEAD % "Broad") + (SHOWN_AT % BROAD) +
                           '<body><h1>Bookings</h1><form class="only"><input name="q"></form></body></html>',
                           None, LABEL),
    "clipped_when_broad": ((HEAD % "Clipped") + (SHOWN_AT % BROAD) +
                           '<body><h1>Bookings</h1><div class="only box" style="width:300px; overflow-x:auto">'
                           '<div style="width:500px">x</div></div></body></html>', None, CLIPPED),
    # A page that says a row is gone answers 404 itself: its own status is no console error.
    "gone": ((HEAD % "Gone") + CLEAN_BODY, None, None),
}
GONE = {"/gone.html"}
FILES = {"/%s.html" % name: page[0] for name, page in PAGES.items()}
FILES["/fails.js"] = "throw new Error('planted');\n"


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path = self.path.split("?")[0]
        body = FILES.get(path)
        if body is None:  # the browser's own look for /favicon.ico, too
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        data = body.encode("utf-8")
        self.send_response(404 if path in GONE else 200)
        kind = "text/javascript" if self.path.endswith(".js") else "text/html; charset=utf-8"
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *_):
        pass


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        command = [sys.executable, CHECK, "--base", "http://127.0.0.1:%d" % server.server_address[1], "--plain"]
        for name in PAGES:
            command += ["--page", "%s=%s.html" % (name, name)]
        run = subprocess.run(command, capture_output=True, text=True, timeout=240)
    finally:
        server.shutdown()
        server.server_close()
    print(run.stdout + run.stderr)
    errors = []
    for name, (_, *expected) in PAGES.items():
        for width, fault in zip((390, 1280), expected):
            lines = [line for line in run.stdout.splitlines()
                     if re.match(r"(ok|FAIL)\s+visitor\s+%s\s+%d\s" % (name, width), line)]
            if len(lines) != 1:
                errors.append("%s at %d px: %d line(s) of the check, not one" % (name, width, len(lines)))
            elif fault is None and not lines[0].startswith("ok"):
                errors.append("%s at %d px: passes in truth, but the check fails it: %s" % (name, width, lines[0]))
            elif fault is not None and not (lines[0].startswith("FAIL") and re.search(fault, lines[0])):
                errors.append("%s at %d px: expected FAIL with /%s/: %s" % (name, width, fault, lines[0]))
    if run.returncode != 1:
        errors.append("the check's exit status is %d, not 1" % run.returncode)
    for error in errors:
        print("page_check_test: " + error, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
