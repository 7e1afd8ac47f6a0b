#!/usr/bin/env python3
"""Writes the game's generated sound effects into assets/Audio as 22.05 kHz mono WAV files.

Deterministic: every sound comes from a fixed seed, so running it again gives the same files.
    python3 tools/soundgen/make_sounds.py [--check]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "Audio")


def lowpass(samples, cutoff):
    a = math.exp(-2 * math.pi * cutoff / RATE)
    out, y = [], 0.0
    for s in samples:
        y = (1 - a) * s + a * y
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [s - l for s, l in zip(samples, low)]


def envelope(n, attack, decay):
    return [min(1.0, i / max(1, attack * RATE)) * math.exp(-i / (decay * RATE)) for i in range(n)]


def normalise(samples, peak=0.8):
    m = max(1e-9, max(abs(s) for s in samples))
    return [s / m * peak for s in samples]


def footstep(rng, brightness):
    n = int(0.14 * RATE)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    body = lowpass(noise, 900 + 900 * brightness)
    crunch = highpass(lowpass(noise, 4000), 1500)
    env = envelope(n, 0.004, 0.035 + 0.01 * rng.random())
    return normalise([(b + 0.25 * brightness * c) * e for b, c, e in zip(body, crunch, env)], 0.6)


def landing(rng, hard):
    n = int((0.28 if not hard else 0.4) * RATE)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 700 if not hard else 1400)
    env = envelope(n, 0.003, 0.07 if not hard else 0.11)
    thump = [math.sin(2 * math.pi * (75 - 30 * i / n) * i / RATE) for i in range(n)]
    return normalise([(0.7 * t + (0.6 if hard else 0.4) * s) * e for t, s, e in zip(thump, noise, env)],
                     0.7 if not hard else 0.9)


def grunt(rng, pitch):
    n = int(0.32 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        f = pitch * (1.1 - 0.35 * t) * (1 + 0.01 * math.sin(2 * math.pi * 30 * i / RATE))
        phase += f / RATE
        saw = 2 * (phase % 1.0) - 1
        out.append(saw)
    # Two vowel-ish resonances (an "uh" shape) and a breathy edge.
    formant1 = lowpass(highpass(out, 400), 900)
    formant2 = lowpass(highpass(out, 1000), 1600)
    breath = lowpass([rng.uniform(-1, 1) for _ in range(n)], 3000)
    env = envelope(n, 0.02, 0.12)
    return normalise([(a + 0.5 * b + 0.08 * c) * e for a, b, c, e in zip(formant1, formant2, breath, env)], 0.75)


def jetpack_loop(rng):
    n = int(1.0 * RATE)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    hiss = highpass(lowpass(noise, 5000), 800)
    roar = lowpass(noise, 300)
    crackle = [rng.uniform(-1, 1) if rng.random() < 0.004 else 0.0 for _ in range(n)]
    s = [0.6 * h + 0.8 * r + 0.5 * c for h, r, c in zip(hiss, roar, crackle)]
    # Cross-fade the ends so the loop has no click.
    fade = int(0.08 * RATE)
    for i in range(fade):
        w = i / fade
        s[i] = s[i] * w + s[n - fade + i] * (1 - w)
    return normalise(s[: n - fade], 0.55)


def write(name, samples):
    path = os.path.join(OUT, name)
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples)
    tmp = path + ".tmp"
    with wave.open(tmp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    os.replace(tmp, path)
    return path


def sounds():
    rng = random.Random(20261223)
    made = {}
    for i in range(4):
        made[f"footstep_sand_{i + 1}.wav"] = footstep(rng, 0.2)
    for i in range(3):
        made[f"footstep_hard_{i + 1}.wav"] = footstep(rng, 1.0)
    for i in range(2):
        made[f"land_soft_{i + 1}.wav"] = landing(rng, False)
        made[f"land_hard_{i + 1}.wav"] = landing(rng, True)
    for i, pitch in enumerate((150, 170, 190)):
        made[f"hurt_{i + 1}.wav"] = grunt(rng, pitch)
    made["jetpack_loop.wav"] = jetpack_loop(rng)
    return made


def main():
    os.makedirs(OUT, exist_ok=True)
    check = "--check" in sys.argv
    stale = []
    for name, samples in sounds().items():
        if check:
            path = os.path.join(OUT, name)
            if not os.path.exists(path):
                stale.append(name)
            continue
        write(name, samples)
    if check and stale:
        print("soundgen: missing " + ", ".join(stale))
        return 1
    print("soundgen: %s in %s" % ("checked" if check else "wrote sounds", os.path.normpath(OUT)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
