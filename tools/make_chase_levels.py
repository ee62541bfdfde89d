#!/usr/bin/env python3
"""Writes the chaser and puzzle levels of the kitchen, backyard and driveway episodes.

The level-wide objects (systems, audio, sun, character, introduction, in-game UI) are copied from
content/scenes/Ep001Level005.json; each level below adds its own setting, props, enemy or puzzle, goal and
bot route. Run from the repository root: python3 tools/make_chase_levels.py [Scene ...]
"""
import copy
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SCENES = ROOT / "content" / "scenes"
BASE = SCENES / "Ep001Level005.json"
SHARED = ("LevelSystems", "AudioManager", "Sun", "Camera", "Intro", "Player")


def tile(name, x, z, color):
    return {"template": "Level_FloorTile", "overrides": {
        "name": name, "position": [x, 0, z], "components": {"Model:MeshRenderer": {"material": {"color": color}}}}}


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
    return {"name": name, "position": pos, "scale": scale, "components": [
        {"type": "MeshRenderer", "primitive": primitive, "material": {"color": color}}]}


def ground(name, pos, size, color):
    """A big untagged slab far below the play area: what falls off lands here."""
    return {"name": name, "position": pos, "components": [{"type": "BoxCollider", "size": size}], "children": [
        {"name": "Model", "scale": size, "components": [
            {"type": "MeshRenderer", "primitive": "Box", "material": {"color": color}}]}]}


def instance(template, name, pos, rotation=None, components=None):
    o = {"template": template, "overrides": {"name": name, "position": pos}}
    if rotation:
        o["overrides"]["rotation"] = rotation
    if components:
        o["overrides"]["components"] = components
    return o


def wp(name, pos=None, radius=0.4, **extra):
    w = {"m_name": name, "m_radius": radius}
    if pos is not None:
        w["m_position"] = pos
    w.update(extra)
    return w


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
    objects = json.loads(BASE.read_text())["objects"]
    shared = [copy.deepcopy(o) for o in objects if o.get("name") in SHARED]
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
    body.append({"name": "BotRoute", "components": [
        {"type": "BotRoute", "m_targetMissions": targets, "m_waypoints": route}]})
    body.append({"template": "LevelUI"})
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


LEVELS = {
    "Ep002Level002": ep002_level002,
}


def main(names):
    for name in names or LEVELS:
        if name not in LEVELS:
            sys.exit(f"make_chase_levels: unknown scene {name!r} (known: {', '.join(LEVELS)})")
        path = SCENES / f"{name}.json"
        path.write_text(json.dumps(LEVELS[name](), indent=1) + "\n")
        print(f"wrote {path.relative_to(ROOT)}")


if __name__ == "__main__":
    main(sys.argv[1:])
