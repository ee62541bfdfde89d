#!/usr/bin/env python3
"""Writes the scenes of the toaster, vacuum and launcher levels (content/scenes/<Scene>.json).

The level systems, audio, light, camera and character are taken from Ep001Level002.json so that every walking
level starts alike; each level here adds its own introduction views, ground, enemy, missions and bot route
(the building blocks shared with the other generators are in levelkit.py).
Run from the repository root: python3 tools/enemy_levels.py
"""
import levelkit
from levelkit import instance, report_call, shared_objects, ui_objects, write_scene

GROUND_LAYER_MASK = 1 << 8  # the "Ground" layer of content/layers.json


def base_objects():
    return shared_objects("Ep001Level002", ("LevelSystems", "AudioManager", "Sun", "Camera", "Intro", "Player"))


def box(name, at, size, color, solid=True, wall=False, tag=None, layer=None):
    """A coloured box whose model matches its collider (standing on `at`: the box's bottom is at at.y)."""
    o = {"name": name, "position": list(at)}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    comps = []
    if wall:
        comps.append({"type": "Rigidbody", "isKinematic": False, "useGravity": False})
    if solid:
        comps.append({"type": "BoxCollider", "size": list(size), "center": [0, size[1] / 2, 0]})
    if wall:
        comps.append({"type": "StaticObject", "m_bounceForce": 0.1})
    if comps:
        o["components"] = comps
    o["children"] = [{
        "name": "Model",
        "position": [0, size[1] / 2, 0],
        "scale": list(size),
        "components": [{"type": "MeshRenderer", "primitive": "Box", "material": {"color": color}}],
    }]
    return o


def tile(name, at, color):
    x, y, z = at
    return levelkit.tile(name, x, z, color, y)


def tiles(prefix, xs, zs, colors, y=0.0):
    out = []
    for i, x in enumerate(xs):
        for j, z in enumerate(zs):
            out.append(tile(f"{prefix}{i}_{j}", (x, y, z), colors[(i + j) % len(colors)]))
    return out


def use(template_name, name, at, rotation=None, **extra):
    return instance(template_name, name, at, rotation, **extra)


def trigger(name, at, size, **event):
    return {"name": name, "position": list(at), "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": list(size), "center": [0, size[1] / 2, 0]},
        dict({"type": "TriggerEvent"}, **event)]}


def switch(name, at, path, mission_type, subtype, hide=(), calls=()):
    """A Level_Switch that reports the given mission and runs `calls` (callbacks) and hides `hide`."""
    event = {"m_customEvents": [[report_call(path)] + list(calls)]}
    if hide:
        event["m_hideObjects"] = list(hide)
    return use("Level_Switch", name, at, components={
        "TriggerEvent": event,
        "ReportMission": {"m_missionType": mission_type, "m_missionSubType": subtype}})


def intro(objs, overview, goal_view):
    """Points the introduction's two views: each (position, rotation)."""
    for o in objs:
        if o.get("name") == "Intro":
            for child in o["children"]:
                if child["name"] in ("Overview", "GoalView"):
                    pos, rot = overview if child["name"] == "Overview" else goal_view
                    view = child["children"][0]
                    view["position"] = list(pos)
                    view["rotation"] = list(rot)


def waypoint(name, at=None, target=None, radius=0.4, action=None, obj=None, seconds=None):
    fields = {"m_action": action, "m_object": obj, "m_seconds": seconds}
    return levelkit.waypoint(name, at, target, radius, **{k: v for k, v in fields.items() if v})


def route(missions, waypoints, time_limit=120):
    return {"name": "BotRoute", "components": [{
        "type": "BotRoute", "m_targetMissions": missions, "m_timeLimit": time_limit, "m_waypoints": waypoints}]}


def finish(objs, goal_at, goal_rotation, bot_route):
    objs.append(use("Level_Goal", "Goal", goal_at, rotation=goal_rotation))
    objs.append(bot_route)
    objs.extend(ui_objects())
    return {"objects": objs}


def player_at(objs, at):
    for o in objs:
        if o.get("name") == "Player":
            o["position"] = list(at)


# Kitchen II: a tiled blue-and-white worktop with a dark backsplash and a floor far below.
KITCHEN2_TOP = ["#DDE8F0", "#A9C4DA"]
KITCHEN2_FLOOR = "#4B5D73"


def toaster_level():
    """Ep002Level003: a toaster on a rail across the worktop, switched off from beside its rail."""
    objs = base_objects()
    player_at(objs, (-3.5, 0, 0))
    intro(objs, ((0, 15, -3), (55, 0, 0)), ((4, 4, 17), (20, 200, 0)))
    objs.append({"name": "Worktop", "children": tiles("Tile", (-2.5, 2.5), (0, 5, 10, 15, 20), KITCHEN2_TOP) + [
        box("Backsplash", (0, 0, 22.7), (10, 3, 0.4), "#30475E", solid=False),
        box("Shelf", (0, 0, 13.5), (5.6, 0.1, 1.4), "#8D99A6", solid=False),
        # Cover between the toaster's rail and the walk along it: a bread bin the toast smashes into.
        box("BreadBin", (0, 0, 12.1), (5.4, 1.3, 0.3), "#C07A3A", wall=True),
        box("Canister1", (-4.3, 0, 16.4), (0.6, 0.9, 0.6), "#E3B23C", wall=True),
        box("Canister2", (-3.4, 0, 16.6), (0.5, 0.7, 0.5), "#6FA3D6", wall=True),
        box("Kettle", (4.2, 0, -1.6), (0.8, 0.9, 0.6), "#D8452F", wall=True),
    ]})
    objs.append(box("KitchenFloor", (0, -7, 8), (40, 1, 40), KITCHEN2_FLOOR))
    objs.append(use("Enemy_Toaster", "Toaster", (0, 0, 13.5), rotation=(0, 180, 0)))
    objs.append(trigger("ToasterWakes", (0, 0, 4), (10, 2, 1), m_showObjects=["Toaster/Initializer"]))
    objs.append(switch("ToasterSwitch", (3.8, 0, 11.0), "ToasterSwitch", "Defeat", "Defeat_Toaster",
                       hide=["Toaster/Initializer"]))
    objs.append({"name": "Props", "children": [use("Mission_Lollipop", "Lollipop", (0, 0, 7))]})
    bot = route(["FinishLevel", "Defeat", "Find"], [
        waypoint("LeftOfTheRail", (-3.6, 0, 8.5)),
        waypoint("BehindTheBin", (-3.2, 0, 11.0), radius=0.35),
        waypoint("AlongTheBin", (2.8, 0, 11.0), radius=0.35),
        waypoint("Switch", (3.8, 0, 11.0), radius=0.35, action="WaitInactive", obj="Toaster/Initializer"),
        waypoint("Lollipop", target="Props/Lollipop", radius=0.35),
        waypoint("PastTheRail", (3.8, 0, 9.5)),
        waypoint("Beside", (3.2, 0, 15.5)),
        waypoint("Goal", (0, 0, 17.2), radius=0.5),
    ])
    return finish(objs, (0, 0, 20.0), (0, 180, 0), bot)


def vacuum_level():
    """Ep002Level004: the kitchen floor, a vacuum that follows the walker over three spills."""
    objs = base_objects()
    player_at(objs, (0, 0, 0))
    objs[0]["components"].append({"type": "NavMeshSurface", "layerMask": GROUND_LAYER_MASK})
    intro(objs, ((0, 16, 2), (60, 0, 0)), ((3, 4, 21), (20, 200, 0)))
    floor = tiles("Tile", (-2.5, 2.5), (0, 5, 10, 15, 20), ["#E9E4D8", "#3E4A5C"])
    objs.append({"name": "Kitchen", "children": floor + [
        box("CabinetsLeft", (-5.4, 0, 9), (0.8, 1.6, 24), "#5D7FA3", wall=True),
        box("CabinetsRight", (5.4, 0, 9), (0.8, 1.6, 24), "#5D7FA3", wall=True),
        box("Fridge", (-4.3, 0, 21), (1.4, 2.6, 1.2), "#F2F4F5", wall=True),
        box("Bin", (4.4, 0, 20.5), (0.8, 1.0, 0.8), "#7D8B99", wall=True),
    ]})
    objs.append(box("Basement", (0, -7, 10), (40, 1, 40), "#2E3440"))
    spills = []
    for i, z in enumerate((4.0, 9.0, 14.0)):
        spills.append({"name": f"Spill{i + 1}", "position": [0, 0, z], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [3.2, 0.3, 0.8], "center": [0, 0.15, 0]}],
            "children": [{"name": "Model", "position": [0, 0.01, 0], "scale": [3.2, 0.02, 0.8],
                          "components": [{"type": "MeshRenderer", "primitive": "Box",
                                          "material": {"color": ["#F5D547", "#8E5B3A", "#E8E8E8"][i]}}]}]})
    objs.append({"name": "Spills", "children": spills})
    objs.append(use("Enemy_NavEnemy", "Vacuum", (0, 0, -2.5), components={"EnemyFollower": {
        "m_initializeOnStart": False,
        "m_useDistanceChasing": False,
        "m_obstacles": [{"object": f"Spills/Spill{i}", "component": "BoxCollider"} for i in (1, 2, 3)],
        "m_disableObjectsOnDeath": ["Vacuum/Deadly"],
        "m_customEventOnDeath": [report_call("VacuumDefeat")]}}))
    # The follower reports nothing when it dies: the level does.
    objs.append({"name": "VacuumDefeat", "components": [
        {"type": "ReportMission", "m_missionType": "Defeat", "m_missionSubType": "Defeat_Vacuum", "m_count": 1}]})
    objs.append(trigger("VacuumWakes", (0, 0, 1.5), (10, 2, 1), m_customEvents=[[
        {"target": "Vacuum", "component": "EnemyFollower", "operation": "InitializeChase"}]]))
    cubes = [(0, 2.5), (0.3, 6.0), (-0.3, 11.0), (0.2, 16.0), (0, 18.5)]
    objs.append({"name": "Props", "children": [
        use("Mission_SugarCube", f"SugarCube{i + 1}", (x, 0, z)) for i, (x, z) in enumerate(cubes)]})
    bot = route(["FinishLevel", "Defeat", "Collect"], [
        waypoint("SugarCube1", target="Props/SugarCube1", radius=0.35),
        waypoint("SugarCube2", target="Props/SugarCube2", radius=0.35),
        waypoint("LureOverSpill1", (0, 0, 6.8), action="WaitHit", obj="Vacuum", seconds=25),
        waypoint("SugarCube3", target="Props/SugarCube3", radius=0.35),
        waypoint("LureOverSpill2", (0, 0, 11.8), action="WaitHit", obj="Vacuum", seconds=25),
        waypoint("SugarCube4", target="Props/SugarCube4", radius=0.35),
        waypoint("LureOverSpill3", (0, 0, 16.8), action="WaitHit", obj="Vacuum", seconds=25),
        waypoint("SugarCube5", target="Props/SugarCube5", radius=0.35),
        waypoint("Goal", (0, 0, 19.6), radius=0.5),
    ], time_limit=150)
    return finish(objs, (0, 0, 22.2), (0, 180, 0), bot)


# Backyard II: lawn in two greens, a patio of stone slabs and a wooden fence.
LAWN = ["#6DBE45", "#5AA63A"]


def launcher_level():
    """Ep004Level001: a tennis-ball launcher fires across the lawn; its switch is at the fence behind it."""
    objs = base_objects()
    player_at(objs, (0, 0, 0))
    intro(objs, ((0, 16, 0), (60, 0, 0)), ((-3, 4, 12), (25, 150, 0)))
    ground = tiles("Lawn", (-5, 0, 5), (0, 5, 10), LAWN) + tiles("Patio", (0,), (15,), ["#B8AFA3"])
    objs.append({"name": "Yard", "children": ground + [
        box("FenceWest", (-7.6, 0, 5), (0.2, 1.4, 15), "#9A6B3F", wall=True),
        box("FenceEast", (7.6, 0, 5), (0.2, 1.4, 15), "#9A6B3F", wall=True),
        box("BallNet", (6.8, 0, 8), (0.2, 2.2, 3), "#E8E8E8"),
        box("FlowerBed", (4.5, 0, 2), (2.5, 0.25, 1.2), "#B04A6F", wall=True),
        box("Hedge", (-4.8, 0, 14.5), (3.6, 1.2, 1.0), "#2F6B2F", wall=True),
    ]})
    objs.append(box("Street", (0, -7, 8), (40, 1, 40), "#7A7F86"))
    objs.append(use("Enemy_Launcher", "TennisMachine", (-5.2, 0, 8), rotation=(0, 90, 0)))
    objs.append(switch("MachineSwitch", (-5.8, 0, 10.3), "MachineSwitch", "Defeat", "Defeat_TennisMachine",
                       calls=[{"target": "TennisMachine", "component": "ProjectileSpawner",
                               "operation": "Stop"}]))
    objs.append({"name": "Props", "children": [use("Mission_Lollipop", "Lollipop", (-1.5, 0, 8))]})
    bot = route(["FinishLevel", "Defeat", "Find"], [
        waypoint("BeforeTheLine", (0.5, 0, 6.3), radius=0.35, action="WaitShot", obj="TennisMachine",
                 seconds=12),
        waypoint("AcrossTheLine", (0.5, 0, 9.6), radius=0.4),
        waypoint("Switch", (-5.8, 0, 10.3), radius=0.35, action="WaitTrigger", obj="MachineSwitch"),
        waypoint("Lollipop", target="Props/Lollipop", radius=0.35),
        waypoint("Patio", (0, 0, 12.5)),
        waypoint("Goal", (0, 0, 14.4), radius=0.5),
    ])
    return finish(objs, (0, 0, 17.0), (0, 180, 0), bot)


def main():
    for scene, build in (("Ep002Level003", toaster_level), ("Ep002Level004", vacuum_level),
                         ("Ep004Level001", launcher_level)):
        write_scene(scene, build())


if __name__ == "__main__":
    main()
