#!/usr/bin/env bash
# The tool's standard streams failing under it, and its table streaming as input comes.
# Usage: stream_errors.sh TOOL
# A failed read or write is one line on standard error and exit status 1, whatever the command.
set -uo pipefail
tool=${1:?usage: stream_errors.sh TOOL}
failures=0

# check NAME STATUS STDERR SHELL-COMMAND: runs the command ("$tool" is the program; its standard
# output goes nowhere unless the command sends it somewhere) and compares its exit status and
# its whole standard error.
check() {
  local name=$1 status=$2 expected=$3 command=$4 err code
  err=$(tool=$tool bash -c "$command" 2>&1 >/dev/null)
  code=$?
  if [ "$code" != "$status" ] || [ "$err" != "$expected" ]; then
    echo "FAILED $name: $command"
    echo "  status $code (expected $status), standard error: ${err@Q} (expected ${expected@Q})"
    failures=$((failures + 1))
  fi
}

full='varok: cannot write standard output: No space left on device'
closed_out='varok: cannot write standard output: Bad file descriptor'
check 'table to a full disk'   1 "$full" '"$tool" read yes 0.3 >/dev/full'
check 'tsv to a full disk'     1 "$full" '"$tool" read --tsv yes >/dev/full'
check 'stdin to a full disk'   1 "$full" 'seq 100000 | "$tool" read --tsv - >/dev/full'
check 'help to a full disk'    1 "$full" '"$tool" --help >/dev/full'
check 'version to a full disk' 1 "$full" '"$tool" read --version >/dev/full'
check 'demo to a full disk'    1 "$full" '"$tool" >/dev/full'
check 'closed output'          1 "$closed_out" '"$tool" read yes >&-'
check 'directory as input'     1 'varok: cannot read standard input: Is a directory' \
  '"$tool" read - < /'
check 'closed input'           1 'varok: cannot read standard input: Bad file descriptor' \
  '"$tool" read yes - <&-'
check 'closed input not read'  0 '' '"$tool" read yes <&-'

# Streaming: the row of the first line arrives while the input is still open, in both forms.
for form in '' --tsv; do
  coproc reader { "$tool" read $form - 2>&1; }
  echo yes >&"${reader[1]}"
  header='' row=''
  IFS= read -r -t 20 header <&"${reader[0]}"
  IFS= read -r -t 20 row <&"${reader[0]}"
  exec {reader[1]}>&-
  wait "$reader_PID"
  if [[ $row != *yes*true* ]]; then
    echo "FAILED streaming ${form:-table}: no row before the end of input (read: ${header@Q} ${row@Q})"
    failures=$((failures + 1))
  fi
done

[ $failures -eq 0 ] && echo "stream checks passed"
exit $((failures > 0))
