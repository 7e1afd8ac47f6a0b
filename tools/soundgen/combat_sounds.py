"""Weapon, explosion and impact sounds: shots for each firearm, the rocket tube, bombs,
blade swings and hits, and bullet impacts on sand, wood and stone."""
import math
import random

from make_sounds import RATE, envelope, highpass, lowpass, normalise


def noise(rng, n):
    return [rng.uniform(-1, 1) for _ in range(n)]


def gunshot(rng, length, body_cutoff, crack, boom, peak=0.9):
    """A black-powder shot: a bright crack over a low, decaying boom."""
    n = int(length * RATE)
    raw = noise(rng, n)
    body = lowpass(raw, body_cutoff)
    sharp = highpass(raw, 2500)
    env_body = envelope(n, 0.002, length * 0.28)
    env_crack = envelope(n, 0.0005, 0.012 * crack)
    thump = [math.sin(2 * math.pi * (55 + 40 * math.exp(-i / (0.03 * RATE))) * i / RATE) * math.exp(-i / (boom * RATE))
             for i in range(n)]
    return normalise([b * eb + 0.6 * s * ec + 0.7 * t for b, eb, s, ec, t in zip(body, env_body, sharp, env_crack, thump)], peak)


def explosion(rng, length):
    n = int(length * RATE)
    raw = noise(rng, n)
    rumble = lowpass(lowpass(raw, 260), 400)
    debris = highpass(lowpass(raw, 5000), 900)
    env = envelope(n, 0.004, length * 0.3)
    crackle = [(1.0 if rng.random() < 0.004 * math.exp(-i / (0.5 * RATE)) else 0.0) for i in range(n)]
    crackle = lowpass(crackle, 3000)
    return normalise([r * e * 1.6 + 0.25 * d * e * math.exp(-i / (0.25 * RATE)) + 2.0 * c
                      for i, (r, d, e, c) in enumerate(zip(rumble, debris, env, crackle))], 0.95)


def rocket_launch(rng):
    n = int(0.9 * RATE)
    raw = noise(rng, n)
    hiss = lowpass(highpass(raw, 700), 6000)
    whoosh = lowpass(raw, 500)
    env = [min(1.0, i / (0.03 * RATE)) * math.exp(-i / (0.45 * RATE)) for i in range(n)]
    return normalise([(0.6 * h + w) * e for h, w, e in zip(hiss, whoosh, env)], 0.85)


def swing(rng, pitch):
    """A blade through the air: band-passed noise swelling and fading."""
    n = int(0.28 * RATE)
    raw = noise(rng, n)
    band = highpass(lowpass(raw, pitch * 2.2), pitch * 0.6)
    env = [math.sin(math.pi * i / n) ** 2 for i in range(n)]
    return normalise([b * e for b, e in zip(band, env)], 0.5)


def blade_hit(rng):
    n = int(0.18 * RATE)
    raw = noise(rng, n)
    thud = lowpass(raw, 500)
    env = envelope(n, 0.001, 0.04)
    ring = [math.sin(2 * math.pi * 1900 * i / RATE) * math.exp(-i / (0.05 * RATE)) for i in range(n)]
    return normalise([t * e + 0.3 * r for t, e, r in zip(thud, env, ring)], 0.7)


def impact(rng, surface):
    """A bullet striking sand (a soft puff), wood (a knock) or stone (a sharp chip)."""
    n = int(0.16 * RATE)
    raw = noise(rng, n)
    if surface == "sand":
        s = lowpass(raw, 1200)
        env = envelope(n, 0.003, 0.05)
        tone = [0.0] * n
    elif surface == "wood":
        s = lowpass(raw, 2200)
        env = envelope(n, 0.001, 0.025)
        tone = [math.sin(2 * math.pi * 420 * i / RATE) * math.exp(-i / (0.03 * RATE)) for i in range(n)]
    else:
        s = highpass(raw, 1800)
        env = envelope(n, 0.0005, 0.018)
        tone = [math.sin(2 * math.pi * 3100 * i / RATE) * math.exp(-i / (0.02 * RATE)) for i in range(n)]
    return normalise([a * e + 0.5 * t for a, e, t in zip(s, env, tone)], 0.5)


def bounce(rng):
    n = int(0.12 * RATE)
    raw = lowpass(noise(rng, n), 700)
    env = envelope(n, 0.001, 0.03)
    return normalise([r * e for r, e in zip(raw, env)], 0.45)


def combat_sounds():
    rng = random.Random(20261225)
    made = {
        "shot_pistol.wav": gunshot(rng, 0.45, 1800, 1.0, 0.08),
        "shot_pistol_musket.wav": gunshot(rng, 0.55, 1500, 1.2, 0.1),
        "shot_musket.wav": gunshot(rng, 0.7, 1200, 1.5, 0.14),
        "shot_repeater.wav": gunshot(rng, 0.35, 2000, 0.8, 0.06, 0.8),
        "shot_blunderbuss.wav": gunshot(rng, 0.85, 900, 2.5, 0.2),
        "shot_hand_cannon.wav": gunshot(rng, 0.95, 700, 2.0, 0.26),
        "rocket_launch.wav": rocket_launch(rng),
        "bomb_bounce.wav": bounce(rng),
        "blade_hit.wav": blade_hit(rng),
    }
    for i in range(2):
        made[f"explosion_{i + 1}.wav"] = explosion(rng, 1.6 + 0.3 * i)
    for i, pitch in enumerate((900, 1200, 700)):
        made[f"swing_{i + 1}.wav"] = swing(rng, pitch)
    for surface in ("sand", "wood", "stone"):
        made[f"impact_{surface}.wav"] = impact(rng, surface)
    return made
