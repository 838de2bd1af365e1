#!/bin/sh
# The Debian package as cpack makes it from this build: the programs without their debugging
# symbols, the help page under /usr/share with a link to it beside the editor, which looks for it
# there.
#   debian-package-test.sh CPACK CPACK_CONFIG WORK
set -u
cpack=$1 config=$2 work=$3

fail() {
  echo "FAIL: $*"
  exit 1
}
rm -rf "$work"
mkdir -p "$work"
"$cpack" -G DEB --config "$config" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(find "$work" -maxdepth 1 -name '*.deb' | head -n 1)
[ -n "$deb" ] || fail "no package in $work"
root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x $deb"

for program in usr/lib/webservervexo/WEBServerVexo usr/lib/webservervexo/WebVexoUpdate usr/bin/vexoweb; do
  [ -f "$root/$program" ] || fail "$program is not in the package"
  if readelf -S "$root/$program" | grep -q '\.debug_info'; then
    fail "$program keeps its debugging symbols"
  fi
done

help=usr/share/webservervexo/WEBServerVexo.html
[ -f "$root/$help" ] && [ ! -L "$root/$help" ] || fail "no help page $help"
link="$root/usr/lib/webservervexo/WEBServerVexo.html"
[ -L "$link" ] || fail "no link to the help page beside the editor"
[ "$(readlink "$link")" = "../../share/webservervexo/WEBServerVexo.html" ] || fail "the link leads to $(readlink "$link")"
cmp -s "$(dirname "$link")/$(readlink "$link")" "$root/$help" || fail "the link does not reach the page"
echo "$(basename "$deb"): programs stripped, help page in /usr/share"
