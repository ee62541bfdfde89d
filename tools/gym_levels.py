#!/usr/bin/env python3
"""Writes the Gym levels' scene files (content/scenes/Ep005Level00N.json, Ep006Level00N.json).

The level systems, audio, sun, follow camera and walker are copied from the first kitchen level, so every
level plays with the same character and settings; each level below adds its own layout, props, missions,
introduction and bot route (the building blocks shared with the other generators are in levelkit.py).
Run from the repository root: python3 tools/gym_levels.py
"""
import copy
import os
import sys

import levelkit
from levelkit import ROOT, bot_route, instance, report_call, shared_objects, ui_objects, waypoint, write_scene
HALL_COLOUR = "#B48A5A"     # the sports hall's wooden floor, far below the mats
BACKGROUND = "#D8D2C4"      # the hall's painted walls


def base_objects():
    """The shared systems and the walker, taken from the first level."""
    names = ("LevelSystems", "AudioManager", "Sun", "Camera", "Player")
    try:
        keep = dict(zip(names, shared_objects("Ep001Level001", names)))
    except KeyError as missing:
        sys.exit(f"gym_levels.py: Ep001Level001.json lacks {missing}")
    for c in keep["Camera"]["components"]:
        if c["type"] == "Camera":
            c["backgroundColor"] = BACKGROUND
    return keep


def box(name, pos, size, colour, tag=None, layer=None, collider=True, rot=None):
    """A plain box prop centred at `pos`, with a solid collider unless told otherwise."""
    return levelkit.box(name, pos, size, colour, collider, tag, layer, rot)


def mat(name, x0, x1, z0, z1, top=0.0, thick=0.4, colour=None):
    """A Gym_Mat covering x0..x1, z0..z1 with its top at `top`."""
    o = {"template": "Gym_Mat", "overrides": {
        "name": name, "position": [(x0 + x1) / 2, top, (z0 + z1) / 2], "scale": [x1 - x0, thick, z1 - z0]}}
    if colour:
        o["overrides"]["components"] = {"Model:MeshRenderer": {"material": {"color": colour}}}
    return o


def plyo(name, x0, x1, z0, z1, top, bottom=0.0, colour=None):
    """A Gym_PlyoBox standing on `bottom` with its top at `top`."""
    o = {"template": "Gym_PlyoBox", "overrides": {
        "name": name, "position": [(x0 + x1) / 2, bottom, (z0 + z1) / 2], "scale": [x1 - x0, top - bottom, z1 - z0]}}
    if colour:
        o["overrides"]["components"] = {"Model:MeshRenderer": {"material": {"color": colour}}}
    return o


def wall(name, template, x0, x1, z0, z1, height, bottom=0.0, colour=None):
    """A Level_Wall (or a variant) over x0..x1, z0..z1, `height` tall."""
    o = {"template": template, "overrides": {
        "name": name, "position": [(x0 + x1) / 2, bottom, (z0 + z1) / 2], "scale": [x1 - x0, height, z1 - z0]}}
    if colour:
        o["overrides"]["components"] = {"Model:MeshRenderer": {"material": {"color": colour}}}
    return o


def inst(template, name, pos, rot=None, components=None):
    return instance(template, name, pos, rot or None, components)


def hall_floor(cx, cz, w, d, y=-4.0):
    """The hall's floor under the raised course: solid, but no walking ground."""
    o = box("HallFloor", (cx, y - 0.5, cz), (w, 1, d), HALL_COLOUR)
    return o


def report(subtype):
    return {"type": "ReportMission", "m_missionType": "Custom", "m_missionSubType": subtype, "m_count": 1}


def intro(overview_pos, overview_rot, goal_pos, goal_rot):
    return {
        "name": "Intro",
        "components": [{"type": "CameraEventSequence", "m_skippable": True, "m_letterbox": True,
                        "m_sequence": ["Intro/Overview", "Intro/GoalView", "Intro/Start"],
                        "m_endCameraSetup": "Intro/EndSetup"}],
        "children": [
            {"name": "Overview",
             "components": [{"type": "CameraEvent", "m_camera": "Intro/Overview/View", "m_duration": 1.5, "m_speed": 30}],
             "children": [{"name": "View", "position": list(overview_pos), "rotation": list(overview_rot),
                           "components": [{"type": "Camera", "fieldOfView": 60}]}]},
            {"name": "GoalView",
             "components": [{"type": "CameraEvent", "m_camera": "Intro/GoalView/View", "m_duration": 1.5, "m_speed": 20}],
             "children": [{"name": "View", "position": list(goal_pos), "rotation": list(goal_rot),
                           "components": [{"type": "Camera", "fieldOfView": 60}]}]},
            {"name": "Start", "components": [{"type": "CameraEventInitial", "m_duration": 1.0, "m_speed": 20}]},
            {"name": "EndSetup", "components": [{"type": "CameraSetup_Default"}]},
        ],
    }


def wp(name, pos=None, target=None, radius=0.4, **extra):
    return waypoint(name, pos, target, radius, **{"m_" + k: v for k, v in extra.items()})


def route(targets, waypoints, time_limit=180):
    return bot_route(targets, waypoints, m_timeLimit=time_limit)


def goal(pos, rot=(0, 180, 0)):
    return instance("Level_Goal", "Goal", pos, rot)


def scene(base, intro_obj, layout, props, goal_obj, bot, player_pos=(0, 0, 0), extra=()):
    objs = [base["LevelSystems"], base["AudioManager"], base["Sun"], base["Camera"], intro_obj]
    player = copy.deepcopy(base["Player"])
    player["position"] = list(player_pos)
    objs.append(player)
    objs.append({"name": "Gym", "children": layout})
    objs.append({"name": "Props", "children": props})
    objs.extend(extra)
    objs.append(goal_obj)
    objs.append(bot)
    objs.extend(ui_objects())
    return {"objects": copy.deepcopy(objs)}


# --- Gym I ---------------------------------------------------------------------------------------------------

def ep005_level001(base):
    """The fitness hall: a pedal lowers a seesaw board across a gap to a plyo platform."""
    layout = [
        mat("EntranceMat", -2, 2, -2, 10),
        {"name": "SeeSaw", "children": [
            # The board swings about its near end, over the gap's near edge; raised it stands beside the gap.
            {"name": "Board", "tag": "Ground", "layer": "Ground", "position": [0, 0, 9.5], "rotation": [-55, 0, 0],
             "components": [
                 {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                 {"type": "BoxCollider", "size": [1.4, 0.15, 4.0], "center": [0, -0.075, 2.0]},
                 {"type": "Animation", "clip": "@clip/Gym_SeeSawLower", "playAutomatically": False}],
             "children": [
                 {"name": "Model", "position": [0, -0.075, 2.0], "scale": [1.4, 0.15, 4.0],
                  "components": [{"type": "MeshRenderer", "primitive": "Box", "material": {"color": "#E0A526"}}]},
                 # The medicine ball riding the raised end until the board drops.
                 {"name": "Ball", "position": [0, 0.35, 3.6], "scale": [0.7, 0.7, 0.7],
                  "components": [{"type": "MeshRenderer", "primitive": "Sphere", "material": {"color": "#5B3A29"}}]}]},
            # The ball as flung: shown where the raised end held it, kicked off sideways, away from every path.
            {"name": "FlungBall", "active": False, "position": [0, 3.4, 11.3],
             "components": [
                 {"type": "Rigidbody", "mass": 3.0},
                 {"type": "SphereCollider", "radius": 0.35},
                 {"type": "AddForceOnEnable", "m_rigidBody": "Gym/SeeSaw/FlungBall", "m_forceStrength": 18.0,
                  "m_forceDirection": [1.0, 0.5, 0.0]}],
             "children": [{"name": "Model", "scale": [0.7, 0.7, 0.7],
                           "components": [{"type": "MeshRenderer", "primitive": "Sphere",
                                           "material": {"color": "#5B3A29"}}]}]},
            box("Fulcrum", (1.0, 0.3, 9.4), (0.4, 0.6, 0.4), "#5E6670", collider=False),
            inst("Level_Switch", "Pedal", (0, 0, 8.0), components={
                "ReportMission": {"m_missionSubType": "Custom_LaunchSeeSaw"},
                "TriggerEvent": {
                    "m_playAnimations": ["Gym/SeeSaw/Pedal/Button", "Gym/SeeSaw/Board"],
                    "m_hideObjects": ["Gym/SeeSaw/Board/Ball"],
                    "m_showObjects": ["Gym/SeeSaw/FlungBall"],
                    "m_customEvents": [[report_call("Gym/SeeSaw/Pedal")]]}}),
        ]},
        plyo("PlyoPlatform", -1.5, 1.5, 13, 17, 0.0, bottom=-1.5),
        mat("HallMat", -2.5, 2.5, 17, 29),
        wall("BenchLeft", "Gym_Bench", -2.4, -1.9, 19, 23, 0.5),
        plyo("PlyoStackA", 1.6, 2.4, 20, 20.8, 1.2),
        plyo("PlyoStackB", 1.6, 2.4, 21.2, 22.0, 0.8),
        box("Treadmill", (-4.5, -1.5, 4), (1.6, 1.0, 4), "#44474F", collider=False),
        hall_floor(0, 13, 30, 40),
    ]
    props = [inst("Mission_Lollipop", "Lollipop", (0.6, 0, 15.2))]
    bot = route(["FinishLevel", "Find", "Custom"], [
        wp("Pedal", (0, 0, 8.0), radius=0.35, action="WaitTrigger", object="Gym/SeeSaw/Pedal"),
        wp("PedalWait", (0, 0, 8.0), radius=1.0, action="StandStill", seconds=1.5),
        wp("BoardStart", (0, 0, 9.8)),
        wp("BoardEnd", (0, 0, 13.4)),
        wp("Lollipop", target="Props/Lollipop", radius=0.35),
        wp("Goal", (0, 0, 24.0), radius=0.5),
    ])
    return scene(base, intro((0, 14, 2), (55, 0, 0), (2.5, 4, 18), (25, 330, 0)), layout, props, goal((0, 0, 27)), bot)


def ep005_level002(base):
    """The cardio room: a treadmill belt pushing back is the only way in; rubber balls in a corner."""
    layout = [
        mat("EntranceMat", -2, 2, -2, 3),
        {"name": "Treadmill", "children": [
            box("Deck", (0, -0.2, 7), (1.5, 0.4, 8), "#3A3D44", tag="Ground", layer="Ground"),
            inst("Level_HazardZone", "NoRevive", (0, 0, 7), components={"BoxCollider": {"size": [1.5, 2, 8]}}),
            inst("Level_PushZone", "Belt", (0, 0, 7), components={
                "BoxCollider": {"size": [1.5, 1, 8]},
                "PushObjectsOnArea": {"m_pushForce": [0, 0, -0.4]},
                "Belt:MeshRenderer": {"material": {"color": "#23252B"}}}),
            box("RailLeft", (-0.9, 0.5, 7), (0.1, 0.1, 8), "#B0B6BF", collider=False),
            box("RailRight", (0.9, 0.5, 7), (0.1, 0.1, 8), "#B0B6BF", collider=False),
            box("Console", (0, 1.0, 11.3), (1.5, 0.5, 0.2), "#2C2E33", collider=False),
            {"template": "Level_EventSimple", "overrides": {
                "name": "BeltEnd", "position": [0, 0, 10.6],
                "components": {"BoxCollider": {"size": [1.5, 2, 0.8]},
                               "TriggerEventSimple": {"m_customEvents": [report_call("Gym/Treadmill/BeltEnd")]}}},
             "components": [report("Custom_WalkOnTreadmill")]},
        ]},
        mat("HallMat", -3, 3, 11, 29),
        box("BikeFrame", (2.4, 0.5, 20), (0.4, 1.0, 1.6), "#C0392B", collider=False),
        wall("BallRackWall", "Gym_Bench", -3, -2.6, 13, 19, 1.2),
        hall_floor(0, 13, 30, 40),
    ]
    balls = [(-1.4, 13.6), (-1.9, 14.6), (-1.2, 15.4), (-1.8, 16.3), (-1.3, 17.2), (-1.9, 18.0), (2.0, 14.5),
             (1.8, 22.0)]
    props = [inst("Mission_Physics_RubberBall", "RubberBall%d" % (i + 1), (x, 0, z)) for i, (x, z) in enumerate(balls)]
    ways = [wp("BeltStart", (0, 0, 3.4)), wp("BeltEnd", (0, 0, 11.4))]
    for i, (x, z) in enumerate(balls[:6]):
        ways.append(wp("RubberBall%d" % (i + 1), (x, 0, z), radius=0.3))
    ways.append(wp("Goal", (0, 0, 24.0), radius=0.5))
    bot = route(["FinishLevel", "Physics", "Custom"], ways)
    return scene(base, intro((0, 14, 3), (55, 0, 0), (2.5, 4, 18), (25, 330, 0)), layout, props, goal((0, 0, 27)), bot)


def ep005_level003(base):
    """The locker corridor and benches: sugar cubes, cans on a drinks bench, a rolling plyo box, a dash."""
    layout = [
        mat("CorridorMat", -2, 2, -2, 12),
        plyo("DrinksBench", 0.6, 1.8, 3, 10, 0.2, colour="#8C2F39"),
        wall("LockersLeft", "Gym_Bench", -2.6, -2.1, -2, 12, 2.0, colour="#6C7A89"),
        # The rolling box starts against the corridor's end and rolls over the gap to the far mats and back.
        {"template": "Level_MovingPlatform", "overrides": {
            "name": "RollingBox", "position": [0, 0, 12.5],
            "components": {"Platform:BoxCollider": {"size": [1.5, 0.3, 1.5]},
                           "Platform:Animation": {"clip": "@clip/Gym_PlyoBoxRoll"},
                           "Platform/Model:MeshRenderer": {"material": {"color": "#C98B4F"}}}}},
        mat("BenchMat", -2, 2, 15, 25),
        wall("BenchRight", "Gym_Bench", 2.1, 2.6, 16, 24, 0.5),
        mat("FinishMat", -2.5, 2.5, 28, 41),
        hall_floor(0, 19, 30, 50),
    ]
    # The route's Physics target needs 6 of the 7 cans, on the bench beside the corridor's path.
    props = []
    cubes = [(0, 1.5), (-0.6, 3.0), (-0.3, 5.0), (-0.6, 8.0), (0, 11.0), (0, 17.0), (-0.5, 20.0), (0, 23.0), (0, 31.0)]
    for i, (x, z) in enumerate(cubes):
        props.append(inst("Mission_SugarCube", "SugarCube%d" % (i + 1), (x, 0, z)))
    cans = [(1.0, 3.6), (1.2, 4.6), (1.0, 5.6), (1.2, 6.6), (1.0, 7.6), (1.2, 8.6), (1.4, 9.5)]
    for i, (x, z) in enumerate(cans):
        props.append(inst("Mission_Physics_SodaCan", "SodaCan%d" % (i + 1), (x, 0.2, z)))
    ways = [wp("SugarCube1", target="Props/SugarCube1", radius=0.35), wp("SugarCube2", target="Props/SugarCube2", radius=0.35)]
    ways += [wp("SodaCan1", (1.0, 0.2, 3.6), radius=0.3), wp("SodaCan2", (1.2, 0.2, 4.6), radius=0.3)]
    ways += [wp("SugarCube3", target="Props/SugarCube3", radius=0.35)]
    ways += [wp("SodaCan3", (1.0, 0.2, 5.6), radius=0.3), wp("SodaCan4", (1.2, 0.2, 6.6), radius=0.3),
             wp("SodaCan5", (1.0, 0.2, 7.6), radius=0.3), wp("SodaCan6", (1.2, 0.2, 8.6), radius=0.3)]
    ways += [wp("SugarCube4", target="Props/SugarCube4", radius=0.35), wp("SugarCube5", target="Props/SugarCube5", radius=0.35)]
    ways += [wp("BoxStart", (0, 0, 11.6)),
             wp("Box", target="Gym/RollingBox/Platform", radius=0.3),
             wp("FarSide", (0, 0, 15.8)),
             wp("SugarCube6", target="Props/SugarCube6", radius=0.35),
             wp("SugarCube7", target="Props/SugarCube7", radius=0.35),
             wp("SugarCube8", target="Props/SugarCube8", radius=0.35),
             wp("Dash", (0, 0, 24.0), action="Dash", towards=[0, 0, 30]),
             wp("SugarCube9", target="Props/SugarCube9", radius=0.35),
             wp("Goal", (0, 0, 36.0), radius=0.5)]
    bot = route(["FinishLevel", "Collect", "Physics"], ways, time_limit=240)
    return scene(base, intro((0, 18, 6), (60, 0, 0), (2.5, 4, 31), (25, 330, 0)), layout, props, goal((0, 0, 39)), bot)


def ep005_level004(base):
    """The climbing corner: plyo-box stairs up to a mezzanine, a dash between the two top boxes."""
    layout = [mat("FloorMat", -3, 3, -2, 4.2, thick=0.4)]
    steps = 15
    for i in range(steps):
        z0 = 4.0 + 0.6 * i
        layout.append(plyo("Step%02d" % (i + 1), -1.0, 1.0, z0, z0 + 0.6, round(0.2 * (i + 1), 2),
                           colour="#C98B4F" if i % 2 == 0 else "#B97C43"))
    top = round(0.2 * steps, 2)        # 3.0, the last step before the gap
    gap_start = 4.0 + 0.6 * steps      # 13.0
    layout += [
        plyo("HighBox", -1.25, 1.25, gap_start + 3.0, gap_start + 5.5, top + 0.2),
        plyo("Mezzanine", -2.5, 2.5, gap_start + 5.5, gap_start + 18.0, top + 0.2, colour="#A0A4AB"),
        mat("MezzanineMat", -2.3, 2.3, gap_start + 5.7, gap_start + 17.8, top=top + 0.4, thick=0.2),
        plyo("DrinksShelf", 1.0, 2.0, gap_start + 7.5, gap_start + 11.5, top + 0.6, bottom=top + 0.4, colour="#6C7A89"),
        wall("ClimbingWall", "Gym_Bench", -3.6, -3.1, -2, 31, 6.0, colour="#7FA7C9"),
        # The hall's floor, level with the floor mat: the mezzanine stands more than 3 units above it.
        hall_floor(0, 14, 30, 44, y=-0.01),
    ]
    mz = top + 0.4
    props = [inst("Mission_Lollipop", "Lollipop", (0, top + 0.2, gap_start + 4.2))]
    bottles = [(1.3, 7.9), (1.6, 8.6), (1.3, 9.3), (1.6, 10.0), (1.3, 10.7), (1.6, 11.3)]
    for i, (x, z) in enumerate(bottles):
        props.append(inst("Mission_Physics_GymBottle", "GymBottle%d" % (i + 1), (x, mz + 0.2, gap_start + z)))
    ways = [wp("StairsFoot", (0, 0, 3.6)), wp("StairsTop", (0, top, gap_start - 0.4), radius=0.3),
            wp("Dash", (0, top, gap_start - 0.4), radius=0.5, action="Dash", towards=[0, top, gap_start + 6]),
            wp("Lollipop", target="Props/Lollipop", radius=0.35)]
    for i, (x, z) in enumerate(bottles[:5]):
        ways.append(wp("GymBottle%d" % (i + 1), (x, mz + 0.2, gap_start + z), radius=0.3))
    ways.append(wp("Goal", (0, mz, gap_start + 13.0), radius=0.5))
    bot = route(["FinishLevel", "Physics", "Find"], ways)
    return scene(base, intro((4, 12, 4), (45, 330, 0), (2.5, mz + 4, gap_start + 8), (25, 330, 0)), layout, props,
                 goal((0, mz, gap_start + 16.0)), bot)


def ep005_level005(base):
    """The indoor pitch and the trophy corridor: footballs, then a glass door broken by a dash."""
    door = 24.0
    layout = [
        mat("Pitch", -4, 4, -2, 14, colour="#4C9A52"),
        box("PitchLine", (0, 0.005, 7), (8, 0.01, 0.1), "#FFFFFF", collider=False),
        box("GoalFrame", (-3.2, 0.6, 10), (0.1, 1.2, 2.4), "#FFFFFF", collider=False),
        mat("CorridorMat", -1.5, 1.5, 14, door + 0.2),
        wall("TrophyCaseLeft", "Gym_Bench", -2.1, -1.6, 15, door, 1.8, colour="#7A5C3E"),
        wall("TrophyCaseRight", "Gym_Bench", 1.6, 2.1, 15, door, 1.8, colour="#7A5C3E"),
        {"name": "GlassDoor", "position": [0, 0, door], "children": [
            {"template": "Level_Wall", "overrides": {"name": "Wall", "scale": [3.0, 2.2, 0.2],
                                                     "components": {"Model:MeshRenderer": {"enabled": False}}}},
            # The pane breaks only to a dash; its trigger reaches in front of the wall so the dash breaks it
            # before the wall can stop it, and its proxy takes the wall away and reports.
            {"name": "Glass", "components": [
                {"type": "BoxCollider", "isTrigger": True, "size": [3.0, 2.2, 1.0], "center": [0, 1.1, -0.4]},
                {"type": "DestroyableObject", "m_type": "OnlySpecial", "m_missionObjectType": "None",
                 "m_destroyOnBreak": True, "m_explosionEffectPrefab": "@template/Mission_BreakEffect"},
                {"type": "ActionProxy", "m_hideObjects": ["Gym/GlassDoor/Wall"],
                 "m_customEvents": [report_call("Gym/GlassDoor/Glass")]},
                report("Custom_BreakGlass")],
             "children": [{"name": "Pane", "position": [0, 1.1, 0], "scale": [3.0, 2.2, 0.06],
                           "components": [{"type": "MeshRenderer", "primitive": "Box",
                                           "material": {"color": "#BFE6F5AA"}}]}]},
        ]},
        mat("TrophyRoomMat", -3, 3, door + 0.2, door + 13),
        box("TrophyShelf", (2.6, 1.0, door + 6), (0.6, 2.0, 3), "#E2B33C", collider=False),
        hall_floor(0, 17, 30, 50),
    ]
    balls = [(1.0, 4.0), (-1.0, 7.5), (0.6, 10.5)]
    props = [inst("Mission_Physics_Football", "Football%d" % (i + 1), (x, 0, z)) for i, (x, z) in enumerate(balls)]
    ways = [wp("Football1", (1.0, 0, 4.0), radius=0.3), wp("Football2", (-1.0, 0, 7.5), radius=0.3),
            wp("CorridorStart", (0, 0, 14.5)),
            wp("DoorApproach", (0, 0, door - 3.5), radius=0.3),
            wp("Door", (0, 0, door - 3.5), radius=0.5, action="Dash", towards=[0, 0, door + 5]),
            wp("Goal", (0, 0, door + 7.0), radius=0.5)]
    bot = route(["FinishLevel", "Custom", "Physics"], ways)
    extra = []
    return scene(base, intro((0, 16, 4), (55, 0, 0), (2.5, 4, door + 4), (25, 330, 0)), layout, props,
                 goal((0, 0, door + 10.0)), bot, extra=extra)


# --- Gym II --------------------------------------------------------------------------------------------------

def ep006_level002(base):
    """The free-weights room: barbell beams between benches, a corner to the right, racks, a dash gap."""
    steel = "#8E959E"
    layout = [
        mat("StartMat", -2.5, 2.5, -2, 3),
        box("Beam1", (0, -0.1, 6.5), (1.0, 0.2, 7.0), steel, tag="Ground", layer="Ground"),
        box("Plate1", (-0.8, -0.2, 4.0), (0.2, 1.2, 1.2), "#2B2B2B", collider=False),
        box("Plate2", (0.8, -0.2, 9.0), (0.2, 1.2, 1.2), "#2B2B2B", collider=False),
        mat("CornerBench", -1.5, 1.5, 10, 13, colour="#8C2F39"),
        box("Beam2", (5.0, -0.1, 11.5), (7.0, 0.2, 1.0), steel, tag="Ground", layer="Ground"),
        box("Plate3", (4.0, -0.2, 12.3), (1.2, 1.2, 0.2), "#2B2B2B", collider=False),
        mat("WeightsMat", 8.5, 18, 7, 16),
        wall("DumbbellRack", "Level_Wall", 12, 16, 15.3, 15.9, 1.2, colour="#3D3D45"),
        plyo("RackShelf", 12, 16, 14.3, 15.3, 0.2, colour="#55555F"),
        wall("RackSide", "Level_Wall", 17.4, 18.0, 7.5, 10.5, 1.2, colour="#3D3D45"),
        mat("PlatformMat", 21, 32, 7, 16),
        hall_floor(12, 10, 50, 40),
        # The corner: a short look along the new direction, after which the view follows it.
        {"name": "Corner", "position": [0, 0, 11.5], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [3, 2, 1], "center": [0, 1, 0]},
            {"type": "TriggerEvent", "m_cameraSequence": "Gym/CornerView"}]},
        {"name": "CornerView", "components": [
            {"type": "CameraEventSequence", "m_skippable": False, "m_letterbox": False,
             "m_sequence": ["Gym/CornerView/Look"], "m_endCameraSetup": "Gym/CornerView/EndSetup"}],
         "children": [
             {"name": "Look", "components": [{"type": "CameraEvent", "m_camera": "Gym/CornerView/Look/View",
                                              "m_duration": 1.0, "m_speed": 20}],
              "children": [{"name": "View", "position": [-5, 5, 11.5], "rotation": [30, 90, 0],
                            "components": [{"type": "Camera", "fieldOfView": 60}]}]},
             {"name": "EndSetup", "rotation": [0, 90, 0],
              "components": [{"type": "CameraSetup_NewYRotation", "m_takeRotationFrom": "Gym/CornerView/EndSetup"}]}]},
    ]
    props = [inst("Mission_Lollipop", "Lollipop", (14.0, 0.2, 14.8))]
    bottles = [(10.0, 9.0), (11.0, 10.0), (12.0, 9.0), (13.0, 10.0), (14.0, 9.0)]
    for i, (x, z) in enumerate(bottles):
        props.append(inst("Mission_Physics_GymBottle", "GymBottle%d" % (i + 1), (x, 0, z)))
    ways = [wp("Beam1", (0, 0, 3.5)), wp("Beam1End", (0, 0, 10.4)), wp("Corner", (0.5, 0, 11.5)),
            wp("Beam2", (2.0, 0, 11.5)), wp("Beam2End", (8.8, 0, 11.5)),
            wp("Rack", target="Props/Lollipop", radius=0.35)]
    for i, (x, z) in enumerate(bottles[:4]):
        ways.append(wp("GymBottle%d" % (i + 1), (x, 0, z), radius=0.3))
    ways += [wp("DashStart", (17.0, 0, 12.0), radius=0.3),
             wp("Dash", (17.0, 0, 12.0), radius=0.5, action="Dash", towards=[24, 0, 12.0]),
             wp("Goal", (26.0, 0, 12.0), radius=0.5)]
    bot = route(["FinishLevel", "Find", "Physics"], ways)
    return scene(base, intro((6, 18, 2), (55, 20, 0), (22, 4, 8), (25, 50, 0)), layout, props,
                 goal((29.0, 0, 12.0), (0, -90, 0)), bot)


def ep006_level003(base):
    """The boxing corner: a punch shield carried from the ring to the trophy stand, a dash out of the ring."""
    rope = "#D8452F"
    layout = [
        mat("EntranceMat", -2, 2, -2, 4),
        mat("RingFloor", -4, 4, 4, 12, colour="#E9E4D8"),
        wall("RopeLeft", "Level_Wall", -4.0, -3.7, 4, 12, 1.0, colour=rope),
        wall("RopeRight", "Level_Wall", 3.7, 4.0, 4, 12, 1.0, colour=rope),
        wall("RopeFrontLeft", "Level_Wall", -4.0, -1.2, 4, 4.3, 1.0, colour=rope),
        wall("RopeFrontRight", "Level_Wall", 1.2, 4.0, 4, 4.3, 1.0, colour=rope),
        box("PostFarLeft", (-3.85, 0.7, 11.85), (0.3, 1.4, 0.3), "#CFCFCF", collider=False),
        box("PostFarRight", (3.85, 0.7, 11.85), (0.3, 1.4, 0.3), "#CFCFCF", collider=False),
        box("ShieldStand", (0, 0.1, 8.0), (0.8, 0.2, 0.8), "#5E6670", collider=False),
        mat("TrophyMat", -3, 3, 15, 29),
        box("TrophyStand", (2.4, 0.5, 21.0), (0.6, 1.0, 0.6), "#E2B33C", collider=False),
        inst("Level_DeliveryPoint", "StandDelivery", (1.2, 0, 21.0), components={
            "TriggerEventSimple": {"m_triggerableObjectIdentifiers": [3],
                                   "m_customEvents": [{"target": "Player", "component": "PlayerCharacter",
                                                       "operation": "EndCarry"}]}}),
        hall_floor(0, 13, 30, 40),
    ]
    props = [
        {"template": "Level_Carriable", "overrides": {
            "name": "Shield", "position": [0, 0.2, 8.0],
            "components": {
                "TriggerableObject": {"m_identifierIndex": 3},
                "CarriableObject": {"m_carryOffset": [0, 1.6, 0],
                                    "m_customEventOnCarry": [report_call("Props/Shield")]},
                "Model:MeshRenderer": {"primitive": "Box", "material": {"color": "#C0392B"}}}}},
        inst("Mission_Lollipop", "Lollipop", (3.2, 0, 11.3)),
    ]
    props[0]["components"] = [report("Custom_CarryShield")]
    # The punch shield: a padded board with a hand strap, standing up, in place of the carriable's disc.
    props[0]["overrides"]["components"]["Model:MeshRenderer"] = {"enabled": False}
    props[0]["children"] = [
        {"name": "Pad", "position": [0, 0.55, 0], "scale": [0.55, 0.75, 0.18],
         "components": [{"type": "MeshRenderer", "primitive": "Box", "material": {"color": "#C0392B"}}]},
        {"name": "Strap", "position": [0, 0.55, -0.11], "scale": [0.4, 0.1, 0.04],
         "components": [{"type": "MeshRenderer", "primitive": "Box", "material": {"color": "#F2F2F2"}}]},
    ]
    bot = route(["FinishLevel", "Find", "Custom"], [
        wp("Ring", (0, 0, 4.8)),
        wp("Shield", target="Props/Shield", radius=0.35),
        wp("Lollipop", target="Props/Lollipop", radius=0.35),
        wp("DashStart", (2.0, 0, 11.0), radius=0.3),
        wp("Dash", (2.0, 0, 11.0), radius=0.5, action="Dash", towards=[2.0, 0, 17]),
        wp("Stand", (1.2, 0, 21.0), radius=0.35),
        wp("Goal", (0, 0, 24.0), radius=0.5),
    ])
    return scene(base, intro((0, 14, 3), (55, 0, 0), (2.5, 4, 19), (25, 330, 0)), layout, props, goal((0, 0, 27)), bot)


def ep006_level005(base):
    """The locker room: a key carried from a locker bench opens the gate to the showers."""
    locker = "#6C7A89"
    gate_z = 14.0
    layout = [
        mat("LockerMat", -2.5, 2.5, -2, gate_z + 0.3),
        wall("LockersLeft", "Level_Wall", -2.5, -1.5, 0, gate_z - 0.15, 2.2, colour=locker),
        wall("LockersRightNear", "Level_Wall", 1.8, 2.5, 0, 6, 2.2, colour=locker),
        plyo("LockerBench", 0.3, 1.6, 7.5, 10.5, 0.2, colour="#8C2F39"),
        wall("LockersRightFar", "Level_Wall", 1.8, 2.5, 11, gate_z - 0.15, 2.2, colour=locker),
        wall("GateSideLeft", "Level_Wall", -2.5, -1.5, gate_z - 0.15, gate_z + 0.15, 2.2, colour=locker),
        wall("GateSideRight", "Level_Wall", 1.5, 2.5, gate_z - 0.15, gate_z + 0.15, 2.2, colour=locker),
        inst("Level_KeyGate", "Gate", (0, 0, gate_z), components={
            "Opener:TriggerEvent": {"m_triggerableByPlayer": False, "m_triggerableObjectIdentifiers": [2],
                                    "m_customEvents": [[{"target": "Player", "component": "PlayerCharacter",
                                                         "operation": "EndCarry"},
                                                        report_call("Gym/Gate/Opener")]]}}),
        mat("ShowerMat", -3, 3, gate_z + 0.3, gate_z + 16, colour="#9FC3C9"),
        hall_floor(0, 13, 30, 40),
    ]
    props = [
        inst("Mission_Key", "Key", (1.0, 0.2, 9.0)),
        {"template": "Level_Carriable", "overrides": {
            "name": "CarriedKey", "position": [1.0, 0.2, 9.0],
            "components": {"TriggerableObject": {"m_identifierIndex": 2},
                           "Model:MeshRenderer": {"enabled": False}}},
         # Shaped like the key it copies, so the walker is seen carrying that key.
         "children": [
             {"name": "Ring", "position": [0, 0.75, 0], "rotation": [90, 0, 0], "scale": [0.3, 0.04, 0.3],
              "components": [{"type": "MeshRenderer", "primitive": "Cylinder", "material": {"color": "#E8B923"}}]},
             {"name": "Shaft", "position": [0, 0.38, 0], "scale": [0.07, 0.5, 0.05],
              "components": [{"type": "MeshRenderer", "primitive": "Box", "material": {"color": "#E8B923"}}]}]},
    ]
    bottles = [(-0.8, 2.5), (0.6, 3.5), (-0.6, 4.5), (0.6, 5.5)]
    for i, (x, z) in enumerate(bottles):
        props.append(inst("Mission_Physics_GymBottle", "GymBottle%d" % (i + 1), (x, 0, z)))
    ways = [wp("GymBottle%d" % (i + 1), (x, 0, z), radius=0.3) for i, (x, z) in enumerate(bottles[:3])]
    ways += [wp("Key", target="Props/Key", radius=0.35),
             wp("Gate", (0, 0, gate_z - 1.2), radius=0.35),
             wp("Goal", (0, 0, gate_z + 10.0), radius=0.5)]
    bot = route(["Custom", "Find", "Physics"], ways)
    return scene(base, intro((0, 14, 4), (55, 0, 0), (2.5, 4, gate_z + 8), (25, 330, 0)), layout, props,
                 goal((0, 0, gate_z + 13.0)), bot)


LEVELS = {
    "Ep005Level001": ep005_level001,
    "Ep005Level002": ep005_level002,
    "Ep005Level003": ep005_level003,
    "Ep005Level004": ep005_level004,
    "Ep005Level005": ep005_level005,
    "Ep006Level002": ep006_level002,
    "Ep006Level003": ep006_level003,
    "Ep006Level005": ep006_level005,
}


def main(argv):
    unknown = [a for a in argv if a not in LEVELS]
    if unknown:
        sys.exit("gym_levels.py: unknown level(s) %s; known: %s" % (", ".join(unknown), ", ".join(LEVELS)))
    base = base_objects()
    for name in argv or LEVELS:
        path = write_scene(name, LEVELS[name](base))
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main(sys.argv[1:])
