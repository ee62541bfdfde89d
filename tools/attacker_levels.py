#!/usr/bin/env python3
"""Writes the scenes of the attacker, pile and mixer levels (content/scenes/<Scene>.json).

The shared frame (systems, audio, light, camera, introduction, player, UI) is taken from Ep001Level003 and
recoloured per setting; each level adds its own ground, props, machines, goal and bot route (the building
blocks shared with the other generators are in levelkit.py). Run from the repository root:
python3 tools/attacker_levels.py [Scene ...]
"""
import sys

import levelkit
from levelkit import bot_route, goal, instance, mesh, report_call as report, shared_objects, tile, ui_objects, write_levels

FRAME_SOURCE = "Ep001Level003"
FRAME_OBJECTS = ["LevelSystems", "AudioManager", "Sun", "Camera", "Intro", "Player"]


def frame(sky, overview, goal_view):
    """The systems, camera and player every level shares; the introduction looks over the level, then the goal."""
    objects = shared_objects(FRAME_SOURCE, FRAME_OBJECTS)
    by_name = {o["name"]: o for o in objects}
    by_name["Camera"]["components"][0]["backgroundColor"] = sky
    intro = by_name["Intro"]
    for child, (position, rotation) in zip(intro["children"][:2], (overview, goal_view)):
        child["children"][0]["position"] = position
        child["children"][0]["rotation"] = rotation
    return objects


def strip(name, x, z, width, length, color):
    """A ground strip of any size (a plank, a narrow path), tagged and layered as ground."""
    return {"name": name, "tag": "Ground", "layer": "Ground", "position": [x, 0, z],
            "components": [{"type": "BoxCollider", "size": [width, 1, length], "center": [0, -0.5, 0]}],
            "children": [{"name": "Model", "position": [0, -0.5, 0], "scale": [width, 1, length],
                          "components": [{"type": "MeshRenderer", "primitive": "Box",
                                          "material": {"color": color}}]}]}


def box(name, position, scale, color, primitive="Box", rotation=None):
    return mesh(name, position, scale, color, primitive, rotation or None)


def floor(name, y, center, size, color):
    return levelkit.box(name, [center[0], y, center[1]], [size[0], 1, size[1]], color)


def cover(name, position, scale, color):
    """A crate that cuts a stream: a plain solid box (sweeps stop at it; the walker is not steered by it)."""
    x, y, z = position
    return levelkit.box(name, [x, y + scale[1] / 2, z], scale, color)


def route(targets, waypoints, time_limit=180, stuck=10):
    return bot_route(targets, waypoints, m_timeLimit=time_limit, m_stuckTime=stuck)


def wp(name, position=None, target=None, radius=0.4, **action):
    return levelkit.waypoint(name, position, target, radius, **action)


def scene(objects):
    return {"objects": objects + ui_objects()}


# ---- Backyard II: lawn greens, a wooden fence, a blue sky -------------------------------------------------------

BACKYARD_SKY = "#9FD3F5"
GRASS = ["#7DBB5A", "#6FAE4E"]
FENCE = "#A9784B"


def ep004_level003():
    """A lawn with a narrow stepping plank guarded by a chainsaw that strikes on a rhythm; a switch beyond the
    plank switches the saw off."""
    ground = [tile("Lawn1", 0, 0, GRASS[0]), tile("Lawn2", 0, 5, GRASS[1]),
              strip("Plank", 0, 10.5, 1.6, 6, "#C8A26B"),
              tile("Lawn3", 0, 16, GRASS[0]), tile("Lawn4", -3, 21, GRASS[1]), tile("Lawn5", -3, 26, GRASS[0])]
    yard = {"name": "Yard", "children": ground + [
        box("FenceLeft", [-5.8, 0.6, 13], [0.2, 1.2, 30], FENCE),
        box("FenceRight", [3.2, 0.6, 13], [0.2, 1.2, 30], FENCE),
        box("Pond", [0, -5.4, 10.5], [6, 0.1, 6], "#4A90C2"),
        instance("Enemy_TimedAttacker", "Chainsaw", [-1.6, 0, 10.5], [0, 90, 0],
                 {"EnemySimpleAttack": {"m_attackInterval": 6, "m_delayBeforeFirstAttack": 0,
                                        "m_deathCause": "Cut"}}),
        instance("Level_Switch", "SawSwitch", [1.2, 0, 16.5], components={
            "ReportMission": {"m_missionType": "Defeat", "m_missionSubType": "Defeat_Chainsaw"},
            "TriggerEvent": {"m_playAnimations": ["Yard/SawSwitch/Button"], "m_hideObjects": ["Yard/Chainsaw"]}}),
    ]}
    props = {"name": "Props", "children": [
        instance("Mission_Physics_Football", "Football", [-1.0, 0, 4.5]),
        instance("Mission_Lollipop", "Lollipop", [-4.6, 0, 21.0]),
    ]}
    bot = route(["Defeat", "Physics", "Find"], [
        wp("Football", [-0.9, 0, 4.2], radius=0.35),
        wp("PlankStart", [0, 0, 6.6], radius=0.3, m_action="WaitClear", m_object="Yard/Chainsaw", m_seconds=14),
        wp("PlankEnd", [0, 0, 14.0], radius=0.4),
        wp("SawSwitch", target="Yard/SawSwitch", radius=0.35),
        wp("Lollipop", target="Props/Lollipop", radius=0.35),
        wp("Goal", [-3, 0, 24.0], radius=0.5),
    ])
    return scene(frame(BACKYARD_SKY, ([0, 16, 2], [60, 0, 0]), ([-1, 4, 22], [25, 330, 0])) +
                 [yard, props, floor("Ground", -6, [0, 13], [50, 50], "#4E7D3A"), goal([-3, 0, 27]), bot])


def ep004_level005():
    """A lawn beside a flower bed watered by a sweeping sprinkler behind a hedge; the key opens a gate in the
    fence, and a tap by the hedge turns the sprinkler off."""
    ground = [tile("Lawn1", 0, 0, GRASS[0]), tile("Lawn2", 0, 5, GRASS[1]), tile("Lawn3", 0, 10, GRASS[0]),
              tile("Lawn4", 0, 15, GRASS[1]), tile("Lawn5", 0, 20, GRASS[0]),
              tile("Bed1", 5, 10, "#8B5A3C"), tile("Bed2", 5, 15, "#8B5A3C")]
    fence = "#A9784B"
    opener = {"target": "Yard/Gate/Opener", "component": "TriggerEvent", "operation": "Trigger"}
    yard = {"name": "Yard", "children": ground + [
        cover("Hedge", [2.6, 0, 9.0], [0.5, 1.6, 5.0], "#2F6B2F"),
        instance("Enemy_Sprinkler", "Sprinkler", [5.2, 0, 11.0], [0, 90, 0]),
        instance("Level_Switch", "Tap", [2.0, 0, 13.2], components={
            "ReportMission": {"m_missionType": "Defeat", "m_missionSubType": "Defeat_Sprinkler"},
            "TriggerEvent": {"m_playAnimations": ["Yard/Tap/Button"], "m_customEvents": [[
                report("Yard/Tap"), {"target": "Yard/Sprinkler", "component": "Sprinkler", "operation": "Stop"}]]},
            "Button:MeshRenderer": {"material": {"color": "#3A7BD5"}}}),
        instance("Level_KeyGate", "Gate", [0, 0, 17.0], components={"Opener:BoxCollider": {"enabled": False}}),
        {"template": "Level_Wall", "overrides": {"name": "FenceLeft", "position": [-2.0, 0, 17.0],
                                                 "scale": [1.0, 1.6, 0.3],
                                                 "components": {"Model:MeshRenderer": {"material": {"color": fence}}}}},
        {"template": "Level_Wall", "overrides": {"name": "FenceRight", "position": [2.0, 0, 17.0],
                                                 "scale": [1.0, 1.6, 0.3],
                                                 "components": {"Model:MeshRenderer": {"material": {"color": fence}}}}},
        {"name": "KeySpot", "position": [-1.4, 0, 6.5],
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [0.9, 1.0, 0.9], "center": [0, 0.5, 0]},
                        {"type": "TriggerEvent", "m_customEvents": [[opener]]}]},
    ]}
    props = {"name": "Props", "children": [instance("Mission_Key", "Key", [-1.4, 0, 6.5])]}
    bot = route(["Defeat", "Find", "Custom"], [
        wp("Key", target="Props/Key", radius=0.3),
        wp("GateOpen", [-0.5, 0, 9.0], radius=0.5, m_action="WaitInactive", m_object="Yard/Gate/Wall"),
        wp("Tap", target="Yard/Tap", radius=0.35),
        wp("Gate", [0, 0, 18.2], radius=0.4),
        wp("Goal", [0, 0, 20.0], radius=0.5),
    ])
    return scene(frame(BACKYARD_SKY, ([2, 16, 2], [60, 0, 0]), ([2, 4, 19], [25, 330, 0])) +
                 [yard, props, floor("Ground", -6, [0, 10], [50, 50], "#4E7D3A"), goal([0, 0, 22.6]), bot])


# ---- Gym II: rubber mats, wall bars, weights --------------------------------------------------------------------

GYM_SKY = "#DCE3EA"
MAT = ["#3E4A5C", "#4A5870"]
BARS = "#C98B4F"


def weight(name, position):
    return instance("Level_Carriable", name, position, components={
        "TriggerableObject": {"m_identifierIndex": 7},
        "Model:MeshRenderer": {"material": {"color": "#2B2B2B"}}})


def ep006_level001():
    """A gym floor with three weight plates to carry to a bench bar, whose plates show as a pile; sugar cubes
    along a route that bends right and back."""
    ground = [tile("Mat1", 0, 0, MAT[0]), tile("Mat2", 0, 5, MAT[1]), tile("Mat3", 0, 10, MAT[0]),
              tile("Mat4", 5, 10, MAT[1]), tile("Mat5", 10, 10, MAT[0]), tile("Mat6", 10, 15, MAT[1]),
              tile("Mat7", 10, 20, MAT[0])]
    bar_pile = instance("Level_Pile", "BarPile", [5, 0, 12.2], components={
        "PilePuzzle": {"m_customEvents": [report("Gym/BarPile")]},
        "Piece1:MeshRenderer": {"material": {"color": "#2B2B2B"}},
        "Piece2:MeshRenderer": {"material": {"color": "#2B2B2B"}},
        "Piece3:MeshRenderer": {"material": {"color": "#2B2B2B"}}})
    bar_pile["components"] = [{"type": "ReportMission", "m_missionType": "Custom",
                               "m_missionSubType": "Custom_AddWeight", "m_count": 1}]
    bar_pile["children"] = [box("Bar", [0, 1.2, 0], [0.1, 0.1, 2.4], "#C0C0C0", rotation=[0, 90, 0])]
    delivery = instance("Level_DeliveryPoint", "BarRack", [5, 0, 10.8], components={
        "TriggerEventSimple": {"m_triggerableObjectIdentifiers": [7], "m_allowMultipleRuns": True,
                               "m_customEvents": [
                                   {"target": "Player", "component": "PlayerCharacter", "operation": "EndCarry"},
                                   {"target": "Gym/BarPile", "component": "PilePuzzle", "operation": "AddToPile"}]}})
    gym = {"name": "Gym", "children": ground + [
        box("WallBars", [-2.7, 1.5, 5], [0.2, 3, 10], BARS),
        box("Mirror", [12.7, 1.5, 15], [0.1, 2.5, 10], "#BFD7E8"),
        bar_pile, delivery,
    ]}
    props = {"name": "Props", "children": [
        weight("Plate1", [1.2, 0, 5.5]), weight("Plate2", [-1.2, 0, 8.0]), weight("Plate3", [7.5, 0, 8.6]),
        instance("Mission_SugarCube", "SugarCube1", [0, 0, 2.5]),
        instance("Mission_SugarCube", "SugarCube2", [2.5, 0, 9.5]),
        instance("Mission_SugarCube", "SugarCube3", [8.5, 0, 11.0]),
        instance("Mission_SugarCube", "SugarCube4", [10, 0, 15.0]),
        instance("Mission_SugarCube", "SugarCube5", [10, 0, 18.0]),
        {"template": "Level_PropBox", "overrides": {"name": "Bench", "position": [-1.8, 0, 1.5]}},
    ]}
    bot = route(["FinishLevel", "Collect", "Custom"], [
        wp("SugarCube1", target="Props/SugarCube1", radius=0.35),
        wp("Plate1", target="Props/Plate1", radius=0.35, m_action="PickUp", m_object="Props/Plate1"),
        wp("Rack1", [5, 0, 10.6], radius=0.4, m_action="Deliver"),
        wp("Plate2", target="Props/Plate2", radius=0.35, m_action="PickUp", m_object="Props/Plate2"),
        wp("SugarCube2", target="Props/SugarCube2", radius=0.35),
        wp("Rack2", [5, 0, 10.6], radius=0.4, m_action="Deliver"),
        wp("Plate3", target="Props/Plate3", radius=0.35, m_action="PickUp", m_object="Props/Plate3"),
        wp("Rack3", [5, 0, 10.6], radius=0.4, m_action="Deliver"),
        wp("PileDone", [5.5, 0, 10.0], radius=0.6, m_action="WaitActive", m_object="Gym/BarPile/Piece3"),
        wp("SugarCube3", target="Props/SugarCube3", radius=0.35),
        wp("SugarCube4", target="Props/SugarCube4", radius=0.35),
        wp("SugarCube5", target="Props/SugarCube5", radius=0.35),
        wp("Goal", [10, 0, 19.5], radius=0.5),
    ], time_limit=240)
    return scene(frame(GYM_SKY, ([5, 16, 4], [60, 0, 0]), ([12, 4, 17], [25, 330, 0])) +
                 [gym, props, floor("GymFloor", -6.5, [5, 10], [40, 40], "#2A2F38"), goal([10, 0, 22.5]), bot])


# ---- Driveway I: asphalt, concrete kerbs, a garage ---------------------------------------------------------------

DRIVEWAY_SKY = "#C7D6E0"
ASPHALT = ["#5A5D63", "#4F5257"]
KERB = "#B8B4AA"


def ep007_level005():
    """A wide driveway down which a concrete mixer sprays once the walker comes near; crates give cover, and a
    switch at the kerb stops the mixer for good."""
    ground = [tile(f"Drive{i}{j}", x, z, ASPHALT[(i + j) % 2])
              for i, x in enumerate((-5, 0, 5)) for j, z in enumerate((0, 5, 10, 15, 20))]
    crate = "#A0703C"
    approach = {"name": "Approach", "position": [0, 0, 4.6],
                "components": [{"type": "BoxCollider", "isTrigger": True, "size": [15, 2, 1], "center": [0, 1, 0]},
                               {"type": "TriggerEvent", "m_customEvents": [[
                                   {"target": "Drive/Mixer", "component": "ConcreteMixerBoss",
                                    "operation": "Activate"}]]}]}
    drive = {"name": "Drive", "children": ground + [
        box("KerbLeft", [-7.6, 0.15, 10], [0.3, 0.3, 25], KERB),
        box("KerbRight", [7.6, 0.15, 10], [0.3, 0.3, 25], KERB),
        box("Garage", [0, 2, 24.5], [15, 4, 1], "#D9D4C7"),
        box("GarageDoor", [0, 1.5, 23.95], [6, 3, 0.1], "#8E9AA6"),
        instance("Enemy_ConcreteMixer", "Mixer", [0, 0, 20], [0, 180, 0]),
        cover("Crate1", [0, 0, 8], [3.0, 1.8, 1.0], crate),
        cover("Crate2", [2.5, 0, 11.5], [2.4, 1.8, 1.0], crate),
        approach,
        instance("Level_Switch", "MixerSwitch", [4.0, 0, 13.2], components={
            "ReportMission": {"m_missionType": "Defeat", "m_missionSubType": "Defeat_ConreteMixer"},
            "TriggerEvent": {"m_playAnimations": ["Drive/MixerSwitch/Button"], "m_customEvents": [[
                report("Drive/MixerSwitch"),
                {"target": "Drive/Mixer", "component": "ConcreteMixerBoss", "operation": "Kill"}]]}}),
    ]}
    props = {"name": "Props", "children": [
        instance("Mission_Physics_PaperRoll", "PaperRoll1", [1.0, 0, 1.6]),
        instance("Mission_Physics_PaperRoll", "PaperRoll2", [-0.9, 0, 2.6]),
        instance("Mission_Physics_PaperRoll", "PaperRoll3", [1.1, 0, 3.7]),
        instance("Mission_Physics_PaperRoll", "PaperRoll4", [-3.5, 0, 19.0]),
    ]}
    bot = route(["FinishLevel", "Physics", "Defeat"], [
        wp("PaperRoll1", [0.9, 0, 1.4], radius=0.3),
        wp("PaperRoll2", [-0.8, 0, 2.4], radius=0.3),
        wp("PaperRoll3", [1.0, 0, 3.5], radius=0.3),
        wp("Cover1", [0, 0, 7.0], radius=0.4, m_action="WaitClear", m_object="Drive/Mixer", m_seconds=16),
        wp("Cover2", [2.2, 0, 10.5], radius=0.4, m_action="WaitClear", m_object="Drive/Mixer", m_seconds=16),
        wp("MixerSwitch", target="Drive/MixerSwitch", radius=0.35),
        wp("PaperRoll4", [-3.4, 0, 18.8], radius=0.3),
        wp("Goal", [-5, 0, 18.4], radius=0.5),
    ], time_limit=240)
    return scene(frame(DRIVEWAY_SKY, ([0, 18, 2], [60, 0, 0]), ([-3, 4, 15], [25, 200, 0])) +
                 [drive, props, floor("Lawn", -6, [0, 10], [50, 50], "#6E9E55"), goal([-5, 0, 21.2], 180), bot])


def pad(name, position, calls):
    """A plain trigger pad on the ground whose event calls `calls` once."""
    return {"name": name, "position": position,
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1.0, 1.0, 1.0], "center": [0, 0.5, 0]},
                           {"type": "TriggerEvent", "m_customEvents": [calls]}],
            "children": [box("Plate", [0, 0.02, 0], [0.9, 0.04, 0.9], "#F2C230")]}


def ep006_level004():
    """A spin-bike studio split by a sunken aisle: three pads each lay one plank of a bridge over it (a pile);
    past it a loose bike wheel, released behind the walker, rolls after it and crashes off the mats' edge, while
    two dashes smash the coffee cups left on the floor."""
    ground = [tile("Mat1", 0, 0, MAT[0]), tile("Mat2", 0, 5, MAT[1]),
              tile("Mat3", 0, 13, MAT[0]), tile("Mat4", 0, 18, MAT[1]), tile("Mat5", 0, 23, MAT[0]),
              tile("Mat6", 0, 28, MAT[1]), tile("Mat7", 0, 33, MAT[0])]
    # The planks span the 3-unit aisle from z 7.5 to 10.5; each shows when a pad adds it to the pile.
    planks = []
    for i in range(3):
        plank = strip(f"Plank{i + 1}", 0, 8.0 + i, 1.6, 1.0, "#B5874F")
        plank["active"] = False
        planks.append(plank)
    bridge = {"name": "Bridge", "components": [
        {"type": "PilePuzzle", "m_showObjects": [f"Studio/Bridge/Plank{i + 1}" for i in range(3)],
         "m_customEvents": [report("Studio/Bridge")]},
        {"type": "ReportMission", "m_missionType": "Custom", "m_missionSubType": "Custom_MakeBridge", "m_count": 1}],
        "children": planks}
    add = [{"target": "Studio/Bridge", "component": "PilePuzzle", "operation": "AddToPile"}]
    bikes = []
    for i, z in enumerate((14, 19, 24, 29)):
        for side, x in (("L", -3.4), ("R", 3.6)):
            bikes.append(box(f"Bike{side}{i + 1}", [x, 0.6, z], [0.5, 1.2, 1.6], "#C0392B" if side == "L" else "#34495E"))
            bikes.append(box(f"Saddle{side}{i + 1}", [x, 1.25, z - 0.5], [0.3, 0.1, 0.4], "#1C1C1C"))
    wheel = instance("Enemy_SplineChaser", "BikeWheel", [0, 0, 0], components={
        "Lane:SplinePath": {"points": [[0, 0, 7], [0, 0, 12], [0.2, 0, 17], [1.4, 0, 20], [3.6, 0, 21.2]]},
        "Release:BoxCollider": {"size": [5, 2, 0.6], "center": [0, 1, 12.5]},
        "Chaser:ChaserGeneric": {"followSpeed": 1.1, "m_missionDefeatType": "Defeat_BikeWheel"},
        "Chaser/Model:MeshRenderer": {"primitive": "Cylinder", "material": {"color": "#1B1B1B"}},
        "Chaser/Deadly:DeathObject": {"m_causeOfDeath": "Squished"}})
    studio = {"name": "Studio", "children": ground + bikes + [
        bridge,
        pad("PlankPad1", [1.2, 0, 1.5], add), pad("PlankPad2", [-1.2, 0, 3.5], add), pad("PlankPad3", [1.2, 0, 5.5], add),
        box("Mirror", [-3.9, 1.5, 22], [0.1, 2.5, 20], "#BFD7E8"),
        box("InstructorBike", [0, 0.6, 36.0], [0.6, 1.2, 1.8], "#F1C40F"),
    ]}
    props = {"name": "Props", "children": [
        instance("Mission_Dash_CoffeeCup", "CoffeeCup1", [0, 0, 16.5]),
        instance("Mission_Dash_CoffeeCup", "CoffeeCup2", [0, 0, 17.6]),
        instance("Mission_Dash_CoffeeCup", "CoffeeCup3", [0.3, 0, 24.4]),
        instance("Mission_Dash_CoffeeCup", "CoffeeCup4", [0.3, 0, 25.5]),
    ]}
    bot = route(["Custom", "Defeat", "Dash"], [
        wp("PlankPad1", [1.2, 0, 1.5], radius=0.3),
        wp("PlankPad2", [-1.2, 0, 3.5], radius=0.3),
        wp("PlankPad3", [1.2, 0, 5.5], radius=0.3),
        wp("BridgeLaid", [0, 0, 6.6], radius=0.4, m_action="WaitActive", m_object="Studio/Bridge/Plank3"),
        wp("BridgeEnd", [0, 0, 11.4], radius=0.4),
        wp("DashFrom1", [0, 0, 14.8], radius=0.4, m_action="Dash", m_towards=[0, 0, 20.0]),
        wp("DashFrom2", [0.3, 0, 22.4], radius=0.4, m_action="Dash", m_towards=[0.3, 0, 27.4]),
        wp("WheelCrashed", [0.3, 0, 28.2], radius=1.0, m_action="WaitTrigger", m_object="BikeWheel/Crash",
           m_seconds=20),
        wp("Goal", [0, 0, 29.0], radius=0.5),
    ])
    return scene(frame(GYM_SKY, ([0, 16, 6], [60, 0, 0]), ([3, 4, 29], [25, 331, 0])) +
                 [studio, wheel, props, floor("StudioFloor", -6.5, [0, 16], [40, 60], "#2A2F38"), goal([0, 0, 32.0]),
                  bot])


def ep007_level003():
    """A driveway that turns right past a car lift: three pads each raise one pallet onto the lift, and a lane
    between two gutters is pounded by a jackhammer until a switch beyond it stops the hammer."""
    ground = [tile("Drive1", 0, 0, ASPHALT[0]), tile("Drive2", 0, 5, ASPHALT[1]), tile("Drive3", 5, 5, ASPHALT[0]),
              tile("Drive4", 10, 5, ASPHALT[1]),
              strip("Lane", 10, 9.75, 1.6, 4.5, "#8C8F94"),
              tile("Drive5", 10, 14.5, ASPHALT[0]), tile("Drive6", 10, 19.5, ASPHALT[1])]
    lift = instance("Level_Pile", "LiftPile", [4.5, 0, 7.0], components={
        "PilePuzzle": {"m_customEvents": [report("Drive/LiftPile")]},
        "Piece1:MeshRenderer": {"material": {"color": "#B5874F"}},
        "Piece2:MeshRenderer": {"material": {"color": "#A0703C"}},
        "Piece3:MeshRenderer": {"material": {"color": "#B5874F"}}})
    lift["components"] = [{"type": "ReportMission", "m_missionType": "Custom", "m_missionSubType": "Custom_LiftPile",
                           "m_count": 1}]
    lift["children"] = [box("PostLeft", [-0.9, 0.8, 0], [0.15, 1.6, 0.15], "#C0392B"),
                        box("PostRight", [0.9, 0.8, 0], [0.15, 1.6, 0.15], "#C0392B")]
    add = [{"target": "Drive/LiftPile", "component": "PilePuzzle", "operation": "AddToPile"}]
    drive = {"name": "Drive", "children": ground + [
        lift,
        pad("LiftPad1", [1.0, 0, 2.5], add), pad("LiftPad2", [-1.0, 0, 5.5], add), pad("LiftPad3", [6.5, 0, 4.2], add),
        box("Garage", [-3.2, 2, 5], [1, 4, 10], "#D9D4C7"),
        box("ParkedCar", [12.2, 0.6, 9.5], [1.6, 1.2, 3.2], "#2E86C1"),
        instance("Enemy_TimedAttacker", "Jackhammer", [8.2, 0, 10.5], [0, 90, 0],
                 {"EnemySimpleAttack": {"m_attackInterval": 6, "m_delayBeforeFirstAttack": 0,
                                        "m_deathCause": "Squished"},
                  "Body/Base:MeshRenderer": {"material": {"color": "#F1C40F"}}}),
        instance("Level_Switch", "HammerSwitch", [11.2, 0, 13.4], components={
            "ReportMission": {"m_missionType": "Defeat", "m_missionSubType": "Defeat_Jackhammer"},
            "TriggerEvent": {"m_playAnimations": ["Drive/HammerSwitch/Button"], "m_hideObjects": ["Drive/Jackhammer"]}}),
    ]}
    bot = route(["FinishLevel", "Custom", "Defeat"], [
        wp("LiftPad1", [1.0, 0, 2.5], radius=0.3),
        wp("LiftPad2", [-1.0, 0, 5.5], radius=0.3),
        wp("LiftPad3", [6.5, 0, 4.2], radius=0.3),
        wp("LiftFull", [7.5, 0, 5.0], radius=0.6, m_action="WaitActive", m_object="Drive/LiftPile/Piece3"),
        wp("LaneStart", [10, 0, 7.0], radius=0.3, m_action="WaitClear", m_object="Drive/Jackhammer", m_seconds=14),
        wp("LaneEnd", [10, 0, 13.2], radius=0.4),
        wp("HammerSwitch", target="Drive/HammerSwitch", radius=0.35),
        wp("Goal", [10, 0, 18.4], radius=0.5),
    ])
    return scene(frame(DRIVEWAY_SKY, ([5, 16, 2], [60, 0, 0]), ([12, 4, 17], [25, 330, 0])) +
                 [drive, floor("Lawn", -6, [5, 10], [50, 50], "#6E9E55"), goal([10, 0, 21.5]), bot])


LEVELS = {"Ep004Level003": ep004_level003, "Ep004Level005": ep004_level005, "Ep006Level001": ep006_level001, "Ep006Level004": ep006_level004, "Ep007Level003": ep007_level003, "Ep007Level005": ep007_level005}


def main(names):
    write_levels(LEVELS, names, "attacker_levels.py")


if __name__ == "__main__":
    main(sys.argv[1:])
