#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks its contents and control
# data: both programs on the PATH, the desktop files, and dependencies that dpkg-shlibdeps
# found (Qt and zlib among them). Skips (77) without dpkg-shlibdeps.
set -uo pipefail
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "SKIP: needs $tool"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$work"/tessary_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$work/cpack.log"; echo "FAIL: no tessary_*.deb"; exit 1; }
echo "built $(basename "$deb")"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/tessary ./usr/bin/tessary-convert ./usr/share/applications/tessary.desktop \
  ./usr/share/mime/packages/tessary.xml ./usr/share/icons/hicolor/scalable/apps/tessary.svg \
  ./usr/share/icons/hicolor/48x48/apps/tessary.png ./usr/share/man/man1/tessary.1 \
  ./usr/share/man/man1/tessary-convert.1; do
  grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
# Nothing of the build itself: no tests, no build-time tools, no libraries.
grep -E 'tst_|render-icon|\.a$' <<<"$contents" && fail "the package holds build files"
# The desktop's caches are made by dpkg's triggers on the target, never shipped.
grep -E 'share/mime/(mime\.cache|application/)|icon-theme\.cache|mimeinfo\.cache' <<<"$contents" \
  && fail "the package holds a desktop cache"

info=$(dpkg-deb -I "$deb")
echo "$info" | grep -E '^ (Package|Version|Architecture|Depends):'
grep -q '^ Package: tessary$' <<<"$info" || fail "package name"
grep -q '^ Version: ' <<<"$info" || fail "no version"
depends=$(grep '^ Depends:' <<<"$info")
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 zlib1g libc6 qt6-qpa-plugins; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done
# Versions with the library names are what dpkg-shlibdeps writes.
grep -q 'libqt6core6 (>= ' <<<"$depends" || fail "Depends were not found by dpkg-shlibdeps"

[ "$failed" = 0 ] && echo "PASS"
exit "$failed"
