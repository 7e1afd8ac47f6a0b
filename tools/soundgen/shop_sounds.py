"""The economy's sounds: a purchase (coins poured into a purse and a bright bell), a refused
purchase (a dull wooden knock with a falling buzz) and a reward granted (a rising sparkle of
coins), on a seed of their own so the other sounds keep their bytes."""
import math
import random

from make_sounds import RATE, envelope, highpass, lowpass, normalise


def coin(rng, n, start, pitch):
    """One coin: two inharmonic metal partials with a click, starting at sample `start`."""
    out = [0.0] * n
    length = min(n - start, int(0.22 * RATE))
    for i in range(length):
        t = i / RATE
        ring = (math.sin(2 * math.pi * pitch * t) + 0.6 * math.sin(2 * math.pi * pitch * 2.76 * t)
                + 0.3 * math.sin(2 * math.pi * pitch * 5.4 * t))
        out[start + i] = ring * math.exp(-t / 0.06) + (rng.uniform(-1, 1) * math.exp(-t / 0.002))
    return out


def mix(*tracks):
    return [sum(v) for v in zip(*tracks)]


def purchase(rng):
    n = int(0.75 * RATE)
    coins = [coin(rng, n, int((0.03 + 0.055 * k + rng.uniform(0, 0.02)) * RATE), rng.uniform(2400, 3600))
             for k in range(6)]
    bell_start = int(0.36 * RATE)
    bell = [0.0] * n
    for i in range(n - bell_start):
        t = i / RATE
        bell[bell_start + i] = (math.sin(2 * math.pi * 1568 * t) + 0.5 * math.sin(2 * math.pi * 3136 * t)) * \
            math.exp(-t / 0.16) * min(1.0, i / 40)
    return normalise([0.45 * c + 0.9 * b for c, b in zip(mix(*coins), bell)], 0.7)


def refused(rng):
    n = int(0.4 * RATE)
    knock = lowpass([rng.uniform(-1, 1) for _ in range(n)], 600)
    env = envelope(n, 0.001, 0.03)
    buzz = []
    phase = 0.0
    for i in range(n):
        f = 210 - 90 * i / n
        phase += 2 * math.pi * f / RATE
        square = 1.0 if math.sin(phase) > 0 else -1.0
        buzz.append(square * min(1.0, i / (0.02 * RATE)) * math.exp(-i / (0.18 * RATE)))
    buzz = lowpass(buzz, 1400)
    return normalise([1.2 * k * e + 0.5 * b for k, e, b in zip(knock, env, buzz)], 0.6)


def reward(rng):
    n = int(0.9 * RATE)
    notes = [1046.5, 1318.5, 1568.0, 2093.0]  # C6 E6 G6 C7
    tracks = [coin(rng, n, int(0.09 * k * RATE), f) for k, f in enumerate(notes)]
    shimmer = highpass([rng.uniform(-1, 1) for _ in range(n)], 5000)
    env = [math.sin(math.pi * min(1.0, i / n)) * 0.15 for i in range(n)]
    return normalise([m + s * e for m, s, e in zip(mix(*tracks), shimmer, env)], 0.7)


def shop_sounds():
    rng = random.Random(20261226)
    return {"shop_purchase.wav": purchase(rng), "shop_refused.wav": refused(rng), "coin_reward.wav": reward(rng)}
