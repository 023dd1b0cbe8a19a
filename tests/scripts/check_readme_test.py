#!/usr/bin/env python3
"""scripts/check-readme.py on small READMEs given with --readme: a correct one passes, and each
kind of fault, made by changing one line of it, fails the check with a message that names the
line. The sh block of the fixture installs stand-in pkg-config files, so the tour is a plain C++
program that needs no library.

Usage: python3 tests/scripts/check_readme_test.py BUILD   (a build with bin/varok)
"""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-readme.py")
FIXTURE = os.path.join(HERE, "fixtures", "readme_fixture.md")
BUILD = None


class CheckReadme(unittest.TestCase):
    def setUp(self):
        # The check keeps its work tree when it fails: the temporary directory holds it.
        self.temporary = tempfile.TemporaryDirectory(prefix="check-readme-test-")

    def tearDown(self):
        self.temporary.cleanup()

    def check(self, replace=None, by=None):
        """Runs the check on the fixture with the line `replace` changed to `by`. The answer:
        (status, stdout, stderr, the README's path)."""
        with open(FIXTURE, encoding="utf-8") as f:
            lines = f.read().split("\n")
        if replace is not None:
            self.assertEqual(lines.count(replace), 1, f"the fixture has one line {replace!r}")
            lines[lines.index(replace)] = by
        readme = os.path.join(self.temporary.name, "README.md")
        with open(readme, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
        env = dict(os.environ, TMPDIR=self.temporary.name)
        result = subprocess.run([sys.executable, SCRIPT, "--readme", readme, BUILD], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        return result.returncode, result.stdout, result.stderr, readme

    def test_a_correct_readme_passes(self):
        status, out, err, readme = self.check()
        self.assertEqual(status, 0, out + err)
        self.assertEqual(err, "")
        self.assertIn("checked the tour: 1 snippets, 3 results", out)
        self.assertEqual(out.splitlines()[-1], "readme: all 4 checks passed")
        self.assertIn(f"readme: shown, nothing to run: {readme}:29", out)

    def test_each_fault_fails_the_check(self):
        # (what is wrong, the line, its faulty form, the line the failure names, what else it
        # says). A transcript's or an sh block's failure names the block's first line; a result
        # of the tour, its own line.
        cases = [
            ("a transcript's command exits 1 after the output shown", "$ printf 'three\\n'",
             "$ printf 'three\\n'; exit 1", 13, "$ printf 'three\\n'; exit 1\n--- the README "
             "shows:\nthree\n--- it gives (status 1):\nthree\n"),
            ("a transcript shows other output", "two", "2", 13,
             "--- it gives (status 0):\none\ntwo\n"),
            ("a stated number is wrong", "word.size();  // => 4", "word.size();  // => 5", 23,
             "word.size() gives 4, the README says 5"),
            ("a stated text is wrong", 'word.c_str();  // => "four"',
             'word.c_str();  // => "fours"', 24,
             'word.c_str() gives four, the README says "fours"'),
            ("a stated sign is wrong", "int(word.size()) - 5;  // => negative",
             "int(word.size()) - 3;  // => negative", 25,
             "int(word.size()) - 3 gives 1, the README says negative"),
            ("an sh block's command fails", "  printf 'Name: %s\\nDescription: stand-in\\n"
             "Version: 0\\n' \"$name\" >\"$DIR/lib/pkgconfig/$name.pc\"", "  false", 6,
             "the commands failed (status 1)"),
        ]
        for what, replace, by, line, says in cases:
            with self.subTest(what):
                status, out, err, readme = self.check(replace, by)
                self.assertEqual(status, 1, out + err)
                self.assertIn(f"{readme}:{line}", err)
                self.assertIn(says, err)
                self.assertIn("readme: 1 failures", err)

if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    BUILD = sys.argv.pop()
    unittest.main(verbosity=2)
