#!/usr/bin/env bash
# Platewell's two commands:
#   ./build.sh run    install what is missing, build the release preset, start the program
#   ./build.sh test   install what is missing, build the dev preset (sanitizers), run every test
# and, for developers:
#   ./build.sh bench [filter]   build the bench preset and run every benchmark program's pairs;
#                               exits non-zero when a pair misses its target
#   ./build.sh fuzz [seconds]   build the fuzz targets (clang, libFuzzer) and run each for a while
set -euo pipefail
cd "$(dirname "$0")"

install_packages() {
    local missing=()
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done < <(cat packages.txt; printf '%s\n' "$@")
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
fuzz)
    # Not part of CI: clang with libFuzzer's runtime (Debian keeps it in libclang-rt-14-dev).
    install_packages clang libclang-rt-14-dev
    seconds="${2:-60}"
    cmake --preset fuzz
    cmake --build --preset fuzz -j "$(jobs)"
    export QT_QPA_PLATFORM=offscreen
    export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
    failed=()
    # Every target the preset built; seeds from tests/fixtures/fuzz/<target>.
    for program in build/fuzz/fuzz/fuzz_*; do
        [[ -f "$program" && -x "$program" ]] || continue
        target="${program##*/fuzz_}"
        corpus="build/fuzz/corpus/$target"
        mkdir -p "$corpus" "build/fuzz/crashes/$target"
        # The deal-import readers start from the sample deal files and the shipped definitions.
        seeds=()
        [[ -d "tests/fixtures/fuzz/$target" ]] && seeds=("tests/fixtures/fuzz/$target")
        [[ "$target" == deal_* ]] && seeds=(tests/fixtures/deals plugins/QZ_*)
        echo "== fuzz_$target for ${seconds}s (corpus $corpus, seeds ${seeds[*]})"
        if ! "$program" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
            -artifact_prefix="build/fuzz/crashes/$target/" "$corpus" "${seeds[@]}"; then
            failed+=("$target")
        fi
    done
    if [[ ${#failed[@]} -gt 0 ]]; then
        echo "Faults found by: ${failed[*]} (inputs in build/fuzz/crashes/)" >&2
        exit 1
    fi
    ;;
*)
    echo "usage: $0 run|test|bench [filter]|fuzz [seconds]" >&2
    exit 2
    ;;
esac
