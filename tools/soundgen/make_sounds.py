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


def ui_click(rng, pitch):
    """A short wooden tap with a tuned ring: buttons of the menus."""
    n = int(0.09 * RATE)
    noise = highpass(lowpass([rng.uniform(-1, 1) for _ in range(n)], 6000), 900)
    env_tap = envelope(n, 0.0005, 0.006)
    env_ring = envelope(n, 0.001, 0.025)
    ring = [math.sin(2 * math.pi * pitch * i / RATE) + 0.4 * math.sin(2 * math.pi * pitch * 2.01 * i / RATE)
            for i in range(n)]
    return normalise([0.7 * a * ea + 0.6 * r * er for a, ea, r, er in zip(noise, env_tap, ring, env_ring)], 0.55)


def typing_tick(rng):
    """The quill-and-key tick of the end-of-game panel's typing."""
    n = int(0.035 * RATE)
    noise = highpass([rng.uniform(-1, 1) for _ in range(n)], 2500)
    env = envelope(n, 0.0003, 0.004)
    return normalise([x * e for x, e in zip(noise, env)], 0.35)


# The menu's shanty: an original tune in D minor, 6/8 at a dotted quarter of
# 80 a minute, eight bars (12 s) that loop without a seam.
EIGHTH = 0.25
SHANTY_MELODY = [  # (semitones from A4, eighths)
    (-12, 2), (-7, 1), (-7, 2), (-5, 1),
    (-4, 2), (-5, 1), (-7, 2), (-9, 1),
    (-12, 2), (-9, 1), (-9, 2), (-7, 1),
    (-5, 3), (-9, 3),
    (-12, 2), (-7, 1), (-7, 2), (-5, 1),
    (-4, 2), (-2, 1), (0, 2), (-4, 1),
    (-5, 2), (-9, 1), (-12, 2), (-9, 1),
    (-7, 6),
]
SHANTY_BASS = [-31, -24, -31, -24, -33, -26, -33, -36, -31, -24, -28, -33, -33, -36, -31, -24]  # two a bar


def note_hz(semitones):
    return 440.0 * 2 ** (semitones / 12.0)


def squeezebox(freq, seconds, rng):
    """A reedy accordion-like voice: two slightly detuned reeds with soft harmonics."""
    n = int(seconds * RATE)
    out = [0.0] * n
    for detune in (1.0, 1.004):
        f = freq * detune
        for h, amp in ((1, 1.0), (2, 0.55), (3, 0.35), (4, 0.2), (5, 0.12)):
            w = 2 * math.pi * f * h / RATE
            for i in range(n):
                out[i] += amp * math.sin(w * i)
    attack, release = int(0.02 * RATE), int(0.06 * RATE)
    for i in range(n):
        a = min(1.0, i / attack)
        r = min(1.0, (n - i) / release)
        out[i] *= a * r * (0.85 + 0.15 * math.sin(2 * math.pi * 5.5 * i / RATE))  # bellows wobble
    return out


def plucked_bass(freq, seconds):
    n = int(seconds * RATE)
    return [(math.sin(2 * math.pi * freq * i / RATE) + 0.3 * math.sin(4 * math.pi * freq * i / RATE)) *
            math.exp(-i / (0.35 * RATE)) * min(1.0, i / (0.004 * RATE)) for i in range(n)]


def stomp(rng):
    n = int(0.18 * RATE)
    thump = [math.sin(2 * math.pi * (90 - 45 * i / n) * i / RATE) for i in range(n)]
    wood = lowpass([rng.uniform(-1, 1) for _ in range(n)], 1200)
    env = envelope(n, 0.002, 0.045)
    return [(0.9 * t + 0.35 * w) * e for t, w, e in zip(thump, wood, env)]


def shanty(rng):
    total = int(8 * 6 * EIGHTH * RATE)
    mix = [0.0] * total

    def add(samples, start, gain):
        for i, v in enumerate(samples):
            mix[(start + i) % total] += gain * v  # wraps round, so the loop has no seam

    t = 0
    for semis, eighths in SHANTY_MELODY:
        add(squeezebox(note_hz(semis), eighths * EIGHTH * 0.96, rng), int(t * RATE), 0.16)
        t += eighths * EIGHTH
    for k, semis in enumerate(SHANTY_BASS):
        add(plucked_bass(note_hz(semis), 3 * EIGHTH), int(k * 3 * EIGHTH * RATE), 0.5)
    for bar in range(8):
        for beat in (0, 3):
            add(stomp(rng), int((bar * 6 + beat) * EIGHTH * RATE), 0.55 if beat == 0 else 0.4)
    return normalise(mix, 0.7)


def death_cry(rng, pitch):
    """A longer grunt whose pitch falls away: the last breath of a character."""
    n = int(0.7 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        phase += pitch * (1.15 - 0.6 * t) / RATE
        out.append(2 * (phase % 1.0) - 1)
    voice = lowpass(highpass(out, 350), 1100)
    breath = lowpass([rng.uniform(-1, 1) for _ in range(n)], 2500)
    env = envelope(n, 0.03, 0.3)
    return normalise([(a + 0.12 * b) * e for a, b, e in zip(voice, breath, env)], 0.75)


def bone_rattle(rng):
    """Dry clicks of bones knocking together."""
    n = int(0.45 * RATE)
    out = [0.0] * n
    for _ in range(9):
        at = rng.randrange(0, n - 400)
        pitch = rng.uniform(1800, 3200)
        for i in range(400):
            out[at + i] += math.sin(2 * math.pi * pitch * i / RATE) * math.exp(-i / 60.0)
    return normalise(highpass(out, 800), 0.6)


def gunshot(rng, weight):
    """A black-powder crack: a bright burst over a low thump, heavier for cannons."""
    n = int((0.35 + 0.6 * weight) * RATE)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    crack = lowpass(noise, 5000 - 3500 * weight)
    env = envelope(n, 0.001, 0.05 + 0.25 * weight)
    thump = [math.sin(2 * math.pi * (90 - 50 * weight - 30 * i / n) * i / RATE) for i in range(n)]
    return normalise([(c + (0.5 + weight) * t) * e for c, t, e in zip(crack, thump, env)], 0.9)


def bow_twang(rng):
    n = int(0.3 * RATE)
    out = [math.sin(2 * math.pi * 180 * (1 - 0.2 * i / n) * i / RATE) * math.exp(-i / (0.05 * RATE)) for i in range(n)]
    swish = highpass(lowpass([rng.uniform(-1, 1) for _ in range(n)], 3000), 800)
    env = envelope(n, 0.002, 0.08)
    return normalise([a + 0.3 * b * e for a, b, e in zip(out, swish, env)], 0.7)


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
    made["ui_click.wav"] = ui_click(rng, 1320)
    made["ui_back.wav"] = ui_click(rng, 880)
    made["typing_tick.wav"] = typing_tick(rng)
    made["menu_shanty.wav"] = shanty(rng)
    from combat_sounds import combat_sounds
    made.update(combat_sounds())
    # The characters' voices and the emplacements' guns, on a seed of their own.
    rng = random.Random(20261225)
    for i, pitch in enumerate((120, 105)):
        made[f"death_{i + 1}.wav"] = death_cry(rng, pitch)
    for i in range(2):
        made[f"skeleton_rattle_{i + 1}.wav"] = bone_rattle(rng)
    made["cannon_boom.wav"] = gunshot(rng, 1.0)
    made["bow_twang.wav"] = bow_twang(rng)
    from shop_sounds import shop_sounds
    made.update(shop_sounds())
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
