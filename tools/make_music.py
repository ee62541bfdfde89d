#!/usr/bin/python3
"""Composes the game's music tracks as MIDI and renders them to looping Ogg Vorbis files in content/sounds/.

Each track is written note by note here (chords, bass, drums and a melody drawn from the chord tones with a
seeded generator), rendered with FluidSynth and the General MIDI sound font at 44.1 kHz, and encoded with oggenc.
A loop joins without a gap or a click: the MIDI holds the loop three times over, and the second pass is cut out
of the render, so it starts with the reverb and release tails of a pass before it, exactly as it does when it
follows itself. The loop's length is a whole number of 64-sample blocks and whole milliseconds (FluidSynth's
timing grid), so every pass renders alike; every track lasts 48 s, a length at which the render repeats
exactly (at others the reverb's slow modulation left the passes a little apart; the script reports it). The output is deterministic: same tools, same files.

    make music      (or: /usr/bin/python3 tools/make_music.py [--out content/sounds] [--keep-midi DIR])

Needs python3-mido, python3-numpy, fluidsynth, fluid-soundfont-gm and vorbis-tools.
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile
import wave

import mido
import numpy as np

RATE = 44100
TICKS = 480  # per beat
SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
PASSES = 3
DRUMS = 9  # the General MIDI percussion channel

# General MIDI programs and drum keys used below.
PIANO, BRIGHT_PIANO, VIBES, MARIMBA, XYLO = 0, 1, 11, 12, 13
ORGAN, NYLON, FINGER_BASS, PICK_BASS, SYNTH_BASS = 16, 24, 33, 34, 38
PIZZ, STRINGS, SLOW_STRINGS, TIMPANI = 45, 48, 49, 47
TRUMPET, BRASS, FRENCH_HORN, FLUTE, CLARINET, SQUARE_LEAD, SAW_LEAD, PAD = 56, 61, 60, 73, 71, 80, 81, 89
KICK, SNARE, CLAP, CLOSED_HAT, OPEN_HAT, CRASH, RIDE, TAMBOURINE, SHAKER, LOW_TOM, HIGH_TOM = (
    36, 38, 39, 42, 46, 49, 51, 54, 70, 45, 50)

NOTE = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6, "G": 7, "G#": 8,
        "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}
QUALITY = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10), "maj7": (0, 4, 7, 11),
           "sus4": (0, 5, 7), "dim": (0, 3, 6), "add9": (0, 4, 7, 14)}


def chord(name):
    """Pitch classes of a chord symbol ("Am7", "F#dim"): the root and its intervals."""
    root = name[:2] if len(name) > 1 and name[1] in "#b" else name[:1]
    return NOTE[root], QUALITY[name[len(root):]]


class Track:
    """Timed notes of one piece, in beats; written to one MIDI file with a channel per part."""

    def __init__(self, bpm, beats):
        self.bpm, self.beats = bpm, beats
        self.events = []  # (tick, order, message)
        self.programs = {}

    def part(self, channel, program, volume=100, pan=64, reverb=40):
        self.programs[channel] = (program, volume, pan, reverb)

    def note(self, channel, beat, length, pitch, velocity):
        for p in range(PASSES):
            start = int(round((beat + p * self.beats) * TICKS))
            end = start + max(1, int(round(length * TICKS)) - 8)
            self.events.append((start, 1, mido.Message("note_on", channel=channel, note=pitch, velocity=velocity)))
            self.events.append((end, 0, mido.Message("note_off", channel=channel, note=pitch, velocity=0)))

    def silence(self, channel, first_beat, end_beat):
        """Drops the channel's notes that start in [first_beat, end_beat) of every pass."""
        period = self.beats * TICKS
        self.events = [e for e in self.events
                       if not (e[2].channel == channel and first_beat * TICKS <= e[0] % period < end_beat * TICKS)]

    def write(self, path):
        mid = mido.MidiFile(type=0, ticks_per_beat=TICKS)
        track = mido.MidiTrack()
        mid.tracks.append(track)
        track.append(mido.MetaMessage("set_tempo", tempo=60_000_000 // self.bpm, time=0))
        for channel, (program, volume, pan, reverb) in sorted(self.programs.items()):
            if channel != DRUMS:
                track.append(mido.Message("program_change", channel=channel, program=program, time=0))
            track.append(mido.Message("control_change", channel=channel, control=7, value=volume, time=0))
            track.append(mido.Message("control_change", channel=channel, control=10, value=pan, time=0))
            track.append(mido.Message("control_change", channel=channel, control=91, value=reverb, time=0))
            track.append(mido.Message("control_change", channel=channel, control=93, value=0, time=0))
        now = 0
        for tick, _, message in sorted(self.events, key=lambda e: (e[0], e[1], e[2].channel, e[2].bytes())):
            track.append(message.copy(time=tick - now))
            now = tick
        # Four bars of silence after the last pass let its tails ring out in the render.
        end = PASSES * self.beats * TICKS + 16 * TICKS
        track.append(mido.MetaMessage("end_of_track", time=end - now))
        mid.save(path)

    def loop_frames(self):
        return int(round(self.beats * 60 / self.bpm * RATE))


# --- the parts -----------------------------------------------------------------------------------------------

def chords_part(t, channel, progression, beats_per_chord, octave, velocity, style="block", spread=(0, 1, 2)):
    """Block chords, a broken pattern ("arp") or off-beat stabs ("offbeat") over the progression."""
    for i, name in enumerate(progression):
        root, intervals = chord(name)
        start = i * beats_per_chord
        pitches = [12 * octave + root + intervals[k % len(intervals)] + 12 * (k // len(intervals)) for k in spread]
        if style == "block":
            for p in pitches:
                t.note(channel, start, beats_per_chord, p, velocity)
        elif style == "arp":
            order = pitches + pitches[-2:0:-1]
            for step in range(int(beats_per_chord * 2)):
                t.note(channel, start + step * 0.5, 0.5, order[step % len(order)], velocity - (step % 2) * 12)
        elif style == "offbeat":
            for step in range(int(beats_per_chord)):
                for p in pitches:
                    t.note(channel, start + step + 0.5, 0.4, p, velocity)


def bass_part(t, channel, progression, beats_per_chord, octave, velocity, pattern):
    """A bass line: per beat of each chord a (offset, length, degree) list; degree 0 root, 1 fifth, 2 octave."""
    for i, name in enumerate(progression):
        root, intervals = chord(name)
        start = i * beats_per_chord
        for offset, length, degree in pattern(beats_per_chord):
            pitch = 12 * octave + root + (0, 7, 12, intervals[1])[degree]
            t.note(channel, start + offset, length, pitch, velocity)


def drum_part(t, bars, beats_per_bar, hits, fill_every=4, fill=None):
    """`hits`: (beat offset in the bar, drum key, velocity); a fill replaces the last bar of every `fill_every`."""
    for bar in range(bars):
        use = fill if fill and bar % fill_every == fill_every - 1 else hits
        for offset, key, velocity in use:
            t.note(DRUMS, bar * beats_per_bar + offset, 0.25, key, velocity)


def melody_part(t, channel, progression, beats_per_chord, octave, velocity, scale, rng, rhythm, rest=0.15):
    """A melody that leans on the chord tones: each note steps to the nearest chord or scale tone of the moment,
    phrases of two chords end on a long chord tone."""
    previous = None
    for i, name in enumerate(progression):
        root, intervals = chord(name)
        tones = sorted({(root + iv) % 12 for iv in intervals})
        start = i * beats_per_chord
        offsets = rhythm(beats_per_chord, rng)
        for k, (offset, length) in enumerate(offsets):
            last = i % 2 == 1 and k == len(offsets) - 1
            if not last and rng.random() < rest:
                continue
            strong = offset == int(offset) or last
            pool = tones if strong else scale
            candidates = [12 * octave + pc + 12 * o for pc in pool for o in (0, 1)]
            if previous is None:
                pitch = candidates[rng.randrange(len(candidates))]
            else:
                near = sorted(candidates, key=lambda p: (abs(p - previous), p))
                pitch = near[min(len(near) - 1, rng.choice((0, 1, 1, 2, 3)))]
            t.note(channel, start + offset, length * 0.95, pitch, velocity + (8 if strong else 0))
            previous = pitch


def eighths(beats, rng):
    patterns = [[(0, 1), (1, 0.5), (1.5, 0.5), (2, 1), (3, 1)],
                [(0, 0.5), (0.5, 0.5), (1, 1), (2, 0.5), (2.5, 0.5), (3, 1)],
                [(0, 1.5), (1.5, 0.5), (2, 2)],
                [(0, 0.5), (0.5, 0.5), (1, 0.5), (1.5, 0.5), (2, 1), (3, 0.5), (3.5, 0.5)]]
    out = []
    for bar in range(int(beats // 4)):
        out += [(bar * 4 + o, l) for o, l in rng.choice(patterns)]
    return out


def sixteenths(beats, rng):
    out = []
    for bar in range(int(beats // 4)):
        for step in range(16):
            if step % 4 == 0 or rng.random() < 0.45:
                out.append((bar * 4 + step * 0.25, 0.25))
    return out


def scale_of(key, minor=False):
    steps = (0, 2, 3, 5, 7, 8, 10) if minor else (0, 2, 4, 5, 7, 9, 11)
    return [(NOTE[key] + s) % 12 for s in steps]


def root_fifth(beats):
    return [(b, 1, 0 if b % 2 == 0 else 1) for b in range(int(beats))]


def walking(beats):
    return [(b, 0.9, (0, 1, 2, 1)[b % 4]) for b in range(int(beats))]


def driving(beats):
    return [(b * 0.5, 0.45, 0 if b % 8 != 7 else 2) for b in range(int(beats * 2))]


# --- the tracks ------------------------------------------------------------------------------------------------

def menu_track():
    """The menu: calm and warm, 80 bpm, F major: a music box over piano, strings and a soft bass."""
    t = Track(80, 64)
    prog = ["F", "C", "Dm", "Bb", "F", "C", "Bb", "C", "Dm", "Am", "Bb", "F", "Gm7", "C", "Fmaj7", "C"]
    t.part(0, PIANO, 88, 54, 50)
    t.part(1, VIBES, 80, 84, 60)
    t.part(2, SLOW_STRINGS, 62, 64, 70)
    t.part(3, FINGER_BASS, 92, 64, 20)
    t.part(4, FLUTE, 78, 74, 60)
    t.part(DRUMS, 0, 58, 64, 30)
    chords_part(t, 0, prog, 4, 4, 62, "arp", (0, 1, 2, 3))
    chords_part(t, 2, prog, 4, 4, 56, "block")
    bass_part(t, 3, prog, 4, 2, 84, root_fifth)
    rng = random.Random(11)
    melody_part(t, 1, prog[:8], 4, 6, 70, scale_of("F"), rng, eighths)
    for i, name in enumerate(prog[8:]):
        root, intervals = chord(name)
        for k, iv in enumerate(intervals[:3]):
            t.note(4, 32 + i * 4 + k * 1.0, 1.0 if k < 2 else 2.0, 72 + (root + iv) % 12, 76)
    drum_part(t, 16, 4, [(0, KICK, 56), (1, SHAKER, 40), (2, KICK, 48), (2.5, SHAKER, 34), (3, SHAKER, 40)])
    return t


def level_track():
    """A level: bright and bouncy, 120 bpm, C major: marimba tune, pizzicato, walking bass and a light kit."""
    t = Track(120, 96)
    prog = ["C", "Am", "F", "G", "C", "Em", "F", "G", "Am", "F", "C", "G",
            "F", "G", "Em", "Am", "Dm7", "G", "C", "C", "F", "G", "C", "G"]
    t.part(0, MARIMBA, 100, 44, 40)
    t.part(1, PIZZ, 84, 88, 40)
    t.part(2, PICK_BASS, 96, 64, 15)
    t.part(3, CLARINET, 80, 70, 50)
    t.part(4, STRINGS, 50, 64, 70)
    t.part(DRUMS, 0, 78, 64, 25)
    chords_part(t, 1, prog, 4, 5, 70, "offbeat")
    chords_part(t, 4, prog, 4, 4, 50, "block")
    bass_part(t, 2, prog, 4, 2, 90, walking)
    melody_part(t, 0, prog[:12], 4, 6, 78, scale_of("C"), random.Random(21), eighths)
    melody_part(t, 3, prog[12:], 4, 5, 74, scale_of("C"), random.Random(22), eighths)
    # The second half's tune enters at its chords' place in the track.
    t.silence(3, 0, 48)
    shifted = []
    for tick, order, msg in t.events:
        if msg.channel == 3:
            tick += 48 * TICKS
            if tick >= PASSES * 96 * TICKS:
                continue
        shifted.append((tick, order, msg))
    t.events = shifted
    hits = [(0, KICK, 90), (1, SNARE, 72), (2, KICK, 86), (3, SNARE, 74)] + \
           [(h * 0.5, CLOSED_HAT, 50 + 14 * (h % 2 == 0)) for h in range(8)]
    fill = hits[:4] + [(3, HIGH_TOM, 80), (3.5, LOW_TOM, 84), (3.75, SNARE, 70)] + \
        [(h * 0.5, CLOSED_HAT, 50) for h in range(6)]
    drum_part(t, 24, 4, hits, 4, fill)
    return t


def boss_track():
    """A boss fight: tense and driving, 160 bpm, D minor: timpani and low brass under a string ostinato."""
    t = Track(160, 128)
    prog = ["Dm", "Dm", "Bb", "C", "Dm", "Dm", "Gm", "A7",
            "Dm", "F", "Gm", "A7", "Bb", "C", "Dm", "A7"] * 2
    t.part(0, STRINGS, 96, 50, 40)
    t.part(1, BRASS, 92, 78, 40)
    t.part(2, SYNTH_BASS, 96, 64, 10)
    t.part(3, TIMPANI, 100, 64, 40)
    t.part(4, FRENCH_HORN, 86, 40, 50)
    t.part(DRUMS, 0, 90, 64, 20)
    bass_part(t, 2, prog, 4, 2, 96, driving)
    for i, name in enumerate(prog):
        root, intervals = chord(name)
        base = 12 * 4 + root
        for step in range(8):  # the ostinato: root, fifth, octave, fifth in eighths
            t.note(0, i * 4 + step * 0.5, 0.45, base + (0, 7, 12, 7, 0, 7, intervals[1] + 12, 7)[step], 84)
        t.note(3, i * 4, 1, 24 + 12 + root if root < 7 else 24 + root, 100)
        t.note(3, i * 4 + 2.5, 0.5, 24 + 12 + root if root < 7 else 24 + root, 80)
    chords_part(t, 4, prog, 4, 3, 70, "block", (0, 1, 2))
    melody_part(t, 1, prog[16:], 4, 5, 88, scale_of("D", minor=True), random.Random(31), eighths, rest=0.1)
    t.silence(1, 0, 64)
    hits = [(0, KICK, 110), (1, SNARE, 96), (1.5, KICK, 90), (2, KICK, 104), (3, SNARE, 100)] + \
           [(h * 0.5, CLOSED_HAT, 60 + 16 * (h % 2)) for h in range(8)]
    fill = hits[:5] + [(2.5, HIGH_TOM, 96), (3, LOW_TOM, 100), (3.5, LOW_TOM, 104), (0, CRASH, 90)]
    drum_part(t, 32, 4, hits, 8, fill)
    return t


def racing_track():
    """A race: fast and upbeat, 160 bpm, E minor to G major: square lead, synth bass in eighths, a rock kit."""
    t = Track(160, 128)
    prog = ["Em", "C", "G", "D", "Em", "C", "G", "D", "C", "D", "Bm", "Em", "C", "D", "G", "D"] * 2
    t.part(0, SQUARE_LEAD, 84, 64, 30)
    t.part(1, SYNTH_BASS, 98, 64, 10)
    t.part(2, PAD, 70, 64, 60)
    t.part(3, BRIGHT_PIANO, 76, 84, 30)
    t.part(4, SAW_LEAD, 70, 40, 30)
    t.part(DRUMS, 0, 88, 64, 20)
    bass_part(t, 1, prog, 4, 2, 96, driving)
    chords_part(t, 2, prog, 4, 4, 60, "block")
    chords_part(t, 3, prog, 4, 5, 66, "offbeat")
    melody_part(t, 0, prog[:16], 4, 5, 84, scale_of("G"), random.Random(41), sixteenths, rest=0.2)
    melody_part(t, 4, prog[16:], 4, 5, 80, scale_of("G"), random.Random(42), eighths, rest=0.1)
    t.silence(0, 64, 128)
    t.silence(4, 0, 64)
    hits = [(0, KICK, 108), (1, SNARE, 100), (1.5, KICK, 86), (2, KICK, 104), (3, SNARE, 102)] + \
           [(h * 0.5, OPEN_HAT if h == 7 else CLOSED_HAT, 66) for h in range(8)]
    fill = hits[:5] + [(2.5, HIGH_TOM, 96), (2.75, HIGH_TOM, 90), (3.25, LOW_TOM, 100), (3.5, SNARE, 104),
                       (3.75, SNARE, 110)]
    drum_part(t, 32, 4, hits, 8, fill)
    for bar in range(0, 32, 8):
        t.note(DRUMS, bar * 4, 1, CRASH, 96)
    return t


TRACKS = {"MenuTrack": menu_track, "LevelTrack": level_track, "BossTrack": boss_track, "RacingTrack": racing_track}
# Ogg stream serial numbers (oggenc picks a random one otherwise) and Vorbis quality.
SERIALS = {"MenuTrack": 101, "LevelTrack": 102, "BossTrack": 103, "RacingTrack": 104}
QUALITY_LEVEL = "3"


def read_wav(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 2 and w.getframerate() == RATE, path
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64)
        return data.reshape(-1, w.getnchannels())


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(samples.shape[1])
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(np.clip(np.round(samples), -32768, 32767).astype("<i2").tobytes())


def render(name, track, out_dir, work, keep_midi):
    frames = track.loop_frames()
    assert frames % 64 == 0 and (track.beats * 60_000) % track.bpm == 0, f"{name}: the loop is off FluidSynth's grid"
    mid = os.path.join(keep_midi or work, name + ".mid")
    track.write(mid)
    wav = os.path.join(work, name + ".wav")
    subprocess.run(["fluidsynth", "-ni", "-q", "-C", "0", "-R", "1", "-g", "0.6", "-r", str(RATE), "-T", "wav",
                    "-O", "s16", "-F", wav, SOUND_FONT, mid], check=True, stdout=subprocess.DEVNULL)
    audio = read_wav(wav)
    if audio.shape[0] < 2 * frames + 64:
        sys.exit(f"{name}: the render is shorter than two passes")
    loop = audio[frames:2 * frames].copy()
    # What follows the cut (the third pass) must be what the cut starts with: the seam is then inaudible.
    mismatch = np.max(np.abs(audio[2 * frames:2 * frames + 4096] - audio[frames:frames + 4096]))
    # Peak at -1 dBFS, so every track sits at the same level under the game's own volumes.
    peak = np.max(np.abs(loop))
    loop *= (0.891 * 32767) / peak
    cut = os.path.join(work, name + ".loop.wav")
    write_wav(cut, loop)
    ogg = os.path.join(out_dir, name + ".ogg")
    subprocess.run(["oggenc", "-Q", "-q", QUALITY_LEVEL, "-s", str(SERIALS[name]), "-o", ogg, cut], check=True)
    print(f"{os.path.normpath(ogg)}: {os.path.getsize(ogg)} bytes, {frames / RATE:.2f} s at {track.bpm} bpm, "
          f"seam mismatch {mismatch / 32768:.5f} of full scale before levelling")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "content", "sounds"))
    parser.add_argument("--keep-midi", help="a folder to keep the MIDI files in")
    parser.add_argument("--only", help="one track's name")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    if not os.path.isfile(SOUND_FONT):
        sys.exit(f"make_music: {SOUND_FONT} is missing (Debian package fluid-soundfont-gm)")
    with tempfile.TemporaryDirectory() as work:
        for name, make in TRACKS.items():
            if args.only and name != args.only:
                continue
            render(name, make(), args.out, work, args.keep_midi)


if __name__ == "__main__":
    main()
