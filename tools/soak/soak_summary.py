#!/usr/bin/env python3
"""Summarises a soak run's folder (scripts/soak.sh writes it, and this runs at its end): one PNG
plot per measure of samples.csv over wall time, and summary.txt with each measure's range and its
slope after warm-up, the peak memory of every game process taken kind by kind, and the runs that
did not complete.

Every bot run starts new game processes, and their memory starts again from nothing, so what must
stay flat is each process's peak. The kinds differ (a process that plays the chain from mission 1,
one that goes on after a visit to the menu's shop, one that roams the free game) and so do their
peaks; the slope is taken within a kind, since a kind that stops appearing would otherwise read as
growth in the others.

    python3 tools/soak/soak_summary.py OUT"""
import csv
import os
import struct
import sys
import zlib

MEASURES = [("rss_kb", "kB"), ("open_files", "files"), ("threads", "threads"), ("objects", "objects"),
            ("frame_ms", "ms"), ("device_meshes", "meshes"), ("device_textures", "textures"),
            ("gl_names", "GL names")]


def png(path, xs, ys, title):
    w, h, m = 640, 320, 30
    img = [[(255, 255, 255)] * w for _ in range(h)]
    x0, x1 = min(xs), max(xs)
    y0, y1 = min(ys), max(ys)
    if y1 == y0:
        y1 = y0 + 1

    def px(x):
        return m + int((x - x0) / ((x1 - x0) or 1) * (w - 2 * m))

    def py(y):
        return h - m - int((y - y0) / (y1 - y0) * (h - 2 * m))

    for x in range(m, w - m):
        img[h - m][x] = (0, 0, 0)
    for y in range(m, h - m):
        img[y][m] = (0, 0, 0)
    prev = None
    for x, y in zip(xs, ys):
        p = (px(x), py(y))
        if prev:
            steps = max(abs(p[0] - prev[0]), abs(p[1] - prev[1]), 1)
            for s in range(steps + 1):
                img[prev[1] + (p[1] - prev[1]) * s // steps][prev[0] + (p[0] - prev[0]) * s // steps] = (200, 40, 40)
        prev = p
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in img)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"tEXt", b"Title\0" + title.encode())
                + chunk(b"IEND", b""))


def slope(xs, ys):
    n = len(xs)
    if n < 2:
        return 0.0
    mx, my = sum(xs) / n, sum(ys) / n
    d = sum((x - mx) ** 2 for x in xs)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / d if d else 0.0


SHORT_GAME_SECONDS = 60  # a process that ends sooner played a mission or two, then left for the menu's shop


def kind_of(session, game_seconds):
    """The sampler's session is the first mission a game process played; 0 is the free game."""
    if session == 0:
        return "free game"
    return f"from mission {session}, " + ("short" if game_seconds < SHORT_GAME_SECONDS else "long")


def process_peaks(rows, minutes):
    """(kind, minute it started, peak kB) of each game process: a new one begins where the game
    clock goes back or the session changes."""
    procs, last = [], None
    for r, minute in zip(rows, minutes):
        session, game, rss = int(r["session"]), float(r["game_seconds"]), float(r["rss_kb"])
        if last is None or game < last[1] or session != last[0]:
            procs.append({"session": session, "minute": minute, "game": game, "peak": rss})
        else:
            procs[-1]["game"], procs[-1]["peak"] = game, max(procs[-1]["peak"], rss)
        last = (session, game)
    return [(kind_of(p["session"], p["game"]), p["minute"], p["peak"]) for p in procs]


def summarise(out):
    with open(os.path.join(out, "samples.csv")) as f:
        rows = list(csv.DictReader(f))
    if not rows:
        sys.exit("soak: no samples")
    t0 = float(rows[0]["wall_seconds"])
    minutes = [(float(r["wall_seconds"]) - t0) / 60 for r in rows]
    lines = [f"samples: {len(rows)} over {minutes[-1]:.1f} minutes of wall time"]
    warm = len(rows) // 5  # the first fifth is warm-up
    for key, unit in MEASURES:
        if key not in rows[0]:
            continue  # samples of an older sampler
        ys = [float(r[key]) for r in rows]
        png(os.path.join(out, key + ".png"), minutes, ys, key)
        s = slope(minutes[warm:], ys[warm:])
        lines.append(f"{key}: first {ys[0]:g}, last {ys[-1]:g}, min {min(ys):g}, max {max(ys):g}; "
                     f"slope after warm-up {s * 60:+.3f} {unit}/hour")
    peaks = process_peaks(rows, minutes)
    lines.append(f"rss_kb peak per game process: {len(peaks)} processes")
    for kind in sorted({p[0] for p in peaks}):
        mine = [p for p in peaks if p[0] == kind]
        xs, ys = [p[1] for p in mine], [p[2] for p in mine]
        w = len(mine) // 5
        lines.append(f"  {kind}: {len(mine)} process{'es' if len(mine) != 1 else ''}, first {ys[0]:g}, last {ys[-1]:g}, min {min(ys):g}, "
                     f"max {max(ys):g}; slope after warm-up {slope(xs[w:], ys[w:]) * 60:+.1f} kB/hour")
    runs_file = os.path.join(out, "runs.csv")
    if os.path.exists(runs_file):
        with open(runs_file) as f:
            runs = list(csv.DictReader(f))
        lost = [r["run"] for r in runs if r["exit_code"] != "0"]
        lines.append(f"runs: {len(runs)}, every mission completed in {len(runs) - len(lost)}"
                     + (f"; not in run {', '.join(lost)}" if lost else ""))
    with open(os.path.join(out, "summary.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    return lines


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: soak_summary.py OUT")
    print("\n".join(summarise(sys.argv[1])))
