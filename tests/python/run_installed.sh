#!/usr/bin/env bash
# Installs the build into a scratch prefix and runs the Python package's tests against what is
# installed there: the package from lib/python3/dist-packages, the library it finds by itself.
# Usage: run_installed.sh BUILD PYTEST TESTS
set -euo pipefail
build=$1 pytest=$2 tests=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" --component python >/dev/null
cmake --install "$build" --prefix "$prefix" --component runtime >/dev/null
[ -f "$prefix/lib/python3/dist-packages/varok/_location.py" ] || { echo "no _location.py installed" >&2; exit 1; }
cd "$prefix"
env -u VAROK_LIBRARY -u LD_LIBRARY_PATH PYTHONPATH="$prefix/lib/python3/dist-packages" \
  PYTHONDONTWRITEBYTECODE=1 "$pytest" -q -p no:cacheprovider --rootdir "$prefix" "$tests"
