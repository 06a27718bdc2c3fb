#!/usr/bin/env python3
# scripts/crawl_pages.py: serves every page of the page table on a fixed database as three people in five languages, writes each answer to a file; compares two such folders.
"""Byte-comparison crawl of the served pages.

    scripts/crawl_pages.py --binary BUILD/pelko --out DIR [--site SITE] [--jobs N]
    scripts/crawl_pages.py compare DIR_A DIR_B

The crawl makes a scratch installation in a temporary folder: a copy of the page folder (--site,
default this checkout's site/), a settings file of its own (fixed secret key, mail relay on a
closed port, no request log) and a fixed database: the binary's own `pelko init`, then the
fixture rows below (items, events, two members with a known password, reservations with a queue,
a comment, a report). Each pass (the administrator, a member, anonymous; in each of the five
languages) gets a fresh copy of that database and a server of its own on a free port, so that
the forms one pass posts never reach another.

A pass signs in as a person does (the served sign-in form), chooses its language with the
chooser's flag link, then, in a fixed order:
  1. opens every page of the page table (src/pages/page_table.cpp of the checkout the page folder
     stands in), the pages that end the session aside;
  2. opens one link of each kind the pages offer, first seen first (a page with its query, every
     number in it read as one, at most LINKS_PER_QUERY of one page and query names), with the
     choices of each GET form (a search, a view chooser: each option of each list in turn);
  3. posts every form of the pages it opened unchanged (fields read from the served form as a
     browser posts them, with the form's first submit button);
  4. opens one link of each kind whose GET changes data (the deletions, the language choice);
  5. opens the pages that end the session.
Each answer (status, the headers that matter, body, and for a post what was sent) goes to
OUT/<person>/<language>/<step>_<request>.txt with session values, link keys, the port and the
times of day of the run masked.

`compare` prints every answer whose bytes differ between two folders (with a short diff) and the
answers found in one only, and exits 1 when there is any.
"""

import argparse
import concurrent.futures
import datetime
import difflib
import html
import html.parser
import http.client
import os
import re
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import urllib.parse

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LANGUAGES = ["Eng", "Ger", "Fra", "Ita", "Esp"]
ADMIN_PASSWORD = "Crawl admin pass 1"
MEMBER_LOGIN, MEMBER_PASSWORD = "jane", "Cub Pilot 1"
PEOPLE = {"admin": ("Administrator", ADMIN_PASSWORD), "member": (MEMBER_LOGIN, MEMBER_PASSWORD), "anonymous": None}

# The settings the crawl fixes (the rest stay at init's defaults).
SETTINGS = {
    "listen_address": "127.0.0.1",
    "port": "0",
    "request_log": "off",
    "secret_key": "5" * 64,
    "local_relay_host": "127.0.0.1",
    "local_relay_port": "9",
    "notice_smtp_host": "",
    "smtp_timeout_seconds": "1",
    "mail_page_wait_seconds": "1",
    "mail_page_greeting_milliseconds": "200",
    "http_fetch_timeout_seconds": "1",
    "page_prefix_origins": "",
}

# Answer headers written with the body; the rest (Date, Content-Length, ...) say nothing of the page.
KEPT_HEADERS = ["location", "content-type", "content-language", "content-disposition", "set-cookie", "cache-control",
                "content-security-policy", "x-frame-options", "refresh"]

# Pages that end the session (the sign-in page and the signed-out page abandon it): opened last.
LAST_PAGES = ["loggedout", "default", "logout"]
# Links of one page with the same query names opened at most (a page's every text, every letter).
LINKS_PER_QUERY = 12
# Pages whose forms are not posted: the sign-in form posted empty would sign the pass out.
UNPOSTED_FORMS = {"default", "loggedout", "logout"}


def fixture_sql(today):
    """The fixture rows: dates around today (the calendar and lists show the current month)."""
    def day(offset, clock):
        return (today + datetime.timedelta(days=offset)).strftime("%Y-%m-%d ") + clock

    fixed = "2026-01-05 09:00:00"
    return [
        ("INSERT INTO Aircrafts (Sign, Immatriculation, Type, Seats, Class, In_Duty, Notes, Login_Id, Update_Date) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, 'Administrator', ?)",
         [("D-EABC", "D-EABC", "DR400", "4", "SEP", "Yes", "Club aircraft", fixed),
          ("D-EXYZ", "D-EXYZ", "C172", "4", "SEP", "Yes", "Needs a check ride", fixed),
          ("HB-ONE", "HB-ONE", "Piper Cub", "2", "SEP", "No", "", fixed)]),
        ("INSERT INTO Events (Event, Color, Login_Id, Update_Date) VALUES (?, ?, 'Administrator', ?)",
         [("Flight", "#00FF00", fixed), ("Training", "#FFCC00", fixed)]),
        ("INSERT INTO Users (Login_Id, Password, Lastname, Firstname, Middlename, UserGroup, UserType, UserLanguage, "
         "Email_1, Phone_Private, City, InformMeAbout, Update_Date) VALUES (?, ?, ?, ?, '', ?, 'realuser', '_Eng', ?, "
         "?, ?, ?, ?)",
         [(MEMBER_LOGIN, MEMBER_PASSWORD, "Doe", "Jane", "Member", "jane@club.test", "Phone A", "Bern", "", fixed),
          ("rick", "Other pass 12", "Roe", "Rick", "Member", "rick@club.test", "Phone B", "Thun", "", fixed),
          ("bea", "Boss pass 123", "Boss", "Bea", "Administrator", "bea@club.test", "Phone C", "Biel", "", fixed)]),
        ("INSERT INTO Reservations (Login_Id, Reservation_Name, Date_Start, Date_End, Sign, Event, Notes, QTimer, "
         "QueueNr, QueueRefId, Insert_Date, Update_Date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)",
         [(MEMBER_LOGIN, "Doe, Jane", day(1, "10:00:00"), day(1, "12:00:00"), "D-EABC", "Flight", "Lesson", 1.0, 1,
           fixed, fixed),
          ("rick", "Roe, Rick", day(1, "11:00:00"), day(1, "13:00:00"), "D-EABC", "Flight", "", 2.0, 2, fixed, fixed),
          ("rick", "Roe, Rick", day(2, "08:00:00"), day(2, "09:30:00"), "D-EXYZ", "Training", "Circuits", 1.0, 1,
           fixed, fixed),
          (MEMBER_LOGIN, "Doe, Jane", day(-3, "14:00:00"), day(-3, "16:00:00"), "D-EXYZ", "Flight", "", 1.0, 1, fixed,
           fixed)]),
        ("INSERT INTO Comments (Login_Id, Date_Start, Date_End, Notes, Update_Date) VALUES (?, ?, ?, ?, ?)",
         [("Administrator", day(1, "00:00:00"), day(1, "23:59:00"), "Runway works in the afternoon", fixed)]),
        ("INSERT INTO Reports (ReportName_Eng, ReportName_Ger, ReportName_Fra, ReportName_Ita, ReportName_Esp, SQL, "
         "ReportNotes_Eng) VALUES (?, ?, ?, ?, ?, ?, ?)",
         [("Bookings per member", "Buchungen je Mitglied", "Reservations par membre", "Prenotazioni per socio",
           "Reservas por socio", "SELECT Login_Id, ',', count(*) FROM Reservations GROUP BY Login_Id ORDER BY Login_Id",
           "Count of bookings.")]),
        ("UPDATE Program_Settings SET Insert_Date = ?, Update_Date = ?", [(fixed, fixed)]),
    ]


def page_names(repo):
    """The pages of the page table, in its order."""
    with open(os.path.join(repo, "src", "pages", "page_table.cpp"), encoding="utf-8") as source:
        names = re.findall(r"PELKO_PAGE\((\w+)", source.read())
    return [name for name in names if name not in LAST_PAGES] + [name for name in names if name in LAST_PAGES]


def changes_on_get(repo):
    """Pages whose GET changes data (their links are not followed), with the query names that do it
    ("" when any GET does)."""
    with open(os.path.join(repo, "src", "pages", "page_table.cpp"), encoding="utf-8") as source:
        text = source.read()
    found = {}
    for name, rule in re.findall(r"PELKO_PAGE\((\w+),\s*\{\.cross_site = \{CrossSiteRule::kChangesOnGet([^}]*)\}",
                                 text):
        found[name] = rule.strip(' ,"')
    return found


# ---- Forms as a browser posts them ----

class FormReader(html.parser.HTMLParser):
    """The forms and links of a page: each form's method, action, enctype, the fields it posts
    (disabled controls, unchecked boxes and buttons send nothing) and its submit buttons."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.forms, self.links = [], []
        self.form = None
        self.select = None  # [name, multiple or list box, options [(value, selected)], disabled]
        self.option = None
        self.textarea = None
        self.disabled_fieldsets = 0

    def handle_starttag(self, tag, attrs):
        a = {key: (value if value is not None else "") for key, value in attrs}
        if tag == "a" and "href" in a:
            self.links.append(a["href"])
        if tag == "form":
            self.form = {"method": a.get("method", "get").lower(), "action": a.get("action", ""),
                         "enctype": a.get("enctype", "").lower(), "fields": [], "buttons": [], "choices": []}
            self.forms.append(self.form)
            return
        if self.form is None:
            return
        disabled = "disabled" in a or self.disabled_fieldsets > 0
        if tag == "fieldset":
            if "disabled" in a or self.disabled_fieldsets:
                self.disabled_fieldsets += 1
            return
        name = a.get("name", "")
        kind = a.get("type", "").lower()
        if tag == "button" or (tag == "input" and kind == "submit"):
            if tag == "button" and kind not in ("", "submit"):
                return
            if not disabled:
                self.form["buttons"].append((name, a.get("value", "")))
        elif tag == "input":
            if not name or disabled or kind in ("button", "reset", "image", "file"):
                return
            if kind == "radio":
                group = next((c for c in self.form["choices"] if c[0] == name), None)
                if group is None:
                    group = (name, [])
                    self.form["choices"].append(group)
                group[1].append(a.get("value", "on"))
            if kind in ("checkbox", "radio"):
                if "checked" in a:
                    self.form["fields"].append((name, a.get("value", "on")))
            else:
                self.form["fields"].append((name, a.get("value", "")))
        elif tag == "select":
            size = a.get("size", "")
            self.select = [name, "multiple" in a or (size not in ("", "1")), [], disabled or not name,
                           "multiple" in a]
        elif tag == "option" and self.select is not None:
            self.option = [a.get("value"), "selected" in a, ""]
            self.select[2].append(self.option)
        elif tag == "textarea":
            self.textarea = [name, "", disabled or not name]

    def handle_endtag(self, tag):
        if tag == "fieldset" and self.disabled_fieldsets:
            self.disabled_fieldsets -= 1
        elif tag == "form":
            self.form = None
        elif tag == "option":
            self.option = None
        elif tag == "select" and self.select is not None:
            name, list_box, options, disabled, multiple = self.select
            self.select = None
            if disabled or self.form is None:
                return
            self.form["choices"].append((name, [o[0] if o[0] is not None else o[2] for o in options]))
            values = [(o[0] if o[0] is not None else o[2]) for o in options if o[1]]
            if not multiple:
                values = values[:1]
            if not values and options and not list_box:
                first = options[0]
                values = [first[0] if first[0] is not None else first[2]]
            self.form["fields"] += [(name, value) for value in values]
        elif tag == "textarea" and self.textarea is not None:
            name, text, disabled = self.textarea
            self.textarea = None
            if not disabled and self.form is not None:
                self.form["fields"].append((name, text[1:] if text.startswith("\n") else text))

    def handle_data(self, data):
        if self.option is not None:
            self.option[2] += data
        if self.textarea is not None:
            self.textarea[1] += data


def form_body(form, button):
    """The body a browser sends for a form with `button` pressed, and its content type."""
    fields = list(form["fields"])
    if button and button[0]:
        fields.append(button)
    if form["enctype"] == "multipart/form-data":
        boundary = "----crawlboundary7MA4YWxkTrZu0gW"
        parts = []
        for name, value in fields:
            parts.append("--%s\r\nContent-Disposition: form-data; name=\"%s\"\r\n\r\n%s\r\n" % (boundary, name, value))
        parts.append("--%s--\r\n" % boundary)
        return "".join(parts).encode("utf-8"), "multipart/form-data; boundary=" + boundary
    return urllib.parse.urlencode(fields).encode("utf-8"), "application/x-www-form-urlencoded"


# ---- One pass: a browser of one person in one language ----

class Pass:
    def __init__(self, port, out_dir):
        self.port = port
        self.origin = "http://127.0.0.1:%d" % port
        self.out_dir = out_dir
        self.cookies = {}
        self.names = {}
        self.requests = 0
        os.makedirs(out_dir, exist_ok=True)

    def request(self, method, path, referer=None, body=None, content_type=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
        headers = {"Host": "127.0.0.1:%d" % self.port, "User-Agent": "crawl", "Accept-Language": "en"}
        if self.cookies:
            headers["Cookie"] = "; ".join("%s=%s" % item for item in sorted(self.cookies.items()))
        if referer:
            headers["Referer"] = referer
            headers["Sec-Fetch-Site"] = "same-origin"
        if method == "POST":
            headers["Origin"] = self.origin
            headers["Content-Type"] = content_type
        connection.request(method, path, body=body, headers=headers)
        answer = connection.getresponse()
        data = answer.read()
        header_list = answer.getheaders()
        connection.close()
        self.requests += 1
        for key, value in header_list:
            if key.lower() == "set-cookie":
                name, _, rest = value.partition("=")
                cookie_value = rest.split(";", 1)[0]
                if "max-age=0" in value.lower() or "expires=thu, 01 jan 1970" in value.lower():
                    self.cookies.pop(name, None)
                else:
                    self.cookies[name] = cookie_value
        return answer.status, header_list, data

    def url(self, path):
        return self.origin + path

    def save(self, label, method, path, status, header_list, data, sent=None):
        name = re.sub(r"[^A-Za-z0-9._=-]+", "_", mask(label, self.port))[:150]
        count = self.names.get(name, 0)
        self.names[name] = count + 1
        if count:
            name += "~%d" % count
        lines = ["%s %s" % (method, path), "status: %d" % status]
        if sent is not None:
            lines.append("sent: " + sent.decode("utf-8", "replace"))
        for key, value in header_list:
            if key.lower() in KEPT_HEADERS:
                lines.append("%s: %s" % (key.lower(), value))
        text = mask("\n".join(lines) + "\n\n" + data.decode("utf-8", "replace"), self.port)
        with open(os.path.join(self.out_dir, name + ".txt"), "w", encoding="utf-8") as out:
            out.write(text)

    def get(self, label, path, referer):
        status, header_list, data = self.request("GET", path, referer=referer)
        self.save(label, "GET", path, status, header_list, data)
        return status, header_list, data

    def sign_in(self, login, password):
        status, _, data = self.get("0_signin_default.asp", "/default.asp", None)
        reader = FormReader()
        reader.feed(data.decode("utf-8", "replace"))
        form = next((f for f in reader.forms if f["action"].endswith("login.asp")), None)
        if form is None:
            raise SystemExit("crawl: default.asp offers no sign-in form")
        form["fields"] = [(k, login if k == "ID" else password if k == "Password" else v) for k, v in form["fields"]]
        body, kind = form_body(form, form["buttons"][0] if form["buttons"] else None)
        status, header_list, data = self.request("POST", "/login.asp", referer=self.url("/default.asp"), body=body,
                                                 content_type=kind)
        self.save("0_signin_login.asp", "POST", "/login.asp", status, header_list, data)
        location = dict((k.lower(), v) for k, v in header_list).get("location", "")
        if status != 302 or "home.asp" not in location:
            raise SystemExit("crawl: sign-in as %s failed (%d %s)" % (login, status, location))

    def choose_language(self, language):
        self.get("0_language_home.asp", "/home.asp", None)
        _, _, data = self.get("0_language_chooser", "/language_selection.asp?ID=Ask_For_Language", self.url("/home.asp"))
        reader = FormReader()
        reader.feed(data.decode("utf-8", "replace"))
        link = next((l for l in reader.links if "language=_%s&" % language in l or l.endswith("language=_" + language)),
                    None)
        if link is None:
            raise SystemExit("crawl: the language chooser offers no link to %s" % language)
        path = "/" + link.lstrip("/") if not link.startswith("http") else urllib.parse.urlsplit(link).path
        self.get("0_language_choice", path, self.url("/language_selection.asp?ID=Ask_For_Language"))


def link_kind(path):
    """A link's page and its query with every number read as one (a day of the calendar, a row's
    ID) and the link key left out: one link of each kind is opened."""
    parts = urllib.parse.urlsplit(path)
    query = sorted(set((name, re.sub(r"[0-9]+", "#", value))
                       for name, value in urllib.parse.parse_qsl(parts.query, keep_blank_values=True)
                       if name != "LinkKey"))
    return parts.path.lower() + "?" + "&".join("%s=%s" % pair for pair in query)


def query_names(path):
    parts = urllib.parse.urlsplit(path)
    return parts.path.lower() + "?" + "&".join(sorted(set(
        name for name, _ in urllib.parse.parse_qsl(parts.query, keep_blank_values=True) if name != "LinkKey")))


def choices_of(form, target):
    """The addresses of a GET form (a search, a view chooser) sent with each option of each of its
    lists and each choice of its radio groups in turn, the other fields as served."""
    addresses = []
    for name, values in form["choices"]:
        for value in values:
            fields = [(key, value if key == name else old) for key, old in form["fields"]]
            if name not in dict(form["fields"]):
                fields.append((name, value))
            body, _ = form_body(dict(form, fields=fields), form["buttons"][0] if form["buttons"] else None)
            addresses.append(urllib.parse.urlsplit(target).path + "?" + body.decode("ascii"))
    return addresses


def same_site_path(link, base_path):
    """The path and query of a link of this site to a page, or None."""
    link = html.unescape(link).strip()
    if not link or link.startswith(("#", "javascript:", "mailto:", "tel:")):
        return None
    parts = urllib.parse.urlsplit(urllib.parse.urljoin("http://site" + base_path, link))
    if parts.netloc != "site" or not parts.path.lower().endswith(".asp"):
        return None
    return parts.path + ("?" + parts.query if parts.query else "")


def crawl_pass(binary, site, config, database, repo, person, language, out_dir):
    """One person in one language against a server of its own on a fresh copy of the database."""
    work = tempfile.mkdtemp(prefix="crawl-pass-")
    try:
        site_copy = os.path.join(work, "site")
        shutil.copytree(site, site_copy, symlinks=True, ignore=shutil.ignore_patterns("database"))
        os.makedirs(os.path.join(site_copy, "database"))
        shutil.copy(database, os.path.join(site_copy, "database", "Reservation.mdb"))
        shutil.copy(config, os.path.join(work, "pelko.conf"))
        server = subprocess.Popen([binary, "serve", "--config", os.path.join(work, "pelko.conf"), "--site", site_copy,
                                   "--port", "0"], stdout=subprocess.PIPE, stderr=open(os.path.join(work, "log"), "w"),
                                  cwd=work, text=True)
        try:
            line = server.stdout.readline()
            match = re.search(r"listening on http://[^:]+:(\d+)/", line)
            if not match:
                raise SystemExit("crawl: the server did not start: %r" % line)
            browser = Pass(int(match.group(1)), out_dir)
            if PEOPLE[person]:
                browser.sign_in(*PEOPLE[person])
            browser.choose_language(language)
            crawl_pages(browser, repo)
            return browser.requests
        finally:
            server.terminate()
            server.wait(timeout=30)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def crawl_pages(browser, repo):
    pages = page_names(repo)
    get_changes = changes_on_get(repo)
    opened = []  # (label, path, body) of every page opened, for its forms
    home = browser.url("/home.asp")
    for page in pages:
        if page in LAST_PAGES:
            continue
        path = "/%s.asp" % page
        status, _, data = browser.get("1_%s.asp" % page, path, home)
        opened.append((page, path, data))

    # One link of each kind, in the order first seen.
    seen = set(link_kind("/%s.asp" % page) for page in pages)
    queue, changing = [], []

    per_names = {}

    def offer(base_path, data):
        reader = FormReader()
        reader.feed(data.decode("utf-8", "replace"))
        links = list(reader.links)
        for form in reader.forms:
            target = same_site_path(form["action"] or base_path, base_path)
            if form["method"] != "post" and target is not None:
                links += choices_of(form, target)
        for link in links:
            path = same_site_path(link, base_path)
            if path is None:
                continue
            page = urllib.parse.urlsplit(path).path.lstrip("/")[:-4].lower()
            names = dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(path).query, keep_blank_values=True))
            if page in LAST_PAGES:
                continue
            kind = link_kind(path)
            if kind not in seen and per_names.get(query_names(path), 0) < LINKS_PER_QUERY:
                seen.add(kind)
                per_names[query_names(path)] = per_names.get(query_names(path), 0) + 1
                changes = page in get_changes and (get_changes[page] == "" or get_changes[page] in names)
                (changing if changes else queue).append((base_path, path))
    for _, path, data in list(opened):
        offer(path, data)
    while queue:
        base_path, path = queue.pop(0)
        status, _, data = browser.get("2_" + path.lstrip("/"), path, browser.url(base_path))
        page = urllib.parse.urlsplit(path).path.lstrip("/")[:-4].lower()
        opened.append((page, path, data))
        offer(path, data)

    # Every form of the pages opened, posted unchanged with its first button.
    for page, path, data in opened:
        if page in UNPOSTED_FORMS:
            continue
        reader = FormReader()
        reader.feed(data.decode("utf-8", "replace"))
        for number, form in enumerate(reader.forms, 1):
            target = same_site_path(form["action"] or path, path)
            if target is None:
                continue
            button = form["buttons"][0] if form["buttons"] else None
            body, kind = form_body(form, button)
            label = "3_%s_form%d_to_%s" % (path.lstrip("/"), number, target.lstrip("/"))
            if form["method"] == "post":
                status, header_list, answer = browser.request("POST", target, referer=browser.url(path), body=body,
                                                              content_type=kind)
                browser.save(label, "POST", target, status, header_list, answer, sent=body)
            else:
                query = urllib.parse.urlsplit(target)
                address = query.path + "?" + body.decode("ascii")
                browser.get(label, address, browser.url(path))
    # Then one link of each kind whose GET changes data (deletions, the purge), in the order seen.
    for base_path, path in changing:
        browser.get("4_" + path.lstrip("/"), path, browser.url(base_path))
    for page in LAST_PAGES:
        browser.get("5_%s.asp" % page, "/%s.asp" % page, home)


# ---- Masking: what differs between two runs of the same build ----

MASKS = [
    # The session's link key, wherever a page writes it (links, hidden fields, scripts).
    (re.compile(r"(LinkKey(?:=|%3D|&#61;|\"\s+value=\"|'\s*:\s*'|\"\s*:\s*\"))[A-Za-z0-9_\-%]+"), r"\1*"),
    # Cookie values (the session and any other).
    (re.compile(r"(?im)^(set-cookie: [^=]+=)[^;\n]*"), r"\1*"),
]


class RunClock:
    """The times of day of the crawl: a time with seconds written while it ran (a row's insert
    time, a mail's %time) reads as TIME. The fixture's times are whole hours and half hours, so
    they read as TIME only in a run that spans that very second."""

    def __init__(self):
        self.start = self.now() - 2

    @staticmethod
    def now():
        moment = datetime.datetime.now()
        return moment.hour * 3600 + moment.minute * 60 + moment.second

    def mask_folder(self, root):
        end = self.now() + 2
        if end < self.start:
            end += 86400

        def during_run(match):
            moment = int(match.group(1)) * 3600 + int(match.group(2)) * 60 + int(match.group(3))
            inside = self.start <= moment <= end or self.start <= moment + 86400 <= end
            return "TIME" if inside else match.group(0)

        for folder, _, names in os.walk(root):
            for name in names:
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as source:
                    text = source.read()
                masked = TIME_OF_DAY.sub(during_run, text)
                if masked != text:
                    with open(path, "w", encoding="utf-8") as out:
                        out.write(masked)


TIME_OF_DAY = re.compile(r"(?<![0-9:])([0-9]{1,2}):([0-9]{2}):([0-9]{2})(?![0-9])")


def mask(text, port):
    text = text.replace("127.0.0.1:%d" % port, "127.0.0.1:PORT")
    for pattern, replacement in MASKS:
        text = pattern.sub(replacement, text)
    return text


# ---- The installation ----

def make_installation(binary, site, work):
    """The settings file and the fixture database in `work`; gives their paths."""
    site_copy = os.path.join(work, "site")
    shutil.copytree(site, site_copy, symlinks=True, ignore=shutil.ignore_patterns("database"))
    config = os.path.join(work, "pelko.conf")
    run = subprocess.run([binary, "init", "--config", config, "--site", site_copy], capture_output=True, text=True,
                         cwd=work)
    if run.returncode != 0:
        raise SystemExit("crawl: pelko init failed: " + run.stderr)
    lines = []
    with open(config, encoding="utf-8") as source:
        for line in source:
            key = line.split("=", 1)[0].strip()
            if not line.startswith("#") and key in SETTINGS:
                line = "%s = %s\n" % (key, SETTINGS[key])
            lines.append(line)
    with open(config, "w", encoding="utf-8") as out:
        out.writelines(lines)
    run = subprocess.run([binary, "admin-password", "--config", config], input=ADMIN_PASSWORD + "\n",
                         capture_output=True, text=True, cwd=work)
    if run.returncode != 0:
        raise SystemExit("crawl: pelko admin-password failed: " + run.stderr)
    database = os.path.join(site_copy, "database", "Reservation.mdb")
    connection = sqlite3.connect(database)
    with connection:
        for statement, rows in fixture_sql(datetime.date.today()):
            connection.executemany(statement, rows)
    connection.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    connection.close()
    fixture = os.path.join(work, "fixture.mdb")
    source = sqlite3.connect(database)
    target = sqlite3.connect(fixture)
    source.backup(target)
    source.close()
    target.close()
    return config, fixture


def checkout_of(site):
    """The checkout whose page table the crawl follows: the page folder's own when it has one."""
    parent = os.path.dirname(site)
    return parent if os.path.exists(os.path.join(parent, "src", "pages", "page_table.cpp")) else REPO


def crawl(args):
    binary = os.path.abspath(args.binary)
    site = os.path.abspath(args.site)
    repo = checkout_of(site)
    if os.path.exists(args.out) and os.listdir(args.out):
        raise SystemExit("crawl: %s is not empty" % args.out)
    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="crawl-")
    try:
        config, fixture = make_installation(binary, site, work)
        clock = RunClock()
        passes = [(person, language) for person in PEOPLE for language in LANGUAGES]
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            futures = {pool.submit(crawl_pass, binary, site, config, fixture, repo, person, language,
                                   os.path.join(args.out, person, language)): (person, language)
                       for person, language in passes}
            total = 0
            for future in concurrent.futures.as_completed(futures):
                total += future.result()
        clock.mask_folder(args.out)
        files = sum(len(names) for _, _, names in os.walk(args.out))
        print("crawl: %d requests, %d answers written to %s" % (total, files, args.out))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


def compare(args):
    def answers(root):
        found = {}
        for folder, _, names in os.walk(root):
            for name in names:
                path = os.path.join(folder, name)
                found[os.path.relpath(path, root)] = path
        return found

    left, right = answers(args.a), answers(args.b)
    differing = 0
    for name in sorted(set(left) | set(right)):
        if name not in right or name not in left:
            print("only in %s: %s" % (args.a if name in left else args.b, name))
            differing += 1
            continue
        with open(left[name], "rb") as a, open(right[name], "rb") as b:
            first, second = a.read(), b.read()
        if first == second:
            continue
        differing += 1
        print("differs: " + name)
        diff = difflib.unified_diff(first.decode("utf-8", "replace").splitlines(),
                                    second.decode("utf-8", "replace").splitlines(), args.a, args.b, n=1, lineterm="")
        for number, line in enumerate(diff):
            if number >= args.lines:
                print("  ...")
                break
            print("  " + line[:200])
    print("%d answer(s) differ of %d" % (differing, len(set(left) | set(right))))
    return 1 if differing else 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "compare":
        parser = argparse.ArgumentParser(prog="crawl_pages.py compare", description="Answers that differ.")
        parser.add_argument("a")
        parser.add_argument("b")
        parser.add_argument("--lines", type=int, default=12, help="diff lines shown per answer")
        return compare(parser.parse_args(sys.argv[2:]))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True, help="the pelko executable")
    parser.add_argument("--out", required=True, help="an empty or new folder for the answers")
    parser.add_argument("--site", default=os.path.join(REPO, "site"), help="the page folder (default: this checkout's)")
    parser.add_argument("--jobs", type=int, default=3, help="passes run at once")
    return crawl(parser.parse_args())


if __name__ == "__main__":
    sys.exit(main())
