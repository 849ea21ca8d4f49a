#!/usr/bin/env python3
"""Runs one share of a Qt Test program's rows: every COUNT-th row starting at
INDEX, in the order the program lists them. CTest runs a long program as
several such shares, so that no single test holds a core for minutes, and the
shares together run every row exactly once (sharecheck.py makes sure).

The share fails when the program reports no result for a row it was handed
(it ended early, or it skipped the row unasked), naming those rows. A program
still running a little before CTest's timeout (LUMIVEX_TEST_TIMEOUT) is
stopped, so that the rows it never finished are named too.

usage: runshard.py PROGRAM INDEX COUNT
"""
import os
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree


def process_start():
    """When this process began, on the monotonic clock: CTest's timeout runs
    from its launch, and starting the interpreter alone can take seconds on
    a busy machine. The kernel keeps the start in clock ticks since boot; on
    a system without /proc, now."""
    now = time.monotonic()
    try:
        with open("/proc/self/stat") as stat:
            line = stat.read()
        # The fields after the program's name, which is in parentheses; the
        # start is the 22nd field of the line.
        ticks = int(line[line.rindex(")") + 2:].split()[19])
        since_boot = time.clock_gettime(time.CLOCK_BOOTTIME)
        return now - max(0.0, since_boot - ticks / os.sysconf("SC_CLK_TCK"))
    except (OSError, ValueError, IndexError, AttributeError):
        return now


STARTED = process_start()


def stop_at():
    """A twentieth of CTest's timeout before it ends this share, on the
    monotonic clock: room to stop the program and name its rows. None
    without a timeout."""
    timeout = float(os.environ.get("LUMIVEX_TEST_TIMEOUT") or 0)
    return STARTED + timeout * 0.95 if timeout > 0 else None


def seconds_left():
    end = stop_at()
    return None if end is None else max(0.0, end - time.monotonic())


def datatags(program, env=None):
    """The program's own listing of its rows. Qt Test ends a program that
    lists its rows without destroying the test object, so what that made in
    the temporary folder stays: it is made in a folder of its own, removed
    after."""
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as temporary:
        listing_env = dict(os.environ if env is None else env, TMPDIR=temporary)
        try:
            return subprocess.run([program, "-datatags"], capture_output=True, text=True, env=listing_env,
                                  timeout=seconds_left())
        except subprocess.TimeoutExpired:
            return subprocess.CompletedProcess(program, -1, "", "stopped: still listing close to CTest's timeout")


def row_name(function, tag):
    return function if tag is None else function + ":" + tag


def rows_with_a_result(results):
    """The rows that Qt Test's XML report gives a result: passed, failed,
    skipped or expected to fail. A report cut short by a crash counts up to
    where it ends."""
    done = set()
    parser = ElementTree.XMLPullParser(events=("start", "end"))
    function = None
    try:
        with open(results, "rb") as report:
            parser.feed(report.read())
        for event, element in parser.read_events():
            if event == "start" and element.tag == "TestFunction":
                function = element.get("name")
            elif event == "end" and function and (
                    element.tag == "Incident" or (element.tag == "Message" and element.get("type") == "skip")):
                tag = element.find("DataTag")
                done.add(row_name(function, None if tag is None else tag.text or ""))
    except (OSError, ElementTree.ParseError):
        pass
    return done


def run_rows(program, rows):
    """Runs the rows, with Qt Test's usual report in CTest's log and an XML
    one beside the program; fails when a row got no result."""
    results = program + ".results.xml"
    if os.path.exists(results):
        os.remove(results)
    command = [program] + rows + ["-o", "-,txt", "-o", results + ",xml"]
    # The program's waits end before the share is stopped (tests/common/patience.cpp).
    env = dict(os.environ)
    if stop_at() is not None:
        env["LUMIVEX_TEST_DEADLINE"] = str(int(stop_at() * 1000))
    try:
        code = subprocess.run(command, env=env, timeout=seconds_left()).returncode
    except subprocess.TimeoutExpired:
        print("stopped: still running close to CTest's timeout", flush=True)
        code = 1
    done = rows_with_a_result(results)
    missing = [row for row in rows if row not in done]
    if missing:
        print("no result for %d of %d rows:" % (len(missing), len(rows)), flush=True)
        for row in missing:
            print("  " + row, flush=True)
        return code or 1
    return code


def main(argv, list_rows=datatags, run=run_rows):
    program, index, count = argv[1], int(argv[2]), int(argv[3])
    listing = list_rows(program)
    rows = []
    for line in listing.stdout.splitlines():
        # "Class function" or "Class function row tag"
        parts = line.split(" ", 2)
        if len(parts) < 2 or not parts[0].startswith("Test") or not parts[1].isidentifier():
            continue
        rows.append(row_name(parts[1], parts[2] if len(parts) == 3 else None))
    if not rows:
        sys.stderr.write(listing.stdout + listing.stderr)
        sys.exit("%s listed no test rows (exit %d)" % (program, listing.returncode))
    mine = rows[index::count]
    print("share %d of %d: %d of %d rows" % (index + 1, count, len(mine), len(rows)), flush=True)
    if not mine:
        return 0
    return run(program, mine)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
