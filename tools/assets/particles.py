"""Particle files: XML property lists with the emitter keys the engine reads.

A manifest row names a preset and may override any key, for example
  preset=sparkle texture=fx_star.png duration=0.7 speed=260
and its colour column gives the start colour (the finish colour fades it out).
"""

from xml.sax.saxutils import escape

from pictures import parse_colour

# Every file gets every key, so nothing is left to a reader's default.
_BASE = {
    "emitterType": 0, "maxParticles": 60, "duration": 0.8,
    "particleLifespan": 0.8, "particleLifespanVariance": 0.2,
    "angle": 90.0, "angleVariance": 360.0, "speed": 200.0, "speedVariance": 60.0,
    "sourcePositionVariancex": 10.0, "sourcePositionVariancey": 10.0,
    "gravityx": 0.0, "gravityy": 0.0,
    "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
    "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
    "startParticleSize": 32.0, "startParticleSizeVariance": 8.0,
    "finishParticleSize": 8.0, "finishParticleSizeVariance": 4.0,
    "rotationStart": 0.0, "rotationStartVariance": 0.0,
    "rotationEnd": 0.0, "rotationEndVariance": 0.0,
    "startColorVarianceRed": 0.0, "startColorVarianceGreen": 0.0, "startColorVarianceBlue": 0.0,
    "startColorVarianceAlpha": 0.0,
    "finishColorVarianceRed": 0.0, "finishColorVarianceGreen": 0.0,
    "finishColorVarianceBlue": 0.0, "finishColorVarianceAlpha": 0.0,
    "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0,
    "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
    "blendFuncSource": 770, "blendFuncDestination": 771,
    "finishAlpha": 0.0,
}

PRESETS = {
    # A burst of stars flying out in every direction: a finished tool.
    "sparkle": dict(maxParticles=70, duration=0.6, particleLifespan=0.9, angleVariance=180.0,
                    speed=260.0, speedVariance=90.0, gravityy=-180.0, startParticleSize=40.0,
                    startParticleSizeVariance=14.0, finishParticleSize=6.0,
                    rotationEndVariance=360.0, blendFuncDestination=1),
    # A ring of stars that spins outwards (radius mode).
    "swirl": dict(emitterType=1, maxParticles=80, duration=0.7, particleLifespan=0.9,
                  angleVariance=180.0, maxRadius=170.0, maxRadiusVariance=30.0, minRadius=0.0,
                  rotatePerSecond=240.0, rotatePerSecondVariance=40.0, startParticleSize=34.0,
                  finishParticleSize=10.0, blendFuncDestination=1),
    # Confetti thrown up from below the screen over its whole width, falling back.
    "confetti": dict(maxParticles=320, duration=2.5, particleLifespan=3.0,
                     particleLifespanVariance=0.8, angle=90.0, angleVariance=22.0, speed=950.0,
                     speedVariance=250.0, sourcePositionVariancex=400.0,
                     sourcePositionVariancey=0.0,
                     gravityy=-520.0, startParticleSize=24.0, startParticleSizeVariance=8.0,
                     finishParticleSize=20.0, rotationStartVariance=180.0, rotationEnd=360.0,
                     rotationEndVariance=720.0, startColorVarianceRed=0.6,
                     startColorVarianceGreen=0.6, startColorVarianceBlue=0.6, finishAlpha=0.8),
    # A narrow jet of drops (showers, sprays); endless while the tool is held.
    "spray": dict(maxParticles=90, duration=-1.0, particleLifespan=0.7,
                  particleLifespanVariance=0.15,
                  angle=270.0, angleVariance=12.0, speed=320.0, speedVariance=60.0,
                  sourcePositionVariancex=6.0, sourcePositionVariancey=4.0, gravityy=-350.0,
                  startParticleSize=16.0, startParticleSizeVariance=5.0, finishParticleSize=10.0,
                  finishAlpha=0.5),
    # Puffs of warm air that grow and fade (the dryer); endless while held.
    "air": dict(maxParticles=40, duration=-1.0, particleLifespan=0.7, particleLifespanVariance=0.2,
                angle=0.0, angleVariance=12.0, speed=280.0, speedVariance=60.0,
                sourcePositionVariancex=4.0, sourcePositionVariancey=8.0, startParticleSize=26.0,
                startParticleSizeVariance=8.0, finishParticleSize=80.0,
                finishParticleSizeVariance=20.0),
    # Soap bubbles drifting up and growing a little.
    "bubbles": dict(maxParticles=30, duration=-1.0, particleLifespan=1.4,
                    particleLifespanVariance=0.4,
                    angle=90.0, angleVariance=40.0, speed=60.0, speedVariance=30.0,
                    sourcePositionVariancex=20.0, sourcePositionVariancey=10.0, gravityy=20.0,
                    startParticleSize=18.0, startParticleSizeVariance=8.0, finishParticleSize=30.0,
                    finishAlpha=0.3),
    # A thin falling stream (pouring flour, sugar, rice, water); started and stopped by the scene.
    "pour": dict(maxParticles=80, duration=-1.0, particleLifespan=0.9, particleLifespanVariance=0.1,
                 angle=270.0, angleVariance=4.0, speed=120.0, speedVariance=20.0,
                 sourcePositionVariancex=6.0, sourcePositionVariancey=2.0, gravityy=-300.0,
                 startParticleSize=10.0, startParticleSizeVariance=4.0, finishParticleSize=8.0,
                 finishAlpha=0.9),
    # Small bits thrown out and falling (crumbs, splashes, confetti of a popped balloon).
    "crumbs": dict(maxParticles=40, duration=0.3, particleLifespan=0.9,
                   particleLifespanVariance=0.3,
                   angle=90.0, angleVariance=70.0, speed=260.0, speedVariance=80.0, gravityy=-600.0,
                   startParticleSize=18.0, startParticleSizeVariance=6.0, finishParticleSize=12.0,
                   rotationEndVariance=540.0, finishAlpha=0.6),
}


def _fmt(value):
    if isinstance(value, int):
        return f"<integer>{value}</integer>"
    if isinstance(value, float):
        text = f"{value:.4f}".rstrip("0").rstrip(".")
        return f"<real>{text if '.' in text else text + '.0'}</real>"
    return f"<string>{escape(str(value))}</string>"


def _typed(key, text):
    base = _BASE.get(key)
    if isinstance(base, int) and not isinstance(base, bool):
        return int(float(text))
    if isinstance(base, float):
        return float(text)
    return text


def particle_keys(colour, style):
    """All keys of one particle file, from the row's colour and style."""
    opts = dict(w.split("=", 1) for w in style.split())
    preset = opts.pop("preset")
    keys = dict(_BASE)
    keys.update(PRESETS[preset])
    r, g, b, a = parse_colour(colour)
    keys.update(startColorRed=r / 255, startColorGreen=g / 255, startColorBlue=b / 255,
                startColorAlpha=a / 255, finishColorRed=r / 255, finishColorGreen=g / 255,
                finishColorBlue=b / 255)
    for k, v in opts.items():
        keys[k] = _typed(k, v)
    keys["finishColorAlpha"] = keys.pop("finishAlpha")
    if "textureFileName" not in keys:
        raise ValueError("a particle row needs textureFileName=")
    return keys


def plist_text(keys):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>"]
    for k in sorted(keys):
        lines.append(f"\t<key>{k}</key>")
        lines.append(f"\t{_fmt(keys[k])}")
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)
