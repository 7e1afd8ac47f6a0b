#!/bin/sh
# Builds the fuzz targets (the "fuzz" preset: clang, libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs every target for SECONDS (default 60),
# FUZZ_JOBS of them at a time (default: the number of cores, at most 8).
# Each starts from its committed corpus (fuzz/corpus/<target>, only read);
# inputs it finds go to build/fuzz/corpus/<target>, crashes to
# build/fuzz/findings/<target>/, its log to build/fuzz/logs/<target>.log.
# Prints executions, coverage and findings per target; fails when any target found something.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
cores=$(nproc)
jobs=${FUZZ_JOBS:-$(( cores < 8 ? cores : 8 ))}

sh scripts/install-deps.sh >/dev/null
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

out=build/fuzz
targets=$(sed -n '/^set(SALTMARROW_FUZZ_TARGETS/,/^)/p' fuzz/CMakeLists.txt | sed '1d;$d' | tr -d ' ')
mkdir -p "$out/logs"
for t in $targets; do
    rm -rf "$out/findings/$t"
    mkdir -p "$out/corpus/$t" "$out/findings/$t"
done

echo "Fuzzing $(echo $targets | wc -w) targets for $seconds s each, $jobs at a time"
# UBSan and ASan stop at the first report, so libFuzzer keeps the input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
printf '%s\n' $targets | xargs -P "$jobs" -I{} sh -c '
    t={}
    "$0/fuzz/fuzz_$t" -max_total_time="$1" -timeout=25 -rss_limit_mb=4096 -max_len=16384 \
        -print_final_stats=1 -close_fd_mask=1 -artifact_prefix="$0/findings/$t/" \
        "$0/corpus/$t" "fuzz/corpus/$t" >"$0/logs/$t.log" 2>&1 || true
    echo "  $t done"
' "$out" "$seconds"

echo
printf '%-20s %12s %8s %8s %9s\n' target executions coverage features findings
status=0
for t in $targets; do
    log="$out/logs/$t.log"
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    found=$(find "$out/findings/$t" -type f | wc -l)
    printf '%-20s %12s %8s %8s %9s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$found"
    [ "$found" -eq 0 ] || status=1
done
[ "$status" -eq 0 ] || echo "Findings: see $out/findings/<target>/ and $out/logs/<target>.log"
exit "$status"
