# Shared by the Windows scripts: the packages they need and the mingw-w64 tools they call.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

LORIMET_WINDOWS_BUILD=${LORIMET_WINDOWS_BUILD:-$LORIMET_ROOT/build-windows}
LORIMET_MINGW_SYSROOT=/usr/x86_64-w64-mingw32
# GCC's win32 thread model has no std::thread, and the plain x86_64-w64-mingw32-g++ name points to
# it; Qt's CROSS_COMPILE prefix needs one folder whose plain names are the posix variant.
LORIMET_MINGW_TOOLS=${LORIMET_QT_CACHE:-/var/cache/lorimet}/mingw-posix

lorimet_windows_packages() {
    local wanted=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                  mingw-w64-tools wine64 wine fonts-dejavu-core dpkg-dev patch make perl python3 xz-utils util-linux)
    local missing=() pkg
    for pkg in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}" >&2
        apt-get -o DPkg::Lock::Timeout=1200 update -qq
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=1200 install -y -qq \
            --no-install-recommends "${missing[@]}" >&2
    fi
    lorimet_mingw_tools
}

lorimet_mingw_tools() {
    mkdir -p "$LORIMET_MINGW_TOOLS"
    local tool name
    for tool in /usr/bin/x86_64-w64-mingw32-*; do
        name=${tool##*/}
        case $name in
            *-posix|*-win32|*-[0-9]*) continue ;;
        esac
        ln -sfn "$tool" "$LORIMET_MINGW_TOOLS/$name"
    done
    for name in gcc g++ c++ cpp gcc-ar gcc-nm gcc-ranlib; do
        [ -e "/usr/bin/x86_64-w64-mingw32-$name-posix" ] \
            && ln -sfn "/usr/bin/x86_64-w64-mingw32-$name-posix" "$LORIMET_MINGW_TOOLS/x86_64-w64-mingw32-$name"
    done
    return 0
}

# Runs CMD in a network namespace of its own with nothing but loopback: what it sends reaches
# no network at all.
lorimet_loopback_only() {
    local unshare=(unshare -n)
    [ "$(id -u)" = 0 ] || unshare=(unshare -r -n)
    "${unshare[@]}" -- sh -c 'ip link set lo up 2>/dev/null; exec "$@"' sh "$@"
}

# A booted Wine prefix that the runs copy; made once per Wine version, booted in a loopback-only
# namespace, so neither its wineserver nor the services it starts ever see a network. Prints it.
lorimet_wine_template() {
    local cache=${LORIMET_QT_CACHE:-/var/cache/lorimet}
    local key
    key=$( { wine --version; uname -m; } | sha256sum | cut -c1-12)
    local template=$cache/wine-template-$key
    if [ ! -f "$template/.booted" ]; then
        mkdir -p "$cache"
        (
            flock 8
            if [ ! -f "$template/.booted" ]; then
                rm -rf "$template.new"
                mkdir -p "$template.new"
                WINEPREFIX=$template.new WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" \
                    lorimet_loopback_only sh -c 'wineboot -i >/dev/null 2>&1; wineserver -w' >&2
                touch "$template.new/.booted"
                rm -rf "$template"
                mv "$template.new" "$template"
            fi
        ) 8>"$template.lock"
    fi
    echo "$template"
}

# A prefix of its own from the template, in a moment: the system folders (1 GB of DLLs that
# nothing writes) as hard links, the registry and the user's folders as real copies.
lorimet_wine_prefix_copy() {
    local template=$1 prefix=$2
    mkdir -p "$prefix"
    # Another file system takes no hard links: a plain copy there (1 GB, a few seconds).
    cp -al "$template/drive_c" "$template/dosdevices" "$prefix/" 2>/dev/null ||
        { rm -rf "$prefix/drive_c" "$prefix/dosdevices"; cp -a "$template/drive_c" "$template/dosdevices" "$prefix/"; }
    rm -rf "$prefix/drive_c/users" "$prefix/drive_c/ProgramData"
    cp -a "$template/drive_c/users" "$template/drive_c/ProgramData" "$prefix/drive_c/"
    cp -a "$template"/*.reg "$template/.update-timestamp" "$prefix/" 2>/dev/null || cp -a "$template"/*.reg "$prefix/"
}
