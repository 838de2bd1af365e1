#!/bin/sh
# The Debian package as cpack makes it from this build, checked as Debian checks packages:
# lintian finds no error and no warning but the tags docs/debian-package.md accepts with a reason;
# the desktop entry and the AppStream description are valid; the copyright file, the changelog and
# the manual pages are there, and the pages of vexoweb list every command the program has. Also:
# the programs without their debugging symbols, the help page under /usr/share with a link to it
# beside the editor, which looks for it there.
#   debian-package-test.sh CPACK CPACK_CONFIG WORK DOCS
set -u
cpack=$1 config=$2 work=$3 docs=$4

fail() {
  echo "FAIL: $*"
  exit 1
}
# Debian's tools for these checks are part of the set-up (the Makefile's PACKAGES).
for tool in lintian desktop-file-validate appstreamcli man dpkg; do
  command -v "$tool" >/dev/null || fail "$tool is missing: install the Makefile's PACKAGES"
done
rm -rf "$work"
mkdir -p "$work"
"$cpack" -G DEB --config "$config" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(find "$work" -maxdepth 1 -name '*.deb' | head -n 1)
[ -n "$deb" ] || fail "no package in $work"
# A fresh folder, as the package unpacks on a system.
root="$work/root"
dpkg -x "$deb" "$root" || fail "dpkg -x $deb"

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

# No address kept for examples stands in the control file as if it were the maker's.
dpkg-deb -f "$deb" >"$work/control"
if grep -inE '(example\.(org|com|net)|\.(example|invalid|test|localhost)\b|@localhost\b)' "$work/control"; then
  fail "the control file names a placeholder address"
fi

# lintian: every error and warning fails, except the tags the documentation accepts, each with
# its reason, in the table below its heading "Accepted lintian tags".
accepted=$(sed -n '/^## Accepted lintian tags/,/^## /p' "$docs" | sed -n 's/^| `\([a-z0-9+.-]*\)` |.*/\1/p' | paste -sd, -)
lintian --no-cfg --fail-on error,warning --display-level ">=warning" ${accepted:+--suppress-tags "$accepted"} \
  "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian (accepted: ${accepted:-none})"; }

desktop="$root/usr/share/applications/WEBServerVexo.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
out=$(desktop-file-validate "$desktop" 2>&1)
[ -z "$out" ] || fail "desktop-file-validate: $out"
metainfo=$(find "$root/usr/share/metainfo" -name '*.metainfo.xml' 2>/dev/null)
[ -n "$metainfo" ] || fail "no AppStream description in /usr/share/metainfo"
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log"; fail "appstreamcli validate"; }
grep -q '<launchable type="desktop-id">WEBServerVexo.desktop</launchable>' "$metainfo" || fail "the AppStream description launches no WEBServerVexo.desktop"
mime=$(sed -n 's/^MimeType=\([^;]*\);*$/\1/p' "$desktop")
grep -q "<mediatype>$mime</mediatype>" "$metainfo" || fail "the AppStream description does not name $mime"

doc="$root/usr/share/doc/webservervexo"
head -n 1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
  || fail "the copyright file is not in Debian's machine-readable form"
gzip -t "$doc/changelog.gz" || fail "changelog.gz"

# The manual pages open with man, without a warning, in both languages; vexoweb's list every
# command of the packaged program's own help.
# A command is one word or two ("history list"), then at least two blanks before its summary.
commands=$("$root/usr/bin/vexoweb" --help | sed -n '/^Befehle:/,/^$/p' | sed -n 's/^  \([a-z-]\{1,\}\( [a-z-]\{1,\}\)\{0,1\}\)  .*/\1/p')
[ -n "$commands" ] || fail "vexoweb --help lists no commands"
for page in usr/share/man/man1/vexoweb.1.gz usr/share/man/de/man1/vexoweb.1.gz \
            usr/share/man/man1/WEBServerVexo.1.gz usr/share/man/de/man1/WEBServerVexo.1.gz; do
  [ -f "$root/$page" ] || fail "no manual page $page"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -E UTF-8 -l "$root/$page" 2>"$work/man.err") || fail "man -l $page"
  [ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "man reports on $page"; }
  program=$(basename "$page" .1.gz)
  echo "$text" | grep -q "^ *$program - " || fail "$page has no NAME line for $program"
  if [ "$program" = vexoweb ]; then
    echo "$commands" | while IFS= read -r command; do
      echo "$text" | grep -q "^ *$command\$" || fail "$page does not list the command $command"
    done || exit 1
  fi
done
echo "$(basename "$deb"): lintian clean (accepted: ${accepted:-none}), desktop entry and AppStream valid, manual pages list $(echo $commands | wc -w) commands"
