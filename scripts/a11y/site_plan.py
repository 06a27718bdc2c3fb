# scripts/a11y/site_plan.py: which addresses the page check opens as the administrator, a member and a visitor.
"""The page check's list of visits, read from a running server.

Every page of the page table (src/pages/page_table.cpp of the checkout the page folder stands in)
is opened once as the administrator: at the first link to it that carries a query (a row's ID, a
calendar view) found on the pages of the table, named page@row, else at its bare address; the
pages that only answer a post are reached by sending the first form seen that posts to them,
unchanged (the booking form filled, so that its result is a booking). A member opens what the
links of the site lead to from the home page; a visitor what they lead to from the sign-in page.
A link whose GET changes data (a deletion, the language choice) is never followed: those pages are
opened bare. The pages that end the session are visited by the visitor only.

The links are read over plain HTTP (crawl_pages.Pass), so the plan costs no browser time.
"""

import os
import sys
import tempfile
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import crawl_pages  # noqa: E402  (scripts/, one folder up)

# The twelve pages opened in every language: (name, address, how the check reaches it).
CORE_PAGES = [
    ("visitor", "default", "default.asp", None),
    ("admin", "home", "home.asp", None),
    ("admin", "reservation_add", "reservation_add.asp", None),
    ("admin", "reservation_add_reply", "reservation_add.asp", "fill_booking"),
    ("admin", "calendar_day", "calendar.asp?yaxis=day_time_left", None),
    ("admin", "calendar_month", "calendar.asp?yaxis=month_week", None),
    ("admin", "reservation_view", "reservation_view.asp", None),
    ("admin", "item_view", "item_view.asp", None),
    ("admin", "user_main", "user_main.asp", None),
    ("admin", "group_settings", "group_settings.asp", None),
    ("admin", "mail_settings", "mail_settings.asp", None),
    ("admin", "program_settings", "program_settings.asp", None),
]

# Pages a visitor opens however the links run: the sign-in page and the pages after signing out.
VISITOR_PAGES = ["default", "pw_reset", "loggedout", "logout"]


class PageTable:
    """The rows of the page table that the plan needs: names in order, the post-only pages and the
    pages whose GET changes data (with the query name that does it, "" for any GET)."""

    def __init__(self, repo):
        with open(os.path.join(repo, "src", "pages", "page_table.cpp"), encoding="utf-8") as source:
            text = source.read()
        self.names = crawl_pages.page_names(repo)
        self.changes_on_get = crawl_pages.changes_on_get(repo)
        rows = text.split("PELKO_PAGE(")[1:]
        self.post_only = {row.split(",", 1)[0].strip() for row in rows if ".post_only = true" in row}

    def changes(self, page, query):
        rule = self.changes_on_get.get(page)
        names = {name.lower() for name, _ in urllib.parse.parse_qsl(query, keep_blank_values=True)}
        return rule is not None and (rule == "" or rule.lower() in names)


def page_of(path):
    return urllib.parse.urlsplit(path).path.lstrip("/")[:-4].lower()


class Reader:
    """Reads pages over HTTP as one person and remembers, per page of the table, the first address
    of it with a query and the first page whose form posts to it."""

    def __init__(self, base, table):
        port = urllib.parse.urlsplit(base).port
        self.http = crawl_pages.Pass(port, tempfile.gettempdir())  # its answers are not saved
        self.table = table
        self.with_query = {}  # page -> first address with a query
        self.bare = set()  # pages linked bare
        self.posted_from = {}  # post-only page -> address of the page whose form posts to it
        self.read = set()

    def walk(self, start, follow):
        """Reads the start addresses; with follow, also every address they lead to, each page and
        query-name set once."""
        queue = list(start)
        seen = {crawl_pages.query_names(path) for path in queue}
        while queue:
            path = queue.pop(0)
            if path in self.read:
                continue
            self.read.add(path)
            status, _, data = self.http.request("GET", path, referer=self.http.url("/home.asp"))
            if status != 200:
                continue
            reader = crawl_pages.FormReader()
            reader.feed(data.decode("utf-8", "replace"))
            for form in reader.forms:
                target = crawl_pages.same_site_path(form["action"] or path, path)
                if target and form["method"] == "post" and page_of(target) in self.table.post_only:
                    self.posted_from.setdefault(page_of(target), path)
            for link in reader.links:
                target = crawl_pages.same_site_path(link, path)
                if target is None:
                    continue
                page = page_of(target)
                query = urllib.parse.urlsplit(target).query
                if page not in self.table.names or page in crawl_pages.LAST_PAGES:
                    continue
                if self.table.changes(page, query):
                    self.bare.add(page)
                    continue
                if query:
                    self.with_query.setdefault(page, target.lstrip("/"))
                else:
                    self.bare.add(page)
                if follow and crawl_pages.query_names(target) not in seen:
                    seen.add(crawl_pages.query_names(target))
                    queue.append(target)


# Pages of the table that are no documents: the mail rules' lookup of a page's menu item runs its
# statement and writes nothing, so there is no page to look at.
NOT_DOCUMENTS = {"mail_settings_select"}


def visits_of(reader, bare_pages):
    """The visits (name, address, how) of one person: each page once, at its row address where a
    link gives one (the bare address of a page that shows a row shows the page for a missing row,
    which is a page of the table of its own), then the post-only pages through their forms."""
    visits = []
    for page in reader.table.names:
        if page in reader.table.post_only or page in NOT_DOCUMENTS:
            continue
        if page in reader.with_query:
            visits.append((page + "@row", reader.with_query[page], None))
        elif page in bare_pages:
            visits.append((page, page + ".asp", None))
    for page in reader.table.names:
        if page in reader.posted_from:
            how = "fill_booking" if page == "reservation_add_reply" else "submit:" + page + ".asp"
            visits.append((page, reader.posted_from[page], how))
    return visits


def plan(base, repo, admin, member):
    """{person: [(name, address, how)]} for "admin", "member" and "visitor"; admin and member are
    (login, password) pairs, member may be None."""
    table = PageTable(repo)
    result = {}

    admin_reader = Reader(base, table)
    admin_reader.http.sign_in(*admin)
    opened = ["/" + page + ".asp" for page in table.names
              if page not in table.post_only and page not in crawl_pages.LAST_PAGES]
    admin_reader.walk(opened, follow=False)
    admin_reader.walk(["/" + path for path in admin_reader.with_query.values()], follow=False)
    result["admin"] = visits_of(admin_reader, [page for page in table.names if page not in crawl_pages.LAST_PAGES])

    if member:
        member_reader = Reader(base, table)
        member_reader.http.sign_in(*member)
        member_reader.walk(["/home.asp"], follow=True)
        result["member"] = visits_of(member_reader, member_reader.bare | {"home"})

    visitor_reader = Reader(base, table)
    visitor_reader.walk(["/%s.asp" % page for page in VISITOR_PAGES], follow=True)
    result["visitor"] = visits_of(visitor_reader, visitor_reader.bare | set(VISITOR_PAGES))
    return result
