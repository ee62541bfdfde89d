#!/usr/bin/env python3
"""Writes content/scenes/Boss002.json, the backyard's trap boss.

A fenced lawn: the character starts at the south end, a row of sugar cubes leads to the cheese pantry on the
west side, the trap stands in the middle with its delivery pad on its west side, the boss waits at the north
end and the goal hangs behind it. Cheese carried onto the pad arms the trap and draws the boss into it; three
snaps win. The boss rig (Boss_TrapRig) holds the boss, cheese, trap, end cutscene and hanging goal; this
scene places it and gives the delivery its full callback list (ending the carry needs the scene's Player).
Run from the repository root: python3 tools/boss002_level.py
With --revive-route DIR it writes DIR/scenes/Boss002.json instead: the same scene whose route stands in the
boss's way to the first bait, with one revive allowed; the bot's input on it (quillbrook --content DIR --level
Boss002 --bot --bot-out ...) is tests/e2e/boss002_revive.jsonl, replayed on the real scene.
"""
import json
import os
import sys

import levelkit
from make_levels import YARD, floor, ground, intro, pick, route, scene, wall, wp

GROUND_LAYER_MASK = 1 << 8  # the "Ground" layer of content/layers.json
RIG = "TrapRig"
RIG_AT = (0, 0, 12)  # the trap's centre; the boss's home is 10 further north, the goal 14
CUBES = [(0, 0, 1.5 + i) for i in range(5)] + [(-1, 0, 6.3), (-2, 0, 6.6), (-3, 0, 6.6), (-4, 0, 6.3),
                                                (-5, 0, 5.8)]
CANS = [(-4.6, 0, 7.7), (-4.1, 0, 8.7), (-3.6, 0, 9.7), (-3.1, 0, 10.7)]
LOLLIPOP = (-5.0, 0, 19.0)


def delivery_events():
    """The pad's callbacks: end the carry, arm the trap, draw the boss to the bait, show the bait and the boss's
    trap sensor (the snap only accepts that sensor)."""
    return [
        {"target": "Player", "component": "PlayerCharacter", "operation": "EndCarry"},
        {"target": RIG, "component": "PuzzleBoss002Manager", "operation": "SetTrapActive", "argument": True},
        {"target": RIG + "/Boss", "component": "EnemyFollower", "operation": "SetTargetExternally",
         "argument": RIG + "/Trap/Bait"},
        {"target": RIG + "/Trap/Bait", "component": "GameObject", "operation": "SetActive", "argument": True},
        {"target": RIG + "/Boss/TrapSensor", "component": "GameObject", "operation": "SetActive", "argument": True},
    ]


def layout():
    y = YARD
    return {"name": "Yard", "children": [
        # Whole tiles: the boss's navigation mesh is built from the tiles' colliders.
        {"template": "Yard_Grass", "overrides": {"name": f"Lawn{i}_{j}", "position": [x, 0, z]}}
        for i, x in enumerate((-5, 0, 5)) for j, z in enumerate(range(0, 31, 5))
    ] + [
        wall("FenceWest", (-7.6, 0, 14), (0.2, 0.8, 35), "Yard_Fence"),
        wall("FenceEast", (7.6, 0, 14), (0.2, 0.8, 35), "Yard_Fence"),
        wall("FenceNorth", (0, 0, 32.6), (15.4, 0.8, 0.2), "Yard_Fence"),
        # The cheese pantry: a low crate the cheese stands beside, and a bench by the boss's corner.
        levelkit.mesh("PantryCrate", (-6.4, 0.3, 4.2), (0.8, 0.6, 3.6), "#A0743F"),
        levelkit.mesh("Doghouse", (4.8, 0.9, 23.5), (2.2, 1.8, 2.2), "#B5523B"),
        levelkit.mesh("DoghouseRoof", (4.8, 2.0, 23.5), (2.6, 0.4, 2.6), "#6E3B2A"),
        floor(y["floor"], 13),
    ]}


def props():
    children = [pick("Mission_SugarCube", f"SugarCube{i + 1}", p) for i, p in enumerate(CUBES)]
    children += [pick("Mission_Physics_SodaCan", f"SodaCan{i + 1}", p) for i, p in enumerate(CANS)]
    children.append(pick("Mission_Lollipop", "Lollipop", LOLLIPOP))
    return {"name": "Props", "children": children}


def rig():
    return levelkit.instance("Boss_TrapRig", RIG, RIG_AT, components={
        "Trap/Delivery:TriggerEventSimple": {"m_customEvents": delivery_events()}})


def round_waypoints(n):
    """Fetch cheese n, carry it onto the pad and wait there for the boss to walk into the trap."""
    ways = []
    if n > 1:
        ways.append(wp(f"BackWest{n}", (-6.0, 0, 9.0), radius=0.5))
    ways += [
        wp(f"Cheese{n}", target=f"{RIG}/Pantry/Cheese{n}", radius=0.35, action="PickUp",
           obj=f"{RIG}/Pantry/Cheese{n}", seconds=6),
    ]
    if n == 1:
        ways += [wp(f"SodaCan{i + 1}", c, radius=0.3) for i, c in enumerate(CANS)]
    else:
        ways.append(wp(f"UpWest{n}", (-6.0, 0, 9.0), radius=0.5))
    ways += [
        wp(f"Pad{n}", (-2.6, 0, 12.0), radius=0.35, action="Deliver", seconds=6),
        wp(f"Snap{n}", (-2.6, 0, 12.0), radius=0.6, action="WaitHit", obj=f"{RIG}/Boss", seconds=25),
    ]
    return ways


def waypoints(caught=False):
    ways = [wp(f"SugarCube{i + 1}", target=f"Props/SugarCube{i + 1}", radius=0.35) for i in range(len(CUBES))]
    for n in (1, 2, 3):
        rounds = round_waypoints(n)
        if caught and n == 1:
            # After the first delivery: into the boss's way to the bait, where it catches the character; the
            # revive puts the character back there and the boss at home, and the character steps aside.
            rounds[-1:-1] = [wp("InTheWay", (0, 0, 16.0), radius=0.6),
                             wp("Caught", (0, 0, 16.0), radius=0.8, action="StandStill", seconds=2.5)]
        ways += rounds
    ways += [
        wp("GoalDown", (-3.5, 0, 15.0), radius=0.5, action="WaitInactive", obj=f"{RIG}/Goal/Rope", seconds=12),
        wp("Lollipop", target="Props/Lollipop", radius=0.35),
        wp("Goal", (0, 0, 25.4), radius=0.5),
    ]
    return ways


def boss002(ways=None, revives=0):
    objects = [
        intro(((0, 18, 4), (55, 0, 0)), ((-4, 5, 20), (20, 150, 0))),
        layout(), props(), rig(),
        route(["Defeat", "Find", "Physics"], ways or waypoints(), limit=200.0),
    ]
    data = scene(YARD, objects)
    systems = data["objects"][0]
    systems["components"].append({"type": "NavMeshSurface", "layerMask": GROUND_LAYER_MASK})
    for o in data["objects"]:
        if o.get("name") == "BotRoute":
            o["components"][0]["m_allowedRevives"] = revives
    return data


LEVELS = {"Boss002": boss002}


def main(args):
    if args[:1] == ["--revive-route"] and len(args) == 2:
        os.makedirs(os.path.join(args[1], "scenes"), exist_ok=True)
        with open(os.path.join(args[1], "scenes", "Boss002.json"), "w") as f:
            json.dump(boss002(waypoints(caught=True), revives=1), f, indent=1)
            f.write("\n")
        return
    levelkit.write_levels(LEVELS, args, "boss002_level.py")


if __name__ == "__main__":
    main(sys.argv[1:])
