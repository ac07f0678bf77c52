#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses the installed program as a user would: from
# another working directory, on a copy of the example project, with its own home folders. Checks
# the layout, the compiled help, that nothing was written into the prefix, that the log went to
# the state folder, and that the support files are found wherever the prefix is moved, and through
# $TESSARY_HOME for a program on its own.
#   installed_program_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(bin/tessary share/tessary/template_sp.nhtml share/tessary/ColorTable.txt share/tessary/stylesheet.css
  share/tessary/doc.js share/tessary/site.js share/man/man1/tessary.1 share/bash-completion/completions/tessary)
if [ -x "$build/tessary-gui" ]; then
  expected+=(bin/tessary-gui share/tessary/Manual/Tessary.chm share/applications/tessary.desktop
    share/icons/hicolor/scalable/apps/tessary.svg share/mime/packages/tessary.xml)
  for size in 48 128 256; do  # bitmaps of the icon when the build could draw them
    if [ -f "$build/icons/${size}x$size/tessary.png" ]; then
      expected+=(share/icons/hicolor/${size}x$size/apps/tessary.png)
    fi
  done
fi
for f in "${expected[@]}"; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
  echo "installed: $f"
done
grep -q '^\\fB\\-\\-source\\fR \\fIDIR\\fR$' "$prefix/share/man/man1/tessary.1" ||
  fail "the manual page lacks build's --source DIR"

snapshot() { (cd "$prefix" && find . -printf '%p %s %T@ %m\n' | sort); }
snapshot >"$tmp/prefix-before"

# The user: a home of their own, a project of their own, working in a folder of their own.
export HOME=$tmp/home XDG_STATE_HOME=$tmp/state XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
unset TESSARY_HOME
mkdir -p "$HOME" "$tmp/work"
cp -r "$source/examples" "$tmp/project"
cd "$tmp/work"
"$prefix/bin/tessary" build ../project/Example.Tessary --output ../out --name Orders --quiet ||
  fail "the installed tessary build failed"

[ -s "$tmp/out/Orders.chm" ] || fail "no Orders.chm"
chmls -n list "$tmp/out/Orders.chm" >"$tmp/chm-list"
for page in /1_0.html /default.html /stylesheet.css; do
  grep -qx "$page" "$tmp/chm-list" || fail "Orders.chm lacks $page"
done
echo "compiled: Orders.chm with $(grep -c '\.html$' "$tmp/chm-list") pages"

snapshot >"$tmp/prefix-after"
diff -u "$tmp/prefix-before" "$tmp/prefix-after" || fail "the run wrote into the prefix"
[ -z "$(ls -A "$tmp/work")" ] || fail "the run wrote into the working folder: $(ls -A "$tmp/work")"
grep -q "Processing completed." "$XDG_STATE_HOME/tessary/tessary.log" || fail "no run log in $XDG_STATE_HOME/tessary"
echo "log: $XDG_STATE_HOME/tessary/tessary.log"

# Relocatable: the prefix moved elsewhere still finds its support files.
mv "$prefix" "$tmp/moved"
"$tmp/moved/bin/tessary" check | grep -E "^Support files +ok +$tmp/moved/share/tessary$" ||
  fail "a moved prefix does not find share/tessary"

# A program on its own finds them through TESSARY_HOME, and says where it looked without it.
mkdir "$tmp/alone"
cp "$tmp/moved/bin/tessary" "$tmp/alone/"
TESSARY_HOME=$tmp/moved/share/tessary "$tmp/alone/tessary" check |
  grep -E "^Support files +ok +$tmp/moved/share/tessary$" || fail "TESSARY_HOME is not used"
if "$tmp/alone/tessary" check >"$tmp/alone-check"; then fail "check passes without support files"; fi
grep -E "^Support files +MISSING +missing in $tmp/share/tessary" "$tmp/alone-check" ||
  fail "check does not say where the support files were looked for"
