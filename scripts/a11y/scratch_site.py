#!/usr/bin/env python3
# scripts/a11y/scratch_site.py: a scratch installation with a few items, events, reservations and members, served on a port.
"""A scratch site for the page check and the Lighthouse run.

    scripts/a11y/scratch_site.py --binary build/pelko [--site site] [--port 18400]

makes a temporary installation (crawl_pages.make_installation: `pelko init`, the administrator's
password, the crawl's fixture rows: three aircraft, two events, three members, four reservations
with a queue, a comment, a report), adds bookings of today that span several cells of the time
grids (one over the morning, one into the next day), serves it and prints the address and the two
sign-ins until interrupted. page_check.py --binary does the same for its own run.

    --empty-text PAGE:N   empties text N of PAGE ("home:9") in the five languages (repeatable)
    --empty-looks         empties every colour, font and size of the skins and calendar settings
"""

import argparse
import contextlib
import datetime
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import crawl_pages  # noqa: E402  (scripts/, one folder up)

ADMIN = ("Administrator", crawl_pages.ADMIN_PASSWORD)
MEMBER = (crawl_pages.MEMBER_LOGIN, crawl_pages.MEMBER_PASSWORD)


LANGUAGES = ("Eng", "Ger", "Fra", "Ita", "Esp")
# The skin's and the calendar settings' look columns that may be empty (a colour, a font, a size).
LOOK_ENDINGS = ("_color", "font", "_size")


def add_spanning_bookings(connection, today):
    """Bookings of today that fill several cells of every time grid: the morning on the first
    aircraft, and an evening into the next morning on the second."""
    def at(offset, clock):
        return (today + datetime.timedelta(days=offset)).strftime("%Y-%m-%d ") + clock

    fixed = "2026-01-05 09:00:00"
    connection.executemany(
        "INSERT INTO Reservations (Login_Id, Reservation_Name, Date_Start, Date_End, Sign, Event, Notes, QTimer, "
        "QueueNr, QueueRefId, Insert_Date, Update_Date) VALUES (?, ?, ?, ?, ?, ?, ?, 1.0, 1, 0, ?, ?)",
        [(crawl_pages.MEMBER_LOGIN, "Doe, Jane", at(0, "08:00:00"), at(0, "11:30:00"), "D-EABC", "Training",
          "Circuits", fixed, fixed),
         ("rick", "Roe, Rick", at(0, "18:00:00"), at(1, "09:00:00"), "D-EXYZ", "Flight", "", fixed, fixed)])


def empty_texts(connection, texts):
    """Empties each (page, number) of `texts` in the five text tables."""
    for page, number in texts:
        for language in LANGUAGES:
            connection.execute("UPDATE Texts_%s SET \"%s\" = '' WHERE ID = ?" % (language, page), (number,))


def empty_looks(connection):
    """Empties every colour, font and size of the skins and the calendar settings."""
    for table in ("Program_Settings", "Calendar_Settings"):
        columns = [row[1] for row in connection.execute("PRAGMA table_info(%s)" % table)]
        looks = [column for column in columns if column.lower().endswith(LOOK_ENDINGS)]
        connection.execute("UPDATE %s SET %s" % (table, ", ".join("%s = ''" % column for column in looks)))


def text_of(choice):
    """"home:9" as ("home", 9)."""
    page, _, number = choice.partition(":")
    if not page or not number.isdigit():
        raise argparse.ArgumentTypeError("a text is PAGE:NUMBER, such as home:9")
    return page, int(number)


@contextlib.contextmanager
def served(binary, site, port=0, texts=(), looks=False):
    """Serves a fresh scratch installation of `site` with `binary`; gives its base address. The
    texts of `texts` ((page, number) pairs) are empty, and with `looks` every look value."""
    work = tempfile.mkdtemp(prefix="scratch-site-")
    server = None
    try:
        config, _ = crawl_pages.make_installation(os.path.abspath(binary), os.path.abspath(site), work)
        connection = sqlite3.connect(os.path.join(work, "site", "database", "Reservation.mdb"))
        with connection:
            add_spanning_bookings(connection, datetime.date.today())
            empty_texts(connection, texts)
            if looks:
                empty_looks(connection)
        connection.close()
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
    parser.add_argument("--empty-text", action="append", type=text_of, default=[], metavar="PAGE:N",
                        help="empty text N of PAGE in the five languages (repeatable)")
    parser.add_argument("--empty-looks", action="store_true",
                        help="empty every colour, font and size of the skins and the calendar settings")
    args = parser.parse_args()
    with served(args.binary, args.site, args.port, args.empty_text, args.empty_looks) as base:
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
