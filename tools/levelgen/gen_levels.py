#!/usr/bin/env python3
"""Writes the level tables and the two bonus levels into content/.

The committed JSON is the content; this script is how its first version was written, and it can be re-run
after editing the level plans below (python3 tools/levelgen/gen_levels.py). It writes the same layout as
`quickstep levels fmt`, so formatting a freshly generated file changes nothing.

Stage geometry: the player stands at the origin facing +z; enemies fire from 9 to 13 units away, between x = -4
and x = 4. An enemy that runs in starts off-stage at the side (x = +-10) or at the back (z = 22); one that drops
starts 7 units up. Angles are leans in degrees (positive toward +x) at which a shot would strike the head.
"""
import json
import os
import random
import sys

WIDTH = 110
HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", "..", "content"))

# Rough timings used only by the fairness guard below (the bullets' own speeds are set in their templates).
RUN_SPEED = 6.0
FALL_SPEED = 10.0
AIM = 1.0          # the aim lasts a second before the first shot leaves
FLIGHT = 2.2       # muzzle to the head's plane, slow stretch included
RAPID_STEP = 10
RAPID_PAUSE = 0.12
DANGER = 22        # half-width, in lean degrees, that a bullet blocks
LEAN_LIMIT = 80    # leans the player can comfortably reach


# ---- Layout shared with `quickstep levels fmt` ----------------------------------------------------------

def inline(v):
    if isinstance(v, dict):
        return "{" + ", ".join(json.dumps(k) + ": " + inline(x) for k, x in v.items()) + "}"
    if isinstance(v, list):
        return "[" + ", ".join(inline(x) for x in v) + "]"
    return json.dumps(v)


def layout(v, indent=0, prefix=0):
    """A value on one line when it fits in WIDTH (with room for a comma), else one member per line."""
    s = inline(v)
    if not isinstance(v, (dict, list)) or not v or prefix + len(s) + 1 <= WIDTH:
        return s
    pad = " " * (indent + 2)
    if isinstance(v, dict):
        items = [pad + json.dumps(k) + ": " + layout(x, indent + 2, len(pad) + len(json.dumps(k)) + 2)
                 for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + layout(x, indent + 2, len(pad)) for x in v]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def write(name, value):
    with open(os.path.join(CONTENT, name + ".json"), "w") as f:
        f.write(layout(value) + "\n")


# ---- Records --------------------------------------------------------------------------------------------

def shot(t, a=0, auto=False, pitch=0, roll=0):
    d = {"Time": round(float(t), 2), "Angle": int(a)}
    if auto:
        d["AutoAim"] = True
    if pitch:
        d["Pitch"] = pitch
    if roll:
        d["Roll"] = roll
    return d


def enemy(weapon, to, shots, frm=None, coin=None, throw=None, runaway=False):
    d = {"Weapon": weapon}
    if coin is not None:
        d["Coin"] = coin
    if throw is not None:
        d["ThrowCoin"] = throw
    d["From"] = list(frm or to)
    d["To"] = list(to)
    if runaway:
        d["RunAway"] = True
    d["shoots"] = shots
    return d


def series(t0, gap, angles, **kw):
    return [shot(t0 + i * gap, a, **kw) for i, a in enumerate(angles)]


def volley(t, angles, **kw):
    return [shot(t, a, **kw) for a in angles]


def sweep(t, first, last):
    steps = -(-abs(last - first) // RAPID_STEP)
    return [shot(t, first), shot(t + steps * RAPID_PAUSE, last)]


def side(to, left):
    return (-10 if left else 10, 0, to[2])


def back(to):
    return (to[0], 0, 22)


def sky(to):
    return (to[0], 7, to[2])


def stage(*enemies):
    return {"Enemies": list(enemies)}


# ---- Fairness guard -------------------------------------------------------------------------------------

def entry_time(e):
    frm, to = e["From"], e["To"]
    t = 0.0
    if frm[1] > 0:
        t += frm[1] / FALL_SPEED + 0.5  # landing
    dx, dz = to[0] - frm[0], to[2] - frm[2]
    t += (dx * dx + dz * dz) ** 0.5 / RUN_SPEED
    return t


def arrivals(e):
    """(arrival time, angle or None for auto-aim, kind) of each bullet of an enemy, roughly."""
    shots = e["shoots"]
    start = shots[0]["Time"] + entry_time(e) + AIM
    out = []
    if e["Weapon"] == "Machinegun":
        first, last = shots[0]["Angle"], shots[-1]["Angle"]
        count = -(-abs(last - first) // RAPID_STEP)
        for i in range(count + 1):
            a = int(first + (last - first) * (i / count if count else 0))
            out.append((start + i * RAPID_PAUSE + FLIGHT, a, "bullet"))
        return out
    kind = "coin" if e["Weapon"] == "Coin" else "bullet"
    for s in shots:
        a = None if s.get("AutoAim") else s["Angle"]
        out.append((start + s["Time"] - shots[0]["Time"] + FLIGHT, a, kind))
    return out


def free_leans(blocked):
    return [x for x in range(-LEAN_LIMIT, LEAN_LIMIT + 1)
            if all(abs(x - a) > DANGER for a in blocked)]


def check_stage(st, where, max_rate):
    """Raises when a stage has a moment with no safe lean, a coin next to a bullet, or too dense a fire."""
    hits = sorted((h for e in st["Enemies"] for h in arrivals(e)), key=lambda h: h[0])
    bullets = [h for h in hits if h[2] == "bullet"]
    for t, _, _ in bullets:
        near = [a for (u, a, _) in bullets if abs(u - t) <= 0.35 and a is not None]
        if len(free_leans(near)) < 10:
            raise ValueError(f"{where}: no safe lean around t={t:.2f}: {sorted(near)}")
    for t, a, kind in hits:
        if kind != "coin":
            continue
        for u, b, k in bullets:
            if abs(u - t) <= 0.5 and (b is None or abs(a - b) <= DANGER + 8):
                raise ValueError(f"{where}: the coin at {a} meets a bullet at t={t:.2f}")
    # Fire density: bullets arriving within any second (a machine-gun burst counts once).
    starts = []
    for e in st["Enemies"]:
        hs = [h for h in arrivals(e) if h[2] == "bullet"]
        if e["Weapon"] == "Machinegun":
            hs = hs[:1]
        starts += [h[0] for h in hs]
    starts.sort()
    for i, t in enumerate(starts):
        n = sum(1 for u in starts[i:] if u - t < 1.0)
        if n > max_rate:
            raise ValueError(f"{where}: {n} bullets within a second from t={t:.2f}")


# ---- Building blocks by idea ----------------------------------------------------------------------------
# Each takes (rng, to, t0, d) with d the difficulty from 0 to 1 and returns one enemy.

ANGLES = [a for a in range(-60, 61, 10)]


def pick_angles(rng, n, spread=60):
    out = []
    prev = None
    for _ in range(n):
        choices = [a for a in ANGLES if abs(a) <= spread and (prev is None or abs(a - prev) >= 20)]
        prev = rng.choice(choices)
        out.append(prev)
    return out


def gap_for(d, base=1.9, low=1.0):
    return round(base - (base - low) * d, 1)


def n_shots(rng, d, low=2, high=4):
    return rng.randint(low, low + round((high - low) * d))


def b_gun(rng, to, t0, d):
    return enemy("Gun", to, series(t0, gap_for(d), pick_angles(rng, n_shots(rng, d))))


def b_knife(rng, to, t0, d):
    return enemy("Knife", to, series(t0, gap_for(d, 1.7, 0.9), pick_angles(rng, n_shots(rng, d))))


def b_curve(rng, to, t0, d):
    p = rng.choice([10, 15, 20])
    return enemy("Knife", to, series(t0, gap_for(d, 1.7, 0.9), pick_angles(rng, n_shots(rng, d)), pitch=p))


def b_axe(rng, to, t0, d):
    p = rng.choice([15, 20, 25])
    return enemy("Axe", to, series(t0, gap_for(d, 1.9, 1.1), pick_angles(rng, n_shots(rng, d, 2, 3)), pitch=p))


def b_shuriken(rng, to, t0, d):
    return enemy("Shuriken", to, series(t0, gap_for(d, 1.3, 0.8), pick_angles(rng, n_shots(rng, d, 3, 4))))


def b_roll(rng, to, t0, d):
    shots = []
    for i, a in enumerate(pick_angles(rng, n_shots(rng, d, 2, 3))):
        shots.append(shot(t0 + i * gap_for(d, 1.6, 1.0), a, pitch=rng.choice([15, 20, 25]),
                          roll=rng.choice([90, -90, 60, -60])))
    return enemy(rng.choice(["Shuriken", "Knife"]), to, shots)


def b_volley(rng, to, t0, d):
    shots = []
    t = t0
    for _ in range(1 + round(d)):
        a = rng.choice([-40, -30, -20, 0, 20, 30, 40])
        b = a + rng.choice([30, 40]) * (1 if a <= 0 else -1)
        shots += volley(t, sorted([a, b]))
        t += gap_for(d, 2.2, 1.6)
    return enemy(rng.choice(["Gun", "Shuriken"]), to, shots)


def b_volley3(rng, to, t0, d):
    centre = rng.choice([-30, -20, 20, 30])
    shots = volley(t0, [centre - 30, centre, centre + 30])
    if d > 0.5:
        shots += [shot(t0 + 2.0, rng.choice([-10, 0, 10]))]
    return enemy(rng.choice(["Gun", "Shuriken"]), to, shots)


def b_rock(rng, to, t0, d):
    p = rng.choice([30, 35])
    return enemy("Rock", to, series(t0, gap_for(d, 2.0, 1.3), pick_angles(rng, n_shots(rng, d, 1, 3)), pitch=p))


def b_auto(rng, to, t0, d):
    n = n_shots(rng, d, 2, 3)
    return enemy("Gun", to, series(t0, gap_for(d, 1.8, 1.1), [0] * n, auto=True))


def b_mg(rng, to, t0, d):
    """A sweep across the upright lean that leaves one side open: the player must be out of it in time."""
    width = 40 + 20 * round(d)
    low = rng.choice(range(-width + 10, -9, 10))
    a, b = (low, low + width) if rng.random() < 0.5 else (low + width, low)
    return enemy("Machinegun", to, sweep(t0, a, b))


def b_bigaxe(rng, to, t0, d):
    p = rng.choice([20, 25])
    return enemy("BigAxe", to, series(t0, gap_for(d, 2.4, 1.6), pick_angles(rng, n_shots(rng, d, 1, 2)), pitch=p))


def b_rpg(rng, to, t0, d):
    return enemy("RPG", to, series(t0, gap_for(d, 2.4, 1.8), pick_angles(rng, n_shots(rng, d, 1, 2), 50)))


def b_coin(rng, to, t0, d):
    return enemy("Coin", to, series(t0, 1.4, pick_angles(rng, rng.randint(2, 3), 50)), throw=10)


def b_coinrun(rng, to, t0, d):
    return enemy("Coin", to, series(t0, 1.3, pick_angles(rng, rng.randint(2, 3), 50)), throw=10, runaway=True)


def b_under(rng, to, t0, d):
    return enemy(rng.choice(["Knife", "Axe"]), to,
                 series(t0, gap_for(d, 1.7, 1.1), pick_angles(rng, n_shots(rng, d, 2, 3)), pitch=rng.choice([10, 15]),
                        roll=180))


BUILD = {
    "gun": b_gun, "knife": b_knife, "curve": b_curve, "axe": b_axe, "shuriken": b_shuriken, "roll": b_roll,
    "volley": b_volley, "volley3": b_volley3, "rock": b_rock, "auto": b_auto, "mg": b_mg, "bigaxe": b_bigaxe,
    "rpg": b_rpg, "coin": b_coin, "coinrun": b_coinrun, "under": b_under,
}
# Entry styles are ideas of their own: they change how an enemy of any kind arrives.
ENTRIES = {"run", "drop"}

SLOTS = [(-4, 0, 11), (-2, 0, 12), (0, 0, 11), (2, 0, 12), (4, 0, 11), (-3, 0, 9), (3, 0, 9), (0, 0, 13),
         (-1, 0, 10), (1, 0, 10)]


def make_stage(rng, kinds, d, entries, where, max_rate, first_entry=None):
    """An enemy per kind, at separate places, entering one after another; re-drawn until it is fair.
    first_entry forces the first enemy's way in ("run" or "drop")."""
    for attempt in range(400):
        slots = rng.sample(SLOTS, len(kinds))
        t = round(rng.uniform(0.3, 0.8), 1)
        enemies = []
        for kind, to in zip(kinds, slots):
            e = BUILD[kind](rng, to, t, d)
            style = rng.choice(sorted(entries)) if entries and rng.random() < 0.6 else None
            if first_entry and not enemies:
                style = first_entry
            if style == "run":
                e["From"] = list(side(to, to[0] < 0) if rng.random() < 0.6 else back(to))
            elif style == "drop":
                e["From"] = list(sky(to))
            enemies.append(e)
            t = round(t + rng.uniform(1.3, 2.1) - 0.5 * d, 1)
        st = stage(*enemies)
        try:
            check_stage(st, where, max_rate)
            return st
        except ValueError:
            continue
    raise SystemExit(f"{where}: no fair layout found")


# ---- The tables -----------------------------------------------------------------------------------------
# A level plan: (new idea, stage count, list of enemy-kind lists per stage, entries allowed, difficulty).

def first_levels():
    """The opening, written out by hand: one enemy, one slow shot, then one thing more at a time."""
    l1 = [stage(enemy("Gun", (0, 0, 11), [shot(0.5, 0)])),
          stage(enemy("Gun", (2, 0, 11), [shot(0.5, 20)])),
          stage(enemy("Gun", (-2, 0, 12), [shot(0.5, -30)]))]
    l2 = [stage(enemy("Gun", (0, 0, 11), series(0.5, 2.0, [0, 30]))),
          stage(enemy("Gun", (-2, 0, 11), series(0.5, 2.0, [-20, 20]))),
          stage(enemy("Gun", (2, 0, 12), series(0.5, 1.8, [30, -10, 30])))]
    l3 = [stage(enemy("Gun", (-3, 0, 11), [shot(0.5, 0)]), enemy("Gun", (3, 0, 11), [shot(2.5, 30)])),
          stage(enemy("Gun", (-2, 0, 12), series(0.5, 2.0, [20, -20])), enemy("Gun", (3, 0, 10), [shot(3.0, 0)])),
          stage(enemy("Gun", (-3, 0, 10), [shot(0.5, 30)]), enemy("Gun", (0, 0, 13), [shot(2.0, -30)])),
          stage(enemy("Gun", (-3, 0, 11), series(0.5, 2.0, [0, 40])),
                enemy("Gun", (3, 0, 11), series(1.5, 2.0, [-30, 10])))]
    return [l1, l2, l3]


def plan_level(rng, new, stages, d, known, entries, where):
    """Stages that bring in `new`: alone first, then beside what the player already knows."""
    out = []
    for s in range(stages):
        f = s / max(1, stages - 1)
        count = 1 if s == 0 else 1 + (1 if f > 0.3 else 0) + (1 if d > 0.55 and f > 0.7 else 0)
        kinds = [new] if new in BUILD else [rng.choice(known)]
        while len(kinds) < count:
            kinds.append(rng.choice(known) if rng.random() < 0.6 or new not in BUILD else new)
        ent = set(entries)
        first = None
        if new in ENTRIES:
            ent = {new}  # the new entry style, shown on its own and by the first enemy of every stage
            first = new
        max_rate = 2 + round(2 * d)
        out.append(make_stage(rng, kinds, min(1.0, d + 0.15 * f), ent, f"{where} stage {s + 1}", max_rate, first))
    return out


def mixed_level(rng, stages, d, known, entries, where):
    out = []
    for s in range(stages):
        f = s / max(1, stages - 1)
        count = 2 + round(2.5 * max(0.0, d - 0.6) + 0.8 * f)  # two or three enemies, four at the very end
        kinds = [rng.choice(known) for _ in range(min(count, 4))]
        out.append(make_stage(rng, kinds, min(1.0, d + 0.1 * f), set(entries), f"{where} stage {s + 1}",
                              2 + round(2.5 * d)))
    return out


# The order in which each table brings in its ideas, after the hand-written opening (single shot, several
# shots, two enemies). The A table gives every idea a level of its own and ends with twelve mixed levels; the
# B table is shorter and steeper, with its ideas in a different order.
ORDER_A = ["knife", "curve", "axe", "run", "shuriken", "roll", "volley", "drop", "rock", "auto", "mg",
           "bigaxe", "rpg", "coin", "coinrun", "volley3", "under"]
ORDER_B = ["knife", "run", "curve", "shuriken", "auto", "axe", "volley", "drop", "mg", "roll", "coin", "rock",
           "rpg", "bigaxe", "coinrun", "volley3", "under"]
SHAPES = ["Rectangle", "Triangle", "Circle"]
COLORS = ["A", "B", "C", "D", "E"]


def level(n, stages):
    return {"BackgroundShape": SHAPES[(n - 1) % 3], "BackgroundColor": COLORS[(n - 1) % 5],
            "ClearBonus": 100 + 10 * min(n - 1, 30), "stages": stages}


def build_table(seed, order, mixed, stage_plan):
    rng = random.Random(seed)
    levels = [level(i + 1, st) for i, st in enumerate(first_levels())]
    known = ["gun"]
    entries = set()
    total = len(levels) + len(order) + mixed
    for new in order:
        n = len(levels) + 1
        d = (n - 1) / (total - 1)
        stages = stage_plan(n)
        levels.append(level(n, plan_level(rng, new, stages, d, known, entries, f"level {n}")))
        if new in ENTRIES:
            entries.add(new)
        else:
            known.append(new)
    for _ in range(mixed):
        n = len(levels) + 1
        d = (n - 1) / (total - 1)
        levels.append(level(n, mixed_level(rng, stage_plan(n), d, known, entries, f"level {n}")))
    return {"levels": levels}


def stages_a(n):
    return 3 if n <= 8 else 4 if n <= 20 else 5


def stages_b(n):
    return 3 if n <= 6 else 4


def bonus_levels(seed):
    rng = random.Random(seed)
    # "Catch All Coins !": coin throwers only, spread wide so the player leans far to catch them.
    coin_stages = []
    for s in range(5):
        n = 2 + (s + 1) // 2
        enemies = []
        slots = rng.sample(SLOTS, n)
        t = 0.5
        for i, to in enumerate(slots):
            angles = pick_angles(rng, rng.randint(3, 4), 60)
            runaway = (i + s) % 3 == 2
            frm = side(to, to[0] <= 0) if (i + s) % 2 else to
            enemies.append(enemy("Coin", to, series(t, 1.2, angles), frm=frm, throw=10, runaway=runaway))
            t = round(t + 1.5, 1)
        coin_stages.append(stage(*enemies))
    normal = {"BonusLevel": {"BackgroundShape": "Bonus", "BackgroundColor": "Bonus", "ClearBonus": 200,
                             "stages": coin_stages}}
    # The hard bonus: the toughest patterns at full difficulty, in the hard arena.
    hard_kinds = [["volley3", "mg"], ["roll", "auto", "shuriken"], ["mg", "rock", "volley"],
                  ["bigaxe", "under", "auto"], ["volley3", "roll", "mg"]]
    hard_stages = [make_stage(rng, kinds, 1.0, {"run", "drop"}, f"hard bonus stage {i + 1}", 5)
                   for i, kinds in enumerate(hard_kinds)]
    hard = {"BonusLevel": {"BackgroundShape": "HardBonus", "BackgroundColor": "HardBonus", "ClearBonus": 500,
                           "stages": hard_stages}}
    return normal, hard


def main():
    a = build_table(1001, ORDER_A, 12, stages_a)
    b = build_table(2002, ORDER_B, 2, stages_b)
    normal, hard = bonus_levels(3003)
    write("LevelMaster_A", a)
    write("LevelMaster_B", b)
    write("BonusLevelMaster", normal)
    write("HardBonusMaster", hard)
    write("LevelMasterPack", {"masters": ["LevelMaster_A", "LevelMaster_B"]})
    for name, t in (("LevelMaster_A", a), ("LevelMaster_B", b)):
        print(f"{name}: {len(t['levels'])} levels, "
              f"{sum(len(l['stages']) for l in t['levels'])} stages", file=sys.stderr)


if __name__ == "__main__":
    main()
