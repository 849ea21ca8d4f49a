#!/usr/bin/env python3
"""Runs one share of a Qt Test program's rows: every COUNT-th row starting at
INDEX, in the order the program lists them. CTest runs a long program as
several such shares, so that no single test holds a core for minutes, and the
shares together run every row exactly once (sharecheck.py makes sure).

usage: runshard.py PROGRAM INDEX COUNT
"""
import subprocess
import sys


def datatags(program, env=None):
    """The program's own listing of its rows."""
    return subprocess.run([program, "-datatags"], capture_output=True, text=True, env=env)


def run_rows(program, rows):
    return subprocess.run([program] + rows).returncode


def main(argv, list_rows=datatags, run=run_rows):
    program, index, count = argv[1], int(argv[2]), int(argv[3])
    listing = list_rows(program)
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
    return run(program, mine)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
