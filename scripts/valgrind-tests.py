#!/usr/bin/env python3
"""Runs every test program of a built preset under valgrind's memcheck.

Usage: scripts/valgrind-tests.py [--all] BUILD_DIR [JOBS]

The test list, working directories and environment come from ctest itself, so the programs run
exactly as `ctest` runs them, only under `valgrind --error-exitcode=1 --leak-check=full`. Any
memcheck error (an invalid read or write, a use of an uninitialised value, a definite or
possible leak) fails the program and the run. The thread stress tests are left out: valgrind
runs threads one at a time, so they would take long and find nothing that the ThreadSanitizer
and AddressSanitizer runs of the same tests do not. With --all the stress tests run too (the long
version, for a run by hand). JOBS defaults to the CPUs this process may use.

Only the build's own programs run under valgrind. A test driven by an interpreter (a shell
script, a `cmake -P` script that runs the tool) would put the interpreter under memcheck, not
the project's code, and an interpreter's own unfreed memory at exit would fail it; such tests are
listed as not run here (the sanitizer runs and the plain runs cover them).
"""
import concurrent.futures
import json
import os
import subprocess
import sys
import time

SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "valgrind.supp")
VALGRIND = ["valgrind", f"--suppressions={SUPPRESSIONS}", "--error-exitcode=1", "--leak-check=full", "--errors-for-leak-kinds=definite,possible",
            "--show-leak-kinds=definite,possible", "--num-callers=30", "--quiet"]
SKIPPED_TESTS = "-*Stress*"
SKIPPED_WITH_ALL = "*"


def is_build_program(command, build_dir):
    program = os.path.realpath(command[0])
    return program.startswith(os.path.realpath(build_dir) + os.sep)


def tests_of(build_dir, skipped):
    listing = subprocess.run(["ctest", "--test-dir", build_dir, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    for test in json.loads(listing)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        environment = dict(os.environ)
        for assignment in properties.get("ENVIRONMENT", []):
            name, _, value = assignment.partition("=")
            environment[name] = value
        environment["GTEST_FILTER"] = skipped
        yield test["name"], test["command"], properties.get("WORKING_DIRECTORY", build_dir), environment


def run(test):
    name, command, directory, environment = test
    started = time.monotonic()
    done = subprocess.run(VALGRIND + command, cwd=directory, env=environment,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return name, done.returncode, time.monotonic() - started, done.stdout


def main():
    arguments = sys.argv[1:]
    everything = "--all" in arguments
    arguments = [a for a in arguments if a != "--all"]
    build_dir = arguments[0]
    # The CPUs this process may run on, not all the machine's: a CI runner or taskset may give fewer.
    jobs = int(arguments[1]) if len(arguments) > 1 else len(os.sched_getaffinity(0)) or 1
    failed = []
    tests = list(tests_of(build_dir, SKIPPED_WITH_ALL if everything else SKIPPED_TESTS))
    interpreted = [t[0] for t in tests if not is_build_program(t[1], build_dir)]
    if interpreted:
        print("valgrind: not run, driven by an interpreter: " + " ".join(interpreted), flush=True)
    tests = [t for t in tests if is_build_program(t[1], build_dir)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for name, code, seconds, output in pool.map(run, tests):
            print(f"valgrind {name}: {'passed' if code == 0 else 'FAILED'} ({seconds:.1f} s)", flush=True)
            if code != 0:
                failed.append(name)
                print(output, flush=True)
    if failed:
        print("valgrind found errors in: " + " ".join(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
