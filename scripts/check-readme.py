#!/usr/bin/env python3
"""Checks that every code block of README.md works as written, against a linux-x64 build.

Usage: python3 scripts/check-readme.py [--readme FILE] [BUILD]
       python3 scripts/check-readme.py [--readme FILE] --answers [--without-include HEADER]...
  BUILD defaults to build/linux-x64, built; FILE to the repository's README.md. Another FILE is
  checked the same way (its sh blocks too run from the repository's root); the check's own tests
  give it small ones.

  --answers checks nothing: it prints the results that the tour states, one "CODE => VALUE" line
  each in the tour's order, leaving out the snippets that include HEADER. A VALUE is written as
  a program in another language can print it: without the "varok::" of a name, and null for
  nullptr. (The C tour of examples/c prints its own answers so, and a test compares the two.)

The fence's first word is the language; words after it (which renderers do not show) say what
the check does with the block:

  ```sh                  run by bash -e from the repository's root
  ```sh dir=project      run in the project directory, where the file= blocks are
  ```sh skip             not run: the test run itself, or runs of an hour
  ```LANG file=NAME      the text of the file NAME in the project directory
  ```text                with lines that begin with "$ ": a transcript. Each command is run by
                         bash (in the project directory with dir=project) and its standard output
                         must be exactly the lines that follow it
  ```cpp                 a snippet of the tour: all of them, in order, make one program, their
                         #include lines above a main() that holds the rest. A statement with a
                         result stated after "// => " is checked: `EXPR;  // => VALUE ...`, with
                         VALUE a literal (compared with ==; texts with strcmp), or the word
                         "negative" or "positive"
  anything else          shown, not checked (the check says which)

The sh blocks run in the order of the file, then the transcripts, then the tour, with DIR set to
an empty directory (the install prefix of the README), $DIR/bin first on PATH and no
LD_LIBRARY_PATH: an installed program has to find its library by itself. The tour is built with
the README's pkg-config line, with varok-text for the snippets of the text readers.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
README = os.path.join(ROOT, "README.md")


class Block:
    def __init__(self, name, line, language, attributes, text):
        self.name = name  # of the file, as messages show it
        self.line = line  # of the first line inside the fence
        self.language = language
        self.attributes = attributes
        self.text = text

    def where(self):
        return f"{self.name}:{self.line}"


def blocks(path, name):
    found, current = [], None
    with open(path, encoding="utf-8") as readme:
        for number, line in enumerate(readme, 1):
            if current is None:
                fence = re.match(r"^```(\S*)\s*(.*)$", line.rstrip("\n"))
                if fence:
                    words = fence.group(2).split()
                    attributes = dict(w.split("=", 1) if "=" in w else (w, True) for w in words)
                    current = Block(name, number + 1, fence.group(1), attributes, [])
            elif line.startswith("```"):
                found.append(current)
                current = None
            else:
                current.text.append(line)
    if current is not None:
        sys.exit(f"check-readme: {current.where()}: a code block is never closed")
    return found


def run(command, cwd, env):
    return subprocess.run(["bash", "-e", "-o", "pipefail", "-c", command], cwd=cwd, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def transcript(block):
    """The (command, expected output) pairs of a text block, or None for plain text."""
    pairs = []
    for line in block.text:
        if line.startswith("$ "):
            pairs.append((line[2:].rstrip("\n"), []))
        elif pairs:
            pairs[-1][1].append(line)
        else:
            return None
    return [(command, "".join(lines)) for command, lines in pairs] or None


CHECK = re.compile(r"^(?P<code>.*?);\s*// => (?P<rest>.*)$")


def expected_value(rest, where):
    if rest.startswith('"'):
        end = rest.index('"', 1)
        return rest[: end + 1]
    value = rest.split()[0].rstrip(":;,")
    if not value:
        sys.exit(f"check-readme: {where}: no value after '// =>'")
    return value


def tour_answers(snippets, without):
    """The results the tour states, as (code, value) pairs, leaving out snippets that include any
    header of `without`."""
    answers = []
    for block in snippets:
        included = [line.split('"')[1] for line in block.text if line.startswith('#include "')]
        if any(header in included for header in without):
            continue
        for offset, line in enumerate(block.text):
            match = CHECK.match(line.rstrip("\n"))
            if not match:
                continue
            value = expected_value(match.group("rest"), f"{block.where()}+{offset}")
            value = "null" if value == "nullptr" else value.replace("varok::", "")
            answers.append((match.group("code").strip(), value))
    return answers


def tour_program(snippets):
    """The tour as one C++ program, and the number of results it checks."""
    includes, body, checks = [], [], 0
    name = snippets[0].name
    for block in snippets:
        body.append(f'#line {block.line} "{name}"\n')
        for offset, line in enumerate(block.text):
            where = f"{name}:{block.line + offset}"
            if line.startswith("#include"):
                if line.split("//")[0].strip() not in [i.split("//")[0].strip() for i in includes]:
                    includes.append(line)
                body.append("\n")  # keeps the #line numbering
                continue
            match = CHECK.match(line.rstrip("\n"))
            if "// =>" in line and not match:
                sys.exit(f"check-readme: {where}: a result after '// =>' needs `EXPR;  // => VALUE`")
            if match:
                checks += 1
                value = expected_value(match.group("rest"), where)
                code = match.group("code").strip()
                if value in ("negative", "positive"):
                    test = f"({code}) {'<' if value == 'negative' else '>'} 0"
                    body.append(f'README_SIGN({code}, {test}, "{value}", {block.line + offset});\n')
                else:
                    body.append(f"README_EXPECT({code}, {value}, {block.line + offset});\n")
            else:
                body.append(line)
    program = (
        f"// The tour of {name} as one program, made by scripts/check-readme.py.\n"
        "#include <cstring>\n#include <iomanip>\n#include <iostream>\n#include <sstream>\n#include <type_traits>\n"
        + "".join(includes)
        + f'\nnamespace {{\nconst char* const kReadme = "{name}";\n'
        + """int failures = 0;
template <typename A, typename B>
bool Same(const A& actual, const B& expected) {
  // A literal compares as the type of the result it states ("3" for an unsigned count).
  if constexpr (std::is_arithmetic_v<A> && std::is_arithmetic_v<B>)
    return actual == static_cast<A>(expected);
  else
    return actual == expected;
}
bool Same(const char* actual, const char* expected) {
  return actual && std::strcmp(actual, expected) == 0;
}
template <typename A>
std::string Shown(const A& value) {
  std::ostringstream text;
  text << std::setprecision(17) << std::boolalpha << value;
  return text.str();
}
void Report(bool ok, int line, const char* code, const std::string& actual, const char* expected) {
  if (ok) return;
  ++failures;
  std::cerr << kReadme << ":" << line << ": " << code << " gives " << actual << ", the README says "
            << expected << "\\n";
}
}  // namespace
#define README_EXPECT(code, expected, line) \\
  do { auto&& actual_ = (code); Report(Same(actual_, expected), line, #code, Shown(actual_), #expected); } while (0)
#define README_SIGN(code, test, word, line) \\
  do { auto&& actual_ = (code); Report(test, line, #code, Shown(actual_), word); } while (0)

int main() {
"""
        + "".join(body)
        + "\n  return failures == 0 ? 0 : 1;\n}\n"
    )
    return program, checks


def main():
    parser = argparse.ArgumentParser(description="Checks the code blocks of a README.")
    parser.add_argument("--readme", default=README, help="the file to check (default: README.md)")
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build/linux-x64"))
    parser.add_argument("--answers", action="store_true",
                        help="print the results the tour states instead of checking")
    parser.add_argument("--without-include", action="append", default=[], metavar="HEADER",
                        help="with --answers: leave out the snippets that include HEADER")
    arguments = parser.parse_args()
    build = os.path.abspath(arguments.build)
    readme = os.path.abspath(arguments.readme)
    readme_name = os.path.relpath(readme, ROOT) if readme.startswith(ROOT + os.sep) else readme
    if not os.path.isfile(readme):
        sys.exit(f"check-readme: {readme}: no such file")
    if arguments.answers:
        snippets = [b for b in blocks(readme, readme_name) if b.language == "cpp" and "file" not in b.attributes]
        for code, value in tour_answers(snippets, arguments.without_include):
            print(f"{code} => {value}")
        return 0
    if not os.path.isfile(os.path.join(build, "bin", "varok")):
        sys.exit(f"check-readme: {build} holds no built varok tool: build linux-x64 first")
    work = tempfile.mkdtemp(prefix="varok-readme-")
    prefix, project = os.path.join(work, "prefix"), os.path.join(work, "project")
    os.makedirs(prefix)
    os.makedirs(project)
    env = dict(os.environ, DIR=prefix, PATH=os.path.join(prefix, "bin") + os.pathsep + os.environ["PATH"])
    for name in ("LD_LIBRARY_PATH", "PKG_CONFIG_PATH", "CMAKE_PREFIX_PATH", "COLUMNS"):
        env.pop(name, None)

    all_blocks = blocks(readme, readme_name)
    failed, checked, skipped, shown = [], [], [], []

    def directory(block):
        return project if block.attributes.get("dir") == "project" else ROOT

    for block in all_blocks:
        if "file" in block.attributes:
            with open(os.path.join(project, block.attributes["file"]), "w", encoding="utf-8") as f:
                f.write("".join(block.text))
            checked.append(f"{block.where()} file {block.attributes['file']}")

    for block in all_blocks:
        if block.language != "sh" or "file" in block.attributes:
            continue
        if "skip" in block.attributes:
            skipped.append(block.where())
            continue
        result = run("".join(block.text), directory(block), env)
        checked.append(f"{block.where()} sh")
        if result.returncode != 0:
            failed.append(f"{block.where()}: the commands failed (status {result.returncode}):\n{result.stdout}")

    for block in all_blocks:
        if block.language != "text":
            continue
        pairs = transcript(block)
        if pairs is None:
            shown.append(block.where())
            continue
        for command, expected in pairs:
            result = subprocess.run(["bash", "-c", command], cwd=directory(block), env=env,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            checked.append(f"{block.where()} $ {command}")
            if result.stdout != expected or result.returncode != 0:
                failed.append(f"{block.where()}: $ {command}\n--- the README shows:\n{expected}"
                              f"--- it gives (status {result.returncode}):\n{result.stdout}{result.stderr}")

    snippets = [b for b in all_blocks if b.language == "cpp" and "file" not in b.attributes]
    if snippets:
        program, checks = tour_program(snippets)
        source = os.path.join(work, "tour.cpp")
        with open(source, "w", encoding="utf-8") as f:
            f.write(program)
        build_tour = (f'export PKG_CONFIG_PATH="$DIR/lib/pkgconfig"\n'
                      f'c++ -std=c++17 -Wall tour.cpp $(pkg-config --cflags --libs varok varok-text) '
                      f'-Wl,-rpath,"$DIR/lib" -o tour\n./tour\n')
        result = run(build_tour, work, env)
        checked.append(f"the tour: {len(snippets)} snippets, {checks} results")
        if result.returncode != 0:
            failed.append(f"the tour ({readme_name}:{snippets[0].line} on, {work}/tour.cpp):\n{result.stdout}")

    for line in checked:
        print(f"readme: checked {line}")
    for where in skipped:
        print(f"readme: not run (marked skip): {where}")
    for block in all_blocks:
        if block.language not in ("sh", "text", "cpp") and "file" not in block.attributes:
            shown.append(block.where())
    for where in sorted(set(shown)):
        print(f"readme: shown, nothing to run: {where}")
    for failure in failed:
        print(f"readme: FAILED {failure}", file=sys.stderr)
    if failed:
        print(f"readme: {len(failed)} failures; the work tree is kept in {work}", file=sys.stderr)
        return 1
    shutil.rmtree(work)
    print(f"readme: all {len(checked)} checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
