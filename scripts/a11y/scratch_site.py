#!/usr/bin/env python3
# scripts/a11y/scratch_site.py: a scratch installation with a few items, events, reservations and members, served on a port.
"""A scratch site for the page check and the Lighthouse run.

    scripts/a11y/scratch_site.py --binary build/pelko [--site site] [--port 18400]

makes a temporary installation (crawl_pages.make_installation: `pelko init`, the administrator's
password, the crawl's fixture rows: three aircraft, two events, three members, four reservations
with a queue, a comment, a report), serves it and prints the address and the two sign-ins until
interrupted. page_check.py --binary does the same for its own run.
"""

import argparse
import contextlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import crawl_pages  # noqa: E402  (scripts/, one folder up)

ADMIN = ("Administrator", crawl_pages.ADMIN_PASSWORD)
MEMBER = (crawl_pages.MEMBER_LOGIN, crawl_pages.MEMBER_PASSWORD)


@contextlib.contextmanager
def served(binary, site, port=0):
    """Serves a fresh scratch installation of `site` with `binary`; gives its base address."""
    work = tempfile.mkdtemp(prefix="scratch-site-")
    server = None
    try:
        config, _ = crawl_pages.make_installation(os.path.abspath(binary), os.path.abspath(site), work)
        log = open(os.path.join(work, "serve.log"), "w")
        server = subprocess.Popen(
            [os.path.abspath(binary), "serve", "--config", config, "--site", os.path.join(work, "site"),
             "--port", str(port)],
            stdout=subprocess.PIPE, stderr=log, cwd=work, text=True)
        line = server.stdout.readline()
        match = re.search(r"listening on (http://[^/]+)/", line)
        if not match:
            raise SystemExit("scratch_site: the server did not start: %r (log: %s)" % (line, log.name))
        yield match.group(1)
    finally:
        if server:
            server.terminate()
            server.wait(timeout=30)
        shutil.rmtree(work, ignore_errors=True)


def main():
    repo = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True, help="the pelko executable")
    parser.add_argument("--site", default=os.path.join(repo, "site"), help="the page folder (default: this checkout's)")
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    with served(args.binary, args.site, args.port) as base:
        print("serving %s; administrator %s / %s; member %s / %s" % (base, *ADMIN, *MEMBER), flush=True)
        # Ctrl-C or a kill ends the wait; the installation is removed on the way out.
        signal.signal(signal.SIGTERM, signal.default_int_handler)
        try:
            signal.pause()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
