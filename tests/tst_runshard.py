#!/usr/bin/env python3
"""A share (runshard.py) fails when its program reports no result for a row
it was handed, and names that row. The program here is a stand-in that lists
the rows in FAKE_ROWS, writes Qt Test's XML report for those it is handed,
leaves out the one in FAKE_DROPS and stops at the row "hangs" until its
standard input ends.
"""
import os
import stat
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import runshard  # noqa: E402

FAKE = r'''import os
import sys

args = sys.argv[1:]
if args == ["-datatags"]:
    for row in os.environ["FAKE_ROWS"].split():
        print("TestFake " + row.replace(":", " ", 1))
    sys.exit(0)
rows = args[:args.index("-o")]
report = [output for output in args if output.endswith(",xml")][0][:-len(",xml")]
with open(report, "w") as out:
    out.write('<?xml version="1.0" encoding="UTF-8"?>\n<TestCase name="TestFake">\n')
    for row in rows:
        if row == "hangs":
            out.flush()
            sys.stdin.read()
        if row == os.environ.get("FAKE_DROPS"):
            continue
        function, _, tag = row.partition(":")
        kind, result = ("Message", "skip") if function == "skipped" else ("Incident", "pass")
        print("%s : TestFake::%s(%s)" % (result.upper(), function, tag), flush=True)
        out.write('<TestFunction name="%s">\n<%s type="%s" file="" line="0">\n' % (function, kind, result))
        if tag:
            out.write("<DataTag><![CDATA[%s]]></DataTag>\n" % tag)
        out.write("</%s>\n</TestFunction>\n" % kind)
    out.write("</TestCase>\n")
'''


class TestRunShard(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.program = os.path.join(self.folder.name, "tst_fake")
        with open(self.program, "w") as out:
            out.write("#!" + sys.executable + "\n" + FAKE)
        os.chmod(self.program, os.stat(self.program).st_mode | stat.S_IXUSR)

    def tearDown(self):
        self.folder.cleanup()

    def share(self, rows, index=0, count=1, drops=None, timeout=None):
        """Runs one share of the stand-in; its exit code (None when the
        timeout ended it) and what it said."""
        env = dict(os.environ, FAKE_ROWS=" ".join(rows))
        if drops:
            env["FAKE_DROPS"] = drops
        if timeout:
            env["LUMIVEX_TEST_TIMEOUT"] = str(timeout)
        run = subprocess.Popen([sys.executable, os.path.join(HERE, "runshard.py"), self.program, str(index),
                                str(count)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True, env=env)
        # Standard input stays open while the share runs: a row that hangs
        # holds until the share stops it. With a timeout of its own the share
        # is ended at it, counted from its launch, as CTest would end it.
        ended_by_timeout = False
        try:
            run.wait(timeout=timeout or runshard.seconds_left())
        except subprocess.TimeoutExpired:
            ended_by_timeout = True
            run.kill()
            run.wait()
        finally:
            run.stdin.close()
        said = run.stdout.read()
        run.stdout.close()
        return None if ended_by_timeout else run.returncode, said

    def test_every_row_with_a_result_passes(self):
        code, said = self.share(["plain", "rows:a", "rows:b", "skipped"])
        self.assertEqual(code, 0, said)
        self.assertIn("PASS : TestFake::rows(b)", said)

    def test_a_dropped_row_fails_by_name(self):
        code, said = self.share(["plain", "rows:a", "rows:b", "rows:c"], index=1, count=2, drops="rows:c")
        self.assertNotEqual(code, 0, said)
        self.assertIn("no result for 1 of 2 rows:\n  rows:c\n", said)

    def test_a_program_that_never_ends_is_stopped_and_its_rows_named(self):
        # Long enough for the listing on a busy machine; the hang is stopped at
        # 95 %, counted from the share's launch as CTest counts its timeout,
        # which leaves the share a second and a half to name its rows.
        code, said = self.share(["plain", "hangs", "rows:a"], timeout=30)
        self.assertIsNotNone(code, "the timeout ended the share before it stopped its program:\n" + said)
        self.assertNotEqual(code, 0, said)
        self.assertIn("stopped", said)
        self.assertIn("  hangs\n  rows:a\n", said)


if __name__ == "__main__":
    unittest.main()
