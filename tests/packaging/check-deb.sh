#!/usr/bin/env bash
# check-deb.sh CPACKCONFIG SUITESHIFT EXAMPLES WORKDIR HARDENED CXX
#
# Builds the Debian packages with cpack, checks them with lintian (any error or warning fails),
# checks their control data and contents, unpacks them into a scratch folder with dpkg-deb -x,
# and runs the unpacked suiteshift over a copy of the bundled example: its listing must equal
# the one of the program in the build tree. Where HARDENED is 1 (a release build with the
# hardening flags), both programs must carry every one of Debian's flags and lintian may show no
# hardening tag; a program that CXX builds without the flags shows the check sees each missing.
set -euo pipefail
config=$(realpath "$1") builtProgram=$(realpath "$2") examples=$(realpath "$3") work=$4 hardened=$5 cxx=$6
source "$(dirname "$0")/checks.sh"
need cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli man file lintian readelf
unset QT_MESSAGE_PATTERN
enter_work "$work"

cpack -G DEB --config "$config" -B "$work/out" >cpack.log 2>&1 || { cat cpack.log; exit 1; }
shopt -s nullglob
tool=(out/suiteshift_*.deb)
editor=(out/kestrane-application_*.deb)
[ ${#tool[@]} -eq 1 ] || { ls out; fail "no single suiteshift package"; exit 1; }

# Tags of every severity are shown; errors and warnings fail. CI runs as root, which lintian
# only allows when told.
lintian --allow-root --fail-on error,warning --display-level '>=pedantic' --tag-display-limit 0 \
    out/*.deb >lintian.log 2>&1 || fail "lintian finds errors or warnings:"
sed 's/^/lintian: /' lintian.log
# Its hardening tags are only informational, and each means a flag the build left out.
if [ "$hardened" = 1 ] && grep ' hardening-' lintian.log; then
    fail "lintian finds programs built without a hardening flag"
fi

# Depends comes from dpkg-shlibdeps: the tool needs the toolkit's core library and not its
# widgets, the editor needs the widgets.
depends=$(dpkg-deb -f "${tool[0]}" Depends)
echo "suiteshift Depends: $depends"
[[ $depends =~ libqt[56]core ]] || fail "suiteshift does not depend on the toolkit's core library"
[[ $depends =~ libc6 ]] || fail "suiteshift does not depend on libc6"
[[ $depends =~ libqt[56](widgets|gui) ]] && fail "suiteshift depends on the toolkit's GUI libraries"

mkdir root
dpkg-deb -x "${tool[0]}" root
[ -x root/usr/bin/suiteshift ] || fail "package lacks /usr/bin/suiteshift"

# Each package's manual page formats without a word from man, and its licence is the MIT one.
check_package_files() {
    local package=$1 page=root/usr/share/man/man1/$2.1.gz
    if [ -f "$page" ]; then
        man --warnings -l "$page" >/dev/null 2>man.err && [ ! -s man.err ] || { fail "manual page $page:"; cat man.err; }
    else
        fail "package lacks $page"
    fi
    local copyright=root/usr/share/doc/$package/copyright
    grep -q '^Copyright: [0-9]* The Kestrane developers$' "$copyright" && grep -q '^License: Expat$' "$copyright" ||
        fail "$copyright does not grant the MIT licence of The Kestrane developers"
}
check_package_files suiteshift suiteshift

if [ ${#editor[@]} -ne 1 ]; then
    fail "no single kestrane-application package"
else
    depends=$(dpkg-deb -f "${editor[0]}" Depends)
    echo "kestrane-application Depends: $depends"
    [[ $depends =~ libqt[56]widgets ]] || fail "the editor does not depend on the widgets library"
    dpkg-deb -x "${editor[0]}" root
    check_package_files kestrane-application application
    entry=root/usr/share/applications/org.kestrane.Application.desktop
    desktop-file-validate "$entry" || fail "installed desktop entry is not valid"
    # The metainfo as installed, together with the desktop entry it launches.
    appstreamcli validate-tree --no-net root || fail "appstreamcli rejects the installed tree"
    [ -f root/usr/share/metainfo/org.kestrane.Application.metainfo.xml ] || fail "package lacks the metainfo"
    # The entry's Exec and Icon name what the package installs.
    executable=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "root/usr/bin/$executable" ] || fail "Exec=$executable is not in the package"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    for size in 16 22 24 32 36 48 64 72 96 128 192 256 512; do
        png=root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
        if [ ! -f "$png" ]; then
            fail "package lacks $png"
        elif ! file "$png" | grep -q "PNG image data, $size x $size"; then
            fail "$png is not a $size x $size PNG: $(file -b "$png")"
        fi
    done
fi

# Both programs as packaged (stripped) carry every hardening flag.
if [ "$hardened" = 1 ]; then
    for program in root/usr/bin/suiteshift root/usr/bin/application; do
        missing=$(hardening_missing "$program" | paste -sd ,)
        [ -z "$missing" ] || fail "$program is built without $missing"
    done
    printf '#include <cstring>\nint main(int, char **argv) { char b[64]; std::strcpy(b, argv[0]); return b[1]; }\n' >bare.cpp
    "$cxx" -O2 -U_FORTIFY_SOURCE -fno-stack-protector -fno-pie -no-pie -Wl,-z,norelro -Wl,-z,lazy \
        bare.cpp -o bare
    missing=$(hardening_missing bare | paste -sd ,)
    [ "$missing" = "PIE,RELRO,BIND_NOW,stack protector,_FORTIFY_SOURCE" ] ||
        fail "a program built without hardening flags is missing only '$missing'"
else
    echo "not a hardened release build: the hardening flags are not checked"
fi

# The unpacked program over a copy of the example, in -diff mode: same listing as the built
# one, and the files stay as they were.
mkdir examples
cp "$examples"/*.cpp examples/
sources=(examples/*.cpp)
[ ${#sources[@]} -gt 0 ] || fail "no example source in $examples"
root/usr/bin/suiteshift -diff "${sources[@]}" >unpacked.diff
"$builtProgram" -diff "${sources[@]}" >built.diff
[ -s unpacked.diff ] && grep -q '^diff examples/' unpacked.diff || fail "the listing is empty"
grep -q '^[0-9]*c[0-9]*$' unpacked.diff || fail "the listing shows no changed line"
cmp -s unpacked.diff built.diff || fail "the unpacked program lists other changes than the built one"
for source in "${sources[@]}"; do
    cmp -s "$source" "$examples/$(basename "$source")" || fail "-diff changed $source"
done
head -n 20 unpacked.diff

exit_on_failures
echo "packages built, unpacked and run"
