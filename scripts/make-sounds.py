#!/usr/bin/env python3
"""Synthesises Quippa's short interface sounds into resources/sounds/ (16-bit mono WAV).

pyleen: a soft two-note chime for a finished answer.
glassShattering: a bright noisy crackle for a failed request.
broom: a short filtered-noise sweep for clearing the panel.
"""
import math
import random
import struct
import wave
from pathlib import Path

RATE = 44100
OUT = Path(__file__).resolve().parent.parent / "resources" / "sounds"


def write(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.7 * 32767 / peak
    with wave.open(str(OUT / f"{name}.wav"), "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(b"".join(struct.pack("<h", int(s * scale)) for s in samples))


def envelope(t, attack, decay):
    return min(1.0, t / attack) * math.exp(-t / decay)


def pyleen():
    out = []
    for note, start in ((880.0, 0.0), (1318.5, 0.09)):
        for i in range(int(0.45 * RATE)):
            t = i / RATE
            j = int(start * RATE) + i
            while len(out) <= j:
                out.append(0.0)
            tone = math.sin(2 * math.pi * note * t) + 0.3 * math.sin(4 * math.pi * note * t)
            out[j] += tone * envelope(t, 0.005, 0.12)
    return out


def glass_shattering():
    rng = random.Random(7)
    out = []
    partials = [(rng.uniform(2500, 7000), rng.uniform(0.0, 0.25)) for _ in range(24)]
    for i in range(int(0.6 * RATE)):
        t = i / RATE
        s = rng.uniform(-1, 1) * envelope(t, 0.002, 0.05) * 0.6
        for freq, start in partials:
            if t >= start:
                u = t - start
                s += 0.15 * math.sin(2 * math.pi * freq * u) * envelope(u, 0.001, 0.06)
        out.append(s)
    return out


def broom():
    rng = random.Random(3)
    out, low = [], 0.0
    length = 0.35
    for i in range(int(length * RATE)):
        t = i / RATE
        cutoff = 0.05 + 0.4 * (t / length)  # the sweep opens the filter
        low += cutoff * (rng.uniform(-1, 1) - low)
        out.append(low * math.sin(math.pi * t / length))
    return out


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    write("pyleen", pyleen())
    write("glassShattering", glass_shattering())
    write("broom", broom())
