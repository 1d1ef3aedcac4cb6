#!/usr/bin/env bash
# What the packages of a first scripts/run or scripts/test cost a newcomer: apt's own figures
# ("N newly installed", "Need to get …", "After this operation, … of additional disk space")
# for the packages that scripts/install-dependencies lists, in a fresh minimal Debian 12 made
# with debootstrap --variant=minbase, with the security and point-release updates in its
# sources and installed (apt-get upgrade), and with git (the newcomer cloned the project);
# then the same after g++, CMake and clang are installed. Prints figures; judges nothing.
#
# Usage, as root with debootstrap installed: bench/firstrun/run-benchmark.sh [FOLDER]
# FOLDER (default: a temporary one, removed afterwards) receives the system, about 1.5 GB.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ "$(id -u)" -eq 0 ] || { echo "run this as root: debootstrap and chroot need it" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "needs debootstrap (apt-get install debootstrap)" >&2; exit 1; }

mapfile -t packages < <(bash -c 'eval "$(sed -n "/^packages=(/,/^)/p" scripts/install-dependencies)"
                                 printf "%s\n" "${packages[@]}"')
if [ $# -gt 0 ]; then
    work=$1
    mkdir -p "$work"
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/firstrun-bench.XXXXXX")
    trap 'rm -rf "$work"' EXIT
fi
root=$work/root

debootstrap --variant=minbase bookworm "$root" >"$work/debootstrap.log" 2>&1 ||
    { cat "$work/debootstrap.log" >&2; exit 1; }
# debootstrap's sources name the release alone; an installed system also has its updates.
read -r _ mirror _ <"$root/etc/apt/sources.list"
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb ${mirror%/debian}/debian-security bookworm-security main
EOF
inside() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C DEBIAN_FRONTEND=noninteractive "$@"
}
inside apt-get update -qq
inside apt-get upgrade -y -qq >>"$work/apt.log" 2>&1
inside apt-get install -y -qq --no-install-recommends git >>"$work/apt.log" 2>&1

# apt-get ends with status 1 when told to assume no.
figures() {
    { inside apt-get install --no-install-recommends --assume-no "${packages[@]}" 2>&1 || true; } |
        awk -v what="$1" '/ newly installed, / { count = $3 }
                          /^Need to get / { download = $4 " " $5 }
                          /^After this operation, / { disk = $4 " " $5 }
                          END { printf "| %s | %s | %s | %s |\n", what, count, download, disk }'
}
echo "Debian $(cat "$root/etc/debian_version"), ${#packages[@]} packages listed"
echo "| | packages | download | disk |"
figures "a fresh, minimal Debian 12, up to date, with git"
inside apt-get install -y -qq --no-install-recommends g++ cmake clang >>"$work/apt.log" 2>&1
figures "the same with g++, CMake and clang already installed"
