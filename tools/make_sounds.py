#!/usr/bin/env python3
"""Writes the game's small sound effects into content/sounds/ as PCM WAV files.

The sounds are synthesised here (tones, chirps and noise bursts with short envelopes), so the content ships
only sounds we made. The output is deterministic: run it again and the files come out byte for byte the same.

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


def tone(rate, seconds, freqs, attack=0.02, release=2.0, amp=0.6):
    """A sum of sines (freqs may change over time: a list of (start_hz, end_hz))."""
    n = int(rate * seconds)
    out = []
    phases = [0.0] * len(freqs)
    for i in range(n):
        t = i / n
        v = 0.0
        for k, (f0, f1) in enumerate(freqs):
            f = f0 + (f1 - f0) * t
            phases[k] += 2 * math.pi * f / rate
            v += math.sin(phases[k]) / len(freqs)
        out.append(v * amp * envelope(i, n, attack, release))
    return out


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


# C major and A minor arpeggios over four bars (16 notes of 0.25 s: a 4-second loop each).
MENU_MELODY = [261.63, 329.63, 392.00, 523.25, 392.00, 329.63, 349.23, 440.00,
               523.25, 440.00, 392.00, 493.88, 587.33, 493.88, 392.00, 329.63]
LEVEL_MELODY = [220.00, 261.63, 329.63, 440.00, 329.63, 261.63, 293.66, 349.23,
                440.00, 349.23, 329.63, 392.00, 493.88, 392.00, 329.63, 246.94]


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

    sounds = {
        # name: (rate, channels, bits, frames)
        "Step01": (22050, 1, 16, noise(22050, 0.09, seed=1, lowpass=0.25)),
        "Step02": (22050, 1, 16, noise(22050, 0.08, seed=2, lowpass=0.35)),
        "Click": (22050, 1, 16, tone(22050, 0.04, [(1800, 1200)], attack=0.05, release=4.0)),
        "ClickNegative": (22050, 1, 16, tone(22050, 0.07, [(600, 380)], attack=0.05, release=3.0)),
        "Pop": (16000, 1, 16, tone(16000, 0.12, [(300, 900)], attack=0.05, release=2.5)),
        "Jingle": (8000, 1, 8, notes(8000, [523.25, 659.25, 783.99, 1046.5], 0.18)),
        "Tick": (11025, 1, 8, tone(11025, 0.03, [(2500, 2500)], attack=0.02, release=6.0)),
        # Short music loops: whole bars of notes that each fade out, so the end joins the start cleanly.
        "MenuTrack": (8000, 1, 8, notes(8000, MENU_MELODY, 0.25, amp=0.4)),
        "LevelTrack": (8000, 1, 8, notes(8000, LEVEL_MELODY, 0.25, amp=0.4)),
        "Revive": (16000, 1, 16, tone(16000, 0.4, [(400, 1600), (600, 2400)], attack=0.05, release=2.0)),
        # The prize wheel: a small and a big win, its page sliding in and out.
        "SpinnerWin": (11025, 1, 8, notes(11025, [659.25, 783.99], 0.12)),
        "SpinnerBigWin": (11025, 1, 8, notes(11025, [523.25, 659.25, 783.99, 1046.5, 1318.51], 0.14)),
        "SpinnerAppear": (11025, 1, 8, tone(11025, 0.18, [(500, 1100)], attack=0.1, release=2.5, amp=0.5)),
        "SpinnerDisappear": (11025, 1, 8, tone(11025, 0.16, [(1000, 450)], attack=0.1, release=2.5, amp=0.5)),
        "Whoosh": (11025, 2, 8, [(l, r) for l, r in zip(noise(11025, 0.3, seed=3, lowpass=0.1, attack=0.4, release=1.5),
                                                           noise(11025, 0.3, seed=4, lowpass=0.1, attack=0.4, release=1.5))]),
    }
    for name, (rate, channels, bits, frames) in sounds.items():
        path = os.path.join(args.out, name + ".wav")
        write(path, rate, channels, bits, frames)
        print(f"{os.path.normpath(path)}: {os.path.getsize(path)} bytes, {len(frames) / rate:.3f} s")


if __name__ == "__main__":
    main()
