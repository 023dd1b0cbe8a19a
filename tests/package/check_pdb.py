#!/usr/bin/env python3
"""Checks the PDB file of a Windows binary as a debugger would take it: the binary's debug
directory names a PDB by GUID and age, the PDB's own GUID and age are those, and its type
stream defines each class asked for in full (not only a forward reference), as
`llvm-pdbutil dump -types` lists them.

Usage: check_pdb.py --pdbutil LLVM-PDBUTIL --readobj LLVM-READOBJ --binary FILE --pdb FILE
         --class NAME...
"""

import argparse
import re
import subprocess
import sys


def run(*command):
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True).stdout


def guid_bytes(text):
    """The 16 bytes of a GUID written {D1-D2-D3-D4a-D4b}, in the order it is stored."""
    parts = text.strip("{}").split("-")
    data1, data2, data3 = (int(p, 16) for p in parts[:3])
    rest = bytes.fromhex(parts[3] + parts[4])
    return data1.to_bytes(4, "little") + data2.to_bytes(2, "little") + \
        data3.to_bytes(2, "little") + rest


def main():
    parser = argparse.ArgumentParser()
    for option in ("pdbutil", "readobj", "binary", "pdb"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--class", dest="classes", action="append", default=[])
    args = parser.parse_args()
    failures = []

    directory = run(args.readobj, "--coff-debug-directory", args.binary)
    wanted_guid = re.search(r"PDBGUID: \(([0-9A-F ]+)\)", directory)
    wanted_age = re.search(r"PDBAge: (\d+)", directory)
    summary = run(args.pdbutil, "dump", "-summary", args.pdb)
    guid = re.search(r"GUID: (\{[0-9A-F-]+\})", summary)
    age = re.search(r"Age: (\d+)", summary)
    if not (wanted_guid and wanted_age):
        failures.append("%s names no PDB in its debug directory" % args.binary)
    elif not (guid and age):
        failures.append("%s has no GUID and age" % args.pdb)
    elif (bytes.fromhex(wanted_guid.group(1)) != guid_bytes(guid.group(1))
          or wanted_age.group(1) != age.group(1)):
        failures.append("%s is not the PDB that %s names" % (args.pdb, args.binary))

    # Each record: "0xINDEX | LF_CLASS [size = N] `NAME`", then its lines, among them
    # "options: ..., sizeof S"; a forward reference has sizeof 0.
    types = run(args.pdbutil, "dump", "-types", args.pdb)
    defined = set()
    for record in re.split(r"\n(?= +0x[0-9A-F]+ \| )", types):
        header = re.match(r" +0x[0-9A-F]+ \| LF_(?:CLASS|STRUCTURE) \[size = \d+\] `(.*)`\n",
                          record)
        size = re.search(r"sizeof (\d+)", record)
        if header and size and int(size.group(1)) > 0:
            defined.add(header.group(1))
    for name in args.classes:
        if name not in defined:
            failures.append("%s defines no class %s" % (args.pdb, name))

    for failure in failures:
        print("check_pdb: " + failure)
    if failures:
        return 1
    print("check_pdb: %s matches %s and defines %d classes asked for"
          % (args.pdb, args.binary, len(args.classes)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
