#!/usr/bin/env python3
# scripts/a11y/lighthouse.py: Lighthouse's accessibility score of the twelve pages members and the administrator use most (a measurement, not a test).
"""Lighthouse accessibility scores, mobile emulation (Lighthouse's default), of the pages of
site_plan.CORE_PAGES on a scratch site of the given build:

    LIGHTHOUSE=/path/to/node_modules/lighthouse/cli/index.js \\
        scripts/a11y/lighthouse.py --binary build/pelko [--site site] [--json-dir /tmp/lh]

Each page is measured by the Lighthouse command line, signed in where the page needs it (the
session cookie of a sign-in made over HTTP, passed with --extra-headers); the booking result,
which only the booking form's post reaches, by a Lighthouse snapshot after the form is sent
(lighthouse_booking.mjs). Prints one line per page (score, failed audits) and the lowest score.
Not run by CI: Lighthouse is not among the project's pinned packages; CHROME_PATH defaults to
/usr/bin/chromium.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import crawl_pages  # noqa: E402  (scripts/, one folder up)
from a11y import probes, site_plan  # noqa: E402
from a11y.scratch_site import ADMIN, served  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def session_cookie(base, login):
    http = crawl_pages.Pass(int(base.rsplit(":", 1)[1]), tempfile.gettempdir())
    http.sign_in(*login)
    return "; ".join("%s=%s" % item for item in sorted(http.cookies.items()))


def failed_audits(report):
    ids = [ref["id"] for ref in report["categories"]["accessibility"]["auditRefs"] if ref.get("weight")]
    return [i for i in ids if report["audits"].get(i, {}).get("score") == 0]


def measure(cli, base, name, address, how, cookie, out_dir, env):
    out = os.path.join(out_dir, name + ".json")
    if how == "fill_booking":
        fill = os.path.join(out_dir, "fill_booking.js")
        with open(fill, "w", encoding="utf-8") as script:
            script.write(probes.FILLERS["fill_booking"])
        command = ["node", os.path.join(HERE, "lighthouse_booking.mjs"), cli, base, cookie, fill, out]
    else:
        flags = "--headless=new --disable-gpu" + (" --no-sandbox" if os.geteuid() == 0 else "")
        command = ["node", cli, base + "/" + address, "--only-categories=accessibility", "--output=json",
                   "--output-path=" + out, "--quiet", "--chrome-flags=" + flags]
        if cookie:
            command += ["--extra-headers", json.dumps({"Cookie": cookie})]
    run = subprocess.run(command, env=env, capture_output=True, text=True, timeout=300)
    if run.returncode != 0 or not os.path.exists(out):
        return None, ["lighthouse failed: " + run.stderr.strip()[-300:]]
    with open(out, encoding="utf-8") as source:
        report = json.load(source)
    score = report["categories"]["accessibility"]["score"]
    return (None if score is None else round(score * 100)), failed_audits(report)


def main():
    repo = os.path.dirname(os.path.dirname(HERE))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True, help="the pelko executable")
    parser.add_argument("--site", default=os.path.join(repo, "site"), help="the page folder (default: this checkout's)")
    parser.add_argument("--json-dir", help="keep each page's Lighthouse report here")
    args = parser.parse_args()
    cli = os.environ.get("LIGHTHOUSE") or shutil.which("lighthouse")
    if not cli:
        raise SystemExit("lighthouse: set LIGHTHOUSE to Lighthouse's cli/index.js")
    env = dict(os.environ, CHROME_PATH=os.environ.get("CHROME_PATH", "/usr/bin/chromium"))
    out_dir = args.json_dir or tempfile.mkdtemp(prefix="lighthouse-")
    os.makedirs(out_dir, exist_ok=True)
    scores = []
    try:
        with served(args.binary, args.site) as base:
            cookie = session_cookie(base, ADMIN)
            for person, name, address, how in site_plan.CORE_PAGES:
                score, failed = measure(cli, base, name, address, how, cookie if person == "admin" else "",
                                        out_dir, env)
                scores.append(score if score is not None else 0)
                print("%-24s %4s  %s" % (name, score, " ".join(failed)), flush=True)
    finally:
        if not args.json_dir:
            shutil.rmtree(out_dir, ignore_errors=True)
    print("lowest %d, mean %.1f over %d pages" % (min(scores), sum(scores) / len(scores), len(scores)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
