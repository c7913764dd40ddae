#!/usr/bin/env bash
# Checks the Debian package as a user gets it: lintian, its control fields, the
# files it installs, and the app run from the unpacked package, where it must
# find its art and demo script under the package's prefix and draw the main
# menu.
#   platform/linux/check_package.sh build-package/package/pelmora_VERSION_ARCH.deb
set -euo pipefail

if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "usage: platform/linux/check_package.sh PACKAGE.deb" >&2
  exit 2
fi
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
checkout=$(cd "$here/../.." && pwd)
id=com.dravenholt.Pelmora
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "check_package: $*" >&2; failures=$((failures + 1)); }

echo "== lintian"
# No error and no warning; a warning worth keeping goes in an override with its reason.
lintian --info --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"

echo "== control fields"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The libraries come from dpkg-shlibdeps, the faces from the package's own list.
for wanted in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 \
              libnotify4 libatk1.0-0 libatk-bridge2.0-0 libstdc++6 fonts-dejavu-core fonts-dejavu-extra; do
  sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends" | grep -qxF "$wanted" || fail "Depends lacks $wanted"
done

echo "== installed files"
root=$work/root
dpkg -x "$deb" "$root"
for file in usr/bin/pelmora usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/man/man1/pelmora.1.gz \
            usr/share/doc/pelmora/copyright usr/share/doc/pelmora/changelog.gz \
            usr/share/pelmora/demo_first_day.script usr/share/pelmora/images/img_icon_0.svg; do
  [ -f "$root/$file" ] || fail "the package lacks /$file"
done
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the AppStream metadata is not valid"
python3 "$here/tests/check_icons.py" hicolor "$root/usr/share/icons/hicolor" $id 48 64 128 256 512 ||
  fail "the hicolor icons are wrong"
# The packaged binary must not know this checkout, or it could read the art from here.
if grep -qF "$checkout" "$root/usr/bin/pelmora"; then fail "the binary names the checkout $checkout"; fi

echo "== the unpacked app, headless"
printf 'frames 20\nscreenshot menu.png\n' >"$work/menu.script"
run_menu() { # root, output folder
  mkdir -p "$2"
  (cd "$2" && env -u PELMORA_ASSETS -u PELMORA_SHOTS -u DISPLAY -u WAYLAND_DISPLAY \
     "$1/usr/bin/pelmora" --headless --data-dir "$2/data" --script "$work/menu.script" >/dev/null)
}
run_menu "$root" "$work/installed" || fail "the unpacked app did not run"
python3 "$here/tests/check_menu_shot.py" "$work/installed/menu.png" ||
  fail "the unpacked app's main menu is not as drawn"
# Kept beside the package for a look.
cp "$work/installed/menu.png" "$(dirname "$deb")/unpacked_main_menu.png" 2>/dev/null || true
# The same package without its art draws placeholders: the art above was the package's.
cp -a "$root" "$work/no-art"
rm -r "$work/no-art/usr/share/pelmora/images"
run_menu "$work/no-art" "$work/without" || fail "the unpacked app without its art did not run"
if python3 "$here/tests/check_menu_shot.py" "$work/without/menu.png" >/dev/null 2>&1; then
  fail "the main menu has its art even with the package's art removed"
fi

echo "== the unpacked app without a display plays the demo"
mkdir -p "$work/tmp"
(cd "$work" && env -u PELMORA_ASSETS -u PELMORA_SHOTS -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$work/tmp" \
   SDL_AUDIODRIVER=dummy "$root/usr/bin/pelmora" >/dev/null 2>"$work/demo.err") ||
  { cat "$work/demo.err" >&2; fail "the demo did not run"; }
shots=$(sed -n 's/.*screenshots in \(.*\)$/\1/p' "$work/demo.err")
case "$shots" in
  "$work/tmp/pelmora-demo-shots-"*) ;;
  *) fail "the installed demo put its pictures in '$shots', not in a temporary folder of their own" ;;
esac
count=$(find "$shots" -name '*.png' 2>/dev/null | wc -l)
[ "$count" -eq 11 ] || fail "the demo wrote $count pictures, not 11"
left=$(find "$work/tmp" -mindepth 1 -maxdepth 1 ! -name 'pelmora-demo-shots-*')
[ -z "$left" ] || fail "the demo left its data behind: $left"
[ ! -e "$root/usr/bin/shots" ] || fail "the demo wrote into the package's bin folder"

if [ "$failures" -ne 0 ]; then
  echo "check_package: $failures check(s) failed" >&2
  exit 1
fi
echo "check_package: $deb is fine"
