#!/usr/bin/python3
"""Makes the game's asset pack from manifest.txt.

  generate.py --out DIR              write every asset of the manifest into DIR (then DIR/.stamp)
  generate.py --contact-sheet FILE   one PNG with every picture, small, named

The output is the same, byte for byte, on every run with the same tools. Several runs into the
same folder at once are safe: every file is written under a temporary name and renamed.
"""

import argparse
import hashlib
import json
import os
import shutil
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import panda  # noqa: E402
import particles  # noqa: E402
import pictures  # noqa: E402
import sounds  # noqa: E402

MANIFEST = os.path.join(HERE, "manifest.txt")
KINDS = ("image", "sound", "music", "voice", "particle", "font", "skeleton")
OWN_EXTENSIONS = (".png", ".mp3", ".plist", ".ttf", ".json", ".atlas", ".txt")


class Row:
    def __init__(self, line_no, cells):
        self.line_no = line_no
        self.file, self.kind, self.size, self.colour, self.label, self.style = cells

    def where(self):
        return f"manifest.txt:{self.line_no} ({self.file})"


def read_manifest(path=MANIFEST):
    rows, seen = [], set()
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            cells = [c.strip() for c in line.split("|")]
            if len(cells) != 6:
                raise SystemExit(f"manifest.txt:{n}: expected 6 columns, found {len(cells)}")
            row = Row(n, cells)
            if row.kind not in KINDS:
                raise SystemExit(f"{row.where()}: unknown kind {row.kind!r}")
            if row.file in seen:
                raise SystemExit(f"{row.where()}: listed twice")
            seen.add(row.file)
            rows.append(row)
    return rows


def _check(rows):
    """Cross-row rules: textures and part pictures that files name must be in the pack too."""
    names = {r.file for r in rows}
    for r in rows:
        if r.kind == "image":
            pictures.picture_size(pictures.parse_size(r.size), r.style)
            pictures.parse_colour(r.colour)
        if r.kind == "particle":
            tex = particles.particle_keys(r.colour, r.style)["textureFileName"]
            if tex not in names:
                raise SystemExit(f"{r.where()}: texture {tex} is not in the manifest")
    for pic in panda.part_pictures():
        if pic not in names:
            raise SystemExit(f"manifest.txt: the panda's picture {pic} is not listed")


def _atomic_write(path, data):
    tmp = f"{os.path.dirname(path)}/.tmp-{os.getpid()}-{os.path.basename(path)}"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def _make(row, out_dir, work_dir):
    """Writes one asset; runs in a worker process."""
    path = os.path.join(out_dir, row.file)
    tmp = os.path.join(work_dir, row.file)
    if row.kind == "image":
        img, keep_rgba = pictures.render(row.file, pictures.parse_size(row.size), row.colour,
                                         row.label, row.style)
        pictures.save_png(img, keep_rgba, tmp)
    elif row.kind in ("sound", "music"):
        sounds.make_effect(row.style, row.file, tmp, work_dir)
    elif row.kind == "voice":
        sounds.make_voice(row.label, row.style, tmp, work_dir)
    elif row.kind == "particle":
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(particles.plist_text(particles.particle_keys(row.colour, row.style)))
    elif row.kind == "font":
        src = row.style.split("=", 1)[1] if row.style.startswith("source=") else row.style
        shutil.copyfile(src, tmp)
    elif row.kind == "skeleton":
        text = panda.skeleton_json() if row.file.endswith(".json") else panda.atlas_text()
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(text)
    with open(tmp, "rb") as f:
        _atomic_write(path, f.read())
    return row.file


def _licence_files(rows):
    """A licence text beside every bundled font: <name>-LICENSE.txt."""
    out = {}
    for r in rows:
        if r.kind != "font":
            continue
        src = r.style.split("=", 1)[1] if r.style.startswith("source=") else r.style
        copyright_file = "/usr/share/doc/fonts-dejavu-core/copyright"
        head = (f"{r.file} in this pack is an unmodified copy of {src},\n"
                f"from Debian's fonts-dejavu-core package. Its licence follows.\n\n")
        with open(copyright_file, encoding="utf-8") as f:
            out[os.path.splitext(r.file)[0] + "-LICENSE.txt"] = (head + f.read()).encode("utf-8")
    return out


def inputs_digest():
    h = hashlib.sha256()
    for name in sorted(os.listdir(HERE)):
        if name.endswith((".py", ".txt")):
            with open(os.path.join(HERE, name), "rb") as f:
                h.update(name.encode() + b"\0" + f.read())
    return h.hexdigest()


def _workers():
    return max(1, min(4, os.cpu_count() or 1))


def generate(out_dir):
    rows = read_manifest()
    _check(rows)
    os.makedirs(out_dir, exist_ok=True)
    stamp = os.path.join(out_dir, ".stamp")
    digest = inputs_digest()
    wanted = {r.file for r in rows} | set(_licence_files(rows))
    if os.path.exists(stamp):
        with open(stamp, encoding="utf-8") as f:
            up_to_date = f.read().strip() == digest
        if up_to_date and all(os.path.exists(os.path.join(out_dir, n)) for n in wanted):
            print(f"assets: {out_dir} is up to date")
            return
    work_dir = tempfile.mkdtemp(prefix="brimwell-assets-")
    try:
        # Slow rows first, so the pool stays busy to the end.
        order = sorted(rows, key=lambda r: (r.kind not in ("music", "voice", "sound"), r.file))
        with ProcessPoolExecutor(max_workers=_workers()) as pool:
            futures = [pool.submit(_make, r, out_dir, work_dir) for r in order]
            for fut in futures:
                fut.result()
        for name, data in _licence_files(rows).items():
            _atomic_write(os.path.join(out_dir, name), data)
    finally:
        shutil.rmtree(work_dir, ignore_errors=True)
    # Files that an earlier manifest made and this one no longer lists would hide a missing
    # asset; the folder is ours once it holds a stamp, so they go.
    if os.path.exists(stamp):
        for name in os.listdir(out_dir):
            stale = name.endswith(OWN_EXTENSIONS) and name not in wanted
            if stale and not name.startswith(".tmp-"):
                os.remove(os.path.join(out_dir, name))
    problems = verify(out_dir, rows)
    if problems:
        raise SystemExit("assets: the pack does not match the manifest:\n  "
                         + "\n  ".join(problems))
    _atomic_write(stamp, (digest + "\n").encode())
    counts = {}
    for r in rows:
        counts[r.kind] = counts.get(r.kind, 0) + 1
    print("assets: wrote " + ", ".join(f"{counts[k]} {k}" for k in KINDS if k in counts)
          + f" into {out_dir}")


def verify(out_dir, rows):
    """What the engine will read, checked as it will read it: picture sizes, property lists,
    the skeleton's regions and pictures, MP3 frames. Returns a list of problems."""
    import plistlib

    from PIL import Image

    problems = []
    for r in rows:
        path = os.path.join(out_dir, r.file)
        if not os.path.isfile(path) or os.path.getsize(path) == 0:
            problems.append(f"{r.file}: missing or empty")
            continue
        if r.kind == "image":
            with Image.open(path) as img:
                want = pictures.picture_size(pictures.parse_size(r.size), r.style)
                if img.size != want:
                    w, h = img.size
                    problems.append(f"{r.file}: {w}x{h}, the manifest says {want[0]}x{want[1]}")
        elif r.kind == "particle":
            with open(path, "rb") as f:
                keys = plistlib.load(f)
            if not os.path.isfile(os.path.join(out_dir, keys.get("textureFileName", ""))):
                tex = keys.get("textureFileName")
                problems.append(f"{r.file}: texture {tex} is not in the pack")
        elif r.kind in ("sound", "music", "voice"):
            with open(path, "rb") as f:
                head = f.read(4)
            if not (head[:3] == b"ID3" or (head[0] == 0xFF and head[1] & 0xE0 == 0xE0)):
                problems.append(f"{r.file}: not an MP3 stream")
    skeleton = os.path.join(out_dir, "panda.json")
    if os.path.isfile(skeleton):
        with open(skeleton, encoding="utf-8") as f:
            doc = json.load(f)
        with open(os.path.join(out_dir, "panda.atlas"), encoding="utf-8") as f:
            regions = dict(line.split(None, 1) for line in f.read().splitlines()
                           if line.strip() and not line.startswith("#"))
        names = {p["name"] for p in doc["parts"]}
        for p in doc["parts"]:
            pic = regions.get(p["region"], "").strip()
            if not pic or not os.path.isfile(os.path.join(out_dir, pic)):
                problems.append(f"panda.json: part {p['name']} has no picture")
        for anim in ("normal_animation", "happy_animation"):
            for tl in doc["animations"].get(anim, {}).get("timelines", []):
                if tl["part"] not in names:
                    problems.append(f"panda.json: {anim} moves an unknown part {tl['part']}")
    return problems


def _thumb(row):
    img, _ = pictures.render(row.file, pictures.parse_size(row.size), row.colour, row.label,
                             row.style)
    img.thumbnail((112, 112))
    return row.file, row.size, img.tobytes(), img.size


def contact_sheet(path):
    from PIL import Image, ImageDraw

    rows = [r for r in read_manifest() if r.kind == "image"]
    with ProcessPoolExecutor(max_workers=_workers()) as pool:
        thumbs = list(pool.map(_thumb, rows, chunksize=8))
    cols, cw, ch = 16, 128, 150
    sheet = Image.new("RGB", (cols * cw, ((len(thumbs) + cols - 1) // cols) * ch), (226, 226, 230))
    draw = ImageDraw.Draw(sheet)
    small = pictures.font(9)
    for i, (name, size, data, dims) in enumerate(thumbs):
        x, y = (i % cols) * cw, (i // cols) * ch
        # A checkerboard behind each picture shows which parts are transparent.
        for cy in range(0, 116, 8):
            for cx in range(0, 120, 8):
                if (cx // 8 + cy // 8) % 2:
                    draw.rectangle((x + 4 + cx, y + 2 + cy, x + 11 + cx, y + 9 + cy),
                                   fill=(190, 190, 196))
        thumb = Image.frombytes("RGBA", dims, data)
        sheet.paste(thumb, (x + 4 + (120 - dims[0]) // 2, y + 2 + (116 - dims[1]) // 2), thumb)
        label = name[:-4]
        lines = [label[:24], label[24:48]] if len(label) > 24 else [label]
        for k, line in enumerate(lines + [size]):
            draw.text((x + cw // 2, y + 119 + k * 10), line, font=small, fill=(30, 30, 30),
                      anchor="ma")
    sheet.save(path, format="PNG", optimize=True)
    print(f"assets: contact sheet of {len(thumbs)} pictures in {path}")


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", help="folder to write the pack into")
    ap.add_argument("--contact-sheet", metavar="FILE", help="write a contact sheet PNG")
    ap.add_argument("--list", action="store_true", help="print every asset name and kind")
    args = ap.parse_args(argv)
    if not (args.out or args.contact_sheet or args.list):
        ap.error("give --out DIR, --contact-sheet FILE or --list")
    if args.list:
        for r in read_manifest():
            print(f"{r.kind}\t{r.file}")
    if args.out:
        generate(args.out)
    if args.contact_sheet:
        contact_sheet(args.contact_sheet)


if __name__ == "__main__":
    main(sys.argv[1:])
