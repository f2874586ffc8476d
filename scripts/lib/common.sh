# Shared by scripts/test and scripts/demo.

LORIMET_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
LORIMET_BUILD=${LORIMET_BUILD:-$LORIMET_ROOT/build}

# With --demo also the lines marked "demo:" in packages.txt, which only the demo needs.
lorimet_ensure_packages() {
    local missing=() pkg demo=0
    [ "${1:-}" = --demo ] && demo=1
    while read -r pkg; do
        pkg=${pkg%%#*}; pkg=${pkg//[[:space:]]/}
        if [ "${pkg#demo:}" != "$pkg" ]; then
            [ "$demo" = 1 ] || continue
            pkg=${pkg#demo:}
        fi
        [ -n "$pkg" ] || continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done < "$LORIMET_ROOT/scripts/packages.txt"
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

lorimet_build() {
    if [ ! -f "$LORIMET_BUILD/build.ninja" ] || ! grep -q '^LORIMET_WERROR:BOOL=ON' "$LORIMET_BUILD/CMakeCache.txt"; then
        cmake -S "$LORIMET_ROOT" -B "$LORIMET_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORIMET_WERROR=ON
    fi
    cmake --build "$LORIMET_BUILD" -j "$(nproc)"
}
