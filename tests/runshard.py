#!/usr/bin/env python3
"""Runs one share of a Qt Test program's rows: every COUNT-th row starting at
INDEX, in the order the program lists them. CTest runs a long program as
several such shares, so that no single test holds a core for minutes, and the
shares together run every row exactly once.

usage: runshard.py PROGRAM INDEX COUNT
"""
import subprocess
import sys


def main():
    program, index, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    listing = subprocess.run([program, "-datatags"], capture_output=True, text=True)
    rows = []
    for line in listing.stdout.splitlines():
        # "Class function" or "Class function row tag"
        parts = line.split(" ", 2)
        if len(parts) < 2 or not parts[0].startswith("Test") or not parts[1].isidentifier():
            continue
        rows.append(parts[1] if len(parts) == 2 else parts[1] + ":" + parts[2])
    if not rows:
        sys.stderr.write(listing.stdout + listing.stderr)
        sys.exit("%s listed no test rows (exit %d)" % (program, listing.returncode))
    mine = rows[index::count]
    print("share %d of %d: %d of %d rows" % (index + 1, count, len(mine), len(rows)), flush=True)
    if not mine:
        return 0
    return subprocess.run([program] + mine).returncode


if __name__ == "__main__":
    sys.exit(main())
