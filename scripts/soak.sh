#!/bin/sh
# Soak run: the bot plays the mission chain over and over for HOURS on one data
# folder, and after each chain roams the free game for FREE game seconds (from the
# menu's Open World, island to island), sampling the game every 10 game seconds
# (resident memory, open files, threads, objects alive, frame time, meshes,
# textures and GL names the graphics device holds). Writes samples.csv, runs.csv
# (a line for each chain and each free-game leg), one PNG plot per measure and
# summary.txt (slopes after warm-up; each game process's peak memory kind by kind) to
# OUT. `python3 tools/soak/soak_summary.py OUT` makes the plots and summary again.
# Usage: scripts/soak.sh HOURS [OUT] [GAME] [MISSIONS] [FREE]
set -eu
HOURS="${1:?usage: scripts/soak.sh HOURS [OUT] [GAME] [MISSIONS] [FREE]}"
OUT="${2:-soak-$(date -u +%Y%m%d-%H%M%S)}"
GAME="${3:-build/test/app/saltmarrow}"
MISSIONS="${4:-1-40}"
FREE="${5:-300}"  # game seconds of the free game after each chain (0: none)
mkdir -p "$OUT"
DATA="$(mktemp -d "${TMPDIR:-/tmp}/saltmarrow-soak-XXXXXX")"
END=$(python3 -c "import time; print(time.time() + float('$HOURS') * 3600)")
echo "run,started,exit_code,summary" > "$OUT/runs.csv"
rm -f "$OUT/samples.csv" "$OUT/autoplay.txt"
run=0
while python3 -c "import sys, time; sys.exit(0 if time.time() < $END else 1)"; do
    run=$((run + 1))
    started=$(date -u +%s)
    code=0
    # The run's own exit code, not a pipe's: a chain with a lost mission exits 1.
    "$GAME" autoplay --missions "$MISSIONS" --keep-going --data-dir "$DATA" --samples "$OUT/samples.csv" \
        > "$OUT/run-output.txt" || code=$?
    cat "$OUT/run-output.txt" >> "$OUT/autoplay.txt"
    line=$(tail -n 1 "$OUT/run-output.txt")
    echo "$run,$started,$code,\"$line\"" >> "$OUT/runs.csv"
    [ "$FREE" != 0 ] || continue
    started=$(date -u +%s)
    code=0
    # Its own exit code too (a failed leg exits 1), its lines kept with the chains'.
    "$GAME" autoplay --free-game "$FREE" --data-dir "$DATA" --samples "$OUT/samples.csv" \
        > "$OUT/run-output.txt" || code=$?
    cat "$OUT/run-output.txt" >> "$OUT/autoplay.txt"
    line=$(tail -n 1 "$OUT/run-output.txt")
    echo "$run,$started,$code,\"$line\"" >> "$OUT/runs.csv"
done
rm -f "$OUT/run-output.txt"
echo "soak: $run runs; data in $DATA; results in $OUT"
exec python3 "$(dirname "$0")/../tools/soak/soak_summary.py" "$OUT"
