#!/bin/sh
# Runs every test binary whole, shuffled and repeated, so that no test depends on
# running in a process of its own or in a given order; with --sanitizers it does
# the same for the asan and tsan builds. Prints the time each part took.
#
#   sh scripts/check.sh [--sanitizers] [--preset NAME] [--repeat N] [--no-build] [--jobs N]
#
# --preset NAME checks that one build only (test, asan or tsan).
set -eu
cd "$(dirname "$0")/.."

sanitizers=0
only=""
repeat=3
build=1
jobs=${CHECK_JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8
while [ $# -gt 0 ]; do
    case "$1" in
        --sanitizers) sanitizers=1 ;;
        --preset) only=$2; shift ;;
        --repeat) repeat=$2; shift ;;
        --jobs) jobs=$2; shift ;;
        --no-build) build=0 ;;
        *) echo "usage: $0 [--sanitizers] [--preset NAME] [--repeat N] [--jobs N] [--no-build]" >&2; exit 2 ;;
    esac
    shift
done

now() { date +%s; }
failures=0

# run_binaries <build dir> <repeat>: each test binary whole, `jobs` at a time.
run_binaries() {
    dir=$1
    times=$2
    logs=$dir/check-logs
    rm -rf "$logs"
    mkdir -p "$logs"
    find "$dir/tests" -type f -name '*_tests' -perm -u+x | sort >"$logs/binaries"
    # Each line of the result: "<status> <seconds> <binary>".
    xargs -P "$jobs" -I{} sh -c '
        bin=$1; times=$2; logs=$3
        name=$(basename "$bin")
        start=$(date +%s)
        if SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --gtest_shuffle --gtest_repeat="$times" \
            --gtest_brief=1 >"$logs/$name.log" 2>&1; then status=ok; else status=FAILED; fi
        echo "$status $(( $(date +%s) - start )) $name" >>"$logs/results"
    ' _ {} "$times" "$logs" <"$logs/binaries" || true
    sort -k3 "$logs/results" | while read -r status secs name; do
        printf '  %-7s %4ss  %s\n' "$status" "$secs" "$name"
    done
    if grep -q '^FAILED' "$logs/results"; then
        grep '^FAILED' "$logs/results" | while read -r _ _ name; do
            echo "---- $name (last lines of $logs/$name.log)"
            grep -E '^\[  FAILED|Failure|Sanitizer|ERROR' "$logs/$name.log" | head -20 || true
        done
        return 1
    fi
    if [ "$(wc -l <"$logs/results")" -ne "$(wc -l <"$logs/binaries")" ]; then
        echo "  some binaries did not report" >&2
        return 1
    fi
}

# Mesa's GL driver is loaded with dlopen and unloaded at exit, before LeakSanitizer
# looks: its own leaks then have no module name to suppress by. Loaded up front it
# stays, and tests/sanitizers/lsan.supp can name it.
mesa_driver=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so

# check <preset>: build it and run its binaries.
check() {
    preset=$1
    times=$2
    if [ "$preset" = asan ] && [ -f "$mesa_driver" ]; then
        export LD_PRELOAD="$mesa_driver"
        export ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
    else
        unset LD_PRELOAD
    fi
    start=$(now)
    if [ "$build" = 1 ]; then
        cmake --preset "$preset" >/dev/null
        cmake --build --preset "$preset" -j "$jobs" >/dev/null
    fi
    built=$(now)
    echo "== $preset: every test binary whole, --gtest_shuffle --gtest_repeat=$times"
    if run_binaries "build/$preset" "$times"; then result=passed; else result=FAILED; failures=$((failures + 1)); fi
    echo "== $preset: $result (build $((built - start))s, tests $(( $(now) - built ))s)"
}

# Mesa's own leaks and races are outside the project; see docs/testing.md.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$(pwd)/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$(pwd)/tests/sanitizers/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
if [ -n "$only" ]; then
    check "$only" "$repeat"
else
    check test "$repeat"
    if [ "$sanitizers" = 1 ]; then
        check asan 1
        check tsan 1
    fi
fi
[ "$failures" = 0 ]
