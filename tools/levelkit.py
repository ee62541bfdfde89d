"""Shared helpers of the level generators in tools/ (make_levels.py, gym_levels.py, driveway_levels.py,
make_chase_levels.py, enemy_levels.py, attacker_levels.py).

The pieces every scene is built from: the shared objects copied from a landed level, template instances,
boxes and meshes, floor tiles, goals, report callbacks, bot waypoints and routes, the closing UI objects,
and the writing of content/scenes/<Scene>.json. Standard library only; not run on its own.
"""
import copy
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "content", "scenes")


def shared_objects(source, names):
    """Deep copies of the objects called `names` in content/scenes/<source>.json, in the order of `names`."""
    with open(os.path.join(SCENES, source + ".json")) as f:
        by_name = {o.get("name", o.get("template")): o for o in json.load(f)["objects"]}
    return [copy.deepcopy(by_name[n]) for n in names]


def write_scene(name, data):
    """Writes content/scenes/<name>.json (one-space indent, a final newline) and returns its path. A boss level's
    fight plays to the boss track (its manager switches the music when the boss is beaten)."""
    if name.startswith("Boss"):
        for o in data["objects"]:
            for c in o.get("components", []):
                if c.get("type") == "LevelData" and "BackgroundTrack" in c:
                    c["BackgroundTrack"]["Clip"] = "@sound/BossTrack"
    path = os.path.join(SCENES, name + ".json")
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    return path


def ui_objects():
    """The in-game UI and the character page that close every scene's object list."""
    return [{"template": "LevelUI"}, {"template": "Menu_CharacterSelectionPage"}]


def instance(template, name, position, rotation=None, components=None, **overrides):
    """A template instance named `name` at `position`; further keyword arguments are more overrides."""
    o = {"name": name, "position": list(position)}
    if rotation is not None:
        o["rotation"] = list(rotation)
    if components:
        o["components"] = components
    o.update(overrides)
    return {"template": template, "overrides": o}


def mesh(name, position, scale, color, primitive="Box", rotation=None):
    """A plain visible shape without a collider."""
    o = {"name": name, "position": list(position), "scale": list(scale),
         "components": [{"type": "MeshRenderer", "primitive": primitive, "material": {"color": color}}]}
    if rotation is not None:
        o["rotation"] = list(rotation)
    return o


def box(name, position, size, color, collider=True, tag=None, layer=None, rotation=None):
    """A box centred at `position` with a Model child of `size`, and a collider of that size unless told not."""
    o = {"name": name, "position": list(position)}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if rotation:
        o["rotation"] = list(rotation)
    if collider:
        o["components"] = [{"type": "BoxCollider", "size": list(size)}]
    o["children"] = [{"name": "Model", "scale": list(size),
                      "components": [{"type": "MeshRenderer", "primitive": "Box", "material": {"color": color}}]}]
    return o


def tile(name, x, z, color, y=0):
    """A Level_FloorTile at (x, y, z) in `color`."""
    return {"template": "Level_FloorTile", "overrides": {
        "name": name, "position": [x, y, z], "components": {"Model:MeshRenderer": {"material": {"color": color}}}}}


def goal(position, yaw=180):
    return instance("Level_Goal", "Goal", position, rotation=(0, yaw, 0))


def report_call(path):
    """A callback that reports progress on the ReportMission at scene path `path`."""
    return {"target": path, "component": "ReportMission", "operation": "ReportProgress"}


def waypoint(name, position=None, target=None, radius=0.4, **fields):
    """A bot waypoint: at `target` (an object path) when given, else at `position`; `fields` are its other
    fields, by their full names (m_action, m_object, ...)."""
    w = {"m_name": name, "m_radius": radius}
    if target:
        w["m_target"] = target
    elif position is not None:
        w["m_position"] = list(position)
    w.update(fields)
    return w


def bot_route(targets, waypoints, **fields):
    """The BotRoute object; `fields` are further BotRoute fields by their full names (m_timeLimit, ...)."""
    comp = {"type": "BotRoute", "m_targetMissions": targets, "m_waypoints": waypoints}
    comp.update(fields)
    return {"name": "BotRoute", "components": [comp]}


def write_levels(levels, names, tool, announce=False):
    """Builds and writes the scenes `names` (all of `levels`, a scene name -> builder table, when none is
    named); `tool` names the generator in the error for an unknown scene; `announce` prints each path."""
    for name in names or levels:
        if name not in levels:
            raise SystemExit(f"{tool}: unknown scene {name!r} (known: {', '.join(levels)})")
        path = write_scene(name, levels[name]())
        if announce:
            print("wrote", os.path.relpath(path, ROOT))
