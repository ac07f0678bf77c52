#!/usr/bin/env bash
# Makes the Debian package of the build with cpack and checks it with dpkg-deb: its fields, the
# files it installs (all below /usr, nothing of the build or the tests), and its dependencies.
#   debian_package_test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1) || {
  cat "$tmp/cpack.log" >&2
  fail "cpack -G DEB failed"
}
debs=("$tmp"/tessary_*.deb)
[ -f "${debs[0]}" ] || fail "no tessary_*.deb in $(ls "$tmp")"
deb=${debs[0]}
echo "package: $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tessary ] || fail "Package: $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
version=$("$build/tessary" --version | sed 's/^tessary //')
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), the program says $version"

depends=$(field Depends)
echo "Depends: $depends"
required=(fp-utils libc6 'libstdc\+\+6' libpcre2-8-0)
[ -x "$build/tessary-gui" ] && required+=(libqt6widgets6 libqt6gui6 libqt6core6)
for package in "${required[@]}"; do
  grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package"
done

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort >"$tmp/files"
expected=(/usr/bin/tessary /usr/share/tessary/template_sp.nhtml /usr/share/tessary/ColorTable.txt
  /usr/share/tessary/stylesheet.css /usr/share/tessary/doc.js /usr/share/tessary/site.js /usr/share/man/man1/tessary.1
  /usr/share/bash-completion/completions/tessary)
if [ -x "$build/tessary-gui" ]; then
  expected+=(/usr/bin/tessary-gui /usr/share/tessary/Manual/Tessary.chm /usr/share/applications/tessary.desktop
    /usr/share/icons/hicolor/scalable/apps/tessary.svg /usr/share/mime/packages/tessary.xml)
  for size in 48 128 256; do  # bitmaps of the icon when the build could draw them
    if [ -f "$build/icons/${size}x$size/tessary.png" ]; then
      expected+=(/usr/share/icons/hicolor/${size}x$size/apps/tessary.png)
    fi
  done
fi
for f in "${expected[@]}"; do
  grep -qx "$f" "$tmp/files" || fail "the package lacks $f"
done
outside=$(grep -v '^/usr\(/\|$\)' "$tmp/files" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
strays=$(grep -E '/(tests_|bench_)|\.(a|h|log)$|History\.ini' "$tmp/files" || true)
[ -z "$strays" ] || fail "build or test files in the package: $strays"
echo "files: $(wc -l <"$tmp/files") entries, all below /usr"
