#!/usr/bin/env bash
# Completes command lines with the bash completion the build installs, against the built
# program's help, and compares with what a user should be offered.
#   bash_completion_test.sh BUILD_DIR COMPLETION_FILE
set -uo pipefail
build=$(realpath "$1")
completion=$(realpath "$2")
framework=/usr/share/bash-completion/bash_completion
[ -r "$framework" ] || {
  echo "FAIL: $framework not found: run scripts/setup" >&2
  exit 1
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/db/procs" "$tmp/docs"
touch "$tmp/Sales.Tessary" "$tmp/list.txt"
cd "$tmp"
export PATH=$build:$PATH
# shellcheck disable=SC1090
source "$framework"
source "$completion"

# The words offered for a command line; the last word is the one being completed.
complete_line() {
  local line=$1
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _tessary tessary "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

failures=0
while IFS='|' read -r line expected; do
  actual=$(complete_line "$line")
  if [ "$actual" = "$expected" ]; then
    echo "ok:   '$line' -> $actual"
  else
    echo "FAIL: '$line' -> '$actual', expected '$expected'"
    failures=$((failures + 1))
  fi
done <<'CASES'
tessary b|build
tessary an|analyze
tessary --v|--version
tessary build --sou|--source
tessary build --inc|--include-source
tessary analyze --ex|--ext --extended-properties --external-list
tessary build -q --sto|--stop-on-error
tessary build --source |db docs
tessary build --source db/|db/procs
tessary build --external-list l|list.txt
tessary build --types s|sp sql ssq
tessary build --types sql,t|sql,tsq sql,txt
tessary build --name |
tessary build S|Sales.Tessary
CASES
exit $((failures > 0))
