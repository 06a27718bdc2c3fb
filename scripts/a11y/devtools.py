# scripts/a11y/devtools.py: one headless Chromium driven over its DevTools pipe, with tabs that each keep their own cookies.
"""Headless Chromium over the DevTools protocol on a pipe (--remote-debugging-pipe), python3's
standard library only.

Browser starts the process; Browser.tab() opens a tab in a browser context of its own (its own
cookies, so the administrator, a member and a visitor can be signed in side by side). A reader
thread hands each answer to the call that waits for it and each event to its tab, so tabs can be
driven from threads of their own. A Tab opens addresses, evaluates script and keeps the raw body of
the document it shows (Network.getResponseBody), its console errors and exceptions.
"""

import base64
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

CHROMIUM_FLAGS = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--hide-scrollbars",
    "--remote-debugging-pipe",
]

TIMEOUT = 60


class Browser:
    """One headless Chromium, spoken to over the DevTools pipe."""

    def __init__(self):
        chromium = shutil.which("chromium") or shutil.which("chromium-browser")
        if not chromium:
            raise SystemExit("page_check: chromium is not installed")
        self.profile = tempfile.mkdtemp(prefix="page-check-")
        to_child_r, self.to_child = os.pipe()
        self.from_child, from_child_w = os.pipe()

        def wire_pipes():
            # Chromium reads commands on descriptor 3 and writes replies on 4.
            reading, writing = os.dup(to_child_r), os.dup(from_child_w)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        # Chromium's sandbox refuses to start as root; only then is it switched off.
        sandbox = ["--no-sandbox"] if os.geteuid() == 0 else []
        self.process = subprocess.Popen(
            [chromium, *CHROMIUM_FLAGS, *sandbox, "--user-data-dir=" + self.profile, "about:blank"],
            preexec_fn=wire_pipes,
            pass_fds=(3, 4),
            stdout=subprocess.DEVNULL,
            stderr=None if os.environ.get("PAGE_CHECK_DEBUG") else subprocess.DEVNULL,
        )
        os.close(to_child_r)
        os.close(from_child_w)
        self.lock = threading.Condition()
        self.write_lock = threading.Lock()
        self.next_id = 0
        self.replies = {}
        self.tabs = {}  # session id -> Tab
        self.closed = None
        self.reader = threading.Thread(target=self._read_all, daemon=True)
        self.reader.start()

    def close(self):
        # Asked to close, Chromium ends its own processes (and their CPU time counts as the run's).
        try:
            self.call("Browser.close", timeout=10)
        except (RuntimeError, TimeoutError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.to_child)
        self.reader.join(timeout=10)
        os.close(self.from_child)
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read_all(self):
        buffer = b""
        while True:
            try:
                chunk = os.read(self.from_child, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                with self.lock:
                    self.closed = "page_check: chromium closed its pipe"
                    self.lock.notify_all()
                return
            buffer += chunk
            while b"\0" in buffer:
                message, buffer = buffer.split(b"\0", 1)
                self._dispatch(json.loads(message))

    def _dispatch(self, message):
        with self.lock:
            if "id" in message:
                self.replies[message["id"]] = message
            elif message.get("sessionId") in self.tabs:
                self.tabs[message["sessionId"]].events.append(message)
            self.lock.notify_all()

    def wait(self, ready, timeout, what):
        """Waits under the lock until ready() gives a value; raises on time-out or a closed pipe."""
        deadline = time.monotonic() + timeout
        with self.lock:
            while True:
                value = ready()
                if value is not None:
                    return value
                if self.closed:
                    raise RuntimeError(self.closed)
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError("page_check: chromium did not answer in time (%s)" % what)
                self.lock.wait(left)

    def call(self, method, params=None, session=None, timeout=TIMEOUT):
        with self.lock:
            self.next_id += 1
            number = self.next_id
        message = {"id": number, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        data = json.dumps(message).encode() + b"\0"
        with self.write_lock:
            while data:
                data = data[os.write(self.to_child, data):]
        reply = self.wait(lambda: self.replies.pop(number, None), timeout, method)
        if "error" in reply:
            raise RuntimeError("page_check: %s: %s" % (method, reply["error"]))
        return reply.get("result", {})

    def tab(self):
        """A new tab in a browser context of its own."""
        context = self.call("Target.createBrowserContext", {"disposeOnDetach": True})["browserContextId"]
        target = self.call("Target.createTarget", {"url": "about:blank", "browserContextId": context})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        tab = Tab(self, session)
        with self.lock:
            self.tabs[session] = tab
        for domain in ("Page", "Runtime", "Log", "Network"):
            tab.call(domain + ".enable")
        # A download (a report file) is refused rather than left waiting for its load event.
        self.call("Browser.setDownloadBehavior", {"behavior": "deny", "browserContextId": context})
        return tab


class Tab:
    """One page of the browser: opens addresses and reads what they show."""

    def __init__(self, browser, session):
        self.browser = browser
        self.session = session
        self.events = []  # filled by the browser's reader thread, under its lock

    def call(self, method, params=None, timeout=TIMEOUT):
        return self.browser.call(method, params, session=self.session, timeout=timeout)

    def clear(self):
        with self.browser.lock:
            self.events.clear()

    def wait_for(self, method, timeout=TIMEOUT):
        def found():
            for index, event in enumerate(self.events):
                if event["method"] == method:
                    return index
            return None

        index = self.browser.wait(found, timeout, method)
        with self.browser.lock:
            return self.events[index]

    def _loaded(self):
        self.wait_for("Page.loadEventFired")
        self._settled()

    def _settled(self):
        # Two animation frames: the page's own frame callbacks and resize handlers have run and the
        # layout shown is the one its probes read.
        self.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")

    def open(self, url):
        self.clear()
        self.call("Page.navigate", {"url": url})
        self._loaded()

    def follow(self, url):
        """Opens url as a link of the page shown does (a request from the site's own page, which
        the pages that change data on a link ask for; a typed address is refused there)."""
        self.clear()
        self.evaluate("location.assign(%s)" % json.dumps(url))
        self._loaded()

    def run_and_wait(self, expression):
        """Evaluates expression (a form's submit) and waits for the page it leads to."""
        self.clear()
        self.evaluate(expression)
        self._loaded()

    def evaluate(self, expression, timeout=TIMEOUT):
        result = self.call(
            "Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True}, timeout
        )
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise RuntimeError("page_check: script failed: " + details.get("exception", {}).get("description", ""))
        return result.get("result", {}).get("value")

    def width(self, width, height):
        """Sets the window's size for the documents opened next."""
        self.call(
            "Emulation.setDeviceMetricsOverride",
            {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False},
        )

    def resize(self, width, height):
        """Sets the window's size for the document shown and waits until it is laid out at it: the
        size reaches the page some frames after the browser takes it, then two frames more."""
        self.width(width, height)
        shown = self.evaluate(
            "new Promise(r => { let frames = 0; const step = () => innerWidth === %d || ++frames > 300 ?"
            " requestAnimationFrame(() => requestAnimationFrame(() => r(innerWidth))) : requestAnimationFrame(step);"
            " step(); })" % width
        )
        if shown != width:
            raise RuntimeError("page_check: the page did not take the width %d px (it shows %s)" % (width, shown))

    def _events(self):
        with self.browser.lock:
            return list(self.events)

    def document(self):
        """(MIME type, raw body bytes) of the document shown, as the server answered it."""
        response = None
        for event in self._events():
            params = event.get("params", {})
            if event["method"] == "Network.responseReceived" and params.get("type") == "Document":
                response = params
        if response is None:
            return None, None
        body = self.call("Network.getResponseBody", {"requestId": response["requestId"]})
        data = body.get("body", "")
        raw = base64.b64decode(data) if body.get("base64Encoded") else data.encode("utf-8")
        return response["response"].get("mimeType", ""), raw

    def problems(self):
        """Console errors, uncaught exceptions and policy violations seen since the last open. The
        status of the document itself (the 404 of the page for a missing row) is its own answer,
        and the browser's own look for /favicon.ico beside an answer that names no icon is no
        request of the page: neither counts."""
        found = []
        shown = self.evaluate("location.href")
        for event in self._events():
            params = event.get("params", {})
            if event["method"] == "Runtime.exceptionThrown":
                details = params.get("exceptionDetails", {})
                found.append("exception: " + details.get("exception", {}).get("description", details.get("text", "")))
            elif event["method"] == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
                found.append(
                    "console: " + " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
                )
            elif event["method"] == "Log.entryAdded":
                entry = params.get("entry", {})
                url = entry.get("url", "")
                if entry.get("source") == "network" and (url == shown or url.split("?")[0].endswith("/favicon.ico")):
                    continue
                if entry.get("level") == "error" or entry.get("source") in ("security", "violation"):
                    found.append("%s: %s %s" % (entry.get("source", "log"), entry.get("text", ""), entry.get("url", "")))
        return found

    def screenshot(self, path):
        height = self.evaluate("Math.min(document.documentElement.scrollHeight, 6000)") or 900
        width = self.evaluate("Math.max(document.documentElement.scrollWidth, innerWidth)") or 390
        shot = self.call(
            "Page.captureScreenshot",
            {
                "format": "png",
                "captureBeyondViewport": True,
                "clip": {"x": 0, "y": 0, "width": width, "height": height, "scale": 1},
            },
        )
        with open(path, "wb") as out:
            out.write(base64.b64decode(shot["data"]))
