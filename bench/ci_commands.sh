#!/usr/bin/env bash
# The CI commands against analyze on one corpus project, best of N runs each, in CPU seconds (user
# plus system: the machine's other work does not count):
#   analyze FOLDER, lint FOLDER, diff CATALOGUE FOLDER (what a merge request runs) and
#   diff FOLDER FOLDER, the second side a copy with one file changed.
#
#   bench/ci_commands.sh [BUILD] [PROJECT] [RUNS]    # defaults: build, ../shared/corpus/tsqlt, 5
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
project=$(realpath "${2:-${TESSARY_CORPUS:-../shared/corpus}/tsqlt}")
runs=${3:-5}
tessary=$build/tessary
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config

# The changed copy: one procedure of one file gains a parameter.
cp -r "$project" "$work/changed"
file=$(grep -rlis --include='*.sql' 'create procedure' "$work/changed" | sort | head -n 1)
sed -i '0,/[Cc][Rr][Ee][Aa][Tt][Ee] [Pp][Rr][Oo][Cc][Ee][Dd][Uu][Rr][Ee] [^ (]*/s//& @BenchAdded int = 0,/' "$file"
"$tessary" analyze --source "$project" --recurse -q > "$work/catalogue.json"

best() {  # the least CPU time in seconds of the command, run $runs times
  local best="" t TIMEFORMAT='%U + %S'
  for ((i = 0; i < runs; i++)); do
    t=$( { time "$@" > /dev/null 2>&1; } 2>&1 | bc)
    if [ -z "$best" ] || (($(echo "$t < $best" | bc))); then best=$t; fi
  done
  echo "$best"
}

analyze=$(best "$tessary" analyze --source "$project" --recurse -q)
lint=$(best "$tessary" lint --source "$project" --recurse -q)
diffCatalogue=$(best "$tessary" diff "$work/catalogue.json" "$work/changed" --recurse -q)
diffFolders=$(best "$tessary" diff "$project" "$work/changed" --recurse -q)
echo "changed file: ${file#"$work/changed/"}"
"$tessary" diff "$work/catalogue.json" "$work/changed" --recurse -q | tail -n 1
printf '%-16s %6s s CPU  %5s x analyze\n' "analyze" "$analyze" 1.00
for name in lint diffCatalogue diffFolders; do
  printf '%-16s %6s s CPU  %5.2f x analyze\n' "$name" "${!name}" "$(echo "${!name} / $analyze" | bc -l)"
done
