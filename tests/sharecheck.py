#!/usr/bin/env python3
"""Checks that the shares CTest runs of every split program together run each
of the program's rows exactly once: none left out, none run twice. It takes
the share tests from CTest itself and asks runshard.py which rows it would
hand to each share, without running them.

usage: sharecheck.py CTEST   (run in the build folder)
"""
import collections
import concurrent.futures
import contextlib
import io
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import runshard  # noqa: E402


def share_tests(ctest):
    """Per program: the runshard.py arguments and the environment of each of its share tests."""
    shown = subprocess.run([ctest, "--show-only=json-v1"], capture_output=True, text=True, check=True)
    shares = collections.defaultdict(list)
    for test in json.loads(shown.stdout)["tests"]:
        command = test.get("command", [])
        if len(command) < 3 or os.path.basename(command[1]) != "runshard.py":
            continue
        environment = {}
        for prop in test.get("properties", []):
            if prop["name"] == "ENVIRONMENT":
                environment = dict(item.split("=", 1) for item in prop["value"])
        # Each share runs its own link to the program, in a folder of its own.
        shares[os.path.basename(command[2])].append((command[1:], environment))
    return shares


def listing_of(shares):
    environment = dict(os.environ)
    environment.update(shares[0][1])
    return runshard.datatags(shares[0][0][1], environment)


def problems_of(shares, listing):
    # Each line the program lists is one row: "Class function[ tag]".
    listed = collections.Counter(line for line in listing.stdout.splitlines() if line.strip())
    if not listed:
        return ["lists no rows (exit %d): %s" % (listing.returncode, listing.stderr.strip())], "no rows"
    test_class = next(iter(listed)).split(" ", 1)[0]

    handed = collections.Counter()
    for argv, _ in shares:
        def record(_program, rows):
            handed.update("%s %s" % (test_class, row.replace(":", " ", 1)) for row in rows)
            return 0
        with contextlib.redirect_stdout(io.StringIO()):
            runshard.main(argv, list_rows=lambda _program: listing, run=record)

    problems = ["two rows named %r: one name runs both" % row for row, n in listed.items() if n > 1]
    problems += ["never run: %r" % row for row in sorted(listed - handed)]
    problems += ["run %d times: %r" % (handed[row], row) for row in sorted(handed) if handed[row] > 1]
    problems += ["not a row of the program: %r" % row for row in sorted(handed) if row not in listed]
    return problems, "%d shares, %d rows, %d handed out" % (len(shares), sum(listed.values()), sum(handed.values()))


def main():
    shares = share_tests(sys.argv[1])
    if not shares:
        sys.exit("CTest lists no share tests")
    # Starting the programs is what takes time: all at once.
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        listings = dict(zip(shares, pool.map(listing_of, shares.values())))
    failed = False
    for program in sorted(shares):
        problems, summary = problems_of(shares[program], listings[program])
        print("%s: %s" % (program, summary))
        for problem in problems:
            print("  " + problem)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
