#!/usr/bin/env python3
"""Writes a folder tree of KML files for the folder benchmark.

The tree has FOLDERS folders (the top one included), none deeper than DEPTH
levels below the top, and FILES KML files spread evenly over them, each with
PLACEMARKS placemarks written by make_kml.py's generator (about 280 bytes a
placemark, so the default 360 give about 100 KB a file and 2,000 files about
200 MB). One file in ten has an upper-case ".KML" extension. The output
depends only on the arguments.

Usage: make_kml_tree.py TOP [--files N] [--folders N] [--depth N] [--placemarks N] [--seed S]
"""

import argparse
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_kml  # noqa: E402


def write_kml(path, placemarks, seed):
    rng = random.Random(seed)
    parts = [make_kml.HEADER, "".join(make_kml.style_block(s) for s in make_kml.STYLES)]
    parts.extend(make_kml.placemark(rng, i) for i in range(placemarks))
    parts.append(make_kml.FOOTER)
    with open(path, "wb") as out:
        out.write("".join(parts).encode("utf-8"))


def main():
    parser = argparse.ArgumentParser(description="Writes a folder tree of KML files.")
    parser.add_argument("top", help="folder to fill (created if missing)")
    parser.add_argument("--files", type=int, default=2000)
    parser.add_argument("--folders", type=int, default=100)
    parser.add_argument("--depth", type=int, default=5)
    parser.add_argument("--placemarks", type=int, default=360)
    parser.add_argument("--seed", type=int, default=20240611)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    folders = [("", 0)]
    while len(folders) < args.folders:
        parent, depth = rng.choice([f for f in folders if f[1] < args.depth])
        folders.append((os.path.join(parent, f"d{len(folders):03d}"), depth + 1))
    for rel, _ in folders:
        os.makedirs(os.path.join(args.top, rel), exist_ok=True)
    for i in range(args.files):
        rel, _ = folders[i % len(folders)]
        ext = ".KML" if i % 10 == 9 else ".kml"
        write_kml(os.path.join(args.top, rel, f"points{i:04d}{ext}"), args.placemarks,
                  args.seed + i)
    return 0


if __name__ == "__main__":
    sys.exit(main())
