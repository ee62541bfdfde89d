#!/usr/bin/env python3
"""Writes the chaser and puzzle levels of the kitchen, backyard and driveway episodes.

The level-wide objects (systems, audio, sun, character, introduction, in-game UI) are copied from
content/scenes/Ep001Level005.json; each level below adds its own setting, props, enemy or puzzle, goal and
bot route; the building blocks shared with the other generators are in levelkit.py. Run from the repository
root: python3 tools/make_chase_levels.py [Scene ...]
"""
import sys

import levelkit
from levelkit import bot_route, instance, mesh, shared_objects, tile, ui_objects, waypoint, write_levels

SHARED = ("LevelSystems", "AudioManager", "Sun", "Camera", "Intro", "Player")


def box(name, pos, size, color, collider=False, rotation=None):
    o = {"name": name, "position": pos, "children": [
        {"name": "Model", "scale": size, "components": [
            {"type": "MeshRenderer", "primitive": "Box", "material": {"color": color}}]}]}
    if rotation:
        o["rotation"] = rotation
    if collider:
        o["components"] = [{"type": "BoxCollider", "size": size}]
    return o


def shape(name, pos, scale, color, primitive="Cylinder"):
    return mesh(name, pos, scale, color, primitive)


def ground(name, pos, size, color):
    """A big untagged slab far below the play area: what falls off lands here."""
    return levelkit.box(name, pos, size, color)


def wp(name, pos=None, radius=0.4, **extra):
    return waypoint(name, pos, radius=radius, **extra)


def chaser(name, points, release_z, speed, subtype, color, primitive, cause=None):
    components = {
        "Lane:SplinePath": {"points": points},
        "Release:BoxCollider": {"size": [5, 2, 0.6], "center": [0, 1, release_z]},
        "Chaser:ChaserGeneric": {"followSpeed": speed, "m_missionDefeatType": subtype},
        "Chaser/Model:MeshRenderer": {"primitive": primitive, "material": {"color": color}},
    }
    if cause:
        components["Chaser/Deadly:DeathObject"] = {"m_causeOfDeath": cause}
    return instance("Enemy_SplineChaser", name, [0, 0, 0], components=components)


def base_objects(sky, goal_view):
    shared = shared_objects("Ep001Level005", SHARED)
    for o in shared:
        if o["name"] == "Camera":
            o["components"][0]["backgroundColor"] = sky
        if o["name"] == "Intro":
            for c in o["children"]:
                if c["name"] == "GoalView":
                    c["children"][0]["position"] = goal_view[0]
                    c["children"][0]["rotation"] = goal_view[1]
    return shared


def scene(sky, goal_view, objects, route, targets):
    body = base_objects(sky, goal_view) + objects
    body.append(bot_route(targets, route))
    body.extend(ui_objects())
    return {"objects": body}


def ep002_level002():
    """Kitchen II: a drying corner beside the counter; three paper rolls on the counter's edge are walked into
    and drop into the warm dry room below; a lollipop waits behind the fruit bowl."""
    tiles = [tile(f"Tile{i + 1}", 0, 5 * i, "#F1E3D3" if i % 2 == 0 else "#E2CFBA") for i in range(4)]
    counter = {"name": "Counter", "children": tiles + [
        box("Backsplash", [-3.0, 1.5, 7.5], [0.5, 3, 20], "#F4C095", collider=True),
        box("Shelf", [-2.4, 2.2, 12.0], [0.8, 0.1, 3.0], "#C08552"),
        shape("FruitBowl", [-1.8, 0.15, 13.4], [1.0, 0.3, 1.0], "#E9C46A"),
        shape("Apple", [-1.8, 0.45, 13.4], [0.35, 0.35, 0.35], "#D62828", "Sphere"),
        shape("Kettle", [-2.2, 0.4, 2.5], [0.6, 0.8, 0.6], "#5C677D"),
    ]}
    room = instance("Puzzle_DryRoom", "DryRoom", [4.6, 0, 7.5])
    rolls = {"name": "Rolls", "children": [
        instance("Puzzle_DryRoomRoll", f"Roll{i + 1}", [2.0, 0, z]) for i, z in enumerate((5.8, 7.4, 9.0))]}
    props = {"name": "Props", "children": [
        instance("Mission_Lollipop", "Lollipop", [-1.2, 0, 12.2]),
        instance("Level_PropJar", "JarStart", [-1.9, 0, -1.6]),
    ]}
    floor = ground("KitchenFloor", [0, -6.5, 9], [40, 1, 40], "#8D6E63")
    goal = instance("Level_Goal", "Goal", [0, 0, 15.6], [0, 180, 0])
    route = []
    for i, z in enumerate((5.8, 7.4, 9.0)):
        route.append(wp(f"BeforeRoll{i + 1}", [0.9, 0, z], 0.3))
        route.append(wp(f"Roll{i + 1}", [2.0, 0, z], 0.3))
    # The dry room reports by itself once the third roll has dropped in.
    route += [wp("Lollipop", None, 0.35, m_target="Props/Lollipop"), wp("Goal", [0, 0, 12.6], 0.5)]
    return scene("#FCE8D5", ([3, 4, 10], [25.6, 331.4, 0]), [counter, room, rolls, floor, props, goal], route,
                 ["FinishLevel", "Custom", "Find"])


def ep003_level003():
    """Backyard I: a striped lawn between a fence and a flower bed; a lawn mower released behind the walker
    follows it up the lawn and crashes off its edge into the ditch; two wine bottles are dashed through."""
    tiles = [tile(f"Lawn{i + 1}", 0, 5 * i - 5, "#7CB342" if i % 2 == 0 else "#8BC34A") for i in range(6)]
    fence = [box(f"Fence{i + 1}", [-3.0, 0.6, 5 * i - 5], [0.15, 1.2, 4.6], "#F5F0E1") for i in range(6)]
    decor = [
        shape("FlowerPot1", [-2.2, 0.25, 3.0], [0.5, 0.5, 0.5], "#C1502E"),
        shape("Flowers1", [-2.2, 0.6, 3.0], [0.5, 0.3, 0.5], "#F06292", "Sphere"),
        shape("FlowerPot2", [-2.2, 0.25, 12.0], [0.5, 0.5, 0.5], "#C1502E"),
        shape("Flowers2", [-2.2, 0.6, 12.0], [0.5, 0.3, 0.5], "#FFD54F", "Sphere"),
        shape("Gnome", [-2.0, 0.35, 8.0], [0.3, 0.7, 0.3], "#1E88E5"),
        shape("GnomeHat", [-2.0, 0.85, 8.0], [0.25, 0.3, 0.25], "#E53935", "Sphere"),
        box("Shed", [-6.5, 1.5, 16.0], [4, 3, 4], "#A1887F"),
        box("ShedRoof", [-6.5, 3.2, 16.0], [4.4, 0.4, 4.4], "#5D4037"),
    ]
    yard = {"name": "Yard", "children": tiles + fence + decor}
    # A rake left on the lawn, off the way to the goal: stepping on its teeth flips the handle up.
    rake = {"name": "Rake", "position": [-1.6, 0, 14.5], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [0.8, 1, 0.8], "center": [0, 0.5, 0]},
        {"type": "TriggerEvent", "m_showObjects": ["Rake/Handle"], "m_delayBeforeHideShowObjects": 0.25,
         "m_rewindOnRevive": True, "m_allowMultipleRuns": True}], "children": [
        box("Teeth", [0, 0.05, 0], [0.9, 0.1, 0.2], "#9E9E9E"),
        box("HandleDown", [0, 0.04, -0.9], [0.08, 0.08, 1.6], "#8D6E63"),
        instance("Level_HazardZone", "Zone", [0, 0, 0], components={"BoxCollider": {"size": [2.4, 2, 2.4]}}),
        {"name": "Handle", "active": False, "children": [
            instance("Level_DeathVolume", "Volume", [0, 0, 0], components={
                "BoxCollider": {"size": [1.0, 1.4, 1.0]}, "DeathObject": {"m_causeOfDeath": "Hit"}}),
            box("HandleUp", [0, 0.8, 0.1], [0.08, 1.6, 0.08], "#8D6E63", rotation=[-15, 0, 0])]}]}
    mower = chaser("Mower", [[0, 0, -4], [0, 0, 1], [0.2, 0, 6], [1.4, 0, 9], [3.6, 0, 10.2]], 1.5, 1.1,
                   "Defeat_LawnMover", "#D32F2F", "Box", cause="Cut")
    props = {"name": "Props", "children": [
        instance("Mission_Dash_WineBottle", "WineBottle1", [0, 0, 6.5]),
        instance("Mission_Dash_WineBottle", "WineBottle2", [0.3, 0, 14.0]),
    ]}
    ditch = ground("Ditch", [0, -6.5, 9], [40, 1, 40], "#5D4037")
    goal = instance("Level_Goal", "Goal", [0, 0, 20.6], [0, 180, 0])
    route = [
        wp("DashFrom1", [0, 0, 3.8], 0.4, m_action="Dash", m_towards=[0, 0, 9.0]),
        wp("DashFrom2", [0.3, 0, 11.4], 0.4, m_action="Dash", m_towards=[0.3, 0, 16.4]),
        wp("MowerCrashed", [0, 0, 17.0], 1.0, m_action="WaitTrigger", m_object="Mower/Crash", m_seconds=20),
        wp("Goal", [0, 0, 17.6], 0.5),
    ]
    return scene("#A7D8F0", ([3, 4, 15], [25.6, 331.4, 0]), [yard, rake, mower, props, ditch, goal], route,
                 ["FinishLevel", "Defeat", "Dash"])


def ep003_level005():
    """Backyard I: a patio that turns a corner; a catapult stands in the nook beyond the corner, armed by
    knocking its counterweight off the pedestal; soda cans line both legs of the patio."""
    tiles = [tile("Patio1", 0, 0, "#BCAAA4"), tile("Patio2", 0, 5, "#A1887F"), tile("Corner", 0, 10, "#BCAAA4"),
             tile("Nook", 0, 15, "#D7CCC8"), tile("Patio3", 5, 10, "#A1887F"), tile("Patio4", 10, 10, "#BCAAA4")]
    decor = [
        box("Table", [-1.8, 0.8, 6.0], [1.0, 0.08, 1.0], "#FFFFFF"),
        box("TableLeg", [-1.8, 0.4, 6.0], [0.1, 0.8, 0.1], "#9E9E9E"),
        shape("Parasol", [-1.8, 2.0, 6.0], [2.2, 0.2, 2.2], "#FF7043"),
        shape("ParasolPole", [-1.8, 1.4, 6.0], [0.06, 1.2, 0.06], "#9E9E9E"),
        box("Grill", [6.0, 0.5, 12.0], [1.0, 1.0, 0.7], "#37474F"),
        box("Hedge", [6.5, 0.6, 7.2], [7.0, 1.2, 0.6], "#2E7D32"),
        shape("Planter", [2.0, 0.3, 16.5], [0.6, 0.6, 0.6], "#8D6E63"),
    ]
    patio = {"name": "Patio", "children": tiles + decor}
    site = {"name": "CatapultSite", "position": [0, 0, 15.5], "children": [instance("Puzzle_Catapult", "Catapult", [0, 0, 0])]}
    cans = [(0.3, 3.0), (-0.3, 7.0), (4.5, 10.3), (8.0, 9.7)]
    props = {"name": "Props", "children": [
        instance("Mission_Physics_SodaCan", f"SodaCan{i + 1}", [x, 0, z]) for i, (x, z) in enumerate(cans)]}
    lawn = ground("Lawn", [4, -6.5, 9], [40, 1, 40], "#689F38")
    goal = instance("Level_Goal", "Goal", [12.6, 0, 10], [0, 270, 0])
    route = [
        wp("SodaCan1", [0.3, 0, 3.0], 0.3), wp("SodaCan2", [-0.3, 0, 7.0], 0.3),
        wp("Corner", [0, 0, 11.5], 0.4), wp("Weight", [0, 0, 14.3], 0.3),
        wp("Armed", [0, 0, 13.5], 1.0, m_action="WaitActive", m_object="CatapultSite/Catapult/LatchOpen"),
        wp("BackToCorner", [1.0, 0, 10.5], 0.4),
        wp("SodaCan3", [4.5, 0, 10.3], 0.3), wp("SodaCan4", [8.0, 0, 9.7], 0.3),
        wp("Goal", [9.6, 0, 10], 0.5),
    ]
    return scene("#B3E5FC", ([8, 4, 6], [25.6, 30, 0]), [patio, site, props, lawn, goal], route,
                 ["FinishLevel", "Custom", "Physics"])


def ep008_level003():
    """Driveway II: a long driveway from the street to the garage; a car wheel rolls after the walker and
    crashes off the kerb into the gutter; eight sugar cubes zigzag up the tarmac."""
    tiles = [tile(f"Tarmac{i + 1}", 0, 5 * i - 5, "#616161" if i % 2 == 0 else "#757575") for i in range(7)]
    decor = [
        box("Garage", [0, 2.0, 30.5], [7, 4, 0.4], "#ECEFF1"),
        box("GarageDoor", [0, 1.4, 30.2], [4.4, 2.8, 0.1], "#B0BEC5"),
        box("CarBody", [-5.5, 0.8, 10.0], [2.0, 1.0, 4.2], "#1565C0"),
        box("CarTop", [-5.5, 1.6, 9.6], [1.8, 0.7, 2.2], "#90CAF9"),
        shape("Bin1", [3.4, 0.6, 4.0], [0.7, 1.2, 0.7], "#2E7D32"),
        shape("Bin2", [3.4, 0.6, 5.0], [0.7, 1.2, 0.7], "#1E88E5"),
        box("HoopPole", [-3.2, 1.6, 20.0], [0.15, 3.2, 0.15], "#9E9E9E"),
        box("HoopBoard", [-3.0, 3.2, 20.0], [0.1, 0.8, 1.2], "#FFFFFF"),
        box("Kerb", [2.6, 0.05, 10.0], [0.2, 0.1, 35.0], "#BDBDBD"),
    ]
    drive = {"name": "Driveway", "children": tiles + decor}
    wheel = chaser("CarWheel", [[0, 0, -6], [0, 0, 0], [0, 0, 6], [1.0, 0, 10], [2.2, 0, 12.5], [3.8, 0, 13.5]],
                   1.5, 1.1, "Defeat_CarWheel", "#212121", "Cylinder", cause="Squished")
    cubes = [(0.9, 2.5), (-0.9, 5.0), (0.9, 7.5), (-0.9, 10.0), (0.9, 12.5), (-0.9, 15.0), (0.9, 17.5), (-0.6, 20.0)]
    props = {"name": "Props", "children": [
        instance("Mission_SugarCube", f"SugarCube{i + 1}", [x, 0, z]) for i, (x, z) in enumerate(cubes)]}
    lawn = ground("Gutter", [0, -6.5, 12], [40, 1, 50], "#558B2F")
    goal = instance("Level_Goal", "Goal", [0, 0, 25.6], [0, 180, 0])
    route = [wp(f"SugarCube{i + 1}", None, 0.35, m_target=f"Props/SugarCube{i + 1}") for i in range(len(cubes))]
    route += [
        wp("WheelCrashed", [0, 0, 21.8], 1.0, m_action="WaitTrigger", m_object="CarWheel/Crash", m_seconds=20),
        wp("Goal", [0, 0, 22.6], 0.5),
    ]
    return scene("#CFD8DC", ([3, 4, 20], [25.6, 331.4, 0]), [drive, wheel, props, lawn, goal], route,
                 ["FinishLevel", "Defeat", "Collect"])


LEVELS = {
    "Ep002Level002": ep002_level002,
    "Ep003Level003": ep003_level003,
    "Ep003Level005": ep003_level005,
    "Ep008Level003": ep008_level003,
}


def main(names):
    write_levels(LEVELS, names, "make_chase_levels.py", announce=True)


if __name__ == "__main__":
    main(sys.argv[1:])
