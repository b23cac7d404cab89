"""Sound effects, the music loop and the spoken praise, encoded as small mono MP3 files.

Effects and music are synthesised here from a recipe (the manifest's style column) with a fixed
random seed per file, so every run writes the same samples; lame encodes them. Voice lines are
spoken by espeak-ng and encoded the same way.

Recipes (first word, then key=value options; times in seconds, frequencies in Hz):
  tone    f= dur= wave=sine|tri|square|saw env=pluck|bell|swell|flat|hit vib= (vibrato Hz)
  sweep   f0= f1= dur= wave= env=
  notes   seq=C5,E5,G5 step= dur= wave= env= (each note rings for dur; chord=1 ends on all notes)
  noise   dur= tone=bright|soft|deep env= am= (tremolo Hz) bursts= (number of bursts)
  bubbles dur= n= (little rising blips over soft noise)
  music   beats= bpm=
Any recipe takes gain= (loudness: 0.8, the default, peaks at 0.85 of full scale) and loop=1 (the
end is cross-faded into the start, for looping effects; the envelope then defaults to a constant
level).
"""

import math
import os
import random
import struct
import subprocess
import wave

RATE = 22050
LAME = ["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "32", "-q", "2"]

_NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_hz(name):
    letter, rest = name[0].upper(), name[1:]
    semis = _NOTE[letter]
    if rest.startswith("#"):
        semis, rest = semis + 1, rest[1:]
    elif rest.startswith("b"):
        semis, rest = semis - 1, rest[1:]
    midi = 12 * (int(rest) + 1) + semis
    return 440.0 * 2 ** ((midi - 69) / 12)


def _wave(kind, phase):
    p = phase % 1.0
    if kind == "tri":
        return 4 * abs(p - 0.5) - 1
    if kind == "square":
        return 0.6 if p < 0.5 else -0.6
    if kind == "saw":
        return (2 * p - 1) * 0.7
    return math.sin(2 * math.pi * p)


def _env(kind, t, dur):
    if dur <= 0:
        return 0.0
    x = t / dur
    attack = min(0.01, dur * 0.1)
    a = min(1.0, t / attack) if attack > 0 else 1.0
    if kind == "pluck":
        return a * math.exp(-5 * x)
    if kind == "bell":
        return a * math.exp(-3.2 * x)
    if kind == "hit":
        return a * math.exp(-12 * x)
    if kind == "const":
        return 1.0
    if kind == "swell":
        return math.sin(math.pi * x) ** 1.5
    # flat: short fades at both ends
    fade = min(0.02, dur * 0.2)
    return min(1.0, t / fade if fade else 1.0, (dur - t) / fade if fade else 1.0)


def _tone(samples, start, freq_at, dur, wave_kind, env, gain, vib=0.0):
    n = int(dur * RATE)
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq_at(t)
        if vib:
            f *= 1 + 0.03 * math.sin(2 * math.pi * vib * t)
        phase += f / RATE
        j = start + i
        if j < len(samples):
            samples[j] += gain * _env(env, t, dur) * _wave(wave_kind, phase)


class _Noise:
    """Filtered noise: one-pole low-pass (deep, soft) or high-passed (bright)."""

    def __init__(self, rng, tone):
        self.rng, self.tone, self.lp, self.lp2 = rng, tone, 0.0, 0.0

    def next(self):
        x = self.rng.uniform(-1, 1)
        if self.tone == "deep":
            self.lp += 0.04 * (x - self.lp)
            self.lp2 += 0.04 * (self.lp - self.lp2)
            return self.lp2 * 6
        if self.tone == "soft":
            self.lp += 0.18 * (x - self.lp)
            return self.lp * 1.8
        self.lp += 0.5 * (x - self.lp)
        return (x - self.lp) * 1.6


def synthesise(recipe, seed_name):
    """Samples (floats in -1..1) for a recipe string."""
    words = recipe.split()
    kind, opts = words[0], dict(w.split("=", 1) for w in words[1:])
    rng = random.Random(seed_name)
    gain = float(opts.get("gain", 0.8))
    loop = opts.get("loop") == "1"
    if kind == "music":
        return _music(int(opts.get("beats", 16)), float(opts.get("bpm", 80)), gain)
    dur = float(opts.get("dur", 0.3))
    tail = 0.05 if loop else 0.0
    samples = [0.0] * int((dur + tail) * RATE)
    wave_kind = opts.get("wave", "sine")
    env = opts.get("env", "const" if loop else "pluck")
    if loop:
        dur += tail  # the envelopes run over the cross-faded tail too
    if kind == "tone":
        f = float(opts["f"])
        _tone(samples, 0, lambda t: f, dur, wave_kind, env, gain, float(opts.get("vib", 0)))
        if "f2" in opts:  # a second partial gives effects their own colour
            f2 = float(opts["f2"])
            _tone(samples, 0, lambda t: f2, dur, wave_kind, env, gain * 0.4)
    elif kind == "sweep":
        f0, f1 = float(opts["f0"]), float(opts["f1"])
        _tone(samples, 0, lambda t: f0 * (f1 / f0) ** (t / dur), dur, wave_kind, env, gain,
              float(opts.get("vib", 0)))
        if opts.get("air") == "1":
            _noise_into(samples, rng, 0, dur, "bright", "swell", gain * 0.25, 0.0)
    elif kind == "notes":
        seq = [note_hz(n) for n in opts["seq"].split(",")]
        step = float(opts.get("step", 0.1))
        ring = float(opts.get("ring", dur))
        for k, f in enumerate(seq):
            _tone(samples, int(k * step * RATE), lambda t, f=f: f, ring, wave_kind, env,
                  gain / (1 + 0.15 * len(seq)))
        if opts.get("chord") == "1":
            at = int(len(seq) * step * RATE)
            for f in seq:
                _tone(samples, at, lambda t, f=f: f, dur - len(seq) * step, wave_kind, "bell",
                      gain / len(seq))
        if "noise" in opts:
            _noise_into(samples, rng, 0, dur, opts["noise"], "swell", gain * 0.3, 0.0)
    elif kind == "noise":
        bursts = int(opts.get("bursts", 1))
        span = dur / bursts
        for b in range(bursts):
            _noise_into(samples, rng, int(b * span * RATE), span * 0.85, opts.get("tone", "bright"),
                        env, gain, float(opts.get("am", 0)))
        if "hum" in opts:
            hz = float(opts["hum"])
            _tone(samples, 0, lambda t: hz, dur, "tri", "flat", gain * 0.25)
    elif kind == "bubbles":
        _noise_into(samples, rng, 0, dur, "soft", "flat", gain * 0.25, 0.0)
        for _ in range(int(opts.get("n", 8))):
            at = rng.uniform(0, dur - 0.08)
            f0 = rng.uniform(350, 900)
            _tone(samples, int(at * RATE), lambda t, f0=f0: f0 * (1 + 6 * t), 0.07, "sine", "pluck",
                  gain * 0.6)
    else:
        raise ValueError(f"unknown sound recipe {kind!r}")
    if loop:
        # Cross-fade the extra tail into the head: played back to back, the end runs straight
        # into the start with no click and no gap.
        fade = int(tail * RATE)
        n = len(samples) - fade
        for i in range(fade):
            w = i / fade
            samples[i] = samples[i] * w + samples[n + i] * (1 - w)
        samples = samples[:n]
    return _normalise(samples, 0.85 * min(1.0, gain / 0.8))


def _noise_into(samples, rng, start, dur, tone, env, gain, am):
    src = _Noise(rng, tone)
    n = int(dur * RATE)
    for i in range(n):
        t = i / RATE
        a = gain * _env(env, t, dur)
        if am:
            a *= 0.55 + 0.45 * math.sin(2 * math.pi * am * t)
        j = start + i
        if j < len(samples):
            samples[j] += a * src.next()


def _limit(samples):
    peak = max((abs(s) for s in samples), default=0.0)
    scale = 0.9 / peak if peak > 0.9 else 1.0
    return [s * scale for s in samples]


def _normalise(samples, peak_wanted):
    """Effects share one loudness scale: the peak is set by the recipe's gain (0.8 = full)."""
    peak = max((abs(s) for s in samples), default=0.0)
    return [s * peak_wanted / peak for s in samples] if peak > 0 else samples


def _music(beats, bpm, gain):
    """A soft looping tune: arpeggiated chords, a bass and a simple melody, folded to loop."""
    beat = 60.0 / bpm
    total = beats * beat
    n = int(total * RATE)
    samples = [0.0] * (n + int(2.0 * RATE))
    chords = [("C4", "E4", "G4"), ("A3", "C4", "E4"), ("F3", "A3", "C4"), ("G3", "B3", "D4")]
    melody = ["E5", "G5", "C5", "E5", "C5", "E5", "A4", "C5", "A4", "C5", "F4", "A4", "B4", "D5",
              "G4", "B4"]
    for bar in range(beats // 4):
        chord = [note_hz(x) for x in chords[bar % 4]]
        root = chord[0] / 2
        t0 = bar * 4 * beat
        _tone(samples, int(t0 * RATE), lambda t, f=root: f, 4 * beat, "sine", "bell", gain * 0.35)
        for k in range(8):  # eighth-note arpeggio
            f = chord[[0, 1, 2, 1][k % 4]] * (2 if k >= 4 else 1)
            _tone(samples, int((t0 + k * beat / 2) * RATE), lambda t, f=f: f, beat * 1.2, "tri",
                  "bell", gain * 0.16)
        for k in range(4):
            f = note_hz(melody[(bar * 4 + k) % len(melody)])
            _tone(samples, int((t0 + k * beat) * RATE), lambda t, f=f: f, beat * 0.95, "sine",
                  "swell", gain * 0.22, vib=5)
    for i in range(len(samples) - n):
        samples[i] += samples[n + i]
    return _limit(samples[:n])


def write_wav(samples, path):
    frames = b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32000)) for s in samples)
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(frames)


def encode(wav_path, mp3_path):
    subprocess.run(LAME + [wav_path, mp3_path], check=True)


def make_effect(recipe, seed_name, mp3_path, work_dir):
    wav_path = os.path.join(work_dir, os.path.basename(mp3_path) + ".wav")
    write_wav(synthesise(recipe, seed_name), wav_path)
    encode(wav_path, mp3_path)


def make_voice(text, style, mp3_path, work_dir):
    opts = dict(w.split("=", 1) for w in (style or "").split() if "=" in w)
    wav_path = os.path.join(work_dir, os.path.basename(mp3_path) + ".wav")
    cmd = ["espeak-ng", "-v", opts.get("voice", "en-us+f3"), "-s", opts.get("speed", "150"),
           "-p", opts.get("pitch", "70"), "-a", opts.get("amp", "160"), "-w", wav_path, text]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # espeak-ng writes 22050 Hz mono already; lame keeps that rate.
    encode(wav_path, mp3_path)
