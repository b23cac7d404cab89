"""The panda's skeleton files: "panda.json" (parts and animations) and "panda.atlas".

Where the figure stands: the scenes place the skeleton node at the figure's top-left reference
point, not at its feet. Every scene that shows the panda puts the node about 250 points left of
and 320 points above the panda's mouth (the kitchen feeds at (397, 495) with the node at
(147, 819); the eating table feeds at (391, 523) with the node at (145, 835)), and the splash,
menu, playroom and toy-repair positions only leave room below and to the right of the node. So
the figure hangs below and to the right of the node's origin: in node space it spans x 95..405
and y -80..-665, with the mouth at (250, -320).

Every part is a root part (parent ""), so a position means the same to any reader of the format;
parts that belong together (the head with its ears and eyes) share their timelines.
"""

import json

# name, x, y (anchor position in node space), anchor; the region is the part's name and its
# picture is "panda_<name>.png".
PARTS = [
    ("leg_l", 195, -620, (0.5, 0.5)),
    ("leg_r", 305, -620, (0.5, 0.5)),
    ("body", 250, -480, (0.5, 0.5)),
    ("arm_l", 130, -400, (0.5, 0.9)),
    ("arm_r", 370, -400, (0.5, 0.9)),
    ("ear_l", 140, -130, (0.5, 0.5)),
    ("ear_r", 360, -130, (0.5, 0.5)),
    ("head", 250, -245, (0.5, 0.5)),
    ("eye_l", 200, -235, (0.5, 0.5)),
    ("eye_r", 300, -235, (0.5, 0.5)),
]

SIZE = [320, 590]  # the figure's extent: x 95..405, y -80..-665 (see above)

def _k(t, **vals):
    key = {"t": round(t, 3)}
    key.update(vals)
    return key


def _normal():
    """Idle, 2 s: the body breathes, the head bobs, the arms sway, the eyes blink once."""
    bob = [_k(0, y=0), _k(1.0, y=7), _k(2.0, y=0)]
    tl = [{"part": "body", "keys": [_k(0, scaleY=1), _k(1.0, scaleY=1.04, y=2), _k(2.0, scaleY=1)]},
          {"part": "head", "keys": bob}]
    for ear, sign in (("ear_l", -1), ("ear_r", 1)):
        tl.append({"part": ear, "keys": [_k(0, y=0), _k(0.5, y=3, rotation=6 * sign), _k(1.0, y=7),
                                         _k(2.0, y=0)]})
    for eye in ("eye_l", "eye_r"):
        tl.append({"part": eye, "keys": [_k(0, y=0), _k(1.0, y=7), _k(1.7, y=2),
                                         _k(1.78, y=2, scaleY=0.15), _k(1.86, y=1, scaleY=1),
                                         _k(2.0, y=0)]})
    for arm, sign in (("arm_l", 1), ("arm_r", -1)):
        tl.append({"part": arm, "keys": [_k(0, rotation=0), _k(1.0, rotation=5 * sign, y=2),
                                         _k(2.0, rotation=0)]})
    return {"duration": 2.0, "timelines": tl}


def _happy():
    """1.2 s: two hops with both arms waving above the head and the ears flapping."""
    hop = [(0, 0), (0.15, 20), (0.3, 48), (0.45, 20), (0.55, 0), (0.7, 30), (0.85, 0), (1.2, 0)]
    tl = []
    for name, *_ in PARTS:
        keys = [_k(t, y=y) for t, y in hop]
        if name == "body":
            keys = [_k(t, y=y, scaleY=(0.92 if y == 0 and 0 < t < 1.2 else 1)) for t, y in hop]
        if name in ("arm_l", "arm_r"):
            sign = 1 if name == "arm_l" else -1  # clockwise raises the left arm outwards
            waves = [0, 115, 135, 100, 135, 100, 125, 0]
            keys = [_k(t, y=y, rotation=sign * r) for (t, y), r in zip(hop, waves)]
        if name in ("ear_l", "ear_r"):
            sign = -1 if name == "ear_l" else 1
            keys = [_k(t, y=y, rotation=sign * (12 if i % 2 else 0))
                    for i, (t, y) in enumerate(hop)]
        if name in ("eye_l", "eye_r"):
            # Squinting, smiling eyes while hopping.
            keys = [_k(t, y=y, scaleY=(0.45 if 0.2 < t < 1.0 else 1)) for t, y in hop]
        tl.append({"part": name, "keys": keys})
    return {"duration": 1.2, "timelines": tl}


def skeleton_json():
    parts = [{"name": n, "region": n, "parent": "", "x": x, "y": y, "rotation": 0, "scaleX": 1,
              "scaleY": 1, "anchor": list(a)} for n, x, y, a in PARTS]
    doc = {"size": SIZE, "parts": parts,
           "animations": {"normal_animation": _normal(), "happy_animation": _happy()}}
    return json.dumps(doc, indent=1, sort_keys=True) + "\n"


def atlas_text():
    lines = ["# region picture"] + [f"{n} panda_{n}.png" for n, *_ in PARTS]
    return "\n".join(lines) + "\n"


def part_pictures():
    return [f"panda_{n}.png" for n, *_ in PARTS]
