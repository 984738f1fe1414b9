#!/usr/bin/env bash
# Platewell's two commands:
#   ./build.sh run    install what is missing, build the release preset, start the program
#   ./build.sh test   install what is missing, build the dev preset (sanitizers), run every test
# and, for developers:
#   ./build.sh bench [filter]   build the bench preset and run every benchmark program's pairs;
#                               exits non-zero when a pair misses its target
set -euo pipefail
cd "$(dirname "$0")"

install_packages() {
    local missing=()
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done < packages.txt
    [[ ${#missing[@]} -eq 0 ]] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

jobs() { nproc 2>/dev/null || echo 2; }

case "${1:-}" in
run)
    install_packages
    cmake --preset release
    cmake --build --preset release -j "$(jobs)"
    exec tools/run-demo.sh build/release/bin
    ;;
test)
    install_packages
    cmake --preset dev
    cmake --build --preset dev -j "$(jobs)"
    export QT_QPA_PLATFORM=offscreen
    # Leaks inside Qt's and fontconfig's own caches are not ours.
    export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
    ctest --preset dev -j "$(jobs)"
    ;;
bench)
    install_packages
    cmake --preset bench
    cmake --build --preset bench -j "$(jobs)"
    shift
    status=0
    found=0
    for program in build/bench/bench/pw_bench_*; do
        [[ -f "$program" && -x "$program" ]] || continue  # not the build's folders
        found=1
        # Each program prints one line per pair and fails when a pair misses its target.
        "$program" "$@" || status=$?
    done
    if [[ $found -eq 0 ]]; then
        echo "no benchmark programs in build/bench/bench" >&2
        exit 2
    fi
    exit "$status"
    ;;
*)
    echo "usage: $0 run|test|bench [filter]" >&2
    exit 2
    ;;
esac
