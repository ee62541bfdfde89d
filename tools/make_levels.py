#!/usr/bin/env python3
"""Writes the Kitchen II and Backyard level scenes and the two walking challenges (content/scenes/*.json).

Each scene takes its systems, audio, light, player and camera from Ep001Level001 and adds its own layout,
introduction, props, goal and bot route; the building blocks it shares with the other generators are in
levelkit.py. Run from the repository root: python3 tools/make_levels.py
"""
import copy
import sys

from levelkit import bot_route, goal, instance, mesh, report_call, shared_objects, ui_objects, waypoint, write_levels

KITCHEN = {"sky": "#C9E4EE", "top": "#DCD3E8", "top2": "#C9BFD9", "floor": "#4F5D75"}
YARD = {"sky": "#A9D8F5", "top": "#6DB33F", "top2": "#5FA334", "floor": "#3F6E2A"}


def base_objects(sky):
    objects = shared_objects("Ep001Level001", ("LevelSystems", "AudioManager", "Sun", "Camera", "Player"))
    for c in objects[3]["components"]:
        if c["type"] == "Camera":
            c["backgroundColor"] = sky
    return objects


def model(scale, color, primitive="Box", position=(0, 0, 0), name="Model", rotation=None):
    return mesh(name, position, scale, color, primitive, rotation or None)


def ground(name, x0, x1, z0, z1, color, template="Level_FloorTile", y=0.0):
    """A walkable box whose top is at y, spanning x0..x1 and z0..z1."""
    size = {"Level_FloorTile": (5.0, 5.0), "Yard_Grass": (5.0, 5.0), "Level_Plank": (2.0, 3.0)}[template]
    o = {"template": template, "overrides": {
        "name": name, "position": [(x0 + x1) / 2, y, (z0 + z1) / 2],
        "scale": [round((x1 - x0) / size[0], 4), 1, round((z1 - z0) / size[1], 4)]}}
    if color:
        o["overrides"]["components"] = {"Model:MeshRenderer": {"material": {"color": color}}}
    return o


def prop(name, position, scale, color, primitive="Box", rotation=None):
    return mesh(name, position, scale, color, primitive, rotation or None)


def wall(name, position, scale, template="Level_Wall", color=None, yaw=0):
    o = {"template": template, "overrides": {"name": name, "position": list(position), "scale": list(scale)}}
    if yaw:
        o["overrides"]["rotation"] = [0, yaw, 0]
    if color:
        o["overrides"]["components"] = {"Model:MeshRenderer": {"material": {"color": color}}}
    return o


def death(name, position, size, cause, active=True, children=None):
    o = {"template": "Level_DeathVolume", "overrides": {
        "name": name, "position": list(position),
        "components": {"BoxCollider": {"size": list(size)}, "DeathObject": {"m_causeOfDeath": cause}}}}
    if not active:
        o["overrides"]["active"] = False
    if children:
        o["children"] = children
    return o


def zone(name, position, size):
    return {"template": "Level_HazardZone", "overrides": {
        "name": name, "position": list(position), "components": {"BoxCollider": {"size": list(size)}}}}


def water(name, x0, x1, z0, z1, color="#3A86C8"):
    """A pool below the walking height: a visible surface, a drowning volume and the hazard zone around it."""
    cx, cz, w, d = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0
    return {"name": name, "position": [cx, 0, cz], "children": [
        model((w, 0.05, d), color, position=(0, -0.9, 0), name="Surface"),
        zone("Zone", (0, -1.6, 0), (w + 0.4, 1.4, d + 0.4)),
        death("Water", (0, -1.5, 0), (w, 0.5, d), "Drown"),
    ]}


def pick(template, name, position, rotation=None):
    return instance(template, name, position, rotation or None)


def switch(name, position, subtype, path, mission="Custom", extra=None, events=None, scale=None):
    """A Level_Switch at `path` (its scene path) reporting `subtype`; `extra` fills its TriggerEvent."""
    trigger = {"m_customEvents": [[report_call(path)]
                                  + (events or [])]}
    trigger.update(extra or {})
    if "m_playAnimations" in trigger:
        trigger["m_playAnimations"] = [path + "/Button"] + trigger["m_playAnimations"]
    o = {"template": "Level_Switch", "overrides": {
        "name": name, "position": list(position),
        "components": {"TriggerEvent": trigger,
                       "ReportMission": {"m_missionType": mission, "m_missionSubType": subtype}}}}
    if scale:
        o["overrides"]["scale"] = list(scale)
    return o


def view(name, position, rotation, duration=1.5, speed=25):
    return {"name": name, "components": [
        {"type": "CameraEvent", "m_camera": None, "m_duration": duration, "m_speed": speed}],
        "children": [{"name": "View", "position": list(position), "rotation": list(rotation),
                      "components": [{"type": "Camera", "fieldOfView": 60}]}]}


def sequence(name, views, end_type="CameraSetup_Default", end_fields=None, skippable=True, letterbox=True,
             initial=True, position=None):
    children = []
    for v in views:
        v = copy.deepcopy(v)
        v["components"][0]["m_camera"] = name + "/" + v["name"] + "/View"
        children.append(v)
    steps = [name + "/" + v["name"] for v in views]
    if initial:
        children.append({"name": "Start", "components": [
            {"type": "CameraEventInitial", "m_duration": 1.0, "m_speed": 20}]})
        steps.append(name + "/Start")
    end = {"type": end_type}
    end.update(end_fields or {})
    children.append({"name": "EndSetup", "components": [end]})
    o = {"name": name, "components": [{"type": "CameraEventSequence", "m_skippable": skippable,
                                       "m_letterbox": letterbox, "m_sequence": steps,
                                       "m_endCameraSetup": name + "/EndSetup"}], "children": children}
    if position:
        o["position"] = list(position)
    return o


def intro(overview, goal):
    return sequence("Intro", [view("Overview", *overview), view("GoalView", *goal)])


def wp(name, position=None, target=None, radius=0.4, action=None, obj=None, towards=None, seconds=None):
    fields = {"m_action": action, "m_object": obj, "m_towards": towards and list(towards), "m_seconds": seconds}
    return waypoint(name, position, target, radius, **{k: v for k, v in fields.items() if v})


def route(targets, waypoints, stuck=8.0, limit=120.0):
    return bot_route(targets, waypoints, m_stuckTime=stuck, m_timeLimit=limit)


def floor(color, center_z, size=60):
    return {"name": "Floor", "position": [0, -6.5, center_z],
            "components": [{"type": "BoxCollider", "size": [size, 1, size]}],
            "children": [model((size, 1, size), color)]}


def scene(setting, objects):
    return {"objects": base_objects(setting["sky"]) + objects + ui_objects()}


def cubes(points, prefix="SugarCube"):
    return [pick("Mission_SugarCube", f"{prefix}{i + 1}", p) for i, p in enumerate(points)]


def cube_waypoints(count, start=1):
    return [wp(f"SugarCube{i}", target=f"Props/SugarCube{i}", radius=0.35) for i in range(start, start + count)]


def gap_cup(template, name, position):
    return pick(template, name, position)


# --- Kitchen II ------------------------------------------------------------------------------------------------

def ep002_level001():
    k = KITCHEN
    layout = {"name": "Laundry", "children": [
        ground("CounterStart", -2.5, 2.5, -2.5, 6.0, k["top"]),
        ground("SinkPlank", -0.75, 0.75, 6.0, 10.0, None, "Level_Plank"),
        ground("CounterTap", -2.5, 2.5, 10.0, 13.0, k["top2"]),
        ground("IroningBoard", -0.6, 0.6, 13.0, 21.0, "#8FB8DE", "Level_Plank"),
        ground("CounterFar", -2.5, 2.5, 24.0, 38.0, k["top"]),
        prop("BoardLegs", (0, -1.4, 17.0), (0.1, 2.6, 4.0), "#7A7F87"),
        prop("Backsplash", (-3.0, 1.5, 17.5), (0.5, 3, 41), "#9CC5A1"),
        prop("Basin", (0, -1.2, 8.0), (4.6, 0.1, 3.8), "#B8C2CC"),
        water("Sink", -2.3, 2.3, 6.2, 9.8, "#6BAED6"),
        {"name": "Faucet", "position": [2.1, 0, 11.5], "children": [
            model((0.2, 1.2, 0.2), "#C0C6CE", "Cylinder", (0, 0.6, 0), "Pipe"),
            model((0.2, 0.15, 0.9), "#C0C6CE", position=(0, 1.2, -0.35), name="Spout"),
            {"name": "Water", "position": [0, 1.1, -0.75], "components": [
                {"type": "ParticleSystem", "looping": True, "playOnAwake": False, "duration": 1.0,
                 "emissionRate": 30, "startLifetime": [0.3, 0.5], "startSpeed": [1, 2], "startSize": [0.04, 0.08],
                 "startColor": "#9ED0F0", "gravityModifier": 1.0, "simulationSpace": "World"},
                {"type": "ParticleSystemRenderer"}]}]},
        {"name": "Iron", "position": [0, 0, 17.0], "children": [
            model((0.9, 0.35, 0.6), "#D64545", position=(0, 0.2, 0), name="Body"),
            model((0.12, 0.3, 0.4), "#333333", position=(0, 0.5, 0), name="Handle"),
            zone("Zone", (0, 0, 0), (3.0, 2.0, 3.2)),
            death("Hot", (0, 0, 0), (1.2, 1.0, 0.8), "Burnt"),
            {"name": "Steam", "position": [0, 0.5, 0], "components": [
                {"type": "ParticleSystem", "looping": True, "playOnAwake": True, "duration": 1.0,
                 "emissionRate": 25, "startLifetime": [0.6, 1.0], "startSpeed": [0.5, 1.2],
                 "startSize": [0.1, 0.25], "startColor": "#F2F2F2", "gravityModifier": -0.2,
                 "simulationSpace": "World"},
                {"type": "ParticleSystemRenderer"}]}]},
        switch("Tap", (1.4, 0, 11.5), "Custom_CoolIron", "Laundry/Tap",
               extra={"m_stopParticles": ["Laundry/Iron/Steam"], "m_playParticles": ["Laundry/Faucet/Water"],
                      "m_hideObjects": ["Laundry/Iron/Hot"]},
               events=[{"target": "Laundry/Iron/Hot", "component": "DeathObject", "operation": "Disable"}]),
        {"name": "DashHint", "position": [0, 0, 19.3], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [1.2, 2, 0.6], "center": [0, 1, 0]},
            {"type": "TriggerEvent", "m_stopPlayerOnTrigger": False, "m_customEvents": [[
                {"target": "LevelUI", "component": "IngameUIManager", "operation": "SetDashTutorial",
                 "argument": True}]]}]},
    ]}
    props = {"name": "Props", "children": [
        pick("Mission_Dash_CoffeeCup", "Cup1", (0, 0, 20.8)),
        pick("Mission_Dash_CoffeeCup", "Cup2", (0, 0, 24.5)),
        pick("Mission_Dash_CoffeeCup", "Cup3", (0, 0, 27.5)),
        pick("Mission_Dash_CoffeeCup", "Cup4", (0, 0, 29.3)),
        pick("Level_PropJar", "Detergent", (-1.9, 0, -1.6)),
        pick("Level_PropBox", "Basket", (1.9, 0, 2.0)),
    ]}
    bot = route(["FinishLevel", "Custom", "Dash"], [
        wp("SinkPlank", (0, 0, 8.0)),
        wp("Tap", (1.4, 0, 11.5), radius=0.35, action="WaitTrigger", obj="Laundry/Tap"),
        wp("PastIron", (0, 0, 19.7), radius=0.3),
        wp("Line1", (0, 0, 19.7), radius=0.5, action="Dash", towards=(0, 0, 30)),
        wp("Line2", (0, 0, 25.0), radius=0.6, action="Dash", towards=(0, 0, 35)),
        wp("Goal", (0, 0, 33.0), radius=0.5),
    ])
    return scene(k, [
        intro(((0, 16, 4), (55, 0, 0)), ((2.5, 4, 31), (25, 330, 0))),
        layout, floor(k["floor"], 17), props, goal((0, 0, 36.0)), bot])


def ep002_level005():
    k = KITCHEN
    layout = {"name": "Cupboards", "children": [
        ground("RackRow", -2.5, 2.5, -2.5, 14.5, k["top"]),
        ground("CupboardRow", 2.5, 16.0, 9.5, 14.5, k["top2"]),
        ground("Island", 19.0, 23.0, 9.5, 14.5, "#F2EEE6"),
        ground("ReturnRow", -1.0, 23.0, 17.5, 20.5, k["top"]),
        {"template": "Level_MovingPlatform", "overrides": {"name": "Tray", "position": [17.25, 0, 12.0],
                                                           "components": {"Platform/Model:MeshRenderer": {
                                                               "material": {"color": "#C0C6CE"}}}}},
        prop("Plates", (21.8, 0.15, 10.3), (1.2, 0.3, 1.2), "#FFFFFF", "Cylinder"),
        prop("DishRack", (-2.2, 0.6, 6.0), (0.6, 1.2, 4.0), "#A3B1C2"),
        prop("CupboardBack", (9.0, 1.5, 15.0), (14, 3, 0.3), "#8A5A32"),
        {"template": "Level_KeyGate", "overrides": {"name": "Gate", "position": [8.0, 0, 19.0],
                                                    "rotation": [0, 270, 0],
                                                    "components": {"Opener:BoxCollider": {"enabled": False}}}},
        {"name": "KeySpot", "position": [21.0, 0, 12.0], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [0.8, 1.0, 0.8], "center": [0, 0.5, 0]},
            {"type": "TriggerEvent", "m_cameraSequence": "GateView", "m_customEvents": [[
                {"target": "Cupboards/Gate/Opener", "component": "TriggerEvent", "operation": "Trigger"}]]}]},
        {"name": "Corner", "position": [0, 0, 12.0], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [5, 2, 1.0], "center": [0, 1, 0]},
            {"type": "TriggerEvent", "m_stopPlayerOnTrigger": False, "m_cameraSequence": "TurnView"}],
         "children": [{"name": "Heading", "rotation": [0, 90, 0]}]},
        {"name": "ReturnHeading", "rotation": [0, 270, 0]},
    ]}
    props = {"name": "Props", "children": cubes([
        (0, 0, 2), (0, 0, 4), (0, 0, 6), (0, 0, 8), (5, 0, 12), (8, 0, 12), (11, 0, 12), (14, 0, 12),
        (18, 0, 19), (14, 0, 19)]) + [pick("Mission_Key", "Key", (21.0, 0, 12.0))]}
    turn = sequence("TurnView", [view("Corner", (-3, 5, 8), (30, 60, 0), duration=0.6, speed=30)],
                    end_type="CameraSetup_NewYRotation", end_fields={"m_takeRotationFrom": "Cupboards/Corner/Heading"},
                    initial=False, letterbox=False)
    gate = sequence("GateView", [view("Door", (12, 4, 14.5), (30, 318, 0), duration=1.5, speed=30)],
                    end_type="CameraSetup_NewYRotation", end_fields={"m_takeRotationFrom": "Cupboards/ReturnHeading"},
                    initial=False)
    bot = route(["Custom", "Find", "Collect"], cube_waypoints(4) + [
        wp("Turn", (1.5, 0, 12.0)),
    ] + cube_waypoints(4, 5) + [
        wp("TrayEdge", (15.4, 0, 12.0), radius=0.3),
        wp("Tray", (20.0, 0, 12.0), radius=0.5),
        wp("Key", (21.0, 0, 12.0), radius=0.3, action="WaitTrigger", obj="Cupboards/KeySpot"),
        wp("DashSpot", (21.0, 0, 13.4), radius=0.3),
        wp("Back", (21.0, 0, 13.4), radius=0.5, action="Dash", towards=(21.0, 0, 25.0)),
    ] + cube_waypoints(2, 9) + [
        wp("Gate", (8.0, 0, 19.0), radius=0.5),
        wp("Goal", (4.5, 0, 19.0), radius=0.5),
    ], stuck=10.0, limit=180.0)
    return scene(k, [
        intro(((10, 20, 6), (65, 0, 0)), ((9, 4, 16), (30, 293, 0))),
        turn, gate, layout, floor(k["floor"], 9), props, goal((2.0, 0, 19.0), yaw=90), bot])


# --- Backyard --------------------------------------------------------------------------------------------------

def fences(name, x, z0, z1, yaw=0):
    return wall(name, (x, 0, (z0 + z1) / 2), (0.2, 0.8, z1 - z0), "Yard_Fence")


def grill(name, position, lit):
    o = {"template": "Yard_Grill", "overrides": {"name": name, "position": list(position)}}
    if not lit:
        o["overrides"]["components"] = {"Animation": {"playAutomatically": True}}
    return o


def ep003_level001():
    y = YARD
    layout = {"name": "Garden", "children": [
        ground("Lawn", -4, 4, -3, 10, y["top"], "Yard_Grass"),
        ground("Stone1", -0.5, 0.5, 10.0, 11.0, "#9E9E9E"),
        ground("Stone2", -0.5, 0.5, 11.3, 12.3, "#A8A8A8"),
        ground("Stone3", -0.5, 0.5, 12.6, 13.6, "#9E9E9E"),
        ground("Stone4", -0.5, 0.5, 13.9, 14.9, "#A8A8A8"),
        ground("Bank", -4, 4, 15.2, 19, y["top2"], "Yard_Grass"),
        ground("Jetty", -0.75, 0.75, 19, 21, "#A0703C", "Level_Plank"),
        ground("Island", -2, 2, 24, 28.5, y["top"], "Yard_Grass"),
        ground("FarBank", -4, 4, 31.5, 40, y["top2"], "Yard_Grass"),
        water("Pond", -6, 6, 10, 31.5),
        fences("FenceLeft", -4.4, -3, 10), fences("FenceRight", 4.4, -3, 10),
        fences("FenceFarLeft", -4.4, 31.5, 40), fences("FenceFarRight", 4.4, 31.5, 40),
        prop("Reeds", (2.5, -0.3, 22.5), (0.3, 1.2, 0.3), "#4E7F3A", "Cylinder"),
    ]}
    props = {"name": "Props", "children": cubes([
        (0, 0, 1.5), (1.2, 0, 3.5), (-1.2, 0, 5.5), (0, 0, 7.5), (0, 0, 10.5), (0, 0, 11.8), (0, 0, 13.1),
        (0, 0, 14.4), (0, 0, 16.5), (1.0, 0, 18.0)]) + [
        pick("Mission_Dash_WineBottle", "Bottle1", (0, 0, 24.6)),
        pick("Mission_Dash_WineBottle", "Bottle2", (1.3, 0, 26.0)),
        pick("Mission_Dash_WineBottle", "Bottle3", (0, 0, 32.0)),
    ]}
    bot = route(["FinishLevel", "Collect", "Dash"], cube_waypoints(10) + [
        wp("Jetty", (0, 0, 20.4), radius=0.3),
        wp("Island", (0, 0, 20.4), radius=0.5, action="Dash", towards=(0, 0, 30)),
        wp("IslandEnd", (0, 0, 27.7), radius=0.3),
        wp("Bank", (0, 0, 27.7), radius=0.5, action="Dash", towards=(0, 0, 40)),
        wp("Goal", (0, 0, 35.0), radius=0.5),
    ], limit=150.0)
    return scene(y, [
        intro(((0, 18, 8), (55, 0, 0)), ((2.5, 4, 33), (25, 330, 0))),
        layout, floor(y["floor"], 18), props, goal((0, 0, 38.0)), bot])


def boat(name, position, playing=False):
    return {"template": "Level_MovingPlatform", "overrides": {
        "name": name, "position": list(position), "rotation": [0, 270, 0],
        "components": {"Platform/Model:MeshRenderer": {"material": {"color": "#E24E42"}},
                       "Platform:Animation": {"playAutomatically": playing}}}}


def ep003_level002():
    y = YARD
    layout = {"name": "Shed", "children": [
        ground("Path", -3, 3, -3, 12, y["top"], "Yard_Grass"),
        ground("FarBank", -3, 3, 15, 28, y["top2"], "Yard_Grass"),
        water("Pond", -5, 5, 12, 15),
        boat("Boat", (0, 0, 13.25)),
        prop("ShedWall", (-3.6, 1.5, 5.0), (1.0, 3.0, 6.0), "#8D6E63"),
        prop("ShedDoor", (-3.05, 1.0, 6.0), (0.1, 2.0, 1.2), "#5D4037"),
        {"name": "Chair", "position": [2.2, 0, 10.0], "children": [
            model((0.8, 0.1, 0.8), "#F5F5F5", position=(0, 0.5, 0), name="Seat"),
            model((0.8, 0.8, 0.1), "#F5F5F5", position=(0.0, 0.9, 0.4), name="Back")]},
        switch("Remote", (1.4, 0, 10.0), "Custom_PressRemote", "Shed/Remote",
               extra={"m_playAnimations": ["Shed/Boat/Platform"]}, scale=(1.3, 1, 1.3)),
        fences("FenceLeft", -3.3, 8, 12), fences("FenceRight", 3.3, -3, 8),
        fences("FenceFarLeft", -3.3, 15, 28), fences("FenceFarRight", 3.3, 15, 28),
    ]}
    props = {"name": "Props", "children": [
        pick("Mission_Physics_PaperRoll", "Roll1", (-0.4, 0, 5.6)),
        pick("Mission_Physics_PaperRoll", "Roll2", (0.4, 0, 5.6)),
        pick("Mission_Physics_PaperRoll", "Roll3", (-0.4, 0, 6.4)),
        pick("Mission_Physics_PaperRoll", "Roll4", (0.4, 0, 6.4)),
    ]}
    bot = route(["FinishLevel", "Physics", "Custom"], [
        wp("Roll1", (-0.4, 0, 5.6), radius=0.3), wp("Roll2", (0.4, 0, 5.6), radius=0.3),
        wp("Roll4", (0.4, 0, 6.4), radius=0.3), wp("Roll3", (-0.4, 0, 6.4), radius=0.3),
        wp("Remote", (1.4, 0, 10.0), radius=0.35, action="WaitTrigger", obj="Shed/Remote"),
        wp("NearBank", (0, 0, 11.5), radius=0.35),
        wp("FarBank", (0, 0, 17.0), radius=0.5),
        wp("Goal", (0, 0, 23.0), radius=0.5),
    ], stuck=14.0)
    return scene(y, [
        intro(((0, 16, 4), (55, 0, 0)), ((2.5, 4, 20), (25, 330, 0))),
        layout, floor(y["floor"], 12), props, goal((0, 0, 26.0)), bot])


def ep003_level004():
    y = YARD
    layout = {"name": "Patio", "children": [
        ground("Deck", -2.5, 2.5, -3, 8, "#B5835A"),
        ground("Table", -2, 2, 11, 15, "#F0E6D2"),
        ground("Plank", 2, 5.5, 12.4, 13.6, None, "Level_Plank"),
        ground("Terrace", 5.5, 9.5, 10, 30, y["top"], "Yard_Grass"),
        prop("FlowerBed", (0, -1.5, 9.5), (5, 0.5, 3), "#7B4F2C"),
        prop("Flowers", (0, -1.1, 9.5), (4, 0.3, 2), "#E85D75"),
        ground("GrillPatch", 10.2, 12.0, 17.0, 21.0, "#A1887F"),
        fences("GrillFence", 9.8, 16, 22),
        grill("Grill", (11.0, 0, 19.0), lit=False),
        switch("Knob", (8.6, 0, 14.8), "Custom_GrillTurnOn", "Patio/Knob",
               extra={"m_showObjects": ["Patio/Grill/Fire"]}),
        fences("EdgeLeft", 5.1, 16, 30),
    ]}
    props = {"name": "Props", "children": [pick("Mission_Lollipop", "Lollipop", (0, 0, 13.5))]}
    bot = route(["FinishLevel", "Find", "Custom"], [
        wp("Deck", (0, 0, 7.2), radius=0.3),
        wp("Table", (0, 0, 7.2), radius=0.5, action="Dash", towards=(0, 0, 20)),
        wp("Lollipop", target="Props/Lollipop", radius=0.35),
        wp("Plank", (3.7, 0, 13.0), radius=0.3),
        wp("PlankEnd", (6.5, 0, 13.0), radius=0.4),
        wp("Knob", (8.6, 0, 14.8), radius=0.35, action="WaitTrigger", obj="Patio/Knob"),
        wp("Goal", (7.5, 0, 24.5), radius=0.5),
    ])
    return scene(y, [
        intro(((5, 18, 6), (60, 0, 0)), ((9.5, 4, 22), (25, 340, 0))),
        layout, floor(y["floor"], 12), props, goal((7.5, 0, 28.0)), bot])


def ep004_level002():
    y = YARD
    grills = [("Grill1", 20.0), ("Grill2", 23.0), ("Grill3", 26.0)]
    layout = {"name": "Stream", "children": [
        ground("Lawn", -3, 3, -3, 9, y["top"], "Yard_Grass"),
        ground("FarLawn", -3, 3, 13, 36, y["top2"], "Yard_Grass"),
        water("Water", -6, 6, 9, 13, "#4A90C2"),
        {"name": "Drawbridge", "position": [0, 0, 9.0], "rotation": [-80, 0, 0], "components": [
            {"type": "Animation", "clip": "@clip/Yard_BridgeLower", "playAutomatically": False}],
         "children": [{"name": "Deck", "tag": "Ground", "layer": "Ground", "position": [0, 0, 2.0],
                       "components": [{"type": "BoxCollider", "size": [2.0, 0.3, 4.0], "center": [0, -0.15, 0]}],
                       "children": [model((2.0, 0.3, 4.0), "#A0703C", position=(0, -0.15, 0))]}]},
        switch("Lever", (1.6, 0, 5.5), "Custom_LowerBridge", "Stream/Lever",
               extra={"m_playAnimations": ["Stream/Drawbridge"]}),
        switch("Valve", (1.6, 0, 16.0), "Custom_GrillTurnOff", "Stream/Valve",
               extra={"m_hideObjects": [f"Stream/{n}/Fire" for n, _ in grills]}),
        fences("PathLeft", -1.3, 18, 29), fences("PathRight", 1.3, 18, 29),
    ] + [grill(n, (0, 0, z), lit=True) for n, z in grills]}
    # Both switches report a Custom mission: the route targets each of them.
    bot = route(["FinishLevel", "Custom", "Custom"], [
        wp("Lever", (1.6, 0, 5.5), radius=0.35, action="WaitTrigger", obj="Stream/Lever"),
        wp("Lowered", (0, 0, 7.5), radius=0.4, action="StandStill", seconds=1.5),
        wp("Bridge", (0, 0, 11.0), radius=0.4),
        wp("Valve", (1.6, 0, 16.0), radius=0.35, action="WaitTrigger", obj="Stream/Valve"),
        wp("Grills", (0, 0, 23.0), radius=0.4),
        wp("Goal", (0, 0, 30.0), radius=0.5),
    ])
    return scene(y, [
        intro(((0, 18, 6), (55, 0, 0)), ((2.5, 4, 30), (25, 320, 0))),
        layout, floor(y["floor"], 16), {"name": "Props", "children": [
            pick("Level_PropBox", "Cooler", (-2.0, 0, 2.0))]}, goal((0, 0, 33.0)), bot])


def ep004_level004():
    y = YARD
    layout = {"name": "Party", "children": [
        ground("Lawn", -3, 3, -3, 6, y["top"], "Yard_Grass"),
        ground("SidePath", 3, 10, 2, 5, y["top2"], "Yard_Grass"),
        ground("HedgeBridge", -0.75, 0.75, 6, 12, "#3E7D32", "Level_Plank"),
        ground("Patio", -3, 3, 12, 18, y["top"], "Yard_Grass"),
        ground("PicnicTable", -1.5, 1.5, 21, 26, "#C58B4E"),
        ground("FarLawn", -3, 3, 26, 34, y["top2"], "Yard_Grass"),
        prop("Ditch", (0, -2.6, 9.0), (10, 0.5, 6), "#5D4037"),
        prop("DitchFar", (0, -2.6, 19.5), (10, 0.5, 3), "#5D4037"),
        wall("NookHedgeBack", (10.6, 0, 3.5), (0.6, 1.2, 3.6), "Level_Wall", "#2E6B2A"),
        wall("NookHedgeSide", (6.5, 0, 5.6), (7.0, 1.2, 0.6), "Level_Wall", "#2E6B2A"),
        {"name": "Blower", "position": [-3.5, 0, 9.0], "children": [
            model((0.8, 0.8, 1.2), "#F28C28", position=(0, 0.4, 0), name="Body"),
            zone("Zone", (3.5, 0, 0), (6.0, 2.0, 7.0)),
            {"template": "Level_PushZone", "overrides": {
                "name": "Wind", "position": [3.5, 0, 0],
                "components": {"BoxCollider": {"size": [3.0, 1.0, 5.0]},
                               "PushObjectsOnArea": {"m_pushForce": [0.9, 0, 0]},
                               "Belt:MeshRenderer": {"enabled": False}}},
             "children": [{"name": "Leaves", "position": [-1.5, 0.5, 0], "components": [
                 {"type": "ParticleSystem", "looping": True, "playOnAwake": True, "duration": 1.0,
                  "emissionRate": 20, "startLifetime": [0.8, 1.4], "startSpeed": [2, 3],
                  "startSize": [0.08, 0.18], "startColor": {"min": "#C8A23C", "max": "#8DB84A"},
                  "shape": {"type": "Box", "boxSize": [0.2, 0.6, 4.0]}, "simulationSpace": "World"},
                 {"type": "ParticleSystemRenderer"}]}]}]},
        switch("Plug", (6.5, 0, 3.5), "Defeat_LeafBlower", "Party/Plug", mission="Defeat",
               extra={"m_hideObjects": ["Party/Blower/Wind"]}),
    ]}
    props = {"name": "Props", "children": [
        pick("Mission_Lollipop", "Lollipop", (9.4, 0, 3.5)),
        pick("Mission_Dash_WineBottle", "Bottle1", (0, 0, 21.4)),
        pick("Mission_Dash_WineBottle", "Bottle2", (0, 0, 22.0)),
        pick("Level_PropBox", "GiftBox", (-2.2, 0, 15.0)),
    ]}
    bot = route(["Defeat", "Find", "Dash"], [
        wp("SidePath", (4.5, 0, 3.5), radius=0.4),
        wp("Lollipop", target="Props/Lollipop", radius=0.35),
        wp("Plug", (6.5, 0, 3.5), radius=0.35, action="WaitTrigger", obj="Party/Plug"),
        wp("BridgeStart", (0, 0, 5.5), radius=0.35),
        wp("Bridge", (0, 0, 12.6), radius=0.4),
        wp("TableEdge", (0, 0, 17.2), radius=0.3),
        wp("Table", (0, 0, 17.2), radius=0.5, action="Dash", towards=(0, 0, 30)),
        wp("Goal", (0, 0, 28.5), radius=0.5),
    ])
    return scene(y, [
        intro(((2, 18, 6), (55, 0, 0)), ((2.5, 4, 28), (25, 330, 0))),
        layout, floor(y["floor"], 15), props, goal((0, 0, 32.0)), bot])


# --- Challenges ------------------------------------------------------------------------------------------------

def challenge_ep001_level003():
    k = {"sky": "#BFE3F2", "top": "#E8DCC4", "top2": "#D6C4A2", "floor": "#6D597A"}
    layout = {"name": "Counter", "children": [
        ground("Tile1", -2.5, 2.5, -2.5, 5, k["top"]),
        ground("Plank1", -0.5, 0.5, 5, 9, None, "Level_Plank"),
        ground("Tile2", -2.5, 2.5, 9, 19, k["top2"]),
        ground("Plank2", -0.5, 0.5, 19, 23, None, "Level_Plank"),
        ground("Tile3", -2.5, 2.5, 23, 31, k["top"]),
        prop("Backsplash", (-3.0, 1.5, 14.0), (0.5, 3, 34), "#9CC5A1"),
        {"name": "Belt", "position": [0, 0, 11.5], "children": [
            zone("Zone", (0, 0, 0), (5, 2, 3.5)),
            {"template": "Level_PushZone", "overrides": {
                "name": "PushZone", "position": [0, 0, 0], "rotation": [0, 90, 0],
                "components": {"PushObjectsOnArea": {"m_pushForce": [0.7, 0, 0]}}}}]},
        {"name": "Burner", "position": [1.6, 0, 16.0], "children": [
            model((1.4, 0.04, 1.4), "#3A3A3A", position=(0, 0.02, 0), name="Plate"),
            zone("Zone", (0, 0, 0), (1.8, 2, 2.4)),
            death("Flame", (0, 0, 0), (1.2, 1, 1.2), "Burnt", active=False, children=[
                model((1.0, 0.6, 1.0), "#FF7A1A", position=(0, 0.3, 0), name="Fire")]),
            {"name": "FlameOn", "components": [{"type": "TriggerEvent", "m_allowMultipleRuns": True,
                                                "m_revertAfter": True, "m_showObjects": ["Counter/Burner/Flame"]}]},
            {"name": "FlameOff", "components": [{"type": "TriggerEvent", "m_allowMultipleRuns": True}]}]},
        {"template": "Level_EventSequence", "overrides": {
            "name": "BurnerCycle", "position": [0, 0, 0],
            "components": {"BoxCollider": {"size": [5, 2, 5]},
                           "TriggerEventSequence": {"m_loop": True, "m_rewindOnRevive": False,
                                                    "m_delayBeforeSequenceStart": 0,
                                                    "m_sequence": [
                                                        {"TriggerEvent": "Counter/Burner/FlameOn", "ActiveTime": 2.0},
                                                        {"TriggerEvent": "Counter/Burner/FlameOff",
                                                         "ActiveTime": 2.0}]}}}},
    ]}
    bot = route([], [
        wp("Plank1", (0, 0, 6.0), radius=0.3), wp("Plank1End", (0, 0, 9.2), radius=0.3),
        wp("AfterBelt", (-0.6, 0, 14.0), radius=0.4),
        wp("PastBurner", (-0.6, 0, 18.4), radius=0.4),
        wp("Plank2", (0, 0, 20.0), radius=0.3), wp("Plank2End", (0, 0, 23.3), radius=0.3),
        wp("Goal", (0, 0, 25.5), radius=0.5),
    ])
    return scene(k, [
        intro(((0, 16, 6), (55, 0, 0)), ((3, 4, 25), (25, 320, 0))),
        layout, floor(k["floor"], 14), goal((0, 0, 28.5)), bot])


def challenge_ep003_level001():
    y = YARD
    layout = {"name": "Pond", "children": [
        ground("Lawn", -3, 3, -3, 6, y["top"], "Yard_Grass"),
        ground("Island1", -1, 1, 9, 13, y["top2"], "Yard_Grass"),
        ground("Island2", -1, 1, 16, 20, y["top"], "Yard_Grass"),
        ground("Island3", -1, 1, 23, 27, y["top2"], "Yard_Grass"),
        ground("Bank", -3, 3, 30, 38, y["top"], "Yard_Grass"),
        water("Water", -6, 6, 6, 30),
        boat("Stone", (0, 0, 7.25), playing=True),
        fences("FenceLeft", -3.4, -3, 6), fences("FenceRight", 3.4, -3, 6),
        fences("FenceFarLeft", -3.4, 30, 38), fences("FenceFarRight", 3.4, 30, 38),
    ]}
    bot = route([], [
        wp("LawnEdge", (0, 0, 5.4), radius=0.35),
        wp("Island1", (0, 0, 10.6), radius=0.5),
        wp("Dash1Start", (0, 0, 12.6), radius=0.3),
        wp("Island2", (0, 0, 12.6), radius=0.5, action="Dash", towards=(0, 0, 40)),
        wp("Dash2Start", (0, 0, 19.6), radius=0.3),
        wp("Island3", (0, 0, 19.6), radius=0.5, action="Dash", towards=(0, 0, 40)),
        wp("Dash3Start", (0, 0, 26.6), radius=0.3),
        wp("Bank", (0, 0, 26.6), radius=0.5, action="Dash", towards=(0, 0, 40)),
        wp("Goal", (0, 0, 33.0), radius=0.5),
    ], stuck=14.0)
    for c in layout["children"]:
        if c.get("overrides", {}).get("name") == "Stone":
            c["overrides"]["components"]["Platform/Model:MeshRenderer"]["material"]["color"] = "#9E9E9E"
    return scene(y, [
        intro(((0, 18, 8), (55, 0, 0)), ((2.5, 4, 33), (25, 320, 0))),
        layout, floor(y["floor"], 16), goal((0, 0, 36.0)), bot])


LEVELS = {
    "Ep002Level001": ep002_level001,
    "Ep002Level005": ep002_level005,
    "Ep003Level001": ep003_level001,
    "Ep003Level002": ep003_level002,
    "Ep003Level004": ep003_level004,
    "Ep004Level002": ep004_level002,
    "Ep004Level004": ep004_level004,
    "ChallengeEp001Level003": challenge_ep001_level003,
    "ChallengeEp003Level001": challenge_ep003_level001,
}


def main(names):
    write_levels(LEVELS, names, "make_levels.py")


if __name__ == "__main__":
    main(sys.argv[1:])
