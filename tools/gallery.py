#!/usr/bin/env python3
"""The gallery: every named stage of the playthroughs (tests/scripts/stages.txt) on a tall phone,
a 4:3 tablet and a small phone, as out/gallery/index.html (one row per stage, one column per
screen). What an artist replacing the placeholders, or a reviewer, opens first.

    python3 tools/gallery.py [--build build] [--out out/gallery] [--screens 1080x2340,...]

Each script is played once per screen by the headless runner, with a screenshot at each of its
stages; the runs are independent and go in parallel."""

import argparse
import concurrent.futures
import html
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPTS = os.path.join(ROOT, "tests", "scripts")
SCREENS = ["1080x2340", "1536x2048", "720x1280"]


def read_stages(path):
    """(name, script, time, golden) for every line of the stage table."""
    stages = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if len(words) not in (3, 4) or (len(words) == 4 and words[3] != "golden"):
                sys.exit(f"{path}:{number}: expected NAME SCRIPT TIME [golden]")
            stages.append((words[0], words[1], float(words[2]), len(words) == 4))
    return stages


def picture_name(stage):
    return stage.replace("/", "_") + ".png"


def play(runner, script, screen, shots, out_dir):
    """One run of the script on the screen, a screenshot at each (stage, time) of shots."""
    with tempfile.TemporaryDirectory(prefix="brimwell-gallery-") as writable:
        args = [runner, "--seed", "1", "--screen", screen, "--writable", writable,
                "--script", os.path.join(SCRIPTS, script),
                "--until", f"{max(t for _, t in shots) + 0.05:.3f}"]
        for stage, t in shots:
            args += ["--screenshot", f"{t}:{os.path.join(out_dir, screen, picture_name(stage))}"]
        run = subprocess.run(args, capture_output=True, text=True)
        if run.returncode != 0:
            return f"{script} on {screen}: exit {run.returncode}\n{run.stdout[-2000:]}"
    return ""


def write_index(out_dir, stages, screens):
    rows = []
    for name, script, t, golden in stages:
        cells = "".join(
            f'<td><a href="{screen}/{picture_name(name)}"><img src="{screen}/{picture_name(name)}"'
            f' loading="lazy"></a><br>{html.escape(name)} &middot; {t:.1f} s</td>'
            for screen in screens)
        mark = " &#9733;" if golden else ""
        rows.append(f"<tr><th>{html.escape(name)}{mark}<br><small>{html.escape(script)} "
                    f"at {t:.1f} s</small></th>{cells}</tr>")
    head = "".join(f"<th>{s}</th>" for s in screens)
    page = f"""<!doctype html>
<meta charset="utf-8">
<title>Brimwell: every stage on every screen</title>
<style>
body {{ font-family: sans-serif; background: #333; color: #eee; }}
table {{ border-collapse: collapse; }}
th, td {{ padding: 6px; vertical-align: top; text-align: center; font-size: 13px; }}
th {{ text-align: left; }}
img {{ height: 420px; border: 1px solid #888; background: #000; }}
</style>
<h1>Every stage on every screen</h1>
<p>One row per stage of the playthrough scripts (tests/scripts/stages.txt), one column per
screen; the game time is the script's. &#9733; marks the golden set that the tests compare.</p>
<table>
<tr><th>stage</th>{head}</tr>
{chr(10).join(rows)}
</table>
"""
    with open(os.path.join(out_dir, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--out", default=os.path.join(ROOT, "out", "gallery"))
    parser.add_argument("--screens", default=",".join(SCREENS))
    args = parser.parse_args()

    runner = os.path.join(args.build, "brimwell-headless")
    if not os.access(runner, os.X_OK):
        sys.exit(f"gallery: no runner at {runner} (build first: bash tools/build.sh)")
    screens = args.screens.split(",")
    stages = read_stages(os.path.join(SCRIPTS, "stages.txt"))
    for screen in screens:
        os.makedirs(os.path.join(args.out, screen), exist_ok=True)

    runs = {}
    for name, script, t, _ in stages:
        runs.setdefault(script, []).append((name, t))
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        jobs = [pool.submit(play, runner, script, screen, shots, args.out)
                for script, shots in runs.items() for screen in screens]
        problems = [p for p in (job.result() for job in jobs) if p]
    write_index(args.out, stages, screens)
    for p in problems:
        print("gallery: " + p, file=sys.stderr)
    print(f"gallery: {len(stages)} stages on {len(screens)} screens in "
          f"{os.path.join(args.out, 'index.html')}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
