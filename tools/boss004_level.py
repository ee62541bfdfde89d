#!/usr/bin/env python3
"""Writes the car boss's level: content/scenes/Boss004.json, on the driveway.

A boss driving a small car chases the walker up a long drive; three nail buckets stand on the walker's line.
Walking into a bucket spills a nail where it stood; the walker waits a little further on, and the boss,
following, runs over the nail and loses a hit point. The third nail beats it and the hanging goal comes down
past the garage door. Beer bottles on a dash line and a lollipop by the bins are the other two missions.
The rig (boss, car, goal, end trigger) is content/templates/Boss_CarRig.json; the buckets Boss_NailBucket.

Usage: python3 tools/boss004_level.py   The replay must be made again after the layout changes (make replays).
"""
import copy

import driveway_levels as dw
from levelkit import write_scene

GROUND_LAYER_MASK = 1 << 8  # the "Ground" layer of content/layers.json
BOSS_AT = -6.0              # the boss's start (z), from the rig (Boss_CarRig: Boss at local z -6)
GOAL_AT = 34.0              # the hanging goal (z), from the rig (Goal at local z 34)
BUCKETS = (4.0, 19.0, 27.0)
LURE_AHEAD = 3.4            # where the walker waits past each bucket for the boss to reach the nail


def bucket(i, z):
    return dw.inst("Boss_NailBucket", f"Bucket{i}", (0, 0, z))


def Boss004():
    ground = dw.group("Drive", [
        dw.pavement("Drive", -3, 3, BOSS_AT - 4, GOAL_AT + 5, color="#8C8F94"),
        dw.pavement("PavementLeft", -5, -3, BOSS_AT - 4, GOAL_AT + 5, y=0.0),
        dw.pavement("PavementRight", 3, 5, BOSS_AT - 4, GOAL_AT + 5, y=0.0),
        dw.floor_tile("LawnLeft", -11, -5, BOSS_AT - 4, GOAL_AT + 5),
        dw.floor_tile("LawnRight", 5, 11, BOSS_AT - 4, GOAL_AT + 5),
    ])
    props = dw.group("Props", [
        dw.wall("FenceLeft", (-5.4, 0, 14), (0.2, 1.0, 48), "#F4F1EA"),
        dw.wall("FenceRight", (5.4, 0, 14), (0.2, 1.0, 48), "#F4F1EA"),
        dw.wall("GarageBack", (0, 0, GOAL_AT + 4.6), (10, 3.4, 0.4), "#D9C2A7"),
        dw.decor("GarageDoor", (0, 1.4, GOAL_AT + 4.35), (4.6, 2.8, 0.1), "#EEEEEE"),
        dw.decor("GarageRoof", (0, 3.5, GOAL_AT + 3.6), (10.4, 0.3, 2.4), "#7B4A3A"),
        dw.decor("OilStain", (1.2, 0.01, 12), (1.4, 0.02, 0.9), "#4A4A4A"),
        dw.decor("Stripe1", (0, 0.01, 1.0), (0.15, 0.02, 1.2), "#F2F2F2"),
        dw.decor("Stripe2", (0, 0.01, 16.0), (0.15, 0.02, 1.2), "#F2F2F2"),
        dw.inst("Street_Bin", "Bin1", (3.9, 0, 23.0)),
        dw.inst("Street_Bin", "Bin2", (3.9, 0, 25.2)),
        dw.decor("HouseLeft", (-9, 2.0, 10), (3, 4, 10), "#E5D3B3"),
        dw.decor("HouseRight", (9, 2.0, 26), (3, 4, 10), "#D9C2A7"),
    ])
    buckets = dw.group("Buckets", [bucket(i + 1, z) for i, z in enumerate(BUCKETS)])
    missions = dw.group("Missions", [
        dw.mission("Mission_Dash_BeerBottle", f"Bottle{i + 1}", (0, 0, 11.6 + 0.8 * i)) for i in range(4)] + [
        dw.mission("Mission_Lollipop", "Lollipop", (2.4, 0, 24.1))])
    rig = dw.inst("Boss_CarRig", "BossRig", (0, 0, 0))
    way = []
    for i, z in enumerate(BUCKETS):
        n = i + 1
        way.append(dw.wp(f"Bucket{n}", (0, 0, z), radius=0.35))
        way.append(dw.wp(f"Lure{n}", (0, 0, z + LURE_AHEAD), radius=0.35, m_action="WaitNear",
                         m_object="BossRig/Boss", m_towards=[0, 0, z], m_distance=0.7, m_seconds=30))
        if n == 1:
            way.append(dw.wp("DashLine", (0, 0, 10.2), radius=0.3, m_action="Dash", m_towards=[0, 0, 18]))
        if n == 2:
            way.append(dw.wp("Lollipop", target="Missions/Lollipop", radius=0.35))
            way.append(dw.wp("BackOnTheLine", (0, 0, 25.0), radius=0.35))
    way += [
        dw.wp("GoalDown", (0, 0, GOAL_AT - 4.2), radius=0.4, m_action="WaitInactive", m_object="BossRig/Goal/Rope",
              m_seconds=12),
        dw.wp("Goal", (0, 0, GOAL_AT - 2.6), radius=0.5),
    ]
    bot = dw.route(["Defeat", "Dash", "Find"], way, m_timeLimit=150)
    data = dw.scene("Boss004", ((0, 20, 8), (55, 0, 0)), ((3, 6, GOAL_AT - 6), (25, 331.4, 0)),
                    [ground, props, buckets, missions, dw.void_floor(z=14), rig, bot])
    systems = next(o for o in data["objects"] if o["name"] == "LevelSystems")
    systems["components"].append({"type": "NavMeshSurface", "layerMask": GROUND_LAYER_MASK})
    return data


if __name__ == "__main__":
    print("wrote", write_scene("Boss004", Boss004()))
