#!/bin/sh
# The installer on a fresh Windows: checks what it says (the script CPack made it from), then, in
# a wine prefix of its own made anew for each run, installs silently (/S), checks what was
# installed and its entry in the list of installed programs, starts the installed editor once on
# a small file group and asks it to close as the updater would, checks the settings it wrote into
# the registry (wine reg query), uninstalls silently and checks what is left.
#   installer-test.sh RUNNER SETUP CLOSE_WINDOW WORK
set -u
runner=$1 setup=$2 close_window=$3 work=$4

fail() {
  echo "FAIL: $*"
  exit 1
}
[ -f "$setup" ] || fail "no installer $setup (cmake --build --preset windows --target installer)"

# What the installer says, in the script CPack made it from: German alone, no licence page (CPack's
# is an English placeholder), no placeholder address.
script="$(dirname "$setup")/_CPack_Packages/win64/NSIS/project.nsi"
[ -f "$script" ] || fail "no installer script $script"
languages=$(grep -o 'MUI_LANGUAGE "[A-Za-z]*"' "$script" | sort -u | tr '\n' ' ')
[ "$languages" = 'MUI_LANGUAGE "German" ' ] || fail "the installer's languages: $languages"
if grep -q 'MUI_PAGE_LICENSE' "$script"; then fail "the installer shows a licence page"; fi
if grep -qi 'example\.org\|is already installed\|Uninstall\.lnk' "$script"; then
  fail "the installer shows: $(grep -i 'example\.org\|is already installed\|Uninstall\.lnk' "$script")"
fi

rm -rf "$work"
mkdir -p "$work"
VEXO_WINEPREFIX="$work/prefix"
export VEXO_WINEPREFIX
wine() { "$runner" "$@"; }
# Every process of the prefix has ended: the uninstaller, for one, runs on as a copy of itself.
wait_for_prefix() { WINEPREFIX="$VEXO_WINEPREFIX" wineserver -w; }

wine "$setup" /S || fail "the installer ended with $?"
wait_for_prefix
user_dir=$(find "$VEXO_WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
program_dir="$user_dir/AppData/Local/Programs/WEBServerVexo"
[ -d "$program_dir" ] || fail "nothing installed in $program_dir"

missing=
for file in WEBServerVexo.exe WebVexoUpdate.exe vexoweb.exe WEBServerVexo.html Uninstall.exe \
            Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Network.dll \
            libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll \
            platforms/qwindows.dll styles/qwindowsvistastyle.dll tls/qschannelbackend.dll; do
  [ -f "$program_dir/$file" ] || missing="$missing $file"
done
[ -z "$missing" ] || fail "not installed:$missing"
start_menu="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Web-Server Vexo"
[ -f "$start_menu/Web-Server Vexo.lnk" ] || fail "no Start-menu entry in $start_menu"
[ -f "$start_menu/Deinstallieren.lnk" ] || fail "no uninstaller \"Deinstallieren\" in the Start menu: $(ls "$start_menu")"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Web-Server Vexo'
wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "no entry $uninstall_key"
entry=$(wine reg query "$uninstall_key" 2>&1 | tr -d '\r')
printf '%s\n' "$entry"
# The list of installed programs shows the editor's icon and the size in KiB (Qt's DLLs alone
# take more than 10000).
printf '%s\n' "$entry" | grep -Eq 'DisplayIcon +REG_SZ +.*\\WEBServerVexo\.exe$' || fail "DisplayIcon is not the editor"
size=$(printf '%s\n' "$entry" | sed -n 's/.*EstimatedSize *REG_DWORD *0x\([0-9a-fA-F]*\).*/\1/p')
[ -n "$size" ] || fail "no EstimatedSize"
size_kib=$(printf '%d' "0x$size")
[ "$size_kib" -gt 10000 ] || fail "EstimatedSize $size_kib KiB is too small"
if printf '%s\n' "$entry" | grep -qi 'example\.org'; then fail "an example.org address in the entry"; fi

# A group of its own, so that the editor starts without asking for one.
group="$work/Haus"
mkdir -p "$group"
printf 'FILEVERS=140\r\nSTARTPAGE=\r\nFREEIPS=\r\nDIRDAT=\r\nBW=0\r\nVEXFile=\r\n' >"$group/Haus.VWS"
printf ' \r\n' >"$group/Haus_WEBUSERS.USR"
wine "$program_dir/WEBServerVexo.exe" "$group/Haus.VWS" >"$work/editor.out" 2>&1 &
editor=$!
wine "$close_window" "Web-Server Vexo" 60 || fail "the installed editor did not show and close"
wait $editor
status=$?
[ $status = 0 ] || fail "the installed editor ended with $status: $(cat "$work/editor.out")"

# Its closing wrote the settings into the registry of the current user.
settings=$(wine reg query 'HKCU\Software\Tavemark\WEBSERVERVEXO\INITALL' 2>&1 | tr -d '\r')
printf '%s\n' "$settings"
has() { printf '%s\n' "$settings" | grep -Eq "$1"; }
has 'LASTFILE +REG_SZ +Haus$' || fail "LASTFILE not written"
has 'DIRPGM +REG_SZ +C:\\users\\[^\\]+\\AppData\\Local\\Programs\\WEBServerVexo\\$' || fail "DIRPGM not written"
has 'VEXDATE +REG_BINARY +0000000000000000$' || fail "VEXDATE not written"

wine "$program_dir/Uninstall.exe" /S || fail "the uninstaller ended with $?"
wait_for_prefix
[ ! -e "$program_dir" ] || fail "left behind: $(cd "$program_dir" && find . -mindepth 1)"
[ ! -e "$start_menu" ] || fail "Start-menu entries left behind"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the entry $uninstall_key is left"
# The user's own settings stay, as they do when a program is removed to be installed anew.
wine reg query 'HKCU\Software\Tavemark\WEBSERVERVEXO\INITALL' >/dev/null 2>&1 || fail "the user's settings went with the program"
echo "installed, started, closed and uninstalled"
