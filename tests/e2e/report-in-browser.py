#!/usr/bin/python3
"""The run report opened in headless Chromium, driven through its DevTools
protocol: the page loads without an error in the console (a blocked fetch
would be one), shows one row per read with every picture decoded, and
re-sorts when a heading is clicked with the mouse.

    report-in-browser.py LUMTRA_TRACE REAL_TRACE_DIR

Exits 0 when every check holds, 1 with the failed checks listed, 77 (skip)
when chromium is missing and CI is not set.
"""
import gzip
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket

SKIP = 77


class Browser:
    """One headless Chromium with its own profile folder, and the DevTools
    connection to its first page."""

    def __init__(self, profile):
        args = ["chromium", "--headless", "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--user-data-dir=" + profile,
                "--remote-debugging-port=0", "--window-size=1600,1000", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Chromium writes the port it chose into the profile folder.
        port_file = os.path.join(profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while not (os.path.exists(port_file) and open(port_file).read().count("\n") >= 1):
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise RuntimeError("chromium did not open its DevTools port")
            time.sleep(0.05)
        port = int(open(port_file).read().split("\n")[0])
        page = None
        while page is None:
            if time.monotonic() > deadline:
                raise RuntimeError("chromium shows no page")
            with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port) as listing:
                targets = json.loads(listing.read().decode())
            page = next((t for t in targets if t.get("type") == "page"), None)
            if page is None:
                time.sleep(0.05)
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=30)
        self.next_id = 0
        self.events = []

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self.events.append(message)

    def wait_for(self, event, seconds=30):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for i, message in enumerate(self.events):
                if message.get("method") == event:
                    return self.events.pop(i)
            self.events.append(json.loads(self.socket.recv()))
        raise RuntimeError("no " + event)

    def value(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def click(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def errors(self):
        """The errors the page reported so far: console errors, uncaught
        exceptions and the browser's own log errors (blocked loads)."""
        found = []
        # Drain what has arrived without waiting for more.
        self.socket.settimeout(0.2)
        try:
            while True:
                self.events.append(json.loads(self.socket.recv()))
        except websocket.WebSocketTimeoutException:
            pass
        finally:
            self.socket.settimeout(30)
        for message in self.events:
            method, params = message.get("method"), message.get("params", {})
            if method == "Runtime.exceptionThrown":
                found.append("exception: %s" % params["exceptionDetails"].get("text"))
            elif method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
                found.append("console.%s: %s" % (params["type"], params.get("args")))
            elif method == "Log.entryAdded" and params["entry"].get("level") == "error":
                found.append("log: %s" % params["entry"].get("text"))
        return found

    def close(self):
        try:
            self.socket.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def column_texts(browser, column):
    return browser.value(
        "Array.from(document.querySelector('#reads tbody').rows).map(r => r.cells[%d].textContent)" % column)


def click_heading(browser, name):
    box = browser.value(
        "(() => { const th = Array.from(document.querySelectorAll('#reads th'))"
        ".find(h => h.textContent === %s); th.scrollIntoView(); const r = th.getBoundingClientRect();"
        " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % json.dumps(name))
    browser.click(box[0], box[1])


def main():
    trace, real_dir = sys.argv[1], sys.argv[2]
    if shutil.which("chromium") is None:
        if os.environ.get("CI") == "true":
            print("chromium is missing (required with CI=true)")
            return 1
        print("chromium is missing: skipped")
        return SKIP
    work = tempfile.mkdtemp(prefix="report-in-browser.")
    failures = []
    browser = None
    try:
        traces = os.path.join(work, "plate")
        os.mkdir(traces)
        names = {"310.ab1": "b-310.ab1", "3100.ab1": "d-3100.ab1", "3730.ab1": "a-3730.ab1",
                 "A6_1-DB3.ab1": "c-A6_1-DB3.ab1", "nonascii_encoding.ab1": "e-nonascii.ab1"}
        for source, name in names.items():
            with gzip.open(os.path.join(real_dir, source + ".gz")) as f, \
                    open(os.path.join(traces, name), "wb") as out:
                shutil.copyfileobj(f, out)
        with open(os.path.join(traces, "f-broken.ab1"), "w") as out:
            out.write("<script>alert(1)</script> is not a trace")
        page = os.path.join(work, "run.html")
        done = subprocess.run([trace, "report", "--output", page, traces], capture_output=True, text=True)
        if done.returncode != 0 or not os.path.exists(page):
            failures.append("report exited %d: %s" % (done.returncode, done.stderr))
            return 1

        browser = Browser(os.path.join(work, "profile"))
        for domain in ("Runtime.enable", "Log.enable", "Page.enable"):
            browser.call(domain)
        started = time.monotonic()
        browser.call("Page.navigate", url="file://" + page)
        browser.wait_for("Page.loadEventFired")
        print("loaded in %.2f s" % (time.monotonic() - started))

        rows = browser.value("document.querySelector('#reads tbody').rows.length")
        if rows != len(names) + 1:
            failures.append("%s rows shown for %d files" % (rows, len(names) + 1))
        if browser.value("document.getElementById('count-reads').textContent") != str(len(names) + 1):
            failures.append("the header does not count %d reads" % (len(names) + 1))
        pictures = browser.value(
            "Array.from(document.images).map(i => i.complete && i.naturalWidth > 0)")
        if len(pictures) != len(names) or not all(pictures):
            failures.append("pictures decoded: %s" % pictures)
        if browser.value("document.querySelectorAll('script').length") != 1:
            failures.append("a text from a file became a script element")

        headings = browser.value("Array.from(document.querySelectorAll('#reads th')).map(h => h.textContent)")
        read_column, bases_column = headings.index("Read"), headings.index("Bases")
        order = column_texts(browser, read_column)
        if order != sorted(order):
            failures.append("rows not in the order of their names at first: %s" % order)

        def numbers(texts):
            return [float(t) if t else float("-inf") for t in texts]

        click_heading(browser, "Bases")
        ascending = numbers(column_texts(browser, bases_column))
        if ascending != sorted(ascending):
            failures.append("one click on Bases: not ascending: %s" % ascending)
        click_heading(browser, "Bases")
        descending = numbers(column_texts(browser, bases_column))
        if descending != sorted(ascending, reverse=True):
            failures.append("second click on Bases: not descending: %s" % descending)
        click_heading(browser, "Read")
        if column_texts(browser, read_column) != sorted(order):
            failures.append("click on Read: not back in name order")
        click_heading(browser, "Read")
        if column_texts(browser, read_column) != sorted(order, reverse=True):
            failures.append("second click on Read: not reversed")
        if ascending == descending:
            failures.append("the figures chosen cannot show a sort: %s" % ascending)

        failures.extend(browser.errors())
    finally:
        if browser is not None:
            browser.close()
        shutil.rmtree(work, ignore_errors=True)
        for failure in failures:
            print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
