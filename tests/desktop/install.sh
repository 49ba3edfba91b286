#!/usr/bin/env bash
# Installs into a temporary prefix and checks what a desktop reads there: the desktop
# entry, the file types (by name, and .rtc also by content), that the editor is offered
# for them, the icons, the manual pages and the programs' --help. Skips (77) without
# the desktop tools.
set -uo pipefail
build=$1
for tool in desktop-file-validate update-desktop-database update-mime-database xdg-mime gio man; do
  command -v "$tool" >/dev/null || { echo "SKIP: needs $tool"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 \
  || { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
failed=0
fail() { echo "FAIL: $*"; failed=1; }

for f in bin/tessary bin/tessary-convert; do [ -x "$prefix/$f" ] || fail "$f is not installed"; done
for f in share/applications/tessary.desktop share/mime/packages/tessary.xml \
  share/icons/hicolor/scalable/apps/tessary.svg share/man/man1/tessary.1 \
  share/man/man1/tessary-convert.1; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
# Each PNG is a PNG of its folder's size (width and height from the IHDR chunk).
for size in 16 22 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/tessary.png
  [ -f "$png" ] || { fail "no ${size}x${size} icon"; continue; }
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done

desktop-file-validate "$prefix/share/applications/tessary.desktop" || fail "desktop-file-validate"
update-mime-database "$prefix/share/mime" || fail "update-mime-database"
update-desktop-database "$prefix/share/applications" || fail "update-desktop-database"

# What the file manager sees: xdg-mime asks GIO (as on GNOME), which reads the database
# of every folder in XDG_DATA_DIRS; the prefix comes first, as after an install to /usr.
# The desktop offers an application only when its program is on the PATH (TryExec).
export PATH=$prefix/bin:$PATH XDG_DATA_DIRS=$prefix/share:/usr/share XDG_DATA_HOME=$work/home/.local/share
export XDG_CONFIG_HOME=$work/home/.config XDG_CURRENT_DESKTOP=GNOME HOME=$work/home
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
samples=$work/samples
mkdir -p "$samples"
printf '{\\rtf1\\ansi Hello}' >"$samples/letter.rtf"
printf 'Hello\n' >"$samples/notes.txt"
printf '{\\rtf1\\ansi Template}' >"$samples/form.mvt"
printf 'GIF89a\001\000\001\000\000\000\000;' >"$samples/talk.ovp"
# A compressed document as the editor writes it (zlib, level 1), once under its
# extension and once without one, where only the zlib header can tell.
"$prefix/bin/tessary-convert" "$samples/letter.rtf" "$samples/small.rtc" >/dev/null 2>&1 \
  || fail "tessary-convert could not write a .rtc"
cp "$samples/small.rtc" "$samples/small-without-extension"
while read -r file expected; do
  got=$(xdg-mime query filetype "$samples/$file" 2>/dev/null)
  [ "$got" = "$expected" ] || fail "$file is '$got', not $expected"
done <<'LIST'
letter.rtf application/rtf
notes.txt text/plain
form.mvt application/x-tessary-template
talk.ovp application/x-tessary-presentation
small.rtc application/x-tessary-rtc
small-without-extension application/x-tessary-rtc
LIST

# "Open With" offers the editor for each type its desktop entry names.
for type in application/rtf text/plain application/x-tessary-rtc application/x-tessary-template \
  application/x-tessary-presentation application/vnd.oasis.opendocument.text \
  application/vnd.openxmlformats-officedocument.wordprocessingml.document; do
  offered=$(gio mime "$type" 2>&1)
  grep -q 'tessary\.desktop' <<<"$offered" || fail "tessary is not offered for $type: $offered"
done

for page in tessary tessary-convert; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man page $page: $warnings"
done
# Both programs answer --help without a display.
for program in tessary tessary-convert; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/$program" --help 2>/dev/null) \
    || fail "$program --help failed"
  case $out in "usage: $program"*) ;; *) fail "$program --help printed: $out" ;; esac
done

[ "$failed" = 0 ] && echo "PASS"
exit "$failed"
