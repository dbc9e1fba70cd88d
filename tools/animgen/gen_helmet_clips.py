#!/usr/bin/env python3
"""Writes the shield helmet's clips and animator controller to content/animations/HelmetClips.json.

The helmet (game/player/PlayerHelmetController.cpp) is a handful of rigid pieces, each its own object below the
helmet's root with its origin at the head's centre: shellL, shellR (the two halves of the shell), stripeL, stripeR
(the crown stripe on each half), visor and badge. "Worn" holds them in place; "Break" bursts them apart: the halves
fly off to the sides tumbling, the visor drops forward, the badge pops up spinning, and everything shrinks away.

    python3 tools/animgen/gen_helmet_clips.py
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from gen_clips import Keyed, thin, POS_TOLERANCE  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "content", "animations", "HelmetClips.json")

PIECES = ["shellL", "shellR", "stripeL", "stripeR", "visor", "badge"]
BREAK_LENGTH = 0.6
FPS = 30
Z = (0.0, 0.0, 0.0)
ONE = (1.0, 1.0, 1.0)
GONE = (0.02, 0.02, 0.02)  # not quite zero: a zero scale has no inverse for the lighting


def half(sx):
    """One half of the shell: up and out, tumbling outward, then falling."""
    return [
        (0.0, {"@": Z, "r": Z, "s": ONE}, "out"),
        (0.18, {"@": (sx * 0.22, 0.26, -0.04), "r": (-20, sx * 25, -sx * 60), "s": (1.05, 1.05, 1.05)}, "in"),
        (BREAK_LENGTH, {"@": (sx * 0.55, -0.2, -0.16), "r": (-40, sx * 60, -sx * 170), "s": GONE}, "linear"),
    ]


MOTIONS = {
    "shellL": half(-1),
    "shellR": half(1),
    "stripeL": half(-1),
    "stripeR": half(1),
    "visor": [
        (0.0, {"@": Z, "r": Z, "s": ONE}, "out"),
        (0.2, {"@": (0, 0.02, 0.22), "r": (35, 0, 8), "s": ONE}, "in"),
        (BREAK_LENGTH, {"@": (0, -0.45, 0.4), "r": (160, 0, 25), "s": GONE}, "linear"),
    ],
    "badge": [
        (0.0, {"@": Z, "r": Z, "s": ONE}, "out"),
        (0.25, {"@": (0, 0.42, 0.1), "r": (0, 360, 0), "s": (1.5, 1.5, 1.5)}, "smooth"),
        (BREAK_LENGTH, {"@": (0, 0.5, 0.05), "r": (0, 720, 0), "s": GONE}, "in"),
    ],
}


def sample(piece, length):
    fn = Keyed(MOTIONS[piece])
    n = int(round(length * FPS)) + 1
    times = [length * i / (n - 1) for i in range(n)]
    poses = [fn(t) for t in times]
    pos = thin([[round(t, 4)] + [round(c, 4) for c in p["@"]] for t, p in zip(times, poses)], POS_TOLERANCE)
    scl = thin([[round(t, 4)] + [round(c, 4) for c in p["s"]] for t, p in zip(times, poses)], 0.01)
    # Rotations stay unthinned: the badge's spin turns more than half a turn between any two thinned keys, and the
    # engine blends rotation keys the short way round.
    rot = [[round(t, 4)] + [round(c, 2) for c in p["r"]] for t, p in zip(times, poses)]
    return {"path": piece, "position": pos, "rotation": rot, "scale": scl}


def main():
    worn = {"name": "Helmet@Worn", "length": 1.0, "loop": True,
            "tracks": [{"path": p, "position": [[0, 0, 0, 0]], "rotation": [[0, 0, 0, 0]], "scale": [[0, 1, 1, 1]]}
                       for p in PIECES]}
    brk = {"name": "Helmet@Break", "length": BREAK_LENGTH, "loop": False,
           "tracks": [sample(p, BREAK_LENGTH) for p in PIECES]}
    controller = {"name": "PlayerHelmet",
                  "layers": [{"name": "Base Layer", "default": "Worn",
                              "states": [{"name": "Worn", "clip": "Helmet@Worn"},
                                         {"name": "Break", "clip": "Helmet@Break"}]}]}
    with open(OUT, "w") as f:
        json.dump({"clips": [worn, brk], "controllers": [controller]}, f, separators=(",", ":"))
        f.write("\n")
    print("wrote", os.path.relpath(OUT, ROOT), os.path.getsize(OUT), "bytes")


if __name__ == "__main__":
    main()
