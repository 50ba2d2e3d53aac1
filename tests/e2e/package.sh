#!/usr/bin/env bash
# The Debian package: CPack builds it, dpkg -x unpacks it into a scratch root, the files are where
# the install rules put them, the shipped desktop entry and metadata validate, and lintian (when
# installed) finds no errors and no warnings.
set -u
build="$4"
fail() { echo "FAIL: $*"; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
    || fail "cpack: $(tail -5 "$work/cpack.log")"
debs=("$work"/out/raviziv_*.deb)
[[ -f "${debs[0]}" ]] || fail "no raviziv_*.deb in $(ls "$work/out")"
deb="${debs[0]}"

# Dependencies come from the shared libraries the program links.
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libc6 libqt6widgets6 libsdl2-2.0-0 qt6-qpa-plugins; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
for file in bin/raviziv share/raviziv/abeceda.dat share/raviziv/qkody.dat share/raviziv/alternativy.dat \
    share/raviziv/jazyky/raviziv26.lnd share/raviziv/jazyky/czech.lng share/raviziv/jazyky/english.lng \
    share/raviziv/cz/index.html share/raviziv/en/index.html \
    share/applications/org.example.raviziv.desktop share/metainfo/org.example.raviziv.metainfo.xml \
    share/icons/hicolor/scalable/apps/raviziv.svg share/icons/hicolor/48x48/apps/raviziv.png \
    share/icons/hicolor/256x256/apps/raviziv.png share/man/man1/raviziv.1.gz \
    share/doc/raviziv/copyright share/doc/raviziv/changelog.gz; do
    [[ -f "$root/usr/$file" ]] || fail "/usr/$file is not in the package"
done
[[ -x "$root/usr/bin/raviziv" ]] || fail "/usr/bin/raviziv is not executable"
# The shipped data is byte for byte the repository's.
cmp -s "$root/usr/share/raviziv/abeceda.dat" "$3/data/abeceda.dat" || fail "abeceda.dat differs from data/"
# Every PNG size is the size its folder names.
for png in "$root"/usr/share/icons/hicolor/*x*/apps/raviziv.png; do
    size="$(basename "$(dirname "$(dirname "$png")")")"
    [[ "$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')" == "$size" ]] || fail "$png is not $size"
done
zcat "$root/usr/share/man/man1/raviziv.1.gz" | grep -q "^\.SH EXIT STATUS" || fail "the manual page lacks EXIT STATUS"

desktop-file-validate "$root/usr/share/applications/org.example.raviziv.desktop" >"$work/desktop.log" 2>&1 \
    || fail "desktop-file-validate: $(cat "$work/desktop.log")"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.raviziv.metainfo.xml" >"$work/appstream.log" 2>&1 \
    || fail "appstreamcli validate: $(cat "$work/appstream.log")"

if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
    if grep -q "^[EW]:" "$work/lintian.log"; then
        fail "lintian: $(grep "^[EW]:" "$work/lintian.log" | head -10)"
    fi
else
    echo "lintian is not installed: not run"
fi
echo "package: ok"
