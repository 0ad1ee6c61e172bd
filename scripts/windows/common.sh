# Paths every Windows script agrees on. Sourced, not run.
# The cache lives outside the checkout so that a clean clone or `git clean` keeps it.
windows_cache="${TESSARIC_WINDOWS_CACHE:-$HOME/.cache/tessaric-windows}"
windows_qt="$windows_cache/qt6"
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
windows_icu="$windows_cache/icu"

# Unpacks Debian's source package $1 at version $2 into "$windows_cache/src" once (the source
# lines of Debian's archive added when missing).
fetch_source() {
    local package="$1" version="$2"
    local upstream="${version#*:}"
    upstream="${upstream%-*}"
    if [[ -d $windows_cache/src/$package-$upstream ]]; then
        return 0
    fi
    "$repo_root/scripts/windows/add_source_lines.sh"
    mkdir -p "$windows_cache/src"
    (cd "$windows_cache/src" && apt-get source -q "$package=$version")
}

# The opening of a one-time build of Debian's source package $1, at the version of the host's
# package $2, installed into $3: the script ends at once when $3 holds a complete build;
# otherwise the packages the build needs are installed, the source unpacked, and `upstream` set
# to its version.
begin_cached_build() {
    local package="$1" host_package="$2" installed="$3"
    [[ -f $installed/.complete ]] && exit 0
    "$repo_root/scripts/windows/bootstrap.sh"
    local version
    version="$(dpkg-query -W -f='${Version}' "$host_package")"
    upstream="${version%-*}"
    fetch_source "$package" "$version"
}

# The folders of the DLLs the Windows programs load: Qt, ICU and the compiler's runtime.
windows_dll_folders=(
    "$windows_qt/bin" "$windows_icu/bin" "$windows_icu/lib"
    /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib
)

# wine's prefix of the project, and no questions about Mono or Gecko, which no program needs.
export WINEPREFIX="${WINEPREFIX:-$windows_cache/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# Makes the wine prefix once; runs that start together wait for the first.
make_wine_prefix() {
    mkdir -p "$windows_cache"
    flock "$windows_cache/wineprefix.lock" bash -c \
        '[[ -f $WINEPREFIX/system.reg ]] || { wineboot --init && wineserver --wait; }'
}
