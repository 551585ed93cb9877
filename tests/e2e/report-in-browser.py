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

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser  # noqa: E402

SKIP = 77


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
