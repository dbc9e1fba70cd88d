#!/usr/bin/env python3
"""Writes the characters' animation clips and animator controllers to content/animations/.

Every clip is authored as a few key poses (or, for cycles, as functions of the phase) on the shared rig of
game/meta/character/CharacterRig.h, sampled and then thinned to the keys that matter. Run it from anywhere:

    python3 tools/animgen/gen_clips.py

Pose conventions (the engine's: left-handed, y up, z forward; Euler degrees applied z, x, y):
  x > 0 bends a bone forward (spine, head nod; a limb hanging down swings backward),
  x < 0 lifts a hanging limb forward (thigh or arm), a forearm with x < 0 bends at the elbow,
  z > 0 turns a hanging limb toward +x (the character's right side), y > 0 twists toward the right.
The pelvis is never keyed (the dodge owns it); the upper body moves through spine, the legs through hips.
"""
import json
import math
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT_DIR = os.path.join(ROOT, "content", "animations")
RIG = json.load(open(os.path.join(ROOT, "content", "characters", "Rig.json")))

PATHS = {
    "armature": "armature",
    "hips": "armature/hips",
    "thighL": "armature/hips/thighL", "shinL": "armature/hips/thighL/shinL", "footL": "armature/hips/thighL/shinL/footL",
    "thighR": "armature/hips/thighR", "shinR": "armature/hips/thighR/shinR", "footR": "armature/hips/thighR/shinR/footR",
    "spine": "armature/pelvis/spine",
    "chest": "armature/pelvis/spine/chest",
    "neck": "armature/pelvis/spine/chest/neck",
    "head": "armature/pelvis/spine/chest/neck/modelHead",
}
for side in "LR":
    base = "armature/pelvis/spine/chest/clavicle" + side
    PATHS["clavicle" + side] = base
    PATHS["upperArm" + side] = base + "/upperArm" + side
    PATHS["forearm" + side] = base + "/upperArm" + side + "/forearm" + side
    PATHS["hand" + side] = base + "/upperArm" + side + "/forearm" + side + "/hand" + side

# Rest positions of the bones that clips move (the keys are absolute local positions).
REST_POS = {
    "armature": (0.0, 0.0, 0.0),
    "hips": (0.0, RIG["hipHeight"], 0.0),
    "spine": (0.0, RIG["spineOffset"], 0.0),
}
LEG = RIG["thighLength"] + RIG["shinLength"]

ROT_TOLERANCE = 0.35  # degrees a dropped key may be off
POS_TOLERANCE = 0.002  # world units


# ---- poses -------------------------------------------------------------------------------------------------
# A pose maps bone -> rotation (x, y, z) and "bone@" -> position offset from rest (x, y, z).

def add(*poses):
    out = {}
    for p in poses:
        for k, v in p.items():
            o = out.get(k, (0.0, 0.0, 0.0))
            out[k] = (o[0] + v[0], o[1] + v[1], o[2] + v[2])
    return out


def lerp_pose(a, b, t):
    keys = set(a) | set(b)
    z = (0.0, 0.0, 0.0)
    return {k: tuple(a.get(k, z)[i] + (b.get(k, z)[i] - a.get(k, z)[i]) * t for i in range(3)) for k in keys}


def crouch(depth):
    """Knees bent by depth (0..1) with the feet kept flat and the hips lowered to match."""
    knee = 70.0 * depth
    thigh = -knee * 0.5
    drop = LEG * (1 - math.cos(math.radians(knee * 0.5)))
    return {"thighL": (thigh, 0, 0), "thighR": (thigh, 0, 0), "shinL": (knee, 0, 0), "shinR": (knee, 0, 0),
            "footL": (thigh, 0, 0), "footR": (thigh, 0, 0), "hips@": (0, -drop, 0), "spine@": (0, -drop, 0)}


def stance(width_deg, depth=0.0):
    """Feet apart (degrees of each thigh outward) with an optional crouch."""
    w = width_deg
    drop = LEG * (1 - math.cos(math.radians(w)))
    p = {"thighL": (0, 0, -w), "thighR": (0, 0, w), "footL": (0, 0, w), "footR": (0, 0, -w),
         "hips@": (0, -drop, 0), "spine@": (0, -drop, 0)}
    return add(p, crouch(depth)) if depth else p


# ---- rotations (quaternions as (w, x, y, z); the engine's Euler order: z first, then x, then y) ---------------

def q_mul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw)


def q_axis(axis, deg):
    h = math.radians(deg) * 0.5
    return (math.cos(h),) + tuple(c * math.sin(h) for c in axis)


def q_euler(e):
    return q_mul(q_axis((0, 1, 0), e[1]), q_mul(q_axis((1, 0, 0), e[0]), q_axis((0, 0, 1), e[2])))


def q_inv(q):
    return (q[0], -q[1], -q[2], -q[3])


def q_rotate(q, v):
    w, x, y, z = q_mul(q_mul(q, (0.0,) + tuple(v)), q_inv(q))
    return (x, y, z)


def q_matrix(q):
    w, x, y, z = q
    return [[1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)],
            [2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)],
            [2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)]]


def q_to_euler(q):
    m = q_matrix(q)
    x = math.degrees(math.asin(max(-1.0, min(1.0, -m[1][2]))))
    if abs(m[1][2]) < 0.9999:
        y = math.degrees(math.atan2(m[0][2], m[2][2]))
        z = math.degrees(math.atan2(m[1][0], m[1][1]))
    else:
        y = math.degrees(math.atan2(-m[2][0], m[0][0]))
        z = 0.0
    return (x, y, z)


def q_look(forward, up=(0, 1, 0)):
    """The rotation whose +z points along forward and whose +y is as close to up as possible."""
    def norm(v):
        n = math.sqrt(sum(c * c for c in v))
        return tuple(c / n for c in v)
    def cross(a, b):
        return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
    f = norm(forward)
    r = norm(cross(up, f))
    u = cross(f, r)
    m = [[r[0], u[0], f[0]], [r[1], u[1], f[1]], [r[2], u[2], f[2]]]
    tr = m[0][0] + m[1][1] + m[2][2]
    if tr > 0:
        s = math.sqrt(tr + 1.0) * 2
        return (0.25 * s, (m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s)
    if m[0][0] > m[1][1] and m[0][0] > m[2][2]:
        s = math.sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2
        return ((m[2][1] - m[1][2]) / s, 0.25 * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s)
    if m[1][1] > m[2][2]:
        s = math.sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2
        return ((m[0][2] - m[2][0]) / s, (m[0][1] + m[1][0]) / s, 0.25 * s, (m[1][2] + m[2][1]) / s)
    s = math.sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2
    return ((m[1][0] - m[0][1]) / s, (m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25 * s)


ARM_CHAIN = ["armature", "spine", "chest", "clavicle%s", "upperArm%s", "forearm%s"]


def point_hand(pose, side, forward, up=(0, 1, 0)):
    """Sets the hand's rotation so that its weapon mount points along forward (model space) with its top toward
    up, whatever the arm above it does."""
    chain = (1.0, 0.0, 0.0, 0.0)
    for bone in ARM_CHAIN:
        name = bone % side if "%s" in bone else bone
        chain = q_mul(chain, q_euler(pose.get(name, (0, 0, 0))))
    local = q_mul(q_inv(chain), q_look(forward, up))
    out = dict(pose)
    out["hand" + side] = q_to_euler(local)
    return out


# ---- sampling -------------------------------------------------------------------------------------------------

def smooth(t):
    return t * t * (3 - 2 * t)


def catmull(p0, p1, p2, p3, t):
    t2, t3 = t * t, t * t * t
    return 0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (-p0 + 3 * p1 - 3 * p2 + p3) * t3)


class Keyed:
    """A pose function through key poses [(time, pose, ease)], ease "spline" (Catmull-Rom through the
    neighbours), "smooth" (ease in and out of this segment), "in" (accelerating), "out" or "linear"."""

    def __init__(self, keys, loop_length=None):
        self.keys = keys
        self.loop = loop_length

    def __call__(self, t):
        keys = self.keys
        if t <= keys[0][0]:
            return dict(keys[0][1])
        if t >= keys[-1][0]:
            return dict(keys[-1][1])
        i = max(j for j in range(len(keys) - 1) if keys[j][0] <= t)
        t0, a, _ = keys[i]
        t1, b, ease = keys[i + 1]
        u = (t - t0) / (t1 - t0) if t1 > t0 else 1.0
        if ease == "smooth":
            return lerp_pose(a, b, smooth(u))
        if ease == "in":
            return lerp_pose(a, b, u * u)
        if ease == "out":
            return lerp_pose(a, b, 1 - (1 - u) * (1 - u))
        if ease == "linear":
            return lerp_pose(a, b, u)
        prev = keys[i - 1][1] if i > 0 else (keys[-2][1] if self.loop else a)
        nxt = keys[i + 2][1] if i + 2 < len(keys) else (keys[1][1] if self.loop else b)
        names = set(a) | set(b) | set(prev) | set(nxt)
        z = (0.0, 0.0, 0.0)
        return {k: tuple(catmull(prev.get(k, z)[c], a.get(k, z)[c], b.get(k, z)[c], nxt.get(k, z)[c], u)
                         for c in range(3)) for k in names}


def thin(keys, tol):
    """Drops keys that linear interpolation between the kept neighbours reproduces within tol."""
    if len(keys) <= 2:
        return keys

    def fits(i, j):
        a, c = keys[i], keys[j]
        for d in keys[i + 1:j]:
            u = (d[0] - a[0]) / (c[0] - a[0])
            if any(abs(a[n] + (c[n] - a[n]) * u - d[n]) > tol for n in range(1, 4)):
                return False
        return True

    kept, anchor, j = [keys[0]], 0, 2
    while j < len(keys):
        if not fits(anchor, j):
            anchor = j - 1
            kept.append(keys[anchor])
        j += 1
    kept.append(keys[-1])
    return kept


def clip(name, length, pose_fn, loop=False, events=(), fps=30):
    samples = max(2, int(round(length * fps)) + 1)
    times = [length * i / (samples - 1) for i in range(samples)]
    poses = [pose_fn(t) for t in times]
    names = sorted({k for p in poses for k in p})
    tracks = {}
    for k in names:
        bone, is_pos = (k[:-1], True) if k.endswith("@") else (k, False)
        values = [p.get(k, (0.0, 0.0, 0.0)) for p in poses]
        if all(max(abs(c) for c in v) < 1e-4 for v in values):
            continue
        if is_pos:
            rest = REST_POS[bone]
            keys = [[round(t, 4)] + [round(rest[c] + v[c], 4) for c in range(3)] for t, v in zip(times, values)]
            keys = thin(keys, POS_TOLERANCE)
        else:
            keys = [[round(t, 4)] + [round(v[c], 2) for c in range(3)] for t, v in zip(times, values)]
            keys = thin(keys, ROT_TOLERANCE)
        tracks.setdefault(bone, {})["position" if is_pos else "rotation"] = keys
    out = {"name": name, "length": round(length, 4), "loop": loop,
           "tracks": [dict(path=PATHS[b], **ch) for b, ch in sorted(tracks.items())]}
    if events:
        out["events"] = [{"time": round(t, 4), "function": f} for t, f in events]
    return out


def cycle(length, fn):
    """A looping pose function of the phase 0..1."""
    return lambda t: fn((t / length) % 1.0 if t < length else 0.0)


S = math.sin
TAU = 2 * math.pi


# ---- shared motions ---------------------------------------------------------------------------------------------

def idle_pose(ph, amount=1.0, breathe=1.0):
    """Weight shift from one leg to the other with breathing on top."""
    sway = S(TAU * ph)
    br = S(TAU * ph * 2)
    p = {
        "hips@": (0.018 * sway * amount, -0.004 + 0.003 * br, 0),
        "spine@": (0.02 * sway * amount, 0.004 * br * breathe, 0),
        "hips": (0, 2 * sway * amount, 2.5 * sway * amount),
        "thighL": (0, 0, -2.5 * sway * amount - 1.5), "thighR": (0, 0, -2.5 * sway * amount + 1.5),
        "footL": (0, 0, 1.5), "footR": (0, 0, -1.5),
        "spine": (1.5 + 1.0 * br * breathe, -2 * sway * amount, -2.5 * sway * amount),
        "chest": (-1.5 * br * breathe, 0, 0.5 * sway),
        "head": (-2 + 1.5 * br * breathe, 4 * S(TAU * ph + 1.0) * amount, 1.5 * sway * amount),
        "upperArmL": (3 + 2 * br * breathe, 0, -8 - 1.5 * br * breathe), "upperArmR": (3 + 2 * br * breathe, 0, 8 + 1.5 * br * breathe),
        "forearmL": (-14 - 2 * br, 0, 0), "forearmR": (-14 - 2 * br, 0, 0),
        "handR": (0, 0, -4),
    }
    return point_hand(p, "L", (0, -0.25, 1))


def run_pose(ph):
    """A jogging run: legs and arms in opposition, two bobs per stride."""
    a = TAU * ph
    s, c = S(a), math.cos(a)
    bob = abs(S(a))  # high in the flight phase, low when the legs pass
    # The swing leg tucks its heel up as it passes under the body: the left leg passes at a = 0, the right at pi.
    lift_l = max(0.0, math.cos(a - 0.4))
    lift_r = max(0.0, -math.cos(a - 0.4))
    thigh_l, thigh_r = -38 * s - 6, 38 * s - 6
    shin_l = 12 + 85 * lift_l + 18 * max(0.0, -s)
    shin_r = 12 + 85 * lift_r + 18 * max(0.0, s)
    p = {
        "hips@": (0, -0.05 + 0.055 * bob, 0), "spine@": (0, -0.05 + 0.055 * bob, 0),
        "hips": (0, 10 * s, 0),
        "thighL": (thigh_l, 0, -1), "thighR": (thigh_r, 0, 1),
        "shinL": (shin_l, 0, 0), "shinR": (shin_r, 0, 0),
        "footL": (-0.45 * (thigh_l + shin_l) + 20 * max(0.0, -s), 0, 0),
        "footR": (-0.45 * (thigh_r + shin_r) + 20 * max(0.0, s), 0, 0),
        "spine": (10, -12 * s, 0), "chest": (3, -4 * s, 0),
        "head": (-8, 14 * s, 0),
        "upperArmL": (40 * s, 0, -12), "upperArmR": (-40 * s, 0, 12),
        "forearmL": (-75 - 15 * max(0, -s), 0, 0), "forearmR": (-75 - 15 * max(0, s), 0, 0),
    }
    return point_hand(p, "L", (0, -0.1, 1))


def death_fall(kind):
    """Hit, stagger back, knees give, fall onto the back. kind 0: player, 1: enemy (a half turn as it drops)."""
    twist = 0 if kind == 0 else 25
    stand = idle_pose(0.0)
    hit = add(stand, {"spine": (-18, twist * 0.3, 0), "chest": (-12, 0, 0), "head": (-25, 10, 8),
                      "upperArmL": (-40, 0, -55), "upperArmR": (-50, 0, 60), "forearmL": (-40, 0, 0), "forearmR": (-30, 0, 0),
                      "armature@": (0, 0, -0.06)})
    buckle = add(crouch(0.55), {"spine": (-10, twist * 0.6, 0), "chest": (-6, 0, 0), "head": (-15, 12, 10),
                                "upperArmL": (-70, 0, -60), "upperArmR": (-80, 0, 70), "forearmL": (-30, 0, 0), "forearmR": (-20, 0, 0),
                                "armature": (-25, twist * 0.5, 0), "armature@": (0, 0, -0.2)})
    ground = {"armature": (-88, twist, 0), "armature@": (0, 0.16, -0.55),
              "thighL": (-35, 0, -8), "thighR": (-20, 0, 10), "shinL": (45, 0, 0), "shinR": (25, 0, 0),
              "footL": (10, 0, 0), "footR": (10, 0, 0),
              "spine": (-4, 0, 0), "chest": (-3, 0, 0), "head": (-10, 30, 0),
              "upperArmL": (-150, 0, -60), "upperArmR": (-140, 0, 55), "forearmL": (-25, 0, 0), "forearmR": (-40, 0, 0),
              "handL": (0, 0, 0), "handR": (0, 0, 0)}
    bounce = add(ground, {"armature": (6, 0, 0), "armature@": (0, 0.05, 0), "head": (8, -6, 0),
                          "upperArmL": (20, 0, 0), "upperArmR": (20, 0, 0), "thighL": (-8, 0, 0), "thighR": (-10, 0, 0)})
    settle = add(ground, {"head": (0, 8, 0)})
    return Keyed([(0.0, stand, "spline"), (0.1, hit, "out"), (0.32, buckle, "smooth"), (0.72, ground, "in"),
                  (0.84, bounce, "out"), (1.05, settle, "smooth"), (1.3, settle, "linear")])


# ---- player ------------------------------------------------------------------------------------------------------

def player_clips():
    clips = []
    clips.append(clip("Idle", 2.4, cycle(2.4, idle_pose), loop=True, fps=20))
    clips.append(clip("Run", 0.66, cycle(0.66, run_pose), loop=True, fps=30))
    clips.append(clip("Die", 1.3, death_fall(0)))

    # Dance: four beats of bounce with a step to each side; the arms go from alternate pumps at the sky to a
    # side-to-side swing and back.
    def dance(t):
        ph = (t / 2.0) % 1.0 if t < 2.0 else 0.0
        beat = ph * 4
        b = abs(S(math.pi * beat))  # up on each beat
        sway = S(TAU * ph * 2)
        mix = 0.5 - 0.5 * math.cos(TAU * ph)
        p = add(crouch(0.5 * (1 - b)), {
            "hips@": (0.05 * sway, 0, 0), "spine@": (0.05 * sway, 0, 0),
            "thighL": (0, 0, -6 * sway - 4), "thighR": (0, 0, -6 * sway + 4), "footL": (0, 0, 6 * sway + 4), "footR": (0, 0, 6 * sway - 4),
            "hips": (0, 14 * sway, 8 * sway), "spine": (4, -16 * sway, -10 * sway), "chest": (-4, -8 * sway, -4 * sway),
            "head": (-6 + 10 * (1 - b), 12 * sway, 12 * sway),
        })
        l = max(0.0, S(math.pi * beat))
        r = max(0.0, -S(math.pi * beat))
        pump = {"upperArmL": (-50 - 120 * l, 0, -25 - 10 * l), "upperArmR": (-50 - 120 * r, 0, 25 + 10 * r),
                "forearmL": (-100 + 85 * l, 0, 0), "forearmR": (-100 + 85 * r, 0, 0)}
        swing = {"upperArmL": (-70, 0, -45 + 40 * sway), "upperArmR": (-70, 0, 45 + 40 * sway),
                 "forearmL": (-45, 0, 0), "forearmR": (-45, 0, 0), "handL": (0, 0, 25 * sway), "handR": (0, 0, 25 * sway)}
        return add(p, lerp_pose(pump, swing, mix))
    clips.append(clip("Dance", 2.0, dance, loop=True, fps=30))

    # Room idles. RoomAnim0 is the calm base loop; 1..6 start and end on its pose.
    base = lambda t: idle_pose((t / 3.2) % 1.0, amount=0.8, breathe=1.2)
    clips.append(clip("RoomAnim0", 3.2, base, loop=True, fps=20))
    b0 = base(0.0)

    stretch_up = add(stance(3), {"upperArmL": (-172, 0, -24), "upperArmR": (-172, 0, 24), "forearmL": (-10, 0, 0),
                                 "forearmR": (-10, 0, 0), "spine": (-8, 0, 0), "chest": (-6, 0, 0), "head": (-12, 0, 0),
                                 "hips@": (0, 0.02, 0), "spine@": (0, 0.03, 0), "footL": (-10, 0, 0), "footR": (-10, 0, 0)})
    lean_l = add(stretch_up, {"spine": (0, 0, 14), "chest": (0, 0, 10), "head": (0, 0, 6)})
    lean_r = add(stretch_up, {"spine": (0, 0, -14), "chest": (0, 0, -10), "head": (0, 0, -6)})
    clips.append(clip("RoomAnim1", 3.6, Keyed([(0, b0, "smooth"), (0.7, stretch_up, "smooth"), (1.4, lean_l, "smooth"),
                                               (2.1, lean_r, "smooth"), (2.7, stretch_up, "smooth"), (3.6, b0, "smooth")])))

    look = lambda yaw, tilt=0: add(b0, {"head": (tilt, yaw, 0), "neck": (0, yaw * 0.3, 0), "chest": (0, yaw * 0.25, 0),
                                         "upperArmR": (-100, 0, 35), "forearmR": (-120, 0, 0), "handR": (60, 0, 0)})
    clips.append(clip("RoomAnim2", 3.4, Keyed([(0, b0, "smooth"), (0.5, look(0, -8), "smooth"), (1.1, look(-45, -5), "smooth"),
                                               (1.6, look(-45, -5), "smooth"), (2.3, look(45, -5), "smooth"),
                                               (2.8, look(45, -5), "smooth"), (3.4, b0, "smooth")])))

    def wave_fn(t):
        raise_w = smooth(min(1.0, t / 0.4)) * smooth(min(1.0, max(0.0, (2.6 - t) / 0.45)))
        wave = S(TAU * t * 2.2)
        # Upper arm out to the side, forearm up, swinging from the elbow.
        arm = {"upperArmR": (-15 * raise_w, 0, 100 * raise_w), "forearmR": (0, 0, (70 + 28 * wave) * raise_w),
               "handR": (0, 0, 12 * wave * raise_w), "head": (-6 * raise_w, 10 * raise_w, -8 * raise_w),
               "spine": (0, 0, 6 * raise_w)}
        return add(idle_pose(t / 2.8, 0.8, 1.2), arm)  # one whole idle cycle: it ends where RoomAnim0 starts
    clips.append(clip("RoomAnim3", 2.8, wave_fn))

    squat = add(crouch(1.15), {"spine": (28, 0, 0), "chest": (8, 0, 0), "head": (-25, 0, 0),
                               "upperArmL": (-55, 0, -5), "upperArmR": (-55, 0, 5), "forearmL": (-40, 0, 0), "forearmR": (-40, 0, 0)})
    squat_look = add(squat, {"head": (0, 25, 6)})
    clips.append(clip("RoomAnim4", 3.6, Keyed([(0, b0, "smooth"), (0.7, squat, "smooth"), (1.7, squat_look, "smooth"),
                                               (2.6, squat, "smooth"), (3.6, b0, "smooth")])))

    prep = add(crouch(0.6), {"spine": (18, 0, 0), "upperArmL": (35, 0, -12), "upperArmR": (35, 0, 12),
                             "forearmL": (-25, 0, 0), "forearmR": (-25, 0, 0)})
    air = {"armature@": (0, 0.35, 0), "upperArmL": (-165, 0, -25), "upperArmR": (-165, 0, 25), "forearmL": (-10, 0, 0),
           "forearmR": (-10, 0, 0), "thighL": (-20, 0, -4), "thighR": (-20, 0, 4), "shinL": (45, 0, 0), "shinR": (45, 0, 0),
           "footL": (20, 0, 0), "footR": (20, 0, 0), "spine": (-6, 0, 0), "head": (-15, 0, 0)}
    land = add(crouch(0.45), {"spine": (12, 0, 0), "upperArmL": (-60, 0, -40), "upperArmR": (-60, 0, 40),
                              "forearmL": (-30, 0, 0), "forearmR": (-30, 0, 0)})
    clips.append(clip("RoomAnim5", 2.6, Keyed([(0, b0, "smooth"), (0.45, prep, "smooth"), (0.7, air, "out"),
                                               (0.95, air, "in"), (1.15, land, "out"), (1.45, prep, "smooth"),
                                               (1.65, add(air, {"armature@": (0, -0.15, 0)}), "out"), (1.9, land, "in"),
                                               (2.6, b0, "smooth")])))

    scratch = add(b0, {"upperArmR": (-80, 0, 75), "forearmR": (-130, 0, 0), "handR": (20, 0, 0), "head": (4, -8, 12),
                       "spine": (0, 0, -4), "upperArmL": (0, 0, -12)})
    def scratch_fn(t):
        p = Keyed([(0, b0, "smooth"), (0.5, scratch, "smooth"), (2.2, scratch, "smooth"), (2.8, b0, "smooth")])(t)
        w = smooth(min(1.0, max(0.0, (t - 0.5) / 0.2))) * smooth(min(1.0, max(0.0, (2.2 - t) / 0.2)))
        return add(p, {"forearmR": (8 * S(TAU * t * 4) * w, 0, 0), "handR": (0, 0, 10 * S(TAU * t * 4) * w)})
    clips.append(clip("RoomAnim6", 2.8, scratch_fn))

    # Weapon poses. The left arm aims the pistol through IK, so the weapon poses below are the other four. The
    # hands are turned so that the weapon mounts point where the weapon should.
    fwd = (0, 0, 1)
    rpg_idle = add(stance(7, 0.2), {"spine": (4, 10, 0), "chest": (0, 6, 0), "head": (6, -16, -6),
                                    "upperArmR": (-40, 0, 14), "forearmR": (-100, 0, 0),
                                    "upperArmL": (-70, 0, 32), "forearmL": (-50, 0, 0)})
    rpg_idle = point_hand(point_hand(rpg_idle, "R", fwd), "L", (0.3, 0.2, 1), (1, 0.3, 0))
    machinegun_idle = add(stance(8, 0.3), {"spine": (10, 6, 0), "chest": (0, 4, 0), "head": (-8, -8, 0),
                                           "upperArmR": (-20, 0, 10), "forearmR": (-75, 0, 0),
                                           "upperArmL": (-55, 0, 32), "forearmL": (-45, 0, 0)})
    machinegun_idle = point_hand(point_hand(machinegun_idle, "R", fwd), "L", (0.3, 0, 1), (1, 0.5, 0))
    katana_idle = add(stance(8, 0.35), {"spine": (6, -12, 0), "chest": (0, -6, 0), "head": (-4, 16, 0),
                                        "upperArmR": (-38, 0, -14), "forearmR": (-62, 0, 0),
                                        "upperArmL": (-42, 0, 18), "forearmL": (-58, 0, 0),
                                        "thighL": (-12, 0, 0), "thighR": (10, 0, 0)})
    katana_idle = point_hand(point_hand(katana_idle, "R", (0.05, 0.85, 0.55)), "L", (0.05, 0.85, 0.55))
    kunai_idle = add(stance(9, 0.45), {"spine": (14, 0, 0), "chest": (4, 0, 0), "head": (-14, 0, 0),
                                       "upperArmL": (-55, 0, -18), "upperArmR": (-55, 0, 18),
                                       "forearmL": (-75, 0, 0), "forearmR": (-75, 0, 0)})
    kunai_idle = point_hand(point_hand(kunai_idle, "R", (0.25, 0.1, 1)), "L", (-0.25, 0.1, 1))
    idles = {"RPG": rpg_idle, "Machinegun": machinegun_idle, "Katana": katana_idle, "Kunai": kunai_idle}
    for w, pose in idles.items():
        def idle_fn(t, pose=pose):
            br = S(TAU * t / 1.6)
            return add(pose, {"spine": (0.8 * br, 0, 0), "chest": (-0.8 * br, 0, 0), "hips@": (0, 0.003 * br, 0),
                              "spine@": (0, 0.006 * br, 0), "head": (0.6 * br, 0, 0)})
        clips.append(clip(w + "Idle", 1.6, idle_fn, loop=True, fps=15))

    fire = "OnVoidEvent"
    rpg_kick = add(rpg_idle, {"spine": (-10, 4, 0), "chest": (-6, 0, 0), "head": (-6, 0, 0), "upperArmR": (12, 0, 0),
                              "forearmR": (10, 0, 0), "armature@": (0, 0, -0.08), "upperArmL": (10, 0, 0)})
    clips.append(clip("RPGShoot", 0.75, Keyed([(0, rpg_idle, "smooth"), (0.1, add(rpg_idle, {"spine": (3, 0, 0)}), "smooth"),
                                               (0.16, rpg_kick, "out"), (0.75, rpg_idle, "smooth")]),
                      events=[(0.14, fire)]))
    mg_kick = add(machinegun_idle, {"spine": (-4, 0, 0), "upperArmR": (6, 0, 0), "forearmR": (6, 0, 0), "head": (-3, 0, 0)})
    clips.append(clip("MachinegunShoot", 0.4, Keyed([(0, machinegun_idle, "smooth"), (0.06, mg_kick, "out"),
                                                     (0.4, machinegun_idle, "smooth")]), events=[(0.05, fire)]))
    wind = add(kunai_idle, {"upperArmL": (-130, 0, 30), "upperArmR": (-130, 0, -30), "forearmL": (-90, 0, 0),
                            "forearmR": (-90, 0, 0), "spine": (-10, 0, 0), "handL": (-20, 0, 0), "handR": (-20, 0, 0)})
    throw = add(kunai_idle, {"upperArmL": (-85, 0, -35), "upperArmR": (-85, 0, 35), "forearmL": (-5, 0, 0),
                             "forearmR": (-5, 0, 0), "spine": (20, 0, 0), "chest": (6, 0, 0), "handL": (-60, 0, 0),
                             "handR": (-60, 0, 0), "armature@": (0, 0, 0.06)})
    clips.append(clip("KunaiShoot", 0.6, Keyed([(0, kunai_idle, "smooth"), (0.14, wind, "smooth"), (0.24, throw, "in"),
                                                (0.34, throw, "smooth"), (0.6, kunai_idle, "smooth")]),
                      events=[(0.23, fire)]))
    # Katana: 01 slashes from high right down to the left, 02 sweeps back from low left up to the right.
    high_r = add(katana_idle, {"upperArmR": (-150, 0, 30), "upperArmL": (-150, 0, -10), "forearmR": (-40, 0, 0),
                               "forearmL": (-40, 0, 0), "spine": (-6, 25, 6), "chest": (0, 10, 0), "head": (0, -20, 0)})
    high_r = point_hand(point_hand(high_r, "R", (0.3, 0.6, -0.7)), "L", (0.3, 0.6, -0.7))
    low_l = add(katana_idle, {"upperArmR": (-45, 0, -45), "upperArmL": (-35, 0, -12), "forearmR": (-15, 0, 0),
                              "forearmL": (-25, 0, 0), "spine": (18, -30, -4), "chest": (4, -12, 0), "head": (-4, 20, 0),
                              "armature@": (0, 0, 0.1)})
    low_l = point_hand(point_hand(low_l, "R", (-0.7, -0.5, 0.5)), "L", (-0.7, -0.5, 0.5))
    clips.append(clip("KatanaShoot_01", 0.6, Keyed([(0, katana_idle, "smooth"), (0.13, high_r, "smooth"), (0.22, low_l, "in"),
                                                    (0.36, low_l, "smooth"), (0.6, katana_idle, "smooth")]),
                      events=[(0.2, fire)]))
    low_l2 = point_hand(point_hand(add(low_l, {"spine": (0, -8, 0)}), "R", (-0.8, -0.3, 0.3)), "L", (-0.8, -0.3, 0.3))
    high_r2 = add(katana_idle, {"upperArmR": (-120, 0, 60), "upperArmL": (-120, 0, 20), "forearmR": (-20, 0, 0),
                                "forearmL": (-30, 0, 0), "spine": (-8, 30, 4), "chest": (-4, 12, 0), "head": (0, -22, 0),
                                "armature@": (0, 0, 0.1)})
    high_r2 = point_hand(point_hand(high_r2, "R", (0.8, 0.5, 0.2)), "L", (0.8, 0.5, 0.2))
    clips.append(clip("KatanaShoot_02", 0.6, Keyed([(0, katana_idle, "smooth"), (0.13, low_l2, "smooth"), (0.22, high_r2, "in"),
                                                    (0.36, high_r2, "smooth"), (0.6, katana_idle, "smooth")]),
                      events=[(0.2, fire)]))
    return clips


def shoulder_clips():
    # The left shoulder's own animator keys only its child "recoil", which carries the IK targets.
    kick = Keyed([(0, {"r": (0, 0, 0), "p": (0, 0, 0)}, "out"), (0.04, {"r": (-14, 0, 3), "p": (0, 0.01, -0.05)}, "out"),
                  (0.25, {"r": (0, 0, 0), "p": (0, 0, 0)}, "smooth")])
    n = 9
    rot, pos = [], []
    for i in range(n):
        t = 0.25 * i / (n - 1)
        p = kick(t)
        rot.append([round(t, 4)] + [round(v, 2) for v in p["r"]])
        pos.append([round(t, 4)] + [round(v, 4) for v in p["p"]])
    return [{"name": "LeftShoulder@Shoot", "length": 0.25, "loop": False,
             "tracks": [{"path": "recoil", "rotation": rot, "position": pos}]}]


# ---- enemies ------------------------------------------------------------------------------------------------------

ENEMY_WEAPONS = ["Gun", "Axe", "Shuriken", "Machinegun", "BigAxe", "RPG", "Knife", "Rock", "Coin"]


def enemy_clips():
    clips = []
    fire = "OnVoidEvent"

    def breathing(pose, length=1.8):
        def fn(t):
            br = S(TAU * t / length)
            return add(pose, {"spine": (0.8 * br, 0, 0), "chest": (-0.8 * br, 0, 0), "head": (0.6 * br, 0, 0),
                              "hips@": (0, 0.003 * br, 0), "spine@": (0, 0.006 * br, 0)})
        return fn

    base_stance = stance(6, 0.15)
    poses = {}
    # Gun: arm straight out toward the target, the other hand relaxed.
    poses["Gun"] = (add(base_stance, {"spine": (0, -10, 0), "head": (0, 8, 0), "upperArmR": (-85, 0, -6), "forearmR": (-4, 0, 0),
                                       "handR": (0, 0, 0), "upperArmL": (5, 0, -10), "forearmL": (-20, 0, 0)}), 0.1)
    # Throwers hold their missile back over the shoulder.
    over = add(base_stance, {"spine": (-6, 18, 0), "chest": (-4, 10, 0), "head": (0, -22, 0),
                             "upperArmR": (-150, 0, 40), "forearmR": (-70, 0, 0), "handR": (20, 0, 0),
                             "upperArmL": (-60, 0, -25), "forearmL": (-20, 0, 0), "thighR": (12, 0, 0), "thighL": (-10, 0, 0)})
    poses["Axe"] = (over, 0.3)
    poses["Knife"] = (add(over, {"upperArmR": (20, 0, 0), "forearmR": (-20, 0, 0), "handR": (-40, 0, 0)}), 0.25)
    poses["Rock"] = (add(over, {"upperArmR": (10, 0, -5), "forearmR": (10, 0, 0)}), 0.32)
    # Shuriken: a backhand flick from the left shoulder.
    poses["Shuriken"] = (add(base_stance, {"spine": (4, -25, 0), "chest": (0, -10, 0), "head": (0, 28, 0),
                                            "upperArmR": (-80, 0, -55), "forearmR": (-100, 0, 0), "handR": (0, 0, 30),
                                            "upperArmL": (0, 0, -15), "forearmL": (-30, 0, 0)}), 0.2)
    poses["Machinegun"] = (add(stance(8, 0.3), {"spine": (8, -6, 0), "head": (-6, 6, 0),
                                                "upperArmR": (-10, 0, 18), "forearmR": (-80, 0, 0), "handR": (-5, 0, 0),
                                                "upperArmL": (-55, 0, 30), "forearmL": (-50, 0, 0)}), 0.05)
    poses["BigAxe"] = (add(stance(9, 0.2), {"spine": (-12, 0, 0), "chest": (-6, 0, 0), "head": (-6, 0, 0),
                                            "upperArmR": (-170, 0, -12), "upperArmL": (-170, 0, 12), "forearmR": (-50, 0, 0),
                                            "forearmL": (-50, 0, 0), "handR": (20, 0, 0), "handL": (20, 0, 0)}), 0.35)
    poses["RPG"] = (add(stance(7, 0.2), {"spine": (4, -14, 0), "chest": (0, -8, 0), "head": (4, 18, 8),
                                         "upperArmR": (-25, 0, 35), "forearmR": (-105, 0, 0), "handR": (15, 0, -15),
                                         "upperArmL": (-75, 0, 25), "forearmL": (-55, 0, 0)}), 0.15)
    # Coin: a sack of coins held low, then tossed underhand.
    poses["Coin"] = (add(base_stance, {"spine": (6, 0, 0), "head": (-6, 0, 0), "upperArmR": (25, 0, 15), "forearmR": (-40, 0, 0),
                                       "upperArmL": (0, 0, -12), "forearmL": (-30, 0, 0)}), 0.3)

    # Turn the right hand so that the weapon mount points where each weapon should.
    aims = {"Gun": (0, 0, 1), "Machinegun": (0, 0, 1), "RPG": (0, 0, 1), "Axe": (0, 0.9, -0.4), "Knife": (0, 1, -0.2),
            "Rock": (0, 0.6, -0.8), "BigAxe": (0, 0.5, -0.9), "Shuriken": (-1, 0, 0.3), "Coin": (0, -0.3, 1)}
    for w, direction in aims.items():
        idle, t_rel = poses[w]
        poses[w] = (point_hand(idle, "R", direction), t_rel)
    poses["BigAxe"] = (point_hand(poses["BigAxe"][0], "L", aims["BigAxe"]), poses["BigAxe"][1])
    poses["Machinegun"] = (point_hand(poses["Machinegun"][0], "L", (0.3, 0, 1), (1, 0.5, 0)), poses["Machinegun"][1])
    poses["RPG"] = (point_hand(poses["RPG"][0], "L", (0.3, 0.2, 1), (1, 0.3, 0)), poses["RPG"][1])

    for w in ENEMY_WEAPONS:
        idle, shot = poses[w]
        clips.append(clip("Enemy@" + w + "Idle", 1.8, breathing(idle), loop=True, fps=15))

    # Shoot clips: anticipation, the release at the event time, follow-through, back to the idle pose.
    def shot_clip(w, keys, event_time, length, extra_events=()):
        events = [(event_time, fire)] + list(extra_events)
        return clip("Enemy@" + w + "Shoot", length, Keyed(keys), events=events)

    gun = poses["Gun"][0]
    gun_kick = add(gun, {"upperArmR": (-14, 0, 0), "forearmR": (-10, 0, 0), "handR": (-10, 0, 0), "spine": (-4, 0, 0)})
    clips.append(shot_clip("Gun", [(0, gun, "smooth"), (0.1, gun, "linear"), (0.14, gun_kick, "out"), (0.5, gun, "smooth")],
                           0.1, 0.5))

    def throw_keys(idle, release, t_rel, length):
        wind = add(idle, {"upperArmR": (-15, 0, 0), "forearmR": (-20, 0, 0), "spine": (-6, 8, 0)})
        follow = add(release, {"spine": (10, -8, 0), "upperArmR": (35, 0, 0), "forearmR": (0, 0, 0)})
        return [(0, idle, "smooth"), (t_rel * 0.6, wind, "smooth"), (t_rel, release, "in"),
                (t_rel + 0.12, follow, "out"), (length, idle, "smooth")]

    overhand = lambda idle: point_hand(add(idle, {"upperArmR": (-75, 0, 10), "forearmR": (-10, 0, 0),
                                                  "spine": (16, -20, 0), "chest": (6, -10, 0), "head": (-10, 24, 0),
                                                  "thighR": (-12, 0, 0), "thighL": (12, 0, 0), "armature@": (0, 0, -0.05)}),
                                       "R", (0, 0, 1))
    for w in ("Axe", "Knife", "Rock"):
        idle, t_rel = poses[w]
        clips.append(shot_clip(w, throw_keys(idle, overhand(idle), t_rel, 0.9), t_rel, 0.9))

    sh_idle, sh_t = poses["Shuriken"]
    sh_rel = add(sh_idle, {"upperArmR": (0, 0, 100), "forearmR": (85, 0, 0), "handR": (0, 0, -50), "spine": (0, 40, 0),
                           "chest": (0, 14, 0), "head": (0, -40, 0)})
    clips.append(shot_clip("Shuriken", [(0, sh_idle, "smooth"), (sh_t * 0.6, add(sh_idle, {"spine": (0, -8, 0)}), "smooth"),
                                        (sh_t, sh_rel, "in"), (sh_t + 0.15, sh_rel, "smooth"), (0.8, sh_idle, "smooth")],
                           sh_t, 0.8))

    mg, mg_t = poses["Machinegun"]
    def mg_fn(t):
        burst = 1.0 if t < 0.95 else max(0.0, 1 - (t - 0.95) / 0.2)
        j = S(TAU * t / 0.1) * burst
        return add(mg, {"spine": (-2 * abs(j), 0, 0), "upperArmR": (4 * j, 0, 0), "forearmR": (4 * j, 0, 0),
                        "head": (-1.5 * abs(j), 0, 0)})
    clips.append(clip("Enemy@MachinegunShoot", 1.2, mg_fn, events=[(mg_t, fire)], fps=30))

    ba, ba_t = poses["BigAxe"]
    ba_rel = add(ba, {"upperArmR": (110, 0, 0), "upperArmL": (110, 0, 0), "forearmR": (40, 0, 0), "forearmL": (40, 0, 0),
                      "spine": (38, 0, 0), "chest": (8, 0, 0), "head": (-10, 0, 0), "armature@": (0, 0, -0.06)})
    ba_wind = add(ba, {"upperArmR": (-20, 0, 0), "upperArmL": (-20, 0, 0), "spine": (-10, 0, 0)})
    clips.append(shot_clip("BigAxe", [(0, ba, "smooth"), (ba_t * 0.6, ba_wind, "smooth"), (ba_t, ba_rel, "in"),
                                      (ba_t + 0.2, ba_rel, "smooth"), (1.0, ba, "smooth")], ba_t, 1.0))

    rpg, rpg_t = poses["RPG"]
    rpg_kick = add(rpg, {"spine": (-10, -4, 0), "chest": (-6, 0, 0), "head": (-6, 0, 0), "upperArmR": (12, 0, 0),
                         "forearmR": (10, 0, 0), "armature@": (0, 0, -0.08)})
    clips.append(shot_clip("RPG", [(0, rpg, "smooth"), (rpg_t, rpg, "linear"), (rpg_t + 0.05, rpg_kick, "out"),
                                   (0.8, rpg, "smooth")], rpg_t, 0.8))

    coin, coin_t = poses["Coin"]
    coin_back = add(coin, {"upperArmR": (30, 0, 0), "spine": (8, 0, 0)})
    coin_toss = add(coin, {"upperArmR": (-120, 0, -5), "forearmR": (30, 0, 0), "handR": (-30, 0, 0), "spine": (-10, 0, 0),
                           "head": (-10, 0, 0), "armature@": (0, 0.04, 0)})
    clips.append(clip("Enemy@CoinShoot", 1.1, Keyed([(0, coin, "smooth"), (0.18, coin_back, "smooth"), (coin_t, coin_toss, "in"),
                                                     (coin_t + 0.25, coin_toss, "smooth"), (1.1, coin, "smooth")]),
                      events=[(coin_t, fire), (coin_t, "OnShootEvent"), (1.0, "OnRunAwayEvent")]))

    # Falling from the sky: arms up and flailing, legs tucked.
    def fall_fn(t):
        f = S(TAU * t / 0.5)
        return {"upperArmL": (-150 + 15 * f, 0, -40), "upperArmR": (-150 - 15 * f, 0, 40), "forearmL": (-25, 0, 0),
                "forearmR": (-25, 0, 0), "thighL": (-30 + 8 * f, 0, -6), "thighR": (-20 - 8 * f, 0, 6),
                "shinL": (55, 0, 0), "shinR": (45, 0, 0), "footL": (25, 0, 0), "footR": (25, 0, 0),
                "spine": (-8, 0, 0), "head": (-14, 0, 0)}
    clips.append(clip("Enemy@Fall", 1.0, fall_fn, loop=True, fps=20))
    stand = idle_pose(0.0)
    impact = add(crouch(1.0), {"spine": (26, 0, 0), "chest": (6, 0, 0), "head": (-18, 0, 0),
                               "upperArmL": (-30, 0, -45), "upperArmR": (-30, 0, 45), "forearmL": (-30, 0, 0), "forearmR": (-30, 0, 0)})
    clips.append(clip("Enemy@Landing", 0.55, Keyed([(0, add(fall_fn(0), {"armature@": (0, 0.05, 0)}), "out"),
                                                    (0.1, impact, "out"), (0.2, impact, "smooth"), (0.55, stand, "smooth")])))
    clips.append(clip("Enemy@Run", 0.62, cycle(0.62, run_pose), loop=True, fps=30))
    clips.append(clip("Enemy@Die", 1.3, death_fall(1)))
    return clips


# ---- controllers ---------------------------------------------------------------------------------------------------

def controllers():
    player_states = ["Idle", "Run", "Die", "Dance"] + ["RoomAnim%d" % i for i in range(7)]
    for w in ("RPG", "Machinegun", "Katana", "Kunai"):
        player_states.append(w + "Idle")
    player_states += ["RPGShoot", "MachinegunShoot", "KunaiShoot", "KatanaShoot_01", "KatanaShoot_02"]
    player = {"name": "PlayerCharacter",
              "layers": [{"name": "Base Layer", "default": "Idle",
                          "states": [{"name": s, "clip": s} for s in player_states]}]}
    shoulder = {"name": "PlayerLeftShoulder",
                "layers": [{"name": "Base Layer", "states": [{"name": "Shoot", "clip": "LeftShoulder@Shoot"}]}]}
    enemy_states = []
    for w in ENEMY_WEAPONS:
        enemy_states += [w + "Idle", w + "Shoot"]
    enemy_states += ["Fall", "Landing", "Run", "Die"]
    # The unlock dialog's dancers share the player's dance: the rig is the same.
    enemy = {"name": "EnemyCharacter",
             "layers": [{"name": "Base Layer", "default": "GunIdle",
                         "states": [{"name": s, "clip": "Enemy@" + s} for s in enemy_states] +
                                   [{"name": "Dance", "clip": "Dance"}]}]}
    return [player, shoulder, enemy]


def write(name, data):
    path = os.path.join(OUT_DIR, name)
    with open(path, "w") as f:
        json.dump(data, f, separators=(",", ":"))
        f.write("\n")
    print("wrote", os.path.relpath(path, ROOT), os.path.getsize(path), "bytes")


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    write("PlayerClips.json", {"clips": player_clips() + shoulder_clips()})
    write("EnemyClips.json", {"clips": enemy_clips()})
    write("CharacterControllers.json", {"controllers": controllers()})


if __name__ == "__main__":
    main()
