#!/usr/bin/env python3
"""Prints the values of printer_subjects in GDB and compares each answer with the expected text.

Against a build, three runs, the first two against the build installed into a prefix of its own:
  auto-load   the installed tree as it is: GDB, confined to the prefix's auto-load directory,
              must find and load the printers by itself when the program loads libvarok.so,
              and leave no compiled module behind in the tree;
  stripped    installed with --strip, auto-loading off, the printers loaded with `source`: the
              library has no debug information, and the printers read its objects by the
              layout that the build installed;
  build tree  the build's own library, the printers of the source tree loaded with `source`:
              no layout file beside them, so they read the layout from the library's debug
              information.
With --system, one run against what is installed on the machine (the .deb packages), GDB as
it is set up there. Every run must answer alike: the expected file holds one line per
expression, `EXPRESSION => ANSWER`, the answer being what GDB prints after "$N = "; in an
answer, <address> stands for any hexadecimal address. A line that begins with "set " is a GDB
setting for the lines that follow.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Run inside GDB at the breakpoint: prints each expression with the `print` command and writes
# the answers, one a line, between markers (GDB's own messages go around them).
PRINT_ALL = r"""
import gdb
for expression in EXPRESSIONS:
    if expression.startswith("set "):
        gdb.execute(expression)
        print("@@ ")
        continue
    try:
        answer = gdb.execute("print " + expression, to_string=True)
        answer = answer.split(" = ", 1)[1].rstrip("\n")
    except gdb.error as error:
        answer = "error: %s" % error
    print("@@ " + answer.replace("\n", "\\n"))
"""


def read_expected(path):
    cases = []
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("set "):
                cases.append((line, None))
                continue
            expression, sep, answer = line.partition(" => ")
            if not sep:
                sys.exit("%s:%d: no ' => ' in the line" % (path, number))
            cases.append((expression, answer))
    return cases


# The components that hold the library and the printers. Installed one component at a time, a
# build records what it put down in install_manifest_COMPONENT.txt and leaves its
# install_manifest.txt alone: that file is what the uninstall target removes, and the package
# check installs, checks and uninstalls the same build while this test runs. A whole install
# here would put this test's prefix in that list, and the package check's uninstall would then
# take the library away under GDB.
COMPONENTS = ("runtime", "development")


def install(args, prefix, strip):
    shutil.rmtree(prefix, ignore_errors=True)
    for component in COMPONENTS:
        command = [args.cmake, "--install", args.build, "--prefix", prefix,
                   "--component", component]
        if strip:
            command.append("--strip")
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)


def library_folder(prefix):
    for folder, _, files in os.walk(prefix):
        if any(re.fullmatch(r"libvarok\.so\.\d+\.\d+\.\d+", name) for name in files):
            return folder
    sys.exit("no libvarok.so installed under %s" % prefix)


def run_gdb(args, work, library_folder, cases, loading):
    os.makedirs(work, exist_ok=True)
    script = os.path.join(work, "print_all.py")
    with open(script, "w", encoding="utf-8") as out:
        out.write("EXPRESSIONS = %r\n" % [expression for expression, _ in cases])
        out.write(PRINT_ALL)
    command = [args.gdb, "-nx", "-batch", "-iex", "set debuginfod enabled off"]
    command += loading
    command += ["-ex", "break Inspect", "-ex", "run", "-ex", "up", "-x", script, args.program]
    environment = dict(os.environ, LC_ALL="C.UTF-8")
    if library_folder:
        environment["LD_LIBRARY_PATH"] = library_folder
    environment.pop("PYTHONDONTWRITEBYTECODE", None)  # as on a user's machine
    result = subprocess.run(command, env=environment, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, encoding="utf-8", timeout=120)
    answers = [line[3:] for line in result.stdout.splitlines() if line.startswith("@@ ")]
    if len(answers) != len(cases):
        print(result.stdout)
        sys.exit("GDB answered %d of %d expressions" % (len(answers), len(cases)))
    return answers


def matches(expected, answer):
    pattern = re.escape(expected).replace(re.escape("<address>"), "0x[0-9a-f]+")
    return re.fullmatch(pattern, answer) is not None


def check(name, cases, answers):
    failures = 0
    cases, answers = zip(*[(c, a) for c, a in zip(cases, answers) if c[1] is not None])
    for (expression, expected), answer in zip(cases, answers):
        if not matches(expected, answer):
            failures += 1
            print("%s: print %s\n  answered: %s\n  expected: %s" % (name, expression, answer,
                                                                   expected))
    print("%s: %d of %d forms as expected" % (name, len(cases) - failures, len(cases)))
    return failures


def no_compiled_modules(name, tree):
    """Loading leaves nothing in an installed tree (a package owns its files)."""
    failures = 0
    for folder, _, _ in os.walk(tree):
        if os.path.basename(folder) == "__pycache__":
            print("%s: loading the printers left %s" % (name, folder))
            failures += 1
    return failures


def main():
    parser = argparse.ArgumentParser()
    for option in ("gdb", "program", "expected"):
        parser.add_argument("--" + option, required=True)
    for option in ("cmake", "build", "work", "source"):
        parser.add_argument("--" + option)
    parser.add_argument("--system", action="store_true")
    args = parser.parse_args()
    if not args.gdb or args.gdb.endswith("-NOTFOUND"):
        print("gdb not found: the printers are not checked")
        return 0
    cases = read_expected(args.expected)

    if args.system:
        answers = run_gdb(args, tempfile.mkdtemp(), None, cases, [])
        return 1 if check("installed", cases, answers) else 0

    failures = 0
    prefix = os.path.join(args.work, "auto-load")
    install(args, prefix, strip=False)
    # Only the prefix's auto-load directory is searched, and only the prefix is trusted: the
    # printers come from the installed script or not at all.
    scripts = os.path.join(prefix, "share/gdb/auto-load")
    auto_load = ["-iex", "set auto-load scripts-directory " + scripts,
                 "-iex", "set auto-load safe-path " + prefix]
    answers = run_gdb(args, prefix, library_folder(prefix), cases, auto_load)
    failures += check("auto-load", cases, answers)
    failures += no_compiled_modules("auto-load", prefix)

    prefix = os.path.join(args.work, "stripped")
    install(args, prefix, strip=True)
    by_hand = ["-iex", "set auto-load python-scripts off",
               "-ex", "source " + os.path.join(prefix, "share/varok/gdb/varok_printers.py")]
    answers = run_gdb(args, prefix, library_folder(prefix), cases, by_hand)
    failures += check("stripped", cases, answers)

    in_tree = ["-iex", "set auto-load python-scripts off",
               "-ex", "source " + os.path.join(args.source, "tools/gdb/varok_printers.py")]
    answers = run_gdb(args, os.path.join(args.work, "build-tree"),
                      library_folder(os.path.join(args.build, "lib")), cases, in_tree)
    failures += check("build tree", cases, answers)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
