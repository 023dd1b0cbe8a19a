#!/usr/bin/env python3
"""Holds varok.natvis to the public headers: every type it names, every member and expression
it reads, and every kind code it tells apart.

Each expression of the file (a DisplayString's {...} parts, a StringView, an Item's or an
ExpandedItem's text, a Condition) is turned into C++ as Visual Studio evaluates it, in the scope
of an object of the Type: a name that no '.', '->' or '::' qualifies, and that is no keyword,
is a member of that object. A format specifier after the last comma (",x", ",[length_]s8") is
left out, and the length in brackets checked as an expression too. The C++ is compiled against
the headers with access control off (the debugger reads private members), each check under a
#line of its place in the natvis, so that a compiler error names that line. A DisplayString that
begins with a kind's name under the condition `(type & 0xFFFF) == CODE` must have that kind's
code in varok/vardata.h. Template wildcards (GutsPtr<*>) are checked with IVarDataGuts.

Usage: check_natvis.py --natvis FILE --include DIR --cxx COMPILER [--flag=FLAG...]
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

NAMESPACE = "{http://schemas.microsoft.com/vstudio/debugger/natvis/2010}"
HEADERS = ["varok/astring.h", "varok/exports.h", "varok/guts_ptr.h", "varok/named_value.h",
           "varok/vardata.h"]
KEYWORDS = {"bool", "char", "const", "double", "false", "float", "int", "long", "nullptr",
            "short", "signed", "sizeof", "this", "true", "unsigned", "void"}
TOKEN = re.compile(r"0[xX][0-9a-fA-F]+|\d+(\.\d*)?|[A-Za-z_]\w*|::|->|.", re.S)
KIND_CONDITION = re.compile(r"^\(type & 0xFFFF\) == (0x[0-9A-Fa-f]+)$")


def split_format(expression):
    """(expression, bracketed length or None) with a trailing format specifier taken off."""
    depth = 0
    for i in range(len(expression) - 1, -1, -1):
        c = expression[i]
        if c in ")]":
            depth += 1
        elif c in "([":
            depth -= 1
        elif c == "," and depth == 0:
            specifier = expression[i + 1:].strip()
            match = re.fullmatch(r"(?:\[(.*)\])?\s*[A-Za-z0-9]*", specifier)
            if match:
                return expression[:i].strip(), match.group(1)
    return expression.strip(), None


def to_cpp(expression):
    """The expression with every unqualified name that is no keyword read through `self`."""
    tokens = [m.group(0) for m in TOKEN.finditer(expression)]
    out = []
    for i, token in enumerate(tokens):
        before = next((t for t in reversed(tokens[:i]) if not t.isspace()), "")
        after = next((t for t in tokens[i + 1:] if not t.isspace()), "")
        if (re.fullmatch(r"[A-Za-z_]\w*", token) and token not in KEYWORDS
                and before not in (".", "->", "::") and after != "::"):
            out.append("self->" + token)
        else:
            out.append(token)
    return "".join(out)


def display_parts(text):
    """The {...} expressions of a DisplayString."""
    return re.findall(r"\{([^{}]*)\}", text or "")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--natvis", required=True)
    parser.add_argument("--include", required=True)
    parser.add_argument("--cxx", required=True)
    parser.add_argument("--flag", action="append", default=[])
    args = parser.parse_args()

    # ElementTree gives no line numbers: each element's line is found by its text in the file.
    with open(args.natvis, encoding="utf-8") as source:
        lines = source.read().splitlines()
    tree = ElementTree.parse(args.natvis)

    code = ["#include \"%s\"" % header for header in HEADERS]
    checks = 0
    search_from = 0
    natvis = os.path.abspath(args.natvis)

    def line_of(element):
        nonlocal search_from
        tag = element.tag.replace(NAMESPACE, "")
        for number in range(search_from, len(lines)):
            if "<" + tag in lines[number]:
                search_from = number + 1
                return number + 1
        return 0

    for kind_type in tree.getroot().iter(NAMESPACE + "Type"):
        name = kind_type.get("Name").replace("<*>", "<varok::IVarDataGuts>")
        type_line = line_of(kind_type)
        code.append('#line %d "%s"' % (type_line, natvis))
        code.append("[[maybe_unused]] static void Check%d(const %s* self) { (void)self; }"
                    % (checks, name))
        checks += 1
        for element in kind_type.iter():
            if element is kind_type:
                continue
            tag = element.tag.replace(NAMESPACE, "")
            number = line_of(element)
            expressions = []
            if element.get("Condition"):
                expressions.append(element.get("Condition"))
            if tag == "DisplayString":
                expressions += display_parts(element.text)
            elif tag in ("StringView", "Item", "ExpandedItem"):
                expressions.append(element.text or "")
            for expression in expressions:
                body, length = split_format(expression)
                for part in [body] + ([length] if length else []):
                    code.append('#line %d "%s"' % (number, natvis))
                    code.append("[[maybe_unused]] static void Check%d(const %s* self) "
                                "{ (void)(%s); }" % (checks, name, to_cpp(part)))
                    checks += 1
            # A kind's name shown under its code's condition: the headers' code of that name.
            shown = re.match(r"(Kind[A-Za-z]+)\b", element.text or "")
            condition = KIND_CONDITION.match(element.get("Condition") or "")
            if tag == "DisplayString" and shown and condition:
                code.append('#line %d "%s"' % (number, natvis))
                code.append('static_assert(%s == varok::%s, "%s is not the code of %s");'
                            % (condition.group(1), shown.group(1), condition.group(1),
                               shown.group(1)))
                checks += 1

    with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False) as generated:
        generated.write("\n".join(code) + "\n")
    command = [args.cxx] + args.flag + ["-std=c++17", "-fsyntax-only", "-fno-access-control",
                          "-I", args.include, generated.name]
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    os.unlink(generated.name)
    if result.returncode != 0:
        print(result.stdout)
        print("varok.natvis names what the headers do not have (%d checks)" % checks)
        return 1
    print("varok.natvis: %d checks against the headers, all met" % checks)
    return 0


if __name__ == "__main__":
    sys.exit(main())
