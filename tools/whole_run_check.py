#!/usr/bin/env python3
"""A whole run as a player with every video watched would make it, checked from its trace.

From a fresh data directory the game runs headless with the bot (--autoplay --ads reward) until the saved level
reaches LEVEL, the bot claiming at a random moment of each clear screen (--autoplay-claim-any-time, drawn from the
seed). It checks that
  - nothing of a clear screen's sequence (the clear screen, its skin offer, a dialog's or a coin's sound) comes
    once the next start screen is up, until play begins again;
  - each clear paid its reward once and its claim once: the coins rose by four times the clear bonus across it;
  - `save dump` at the end holds the coins of the trace's last frame.

usage: tools/whole_run_check.py build/bin/quickstep [--level 13] [--seed 7] [--frames 200000]
"""
import argparse
import json
import subprocess
import sys
import tempfile

LATE_SOUNDS = {"dialog_pop", "clear_bonus_coin", "unlock"}
CLEAR_SCREENS = {"clear", "skin_dialog"}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("exe")
    ap.add_argument("--level", type=int, default=13)
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--frames", type=int, default=200000)
    ap.add_argument("--clear-bonus", type=int, default=300, help="the A/B clear bonus of a normal level")
    args = ap.parse_args()

    data = tempfile.mkdtemp(prefix="qs-whole-run-")
    run = subprocess.run([args.exe, "--headless", "--autoplay", "--ads", "reward", "--autoplay-claim-any-time",
                          "--seed", str(args.seed), "--data-dir", data, "--frames", str(args.frames),
                          "--trace", "frame,level,bonus,stage,coins,screen,sounds"],
                         capture_output=True, text=True)
    if run.returncode != 0:
        print(f"the run failed with {run.returncode}: {run.stderr[-2000:]}")
        return 1
    # The loading scene's frames have no level or coins yet.
    frames = [f for f in (json.loads(line) for line in run.stdout.splitlines() if line.startswith("{"))
              if f.get("level") is not None and f.get("coins") is not None]

    problems = []
    clears = []  # (first frame, level played, bonus played, coins before)
    phase = "play"  # play -> clear (the clear screen's sequence) -> start (after it) -> play
    before = None
    last_play = None
    reached = None
    last_button = 0
    for f in frames:
        screen = f["screen"]
        if "button" in (f.get("sounds") or []):
            last_button = f["frame"]
        if screen in ("play", "shoot"):
            last_play = f
            if phase == "start":
                phase = "play"
        if phase == "play" and screen == "clear":
            phase = "clear"
            clears.append({"frame": f["frame"], "bonus": last_play["bonus"] if last_play else "none",
                           "coins_before": before["coins"] if before else 0})
        elif phase == "clear" and "claim" not in clears[-1] and before and f["coins"] - before["coins"] >= \
                3 * args.clear_bonus:
            # Paid when its video has rewarded; the tap was the last button pressed before that.
            clears[-1]["claim"] = last_button - clears[-1]["frame"]
        if phase == "clear" and screen == "start":
            phase = "start"
            clears[-1]["coins_after"] = f["coins"]
            clears[-1]["start"] = f["frame"]
        elif phase == "start":
            if screen in CLEAR_SCREENS:
                problems.append(f"frame {f['frame']}: the {screen} screen after the next start screen")
            late = LATE_SOUNDS.intersection(f.get("sounds") or [])
            if late:
                problems.append(f"frame {f['frame']}: {sorted(late)} after the next start screen")
        before = f
        if reached is None and f["level"] >= args.level:
            reached = f["frame"]
        if reached is not None and phase == "play" and f["frame"] > reached:
            break

    if reached is None:
        problems.append(f"level {args.level} was not reached in {args.frames} frames (at {frames[-1]['level']})")
    for c in clears:
        if "coins_after" not in c:
            continue
        gained = c["coins_after"] - c["coins_before"]
        if c["bonus"] == "none" and gained != 4 * args.clear_bonus:
            problems.append(f"the clear at frame {c['frame']} paid {gained} coins, not {4 * args.clear_bonus}")

    dump = subprocess.run([args.exe, "save", "dump", "--data-dir", data], capture_output=True, text=True)
    saved = json.loads(dump.stdout)
    coin = saved["values"]["coin"]
    if coin != frames[-1]["coins"]:
        problems.append(f"save dump holds {coin} coins, the trace's last frame {frames[-1]['coins']}")

    claimed = sum(1 for c in clears if "coins_after" in c)
    moments = [c["claim"] for c in clears if "claim" in c]
    print(f"seed {args.seed}: {len(frames)} frames, level {frames[-1]['level']} at the end (level {args.level} at "
          f"frame {reached}), {len(clears)} clear screens ({claimed} left for the next start screen), "
          f"{frames[-1]['coins']} coins in the trace and {coin} in save dump")
    if moments:
        # The clear screen's card takes 0.9 s (54 frames), its coins about 1.3 s more, the gauge 1 s, no thanks 2 s.
        print("  claims tapped, in frames after the clear screen opened:", ", ".join(str(m) for m in moments))
    for p in problems:
        print("  " + p)
    print("ok" if not problems else f"{len(problems)} problems")
    return 0 if not problems else 1


if __name__ == "__main__":
    sys.exit(main())
