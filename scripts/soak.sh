#!/bin/sh
# Soak run: the bot plays the mission chain over and over for HOURS on one data
# folder, and after each chain roams the free game for FREE game seconds (from the
# menu's Open World, island to island), sampling the game every 10 game seconds
# (resident memory, open files, threads, objects alive, frame time, meshes,
# textures and GL names the graphics device holds). Writes samples.csv, runs.csv
# (a line for each chain and each free-game leg), one PNG plot per measure and
# summary.txt (slopes after warm-up) to OUT.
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
exec python3 - "$OUT" <<'PY'
import csv, os, struct, sys, zlib

out = sys.argv[1]
rows = list(csv.DictReader(open(os.path.join(out, "samples.csv"))))
if not rows:
    sys.exit("soak: no samples")
t0 = float(rows[0]["wall_seconds"])
minutes = [(float(r["wall_seconds"]) - t0) / 60 for r in rows]

def png(path, xs, ys, title):
    w, h, m = 640, 320, 30
    img = [[(255, 255, 255)] * w for _ in range(h)]
    x0, x1 = min(xs), max(xs) or 1
    y0, y1 = min(ys), max(ys)
    if y1 == y0: y1 = y0 + 1
    px = lambda x: m + int((x - x0) / ((x1 - x0) or 1) * (w - 2 * m))
    py = lambda y: h - m - int((y - y0) / (y1 - y0) * (h - 2 * m))
    for x in range(m, w - m): img[h - m][x] = (0, 0, 0)
    for y in range(m, h - m): img[y][m] = (0, 0, 0)
    prev = None
    for x, y in zip(xs, ys):
        p = (px(x), py(y))
        if prev:
            steps = max(abs(p[0] - prev[0]), abs(p[1] - prev[1]), 1)
            for s in range(steps + 1):
                cx = prev[0] + (p[0] - prev[0]) * s // steps
                cy = prev[1] + (p[1] - prev[1]) * s // steps
                img[cy][cx] = (200, 40, 40)
        prev = p
    raw = b"".join(b"\0" + bytes(c for px_ in row for c in px_) for row in img)
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"tEXt", b"Title\0" + title.encode()) + chunk(b"IEND", b""))

def slope(xs, ys):
    n = len(xs)
    if n < 2: return 0.0
    mx, my = sum(xs) / n, sum(ys) / n
    d = sum((x - mx) ** 2 for x in xs)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / d if d else 0.0

lines = [f"samples: {len(rows)} over {minutes[-1]:.1f} minutes of wall time"]
warm = len(rows) // 5  # the first fifth is warm-up
for key, unit in [("rss_kb", "kB"), ("open_files", "files"), ("threads", "threads"), ("objects", "objects"), ("frame_ms", "ms"),
                  ("device_meshes", "meshes"), ("device_textures", "textures"), ("gl_names", "GL names")]:
    if key not in rows[0]: continue  # samples of an older sampler
    ys = [float(r[key]) for r in rows]
    png(os.path.join(out, key + ".png"), minutes, ys, key)
    s = slope(minutes[warm:], ys[warm:])
    lines.append(f"{key}: first {ys[0]:g}, last {ys[-1]:g}, min {min(ys):g}, max {max(ys):g}; slope after warm-up {s * 60:+.3f} {unit}/hour")
# Each game process starts afresh (its game clock goes back to 0): its peak memory is what must stay flat.
peaks, peak_minutes, last_game = [], [], None
for r, m in zip(rows, minutes):
    g, rss = float(r["game_seconds"]), float(r["rss_kb"])
    if last_game is None or g < last_game:
        peaks.append(rss)
        peak_minutes.append(m)
    else:
        peaks[-1] = max(peaks[-1], rss)
    last_game = g
w = len(peaks) // 5
lines.append(f"rss_kb peak per game process: {len(peaks)} processes, first {peaks[0]:g}, last {peaks[-1]:g}, "
             f"max {max(peaks):g}; slope after warm-up {slope(peak_minutes[w:], peaks[w:]) * 60:+.1f} kB/hour")
runs = list(csv.DictReader(open(os.path.join(out, "runs.csv"))))
lost = [r["run"] for r in runs if r["exit_code"] != "0"]
lines.append(f"runs: {len(runs)}, every mission completed in {len(runs) - len(lost)}"
             + (f"; not in run {', '.join(lost)}" if lost else ""))
open(os.path.join(out, "summary.txt"), "w").write("\n".join(lines) + "\n")
print("\n".join(lines))
PY
