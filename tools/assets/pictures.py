"""Placeholder pictures: flat shapes in one colour with their label written on them.

A picture is described by its size, its colour and a style: one or more drawing operations
separated by ";". Each operation is a shape name followed by options:

  at=DX,DY,W,H   draw the shape in a W x H box whose centre is DX, DY points from the picture's
                 centre (y upwards, like the game's coordinates); without it the shape fills the
                 whole picture
  c=#RRGGBB[AA]  colour of this operation (default: the row's colour)
  hole=DX,DY,W,H cut a transparent hole (rounded) out of everything drawn so far
  n=COUNT        number of items for "dots" and "eyes"-like shapes
  text=top|mid|bottom|none   where the label goes (first operation only; default mid)
  label=DX,DY,W,H  the box the label is fitted into (first operation only), where only part of
                 the picture is on screen
  fill=F         for "eyes": the share of each half that an eye covers (default 0.84)
  grid=CxR       for "grid": columns and rows of dashed cells
  rgba           keep full RGBA (soft gradients); otherwise the file is stored with a palette
  bleed=L,R,T,B  points added beyond the row's size at the left, right, top and bottom (first
                 operation only): the picture grows, the row's size stays the safe area that
                 every "at" and the label count from, and a "bg" fills the whole picture

Shapes: round, rect, ellipse, frame, outline, ring, bg, panda, eyes, blob, dots, drop, star,
heart, tick, cross, arrow, hand, puff, stripe, grid, shirt, dress, none.
"""

import math
import random
import re

from PIL import Image, ImageChops, ImageDraw, ImageFont

FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
BOLD_FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

_font_cache = {}


def font(size, bold=False):
    key = (size, bold)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(BOLD_FONT_FILE if bold else FONT_FILE, size)
    return _font_cache[key]


def parse_colour(text):
    text = text.strip().lstrip("#")
    if len(text) not in (6, 8) or not re.fullmatch(r"[0-9a-fA-F]+", text):
        raise ValueError(f"bad colour {text!r}")
    r, g, b = (int(text[i : i + 2], 16) for i in (0, 2, 4))
    a = int(text[6:8], 16) if len(text) == 8 else 255
    return (r, g, b, a)


def parse_size(text):
    m = re.fullmatch(r"\s*(\d+)\s*x\s*(\d+)\s*", text)
    if not m:
        raise ValueError(f"bad size {text!r}")
    return int(m.group(1)), int(m.group(2))


def shade(colour, f):
    """Darker for f < 1, towards white for f > 1; alpha kept."""
    r, g, b, a = colour
    if f <= 1:
        return (int(r * f), int(g * f), int(b * f), a)
    t = min(f - 1, 1)
    return (int(r + (255 - r) * t), int(g + (255 - g) * t), int(b + (255 - b) * t), a)


def with_alpha(colour, a):
    return colour[:3] + (a,)


def luminance(colour):
    r, g, b = colour[:3]
    return 0.299 * r + 0.587 * g + 0.114 * b


class Op:
    def __init__(self, shape, opts, holes):
        self.shape = shape
        self.opts = opts
        self.holes = holes


def parse_style(style):
    ops = []
    for part in (style or "round").split(";"):
        tokens = part.split()
        if not tokens:
            continue
        shape, opts, holes = tokens[0], {}, []
        for tok in tokens[1:]:
            if "=" in tok:
                k, v = tok.split("=", 1)
                if k == "hole":
                    holes.append(_numbers(v, 4))
                else:
                    opts[k] = v
            else:
                opts[tok] = True
        ops.append(Op(shape, opts, holes))
    return ops


def _numbers(text, count):
    vals = [float(v) for v in text.split(",")]
    if len(vals) != count:
        raise ValueError(f"expected {count} numbers in {text!r}")
    return vals


def _box(safe, at, k=1):
    """Pixel box (x0, y0, x1, y1), y downwards, for an at=DX,DY,W,H option counted from the
    centre of the safe box (or the safe box itself), on a canvas drawn k times larger than the
    picture."""
    if not at:
        return safe
    dx, dy, bw, bh = (v * k for v in _numbers(at, 4))
    cx, cy = (safe[0] + safe[2] + 1) / 2 + dx, (safe[1] + safe[3] + 1) / 2 - dy
    return (cx - bw / 2, cy - bh / 2, cx + bw / 2 - 1, cy + bh / 2 - 1)


def parse_bleed(style):
    """The bleed of a style, (left, right, top, bottom) in points."""
    for op in parse_style(style):
        if "bleed" in op.opts:
            vals = [int(v) for v in _numbers(op.opts["bleed"], 4)]
            if min(vals) < 0:
                raise ValueError(f"negative bleed in {style!r}")
            return tuple(vals)
    return (0, 0, 0, 0)


def picture_size(size, style):
    """The file's size: the row's size and its bleed."""
    left, right, top, bottom = parse_bleed(style)
    return size[0] + left + right, size[1] + top + bottom


def _sub(box, fx0, fy0, fx1, fy1):
    """A box given as fractions of another box."""
    x0, y0, x1, y1 = box
    bw, bh = x1 - x0, y1 - y0
    return (x0 + fx0 * bw, y0 + fy0 * bh, x0 + fx1 * bw, y0 + fy1 * bh)


def _line_width(box, div=40, least=2):
    return max(least, int(min(box[2] - box[0], box[3] - box[1]) / div))


def _rng(name):
    # A stable seed per picture, so that scattered shapes come out the same on every run.
    return random.Random(sum((i + 1) * ord(ch) for i, ch in enumerate(name)))


# --- shapes -------------------------------------------------------------------------------------


def _round(d, box, c, opts, radius_div=5.5):
    w = _line_width(box)
    r = max(2, int(min(box[2] - box[0], box[3] - box[1]) / radius_div))
    d.rounded_rectangle(box, radius=r, fill=c, outline=shade(c, 0.6), width=w)


def _rect(d, box, c, opts):
    d.rectangle(box, fill=c)


def _ellipse(d, box, c, opts):
    d.ellipse(box, fill=c, outline=shade(c, 0.6), width=_line_width(box))


def _frame(d, box, c, opts):
    w = max(6, _line_width(box, 40))
    r = max(4, int(min(box[2] - box[0], box[3] - box[1]) / 8))
    d.rounded_rectangle(box, radius=r, outline=c, width=w)


def _outline(d, box, c, opts):
    """A silhouette: a faint fill with a dashed border, for the gaps that pieces go into."""
    d.rounded_rectangle(box, radius=max(3, int(min(box[2] - box[0], box[3] - box[1]) / 8)),
                        fill=c if "opaque" in opts else with_alpha(c, min(c[3], 110)))
    x0, y0, x1, y1 = box
    w = max(3, _line_width(box, 30))
    dash = max(6, w * 3)
    edge = with_alpha(shade(c, 0.5), 255)
    for sx, sy, ex, ey in ((x0, y0, x1, y0), (x1, y0, x1, y1), (x1, y1, x0, y1), (x0, y1, x0, y0)):
        length = math.hypot(ex - sx, ey - sy)
        steps = max(1, int(length // (2 * dash)))
        for i in range(steps + 1):
            t0 = i * 2 * dash / length
            t1 = min(1, t0 + dash / length)
            if t0 >= 1:
                break
            d.line((sx + (ex - sx) * t0, sy + (ey - sy) * t0, sx + (ex - sx) * t1,
                    sy + (ey - sy) * t1), fill=edge, width=w)


def _ring(d, box, c, opts):
    d.ellipse(box, outline=c, width=max(4, _line_width(box, 9)))


def _bg(d, box, c, opts, safe=None):
    x0, y0, x1, y1 = box
    d.rectangle(box, fill=c)
    # The floor line stays where it is in the safe area; the bleed continues wall and floor.
    sy0, sy1 = (safe[1], safe[3]) if safe else (y0, y1)
    floor = sy0 + (sy1 - sy0) * 0.72
    d.rectangle((x0, floor, x1, y1), fill=shade(c, 0.82))
    d.line((x0, floor, x1, floor), fill=shade(c, 0.6), width=4)
    # A few soft tiles so a moving or scaled background is visibly moving.
    step = max(48, int((x1 - x0) / 12))
    for x in range(int(x0) + step, int(x1), step):
        d.line((x, y0, x, floor), fill=shade(c, 0.95), width=2)
    # A bleeding picture's edge may just reach the screen's: only an unbled one is framed.
    if safe is None or tuple(safe) == tuple(box):
        d.rectangle(box, outline=shade(c, 0.55), width=8)


def _panda(d, box, c, opts):
    """A sitting baby panda filling the box: ears, head, eye patches, body, arms and legs."""
    dark = (40, 40, 44, 255)
    light = c
    edge = shade(light, 0.6)
    lw = _line_width(box, 60)
    for fx in (0.12, 0.88):  # ears
        d.ellipse(_sub(box, fx - 0.11, 0.0, fx + 0.11, 0.17), fill=dark)
    for fx in (0.03, 0.97):  # arms
        d.rounded_rectangle(_sub(box, fx - 0.1, 0.52, fx + 0.1, 0.82), radius=int(lw * 6),
                            fill=dark)
    for fx in (0.27, 0.73):  # legs
        d.ellipse(_sub(box, fx - 0.15, 0.84, fx + 0.15, 1.0), fill=dark)
    d.ellipse(_sub(box, 0.12, 0.47, 0.88, 0.95), fill=light, outline=edge, width=lw)  # body
    d.ellipse(_sub(box, 0.04, 0.05, 0.96, 0.6), fill=light, outline=edge, width=lw)  # head
    if "noeyes" not in opts:
        for fx in (0.36, 0.64):
            d.ellipse(_sub(box, fx - 0.08, 0.27, fx + 0.08, 0.42), fill=dark)
            d.ellipse(_sub(box, fx - 0.025, 0.31, fx + 0.025, 0.35), fill=(255, 255, 255, 255))
    d.ellipse(_sub(box, 0.46, 0.44, 0.54, 0.48), fill=dark)  # nose
    d.arc(_sub(box, 0.42, 0.44, 0.58, 0.53), 30, 150, fill=dark, width=lw)  # mouth


def _eyes(d, box, c, opts):
    """Two shapes side by side (eyes, eyelids, ears): centres at a quarter and three quarters."""
    n = int(opts.get("n", 2))
    x0, y0, x1, y1 = box
    cw = (x1 - x0) / n
    margin = cw * (1 - float(opts.get("fill", 0.84))) / 2
    for i in range(n):
        sub = (x0 + i * cw + margin, y0, x0 + (i + 1) * cw - margin, y1)
        d.ellipse(sub, fill=c, outline=shade(c, 0.6), width=_line_width(sub, 20))
        if "pupils" in opts:
            px, py = (sub[0] + sub[2]) / 2, (sub[1] + sub[3]) / 2
            pr = min(sub[2] - sub[0], sub[3] - sub[1]) * 0.22
            d.ellipse((px - pr, py - pr, px + pr, py + pr), fill=(20, 20, 20, 255))


def _blob(d, box, c, opts, name=""):
    """A round body with bumps (germs, dirt, bits)."""
    rng = _rng(name + "blob")
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    rx, ry = (x1 - x0) / 2, (y1 - y0) / 2
    pts = []
    bumps = int(opts.get("n", 9))
    for i in range(bumps * 8):
        a = 2 * math.pi * i / (bumps * 8)
        wave = 0.82 + 0.18 * abs(math.sin(bumps * a / 2 + rng.random() * 0.2))
        pts.append((cx + rx * wave * math.cos(a), cy + ry * wave * math.sin(a)))
    d.polygon(pts, fill=c, outline=shade(c, 0.55))
    if "face" in opts:
        er = min(rx, ry) * 0.16
        for fx in (-0.3, 0.3):
            ex, ey = cx + fx * rx, cy - 0.15 * ry
            d.ellipse((ex - er, ey - er, ex + er, ey + er), fill=(255, 255, 255, 255))
            d.ellipse((ex - er / 2, ey - er / 2, ex + er / 2, ey + er / 2), fill=(0, 0, 0, 255))
        d.arc((cx - 0.35 * rx, cy, cx + 0.35 * rx, cy + 0.45 * ry), 200, 340,
              fill=(0, 0, 0, 255), width=max(2, int(er / 2)))


def _dots(d, box, c, opts, name=""):
    """Scattered round bits (toppings, drops, spots), the same on every run."""
    rng = _rng(name + "dots")
    x0, y0, x1, y1 = box
    n = int(opts.get("n", 14))
    r = min(x1 - x0, y1 - y0) * float(opts.get("r", 0.07))
    for _ in range(n):
        # Inside the ellipse of the box.
        a, t = rng.random() * 2 * math.pi, math.sqrt(rng.random()) * 0.85
        px = (x0 + x1) / 2 + math.cos(a) * t * ((x1 - x0) / 2 - r)
        py = (y0 + y1) / 2 + math.sin(a) * t * ((y1 - y0) / 2 - r)
        rr = r * (0.7 + 0.6 * rng.random())
        d.ellipse((px - rr, py - rr, px + rr, py + rr), fill=c, outline=shade(c, 0.6))


def _drop(d, box, c, opts):
    x0, y0, x1, y1 = box
    cx, w, h = (x0 + x1) / 2, x1 - x0, y1 - y0
    d.ellipse((x0, y0 + h * 0.35, x1, y1), fill=c)
    d.polygon([(cx, y0), (x0 + w * 0.08, y0 + h * 0.62), (x1 - w * 0.08, y0 + h * 0.62)], fill=c)
    d.ellipse((x0 + w * 0.25, y0 + h * 0.55, x0 + w * 0.45, y0 + h * 0.72), fill=shade(c, 1.6))


def _star(d, box, c, opts):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    ro, ri = min(x1 - x0, y1 - y0) / 2, min(x1 - x0, y1 - y0) / 5
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = ro if i % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d.polygon(pts, fill=c)


def _heart(d, box, c, opts):
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    d.ellipse((x0, y0, x0 + w * 0.56, y0 + h * 0.56), fill=c)
    d.ellipse((x1 - w * 0.56, y0, x1, y0 + h * 0.56), fill=c)
    d.polygon([(x0 + w * 0.03, y0 + h * 0.36), (x1 - w * 0.03, y0 + h * 0.36), ((x0 + x1) / 2, y1)],
              fill=c)
    if "empty" in opts:
        d.ellipse((x0 + w * 0.3, y0 + h * 0.25, x1 - w * 0.3, y0 + h * 0.62),
                  fill=(255, 255, 255, 200))


def _tick(d, box, c, opts):
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    lw = max(4, int(min(w, h) / 6))
    d.ellipse(box, fill=(255, 255, 255, 230), outline=c, width=max(2, lw // 3))
    d.line([(x0 + w * 0.22, y0 + h * 0.52), (x0 + w * 0.42, y0 + h * 0.72),
            (x0 + w * 0.78, y0 + h * 0.3)], fill=c, width=lw, joint="curve")


def _cross(d, box, c, opts):
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    lw = max(4, int(min(w, h) / 6))
    d.ellipse(box, fill=(255, 255, 255, 230), outline=c, width=max(2, lw // 3))
    d.line([(x0 + w * 0.28, y0 + h * 0.28), (x1 - w * 0.28, y1 - h * 0.28)], fill=c, width=lw)
    d.line([(x1 - w * 0.28, y0 + h * 0.28), (x0 + w * 0.28, y1 - h * 0.28)], fill=c, width=lw)


def _arrow(d, box, c, opts):
    """An arrow pointing down, its tip at the bottom centre."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    pts = [(x0 + w * 0.3, y0), (x1 - w * 0.3, y0), (x1 - w * 0.3, y0 + h * 0.5), (x1, y0 + h * 0.5),
           ((x0 + x1) / 2, y1), (x0, y0 + h * 0.5), (x0 + w * 0.3, y0 + h * 0.5)]
    d.polygon(pts, fill=c, outline=shade(c, 0.55))
    d.line(pts + [pts[0]], fill=shade(c, 0.55), width=max(2, int(w / 20)))


def _hand(d, box, c, opts):
    """A pointing hand whose fingertip is the picture's top-left corner."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    edge = shade(c, 0.55)
    lw = max(2, int(w / 28))
    fw = w * 0.2  # finger width
    # Index finger, from the fingertip (top left) down and to the right into the palm.
    finger = [(x0 + 2, y0 + 2), (x0 + 2 + fw, y0 + 2 + fw * 0.3), (x0 + w * 0.58, y0 + h * 0.5),
              (x0 + w * 0.4, y0 + h * 0.62)]
    d.polygon(finger, fill=c, outline=edge)
    d.ellipse((x0 + w * 0.32, y0 + h * 0.38, x1, y1), fill=c, outline=edge, width=lw)
    d.ellipse((x0 + 1, y0 + 1, x0 + fw * 0.9, y0 + fw * 0.9), fill=shade(c, 1.3), outline=edge)
    for i in range(3):  # knuckles
        fx = 0.55 + i * 0.13
        d.arc((x0 + w * (fx - 0.08), y0 + h * 0.45, x0 + w * (fx + 0.08), y0 + h * 0.62), 180, 360,
              fill=edge, width=lw)


def _puff(img, box, c, opts):
    """A soft round spot whose alpha falls off towards the edge (particle textures)."""
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    r = min(x1 - x0, y1 - y0) / 2
    px = img.load()
    for y in range(int(y0), int(y1) + 1):
        for x in range(int(x0), int(x1) + 1):
            t = math.hypot(x - cx, y - cy) / max(r, 1)
            if t < 1:
                a = int(c[3] * (1 - t) ** 1.5)
                px[x, y] = c[:3] + (a,)


def _stripe(d, box, c, opts):
    """Diagonal stripes over the box (a plaster, a bandage, a towel)."""
    x0, y0, x1, y1 = box
    _round(d, box, c, opts)
    step = max(8, int((x1 - x0) / 6))
    for x in range(int(x0) - int(y1 - y0), int(x1), step):
        d.line((x, y1, x + (y1 - y0), y0), fill=shade(c, 0.85), width=max(2, step // 4))
    d.rounded_rectangle(box, radius=max(2, int(min(x1 - x0, y1 - y0) / 5.5)), outline=shade(c, 0.6),
                        width=_line_width(box))


def _garment(d, box, c, outline):
    """A flat garment: the outline's points are fractions of the box; returns the box's corner
    and size for the details drawn on it."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    points = [(x0 + fx * w, y0 + fy * h) for fx, fy in outline]
    d.polygon(points, fill=c, outline=shade(c, 0.6))
    d.line(points + points[:1], fill=shade(c, 0.6), width=_line_width(box), joint="curve")
    return x0, y0, w, h


def _shirt(d, box, c, opts):
    """A T-shirt: a body with short sleeves and a round neck."""
    x0, y0, w, h = _garment(d, box, c, [(0.36, 0.04), (0.64, 0.04), (1.0, 0.22), (0.88, 0.44),
                                        (0.76, 0.38), (0.76, 0.96), (0.24, 0.96), (0.24, 0.38),
                                        (0.12, 0.44), (0.0, 0.22)])
    d.chord((x0 + 0.38 * w, y0 - 0.06 * h, x0 + 0.62 * w, y0 + 0.16 * h), 0, 180,
            fill=shade(c, 0.6))


def _dress(d, box, c, opts):
    """A dress: two straps, a narrow waist and a wide skirt."""
    x0, y0, w, h = _garment(d, box, c, [(0.34, 0.04), (0.42, 0.04), (0.44, 0.18), (0.56, 0.18),
                                        (0.58, 0.04), (0.66, 0.04), (0.64, 0.40), (0.96, 0.96),
                                        (0.04, 0.96), (0.36, 0.40)])
    d.line((x0 + 0.36 * w, y0 + 0.40 * h, x0 + 0.64 * w, y0 + 0.40 * h), fill=shade(c, 0.6),
           width=_line_width(box))


def _grid(d, box, c, opts):
    """A board of dashed cells (the places of a jigsaw)."""
    cols, rows = (int(v) for v in opts.get("grid", "3x4").split("x"))
    _round(d, box, c, opts, radius_div=12)
    x0, y0, x1, y1 = box
    cw, ch = (x1 - x0) / cols, (y1 - y0) / rows
    # The cells' faint fill mixed into the board here: drawing writes alpha rather than
    # blending, and a see-through cell would show what lies behind the board.
    a = 110 / 255
    cell_colour = tuple(int(v * (1 - a) + w * a) for v, w in zip(c[:3], shade(c, 0.8)[:3]))
    for i in range(cols):
        for j in range(rows):
            cell = (x0 + i * cw + 4, y0 + j * ch + 4, x0 + (i + 1) * cw - 4, y0 + (j + 1) * ch - 4)
            _outline(d, cell, cell_colour + (255,), {"opaque": True})


_SHAPES = {
    "round": _round, "rect": _rect, "ellipse": _ellipse, "frame": _frame, "outline": _outline,
    "ring": _ring, "bg": _bg, "panda": _panda, "eyes": _eyes, "drop": _drop, "star": _star,
    "heart": _heart, "tick": _tick, "cross": _cross, "arrow": _arrow, "hand": _hand,
    "stripe": _stripe, "grid": _grid, "shirt": _shirt, "dress": _dress,
}
_NAMED = {"blob": _blob, "dots": _dots}


# --- label ----------------------------------------------------------------------------------------


def _wrap(words, fnt, maxw, draw):
    lines, cur = [], ""
    for word in words:
        trial = (cur + " " + word).strip()
        if cur and draw.textlength(trial, font=fnt) > maxw:
            lines.append(cur)
            cur = word
        else:
            cur = trial
    if cur:
        lines.append(cur)
    return lines


def _label(img, text, box, where, fill_colour):
    bw, bh = box[2] - box[0], box[3] - box[1]
    if not text or where == "none" or min(bw, bh) < 28:
        return
    draw = ImageDraw.Draw(img)
    words = text.replace("_", "_ ").split()
    maxw, maxh = bw * 0.88, bh * (0.3 if where in ("top", "bottom") else 0.7)
    cap = 44 if min(bw, bh) < 300 else 72 if min(bw, bh) < 500 else 110
    size = int(min(cap, max(9, bh * 0.3)))
    while True:
        fnt = font(size)
        lines = _wrap(words, fnt, maxw, draw)
        height = len(lines) * size * 1.15
        widest = max(draw.textlength(line, font=fnt) for line in lines)
        if (len(lines) <= 3 and height <= maxh and widest <= maxw) or size <= 9:
            break
        size = max(9, int(size * 0.9))
    lines = [ln.replace("_ ", "_") for ln in lines[:3]]
    cx = (box[0] + box[2]) / 2
    if where == "top":
        top = box[1] + bh * 0.06
    elif where == "bottom":
        top = box[3] - bh * 0.06 - height
    else:
        top = (box[1] + box[3]) / 2 - height / 2
    if fill_colour[3] < 128 or luminance(fill_colour) > 140:
        ink, halo = (25, 25, 30, 255), (255, 255, 255, 255)
    else:
        ink, halo = (255, 255, 255, 255), (20, 20, 25, 255)
    stroke = 1 if size < 16 else 2
    for i, line in enumerate(lines):
        draw.text((cx, top + i * size * 1.15), line, font=fnt, fill=ink, anchor="ma",
                  stroke_width=stroke, stroke_fill=halo)


# --- entry point ----------------------------------------------------------------------------------


def render(name, size, colour, label, style):
    """The picture of one manifest row as an RGBA image, and whether to keep it as RGBA.

    Small pictures are drawn at twice their size and scaled down, which smooths their edges;
    the label is written afterwards at the final size."""
    left, right, top, bottom = parse_bleed(style)
    w0, h0 = picture_size(size, style)
    k = 2 if w0 * h0 <= 640 * 640 else 1
    w, h = w0 * k, h0 * k
    safe = (left * k, top * k, (left + size[0]) * k - 1, (top + size[1]) * k - 1)
    base = parse_colour(colour)
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    ops = parse_style(style)
    keep_rgba = False
    label_box, label_where, label_fill = safe, "mid", base
    for i, op in enumerate(ops):
        c = parse_colour(op.opts["c"]) if "c" in op.opts else base
        box = _box(safe, op.opts.get("at"), k)
        if op.shape == "bg":
            _bg(draw, (0, 0, w - 1, h - 1) if "at" not in op.opts else box, c, op.opts, safe)
        elif op.shape in _SHAPES:
            _SHAPES[op.shape](draw, box, c, op.opts)
        elif op.shape in _NAMED:
            _NAMED[op.shape](draw, box, c, op.opts, name)
        elif op.shape == "puff":
            _puff(img, box, c, op.opts)
        elif op.shape != "none":
            raise ValueError(f"{name}: unknown shape {op.shape!r}")
        for hole in op.holes:
            hb = _box(safe, ",".join(str(v) for v in hole), k)
            r = int(min(hole[2], hole[3]) * k / 6)
            draw.rounded_rectangle(hb, radius=r, fill=(0, 0, 0, 0))
            draw.rounded_rectangle(hb, radius=r, outline=shade(c, 0.5), width=3 * k)
        keep_rgba = keep_rgba or "rgba" in op.opts
        if i == 0:
            label_box = box
            label_where = op.opts.get("text", "top" if op.shape == "bg" else "mid")
            unfilled = op.shape in ("frame", "ring", "tick", "cross", "none")
            label_fill = (0, 0, 0, 0) if unfilled else c
        if "label" in op.opts:  # an explicit label box wins, whichever operation gives it
            label_box, label_where, label_fill = _box(safe, op.opts["label"], k), "mid", c
    if k > 1:
        # The filter rings next to an edge and leaves pixels the shape wholly covers a shade
        # short of opaque; the renderer copies and hides beneath only what is fully opaque.
        covered = img.getchannel("A").resize((w0, h0), Image.Resampling.BOX).point(
            lambda v: 255 if v == 255 else 0)
        img = img.convert("RGBa").resize((w0, h0), Image.Resampling.LANCZOS).convert("RGBA")
        img.putalpha(ImageChops.lighter(img.getchannel("A"), covered))
        label_box = tuple(v / k for v in label_box)
    _label(img, label, label_box, label_where, label_fill)
    return img, keep_rgba


def save_png(img, keep_rgba, path):
    if keep_rgba:
        img.save(path, format="PNG", optimize=True)
        return
    pal = img.quantize(colors=64, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
    _keep_opaque(pal, img).save(path, format="PNG", optimize=True)


def _keep_opaque(pal, img):
    """The palette picture with every pixel that is opaque in the drawing opaque again.

    The quantizer averages alpha with the colours and gives opaque pixels entries of alpha 254;
    such a pixel gets a twin of its entry with alpha 255."""
    indices = Image.frombytes("L", pal.size, pal.tobytes())
    count = indices.getextrema()[1] + 1
    entries = pal.getpalette(rawmode="RGBA")[: 4 * count]
    entries = [tuple(entries[i : i + 4]) for i in range(0, len(entries), 4)]
    opaque = img.getchannel("A").point(lambda v: 255 if v == 255 else 0)
    used = indices.histogram(mask=opaque)
    twin = list(range(256))
    for i, (r, g, b, a) in enumerate(entries):
        if used[i] and a != 255:
            twin[i] = len(entries)
            entries.append((r, g, b, 255))
    if len(entries) > 256:
        raise ValueError("no room in the palette for opaque twins")
    indices = Image.composite(indices.point(twin), indices, opaque)
    out = Image.frombytes("P", pal.size, indices.tobytes())
    out.putpalette([v for e in entries for v in e], rawmode="RGBA")
    return out
