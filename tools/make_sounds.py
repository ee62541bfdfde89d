#!/usr/bin/env python3
"""Writes the game's small sound effects into content/sounds/ as PCM WAV files (44.1 kHz, 16 bit).

The sounds are synthesised here (tones with overtones, chirps and noise bursts with short envelopes, a short
room echo), so the content ships only sounds we made; the music is tools/make_music.py's. The output is
deterministic: run it again and the files come out byte for byte the same.

    python3 tools/make_sounds.py [--out content/sounds]
"""

import argparse
import math
import os
import random
import struct
import wave


def envelope(i, n, attack, release):
    """A linear attack and an exponential-looking release over n samples (fractions of n)."""
    t = i / n
    if t < attack:
        return t / attack
    tail = (t - attack) / max(1e-9, 1.0 - attack)
    return (1.0 - tail) ** release


# Overtones of every tone (multiple of the frequency, level): a rounder, less thin sound than a bare sine.
OVERTONES = ((1, 1.0), (2, 0.35), (3, 0.18), (4, 0.08))


def tone(rate, seconds, freqs, attack=0.02, release=2.0, amp=0.6):
    """A sum of tones with overtones (freqs may change over time: a list of (start_hz, end_hz))."""
    n = int(rate * seconds)
    out = []
    phases = [0.0] * len(freqs)
    norm = sum(level for _, level in OVERTONES) * len(freqs)
    nyquist = rate / 2
    for i in range(n):
        t = i / n
        v = 0.0
        for k, (f0, f1) in enumerate(freqs):
            f = f0 + (f1 - f0) * t
            phases[k] += 2 * math.pi * f / rate
            for multiple, level in OVERTONES:
                if f * multiple < nyquist:
                    v += level * math.sin(multiple * phases[k])
        out.append(v / norm * 1.6 * amp * envelope(i, n, attack, release))
    return out


def echo(samples, rate, delay=0.045, feedback=0.3, taps=3):
    """A short room echo inside the sound's own length (its duration stays as it was)."""
    out = list(samples)
    step = int(rate * delay)
    for tap in range(1, taps + 1):
        gain = feedback ** tap
        for i in range(step * tap, len(out)):
            out[i] += samples[i - step * tap] * gain
    peak = max(1e-9, max(abs(v) for v in out))
    limit = max(abs(v) for v in samples)
    return [v * limit / peak for v in out]


def noise(rate, seconds, seed, lowpass=0.3, attack=0.01, release=3.0, amp=0.7):
    """A filtered noise burst: footsteps, rustles."""
    rng = random.Random(seed)
    n = int(rate * seconds)
    out, y = [], 0.0
    for i in range(n):
        y += lowpass * (rng.uniform(-1.0, 1.0) - y)
        out.append(y * amp * 2.0 * envelope(i, n, attack, release))
    return out


def notes(rate, sequence, note_seconds, amp=0.5):
    """An arpeggio: one short tone per frequency, back to back."""
    out = []
    for f in sequence:
        out += tone(rate, note_seconds, [(f, f), (2 * f, 2 * f)], attack=0.05, release=1.5, amp=amp)
    return out


def write(path, rate, channels, bits, frames):
    """frames: a list of floats (mono) or of (left, right) pairs, in -1..1."""
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(bits // 8)
        w.setframerate(rate)
        data = bytearray()
        for frame in frames:
            for v in (frame if channels == 2 else (frame,)):
                v = max(-1.0, min(1.0, v))
                if bits == 8:
                    data.append(int(round(v * 127)) + 128)
                else:
                    data += struct.pack("<h", int(round(v * 32767)))
        w.writeframes(bytes(data))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "content", "sounds"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)

    r = 44100
    sounds = {
        # name: (rate, channels, bits, frames); the lengths are the game's (steps and clicks are short).
        "Step01": (r, 1, 16, noise(r, 0.09, seed=1, lowpass=0.12)),
        "Step02": (r, 1, 16, noise(r, 0.08, seed=2, lowpass=0.17)),
        "Click": (r, 1, 16, tone(r, 0.04, [(1800, 1200)], attack=0.05, release=4.0)),
        "ClickNegative": (r, 1, 16, tone(r, 0.07, [(600, 380)], attack=0.05, release=3.0)),
        "Pop": (r, 1, 16, tone(r, 0.12, [(300, 900)], attack=0.05, release=2.5)),
        "Jingle": (r, 1, 16, echo(notes(r, [523.25, 659.25, 783.99, 1046.5], 0.18), r)),
        "Tick": (r, 1, 16, tone(r, 0.03, [(2500, 2500)], attack=0.02, release=6.0)),
        "Revive": (r, 1, 16, echo(tone(r, 0.4, [(400, 1600), (600, 2400)], attack=0.05, release=2.0), r)),
        # The prize wheel: a small and a big win, its page sliding in and out.
        "SpinnerWin": (r, 1, 16, echo(notes(r, [659.25, 783.99], 0.12), r)),
        "SpinnerBigWin": (r, 1, 16, echo(notes(r, [523.25, 659.25, 783.99, 1046.5, 1318.51], 0.14), r)),
        "SpinnerAppear": (r, 1, 16, tone(r, 0.18, [(500, 1100)], attack=0.1, release=2.5, amp=0.5)),
        "SpinnerDisappear": (r, 1, 16, tone(r, 0.16, [(1000, 450)], attack=0.1, release=2.5, amp=0.5)),
        "Whoosh": (r, 2, 16, [(a, b) for a, b in zip(noise(r, 0.3, seed=3, lowpass=0.05, attack=0.4, release=1.5),
                                                     noise(r, 0.3, seed=4, lowpass=0.05, attack=0.4, release=1.5))]),
    }
    for name, (rate, channels, bits, frames) in sounds.items():
        path = os.path.join(args.out, name + ".wav")
        write(path, rate, channels, bits, frames)
        print(f"{os.path.normpath(path)}: {os.path.getsize(path)} bytes, {len(frames) / rate:.3f} s")


if __name__ == "__main__":
    main()
