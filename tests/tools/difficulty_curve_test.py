#!/usr/bin/env python3
"""The verdicts and spikes of tools/difficulty_curve, on made-up traces and pass rates."""
import importlib.machinery
import importlib.util
import os
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "difficulty_curve")
_loader = importlib.machinery.SourceFileLoader("difficulty_curve", TOOL)
curve = importlib.util.module_from_spec(importlib.util.spec_from_loader("difficulty_curve", _loader))
_loader.exec_module(curve)


def frames(*rows):
    """(level, stage, alive, screen) rows as trace frames."""
    return [{"level": l, "stage": s, "alive": a, "screen": sc} for l, s, a, sc in rows]


class Judge(unittest.TestCase):
    def test_first_event_decides(self):
        cases = [
            ("cleared: the clear screen of the level",
             frames((3, 1, True, "play"), (3, 2, True, "play"), (3, 3, True, "clear")), ("pass", 2)),
            ("cleared: the save moved past the level",
             frames((3, 1, True, "play"), (3, 4, True, "shoot"), (4, 1, True, "clear")), ("pass", 4)),
            ("cleared the table's last level: the save loops back to an earlier one",
             frames((3, 1, True, "play"), (3, 3, True, "play"), (1, 1, True, "play")), ("pass", 3)),
            ("a stage-1 death reloads the stage at once: still a death",
             frames((3, 1, True, "play"), (3, 1, False, "play"), (3, 1, True, "play"), (4, 1, True, "clear")),
             ("died", 1)),
            ("a death later, then revived and through: not a first-try pass",
             frames((3, 1, True, "play"), (3, 2, False, "continue"), (3, 2, True, "play"), (4, 1, True, "clear")),
             ("died", 2)),
            ("frames ran out", frames((3, 1, True, "play"), (3, 2, True, "play")), ("stuck", 2)),
            ("no player yet, a frame cut short",
             [{"level": 3, "stage": 1, "alive": None, "screen": "start"}, {"stage": 1}] +
             frames((3, 1, True, "clear")), ("pass", 1)),
        ]
        for name, trace, want in cases:
            with self.subTest(name):
                self.assertEqual(curve.judge(iter(trace), 3), want)

    def test_stops_reading_at_the_verdict(self):
        trace = iter(frames((3, 1, True, "play"), (3, 1, False, "play"), (3, 1, True, "play")))
        curve.judge(trace, 3)
        self.assertEqual(len(list(trace)), 1)

    def test_bad_lines_are_skipped(self):
        lines = ["not json\n", "[1, 2]\n", '{"level":3,"stage":1,"alive":true,"screen":"clear"}\n']
        self.assertEqual(curve.judge(curve.trace_frames(lines), 3), ("pass", 1))


class Spikes(unittest.TestCase):
    def test_more_than_25_points_below_each_neighbour(self):
        cases = [
            ([100, 100, 50, 100], 1, 4, [3]),
            ([100, 75, 100], 1, 3, []),        # 25 points is not more than 25
            ([100, 74, 100], 1, 3, [2]),
            ([100, 60, 90], 1, 3, [2]),
            ([100, 60, 80], 1, 3, []),         # only 20 below the right neighbour
            ([40, 100, 100], 1, 3, [1]),       # the first level of the table has one neighbour
            ([100, 100, 40], 1, 3, [3]),       # and so has the last
            ([100, 100, 40], 1, 5, []),        # level 3 of 5 played alone to here: its next was not played
            ([100, 40, 100, 0, 100], 5, 20, [6, 8]),
        ]
        for rates, first, count, want in cases:
            with self.subTest(rates=rates, first=first, count=count):
                self.assertEqual(curve.spikes(rates, first, count), want)


if __name__ == "__main__":
    unittest.main()
