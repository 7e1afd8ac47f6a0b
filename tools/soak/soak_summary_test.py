#!/usr/bin/env python3
"""soak_summary takes each game process's peak memory kind by kind. The fixture is a soak whose
short processes stop halfway (the rest of the chain then runs in the long one): every kind is flat,
so no kind may show growth, although the peaks taken together rise. A kind whose peak does grow
must show it, and a run that did not complete must be named."""
import csv
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soak_summary  # noqa: E402

HEADER = ["wall_seconds", "session", "game_seconds", "rss_kb", "open_files", "threads", "objects", "frame_ms",
          "device_meshes", "device_textures", "gl_names"]


def process(rows, wall, session, seconds, peak):
    """A game process's samples every 10 game seconds, rising to `peak` kB; returns the wall time after it."""
    for i in range(int(seconds // 10) + 1):
        rss = peak - 20000 + 20000 * i * 10 / seconds
        rows.append([wall, session, i * 10.0, rss, 12, 5, 5000, 1.0, 40, 6, 0])
        wall += 1.0
    return wall + 5.0


def main():
    rows, runs, wall = [], [], 1000.0
    for chain in range(1, 21):
        if chain <= 10:
            wall = process(rows, wall, 1, 20, 100000)   # mission 1, then the shop
            wall = process(rows, wall, 2, 1300, 134000)
        else:
            wall = process(rows, wall, 1, 1330, 136000)
        runs.append([chain, int(wall), 0 if chain != 7 else 1, "autoplay: ..."])
        wall = process(rows, wall, 0, 300, 120000 + 500 * chain)  # the free game's peak grows
        runs.append([chain, int(wall), 0, "autoplay: ..."])
    with tempfile.TemporaryDirectory() as out:
        with open(os.path.join(out, "samples.csv"), "w", newline="") as f:
            csv.writer(f).writerows([HEADER] + rows)
        with open(os.path.join(out, "runs.csv"), "w", newline="") as f:
            csv.writer(f).writerows([["run", "started", "exit_code", "summary"]] + runs)
        lines = soak_summary.summarise(out)
        for name in ["rss_kb", "objects", "frame_ms", "gl_names"]:
            assert os.path.getsize(os.path.join(out, name + ".png")) > 100, name
    text = "\n".join(lines)
    print(text)

    def kind(name):
        found = [line for line in lines if line.strip().startswith(name + ":")]
        assert len(found) == 1, (name, text)
        return float(found[0].split("slope after warm-up ")[1].split()[0])

    failures = []
    for name in ["from mission 1, short", "from mission 2, long", "from mission 1, long"]:
        if abs(kind(name)) > 1.0:
            failures.append(f"{name} is flat but shows {kind(name):+.1f} kB/hour")
    if kind("free game") < 1000:
        failures.append(f"the free game's peaks grow 500 kB a chain but show {kind('free game'):+.1f} kB/hour")
    if "runs: 40, every mission completed in 39; not in run 7" not in lines:
        failures.append("run 7 did not complete and is not named")
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
