#!/usr/bin/env python3
"""Writes the driveway levels' scenes (content/scenes/Ep007Level*.json, Ep008Level*.json and the driveway
walking challenge) from the layouts below. The level systems, audio, player and UI are those of the first
kitchen level; each layout adds its ground, props, mission objects, hazards, goal and bot route. The building
blocks shared with the other generators are in levelkit.py.

Usage: python3 tools/driveway_levels.py [SCENE ...]   (all of them when none is named). A scene's bot replay
must be made again after its layout changes (make replays)."""
import copy
import sys

import levelkit
from levelkit import bot_route, mesh, shared_objects, waypoint, write_levels

GREY = "#A7A9AC"
LAWN = "#6FA55B"
SKY = "#BFE3F2"


def base_objects():
    *systems, ui = shared_objects("Ep001Level001",
                                  ("LevelSystems", "AudioManager", "Sun", "Camera", "Intro", "Player", "LevelUI"))
    return systems, ui


def inst(template, name, pos, rot=None, scale=None, components=None, **extra):
    o = {"name": name, "position": list(pos)}
    if rot is not None:
        o["rotation"] = list(rot)
    if scale is not None:
        o["scale"] = list(scale)
    if components:
        o["components"] = components
    out = {"template": template, "overrides": o}
    out.update(extra)
    return out


def slab(template, name, x0, x1, z0, z1, y=0.0, color=None, rot_y=None):
    """A ground slab from (x0, z0) to (x1, z1) with its top at y."""
    comps = {"Model:MeshRenderer": {"material": {"color": color}}} if color else None
    return inst(template, name, ((x0 + x1) / 2, y, (z0 + z1) / 2), rot=(0, rot_y, 0) if rot_y is not None else None,
                scale=(abs(x1 - x0), 1, abs(z1 - z0)), components=comps)


def pavement(name, x0, x1, z0, z1, y=0.0, color=None):
    return slab("Street_Pavement", name, x0, x1, z0, z1, y, color)


def road(name, x0, x1, z0, z1, y=0.0):
    return slab("Street_Road", name, x0, x1, z0, z1, y)


def floor_tile(name, x0, x1, z0, z1, y=0.0, color=LAWN):
    # Level_FloorTile is 5 x 1 x 5: scale it to the slab.
    o = inst("Level_FloorTile", name, ((x0 + x1) / 2, y, (z0 + z1) / 2),
             scale=(abs(x1 - x0) / 5.0, 1, abs(z1 - z0) / 5.0),
             components={"Model:MeshRenderer": {"material": {"color": color}}})
    return o


def wall(name, pos, size, color, rot_y=None):
    """A Level_Wall whose box is `size`, standing on pos."""
    return inst("Level_Wall", name, pos, rot=(0, rot_y, 0) if rot_y is not None else None, scale=size,
                components={"Model:MeshRenderer": {"material": {"color": color}}})


def decor(name, pos, size, color, primitive="Box", rot=None):
    return mesh(name, pos, size, color, primitive, rot)


def group(name, children, pos=None):
    o = {"name": name, "children": children}
    if pos is not None:
        o["position"] = list(pos)
    return o


def mission(template, name, pos, rot=None):
    return inst(template, name, pos, rot=rot)


def goal(z, x=0.0, y=0.0):
    return levelkit.goal((x, y, z))


def wp(name, pos=None, target=None, radius=0.4, **extra):
    return waypoint(name, pos, target, radius, **extra)


def route(targets, waypoints, **extra):
    return bot_route(targets, waypoints, **extra)


def intro(overview, goal_view):
    """The introduction: an overview, a look at the goal, then back to the start; (position, rotation) pairs."""
    systems, _ = base_objects()
    i = copy.deepcopy(next(o for o in systems if o["name"] == "Intro"))
    for child, (pos, rot) in zip(i["children"][:2], (overview, goal_view)):
        child["children"][0]["position"] = list(pos)
        child["children"][0]["rotation"] = list(rot)
    return i


def scene(level, overview, goal_view, objects, sky=SKY):
    systems, ui = base_objects()
    out = []
    for o in systems:
        if o["name"] == "Intro":
            out.append(intro(overview, goal_view))
        elif o["name"] == "Camera":
            o = copy.deepcopy(o)
            o["components"][0]["backgroundColor"] = sky
            out.append(o)
        else:
            out.append(o)
    out.extend(objects)
    out.append(ui)
    out.append({"template": "Menu_CharacterSelectionPage"})
    return {"objects": out}


def void_floor(name="Street", y=-6.5, z=15.0, size=(80, 1, 90), color="#5A5F66"):
    """The far-below ground a fall ends on (out of the foot probe's reach)."""
    return {"name": name, "position": [0, y, z],
            "components": [{"type": "BoxCollider", "size": list(size)}],
            "children": [decor("Model", (0, 0, 0), size, color)]}


# ---------------------------------------------------------------------------------------------------------
LEVELS = {}


def level(fn):
    LEVELS[fn.__name__] = fn
    return fn


def main(argv):
    write_levels(LEVELS, argv[1:], "driveway_levels.py", announce=True)




def goal_view(gz, gx=0.0):
    return ((gx + 3, 4, gz - 5.6), (25.6, 331.4, 0))


@level
def Ep007Level001():
    """Driveway I: the pavement along the front gardens; two dash lines, a hedge gap, bins."""
    gz = 38.0
    ground = group("Pavement", [
        pavement("Start", -2, 2, -3, 5.5),
        pavement("DroppedKerb", -2, 2, 5.5, 7.5, y=-0.12, color="#8E9094"),
        pavement("BeforeDrain", -2, 2, 7.5, 14),
        pavement("AfterDrain", -0.2, 2, 17, 41),
        pavement("UnderWall", -2, -0.2, 17, 19),
        slab("Street_Pavement", "WallTop", -2, -0.2, 19, 27, y=0.18, color="#B5654A"),
        pavement("PastWall", -2, -0.2, 27, 41),
        road("RoadNear", 2, 7, -3, 14, y=-0.15),
        road("RoadFar", 2, 7, 17, 41, y=-0.15),
        floor_tile("GardensNear", -8, -2, -3, 14),
        floor_tile("GardensFar", -8, -2.5, 17, 41),
        floor_tile("GardenStrip", -2.5, -2, 17, 26),
    ])
    props = group("Props", [
        inst("Street_Bin", "Bin1", (1.3, 0, 3.5)),
        inst("Street_Bin", "Bin2", (-1.3, 0, 9.5)),
        inst("Street_Bin", "Bin3", (1.4, 0, 33)),
        decor("RecyclingBox", (0, 0.06, 13.9), (0.9, 0.12, 1.4), "#2F7FC1"),
        decor("DrainGrate", (0, -2.6, 15.5), (4, 0.1, 3), "#2B2B2B"),
        wall("HedgeA", (-2.3, 0, 28.0), (0.6, 1.2, 4.0), "#3C7A3A"),
        wall("HedgeB", (-2.3, 0, 34.6), (0.6, 1.2, 4.0), "#3C7A3A"),
        decor("FlowerBox", (-4.4, 0.2, 31.3), (0.8, 0.4, 1.8), "#8B5A2B"),
        decor("Flowers", (-4.4, 0.45, 31.3), (0.7, 0.15, 1.6), "#E84A5F"),
        decor("HouseA", (-9, 2.0, 6), (3, 4, 7), "#E5D3B3"),
        decor("HouseB", (-9, 2.0, 24), (3, 4, 9), "#D9C2A7"),
        wall("ParkedCar", (4.6, -0.15, 24), (1.8, 1.3, 3.8), "#8E44AD"),
        decor("FenceNear", (-2.05, 0.3, 5.5), (0.08, 0.6, 17), "#F4F1EA"),
    ])
    missions = group("Missions", [
        mission("Mission_Dash_BeerBottle", "Bottle1", (0, 0.12, 13.6)),
        mission("Mission_Dash_BeerBottle", "Bottle2", (0, 0.12, 14.6)),
        mission("Mission_Dash_BeerBottle", "Bottle3", (-1.1, 0.18, 21.2)),
        mission("Mission_Dash_BeerBottle", "Bottle4", (-1.1, 0.18, 22.4)),
        mission("Mission_Dash_BeerBottle", "Bottle5", (-1.1, 0.18, 23.6)),
        mission("Mission_Lollipop", "Lollipop", (-3.7, 0, 31.3)),
    ])
    bot = route(["FinishLevel", "Dash", "Find"], [
        wp("Drain", (0, 0, 12.6), radius=0.3, m_action="Dash", m_towards=[0, 0, 22]),
        wp("WallTop", (-1.1, 0.18, 19.8), radius=0.3, m_action="Dash", m_towards=[-1.1, 0.18, 30]),
        wp("HedgeGap", (-1.0, 0, 31.3), radius=0.4),
        wp("Lollipop", target="Missions/Lollipop", radius=0.35),
        wp("Goal", (0, 0, gz - 3.0), radius=0.5),
    ])
    return scene("Ep007Level001", ((0, 18, 14), (60, 0, 0)), goal_view(gz),
                 [ground, props, missions, void_floor(z=18), goal(gz), bot])


def cube_ring(prefix, cx, cz, ax, az, n):
    """n sugar cubes on an ellipse around (cx, cz), the first in front (towards -z), going round clockwise."""
    import math
    out = []
    for i in range(n):
        a = 2 * math.pi * i / n
        out.append((prefix + str(i + 1), (round(cx - ax * math.sin(a), 2), 0, round(cz - az * math.cos(a), 2))))
    return out


def drive_and_board(gutter_z, x0=-6.0, x1=6.0, far_to=36.0, near_from=5.0, drive_color="#B9B4AA"):
    """The drive up to a 3-unit gutter, the skateboard that crosses it and the ground beyond. The board rests in a
    notch of the ground at each side, so where it stops no ground lies under it but its own."""
    half = 1.25
    near_stop = gutter_z - 1.0  # the board's back edge while it waits at the near side
    far_stop = gutter_z + 4.5   # its front edge at the far side
    ground = [
        floor_tile("Drive", x0, x1, near_from, near_stop, color=drive_color),
        floor_tile("DriveLeft", x0, -half, near_stop, gutter_z, color=drive_color),
        floor_tile("DriveRight", half, x1, near_stop, gutter_z, color=drive_color),
        pavement("FarLeft", x0, -half, gutter_z + 3, far_stop),
        pavement("FarRight", half, x1, gutter_z + 3, far_stop),
        pavement("Far", x0, x1, far_stop, far_to),
    ]
    board = inst("Level_MovingPlatform", "Board", (0, 0.02, gutter_z - 1.0 + half), rot=(0, 270, 0),
                 components={"Platform/Model:MeshRenderer": {"material": {"color": "#E67E22"}}})
    board_far = (0, 0.02, gutter_z + 2.0 + half)
    return ground, board, board_far


@level
def Ep007Level002():
    """Driveway I: the front lawn and the drive; a ring of cubes round a parked car, a skateboard over the gutter."""
    gz = 33.0
    gutter = 16.0
    drive, board, board_far = drive_and_board(gutter)
    ground = group("Ground", [floor_tile("Lawn", -6, 6, -3, 5)] + drive)
    cubes = cube_ring("Cube", 0, 9.5, 2.2, 3.2, 9)
    props = group("Props", [
        wall("ParkedCar", (0, 0, 9.5), (1.8, 1.3, 3.8), "#C0392B"),
        decor("CarCabin", (0, 1.55, 9.3), (1.6, 0.5, 2.0), "#AED6F1"),
        wall("PlanterA", (-4.3, 0, 7.0), (1.2, 0.8, 1.2), "#7F8C8D"),
        wall("PlanterB", (-4.3, 0, 12.0), (1.2, 0.8, 1.2), "#7F8C8D"),
        wall("Logs", (4.4, 0, 9.5), (1.0, 0.6, 3.0), "#8B5A2B"),
        decor("GutterBed", (0, -2.6, gutter + 1.5), (12, 0.1, 3), "#2B2B2B"),
        decor("House", (-9, 2.5, 10), (4, 5, 14), "#E5D3B3"),
        decor("GarageDoor", (-6.95, 1.2, 10), (0.1, 2.4, 3.0), "#F4F1EA"),
        board,
    ])
    missions = group("Missions", [mission("Mission_SugarCube", n, p) for n, p in cubes] + [
        mission("Mission_Physics_Football", "Football1", (-2.6, 0, 14.0)),
        mission("Mission_Physics_Football", "Football2", (2.8, 0, 14.2)),
    ])
    way = [wp(n, target="Missions/" + n, radius=0.35) for n, _ in cubes]
    way += [
        wp("Football", (-2.6, 0, 14.0), radius=0.3),
        wp("Board", target="Props/Board/Platform", radius=0.6, m_action="Ride", m_object="Props/Board/Platform",
           m_towards=list(board_far)),
        wp("FarSide", (0, 0, gutter + 6.0), radius=0.5),
        wp("Goal", (0, 0, gz - 3.0), radius=0.5),
    ]
    bot = route(["FinishLevel", "Physics", "Collect"], way, m_stuckTime=10.0)
    return scene("Ep007Level002", ((0, 18, 12), (60, 0, 0)), goal_view(gz),
                 [ground, props, missions, void_floor(z=15), goal(gz), bot])


def traffic_lane(name, x, y, z, length, depth, facing_right=True, clip=None, hazard_margin=0.2, rot_y=None):
    """A Street_TrafficLane `length` along its x and `depth` along its z; its car drives towards +x (or -x), or
    along the lane's own x turned by rot_y."""
    comps = {
        "BoxCollider": {"size": [length, 2, depth]},
        "Hazard:BoxCollider": {"size": [length + 2 * hazard_margin, 2, depth + 2 * hazard_margin]},
        "Car/Crush:BoxCollider": {"size": [3.6, 1.2, depth]},
    }
    if clip:
        comps["Animation"] = {"clip": "@clip/" + clip}
    yaw = rot_y if rot_y is not None else (0 if facing_right else 180)
    return inst("Street_TrafficLane", name, (x, y, z), rot=(0, yaw, 0), components=comps)


def zebra(name, x0, x1, z0, z1, y):
    stripes = []
    z = z0 + 0.25
    i = 0
    while z < z1 - 0.2:
        stripes.append(decor(f"Stripe{i + 1}", ((x0 + x1) / 2, y + 0.005, z + 0.25), (x1 - x0, 0.01, 0.5), "#F4F4F4"))
        z += 1.0
        i += 1
    return group(name, stripes)


@level
def Ep007Level004():
    """Driveway I: the garage and the street crossing; cans on the crate row, the key on the bench, a zebra
    crossing between two traffic lanes."""
    gz = 30.0
    road_y = -0.15
    ground = group("Ground", [
        floor_tile("GarageFloor", -3, 3, -3, 12, color="#9A9A93"),
        pavement("Pavement", -8, 8, 12, 15),
        road("Road", -10, 10, 15, 22, y=road_y),
        pavement("FarPavement", -8, 8, 22, 34),
    ])
    cans = [(f"SodaCan{i + 1}", (1.1 if i % 2 == 0 else 0.7, 0, round(2.0 + 0.75 * i, 2))) for i in range(7)]
    props = group("Props", [
        decor("CrateRow", (2.2, 0.35, 4.25), (0.8, 0.7, 5.6), "#2F7FC1"),
        wall("Workbench", (-2.45, 0, 9.0), (1.0, 0.9, 3.0), "#8B5A2B"),
        decor("Vice", (-2.45, 1.0, 8.2), (0.3, 0.2, 0.4), "#5D6D7E"),
        decor("GarageLeft", (-3.15, 1.5, 4.5), (0.3, 3, 15), "#D5CCBB"),
        decor("GarageRight", (3.15, 1.5, 4.5), (0.3, 3, 15), "#D5CCBB"),
        zebra("Zebra", -1, 1, 15, 22, road_y),
        traffic_lane("LaneLeft", -5.5, road_y, 18.5, 9, 7, True, "Street_LaneCarToCrossing"),
        traffic_lane("LaneRight", 5.5, road_y, 18.5, 9, 7, False, "Street_LaneCarToCrossing"),
        decor("ShopFront", (0, 2, 35), (16, 4, 1), "#C39BD3"),
    ])
    missions = group("Missions", [mission("Mission_Physics_SodaCan", n, p) for n, p in cans] + [
        mission("Mission_Key", "Key", (-1.45, 0, 9.0)),
    ])
    way = [wp(n, p, radius=0.3) for n, p in cans]
    way += [
        wp("Workbench", target="Missions/Key", radius=0.35),
        wp("CrossingStart", (0, 0, 14.4), radius=0.4),
        wp("CrossingEnd", (0, 0, 22.6), radius=0.3),
        wp("Goal", (0, 0, gz - 3.0), radius=0.5),
    ]
    bot = route(["FinishLevel", "Find", "Physics"], way)
    return scene("Ep007Level004", ((0, 20, 12), (60, 0, 0)), goal_view(gz),
                 [ground, props, missions, void_floor(z=15), goal(gz), bot])


def terrace_row(prefix, z, xs, table="#F5F5F0", chair="#2C3E50"):
    """A row of café tables with a chair each side, all walls."""
    out = []
    for i, x in enumerate(xs):
        out.append(wall(f"{prefix}Table{i + 1}", (x, 0, z), (1.0, 0.75, 1.0), table))
        out.append(wall(f"{prefix}ChairA{i + 1}", (x, 0, z - 0.8), (0.45, 0.9, 0.45), chair))
        out.append(wall(f"{prefix}ChairB{i + 1}", (x, 0, z + 0.8), (0.45, 0.9, 0.45), chair))
    return out


@level
def Ep008Level001():
    """Driveway II: a street café and the pub front; a winding terrace of tables, a dash over the cellar hatch."""
    gz = 31.0
    ground = group("Ground", [
        pavement("Terrace", -4, 4, -3, 16),
        pavement("PubFront", -4, 4, 19, 34),
        road("Street", -9, -4, -3, 34, y=-0.15),
    ])
    props = group("Props", terrace_row("Row1", 3.0, [-3.4, -1.9, -0.4]) + terrace_row("Row2", 7.0, [0.4, 1.9, 3.4]) +
                  terrace_row("Row3", 11.0, [-3.4, -1.9, -0.4]) + [
        decor("CafeFront", (4.6, 2.0, 6.5), (1.0, 4.0, 19), "#E8C07D"),
        decor("Awning", (3.6, 3.0, 6.5), (1.4, 0.1, 19), "#C0392B"),
        decor("HatchDoorLeft", (-1.6, 0.7, 17.5), (0.1, 1.4, 3), "#6E4B2A"),
        decor("HatchDoorRight", (1.6, 0.7, 17.5), (0.1, 1.4, 3), "#6E4B2A"),
        decor("CellarFloor", (0, -2.6, 17.5), (8, 0.1, 3), "#2B2B2B"),
        decor("PubFront", (4.6, 2.0, 26.5), (1.0, 4.0, 15), "#1E5631"),
        decor("PubDoor", (4.05, 1.1, 24.0), (0.1, 2.2, 1.4), "#8B5A2B"),
        decor("PubSign", (3.9, 3.2, 24.0), (0.1, 0.8, 1.6), "#F1C40F"),
        inst("Street_Bin", "Bin", (-3.4, 0, 28.5)),
    ])
    wine = [("Wine1", (2.5, 0, 3.0)), ("Wine2", (-2.5, 0, 7.0)), ("Wine3", (2.5, 0, 11.0))]
    beer = [(f"Beer{i + 1}", (2.4, 0, round(21.5 + 0.8 * i, 2))) for i in range(6)]
    missions = group("Missions", [mission("Mission_Physics_WineBottle", n, p) for n, p in wine] +
                     [mission("Mission_Physics_BeerBottle", n, p) for n, p in beer])
    way = [wp(n, p, radius=0.3) for n, p in wine]
    way += [wp("Hatch", (0, 0, 14.6), radius=0.3, m_action="Dash", m_towards=[0, 0, 25])]
    way += [wp(n, p, radius=0.3) for n, p in beer]
    way += [wp("Goal", (0, 0, gz - 3.0), radius=0.5)]
    bot = route(["FinishLevel", "Physics", "Physics"], way)
    return scene("Ep008Level001", ((0, 20, 12), (60, 0, 0)), goal_view(gz),
                 [ground, props, missions, void_floor(z=15), goal(gz), bot])


def creeping_car(name, z, end_z, speed=0.4, x=0.0):
    return inst("Street_CreepingCar", name, (x, 0, z), components={"CarFollower": {"m_speed": speed, "m_endDistance": end_z}})


def car_starter(name, z, car_path, width=5.0, x=0.0):
    """A Level_EventSimple across the way that starts the creeping car (and lets a dash run on)."""
    return inst("Level_EventSimple", name, (x, 0, z), components={
        "BoxCollider": {"size": [width, 2, 2]},
        "TriggerEventSimple": {"m_stopPlayerOnTrigger": False, "m_customEvents": [
            {"target": car_path, "component": "CarFollower", "operation": "Initialize"}]}})


def shop_fronts(prefix, x, z0, z1, colors, side=1):
    out = []
    n = len(colors)
    step = (z1 - z0) / n
    for i, c in enumerate(colors):
        zc = z0 + step * (i + 0.5)
        out.append(decor(f"{prefix}{i + 1}", (x, 2.0, zc), (1.0, 4.0, step - 0.2), c))
        out.append(decor(f"{prefix}{i + 1}Window", (x - side * 0.52, 1.3, zc), (0.05, 1.2, step - 1.0), "#D6EAF8"))
    return out


@level
def Ep008Level002():
    """Driveway II: a one-way street with a car creeping up behind, then a pocket park with a fountain."""
    gz = 42.0
    ground = group("Ground", [
        road("Street", -2.5, 2.5, -14, 25),
        pavement("PavementLeft", -4.5, -2.5, -14, 25, y=0.15),
        pavement("PavementRight", 2.5, 4.5, -14, 25, y=0.15),
        floor_tile("Park", -6, 6, 25, 46, color=LAWN),
    ])
    props = group("Props", shop_fronts("ShopLeft", -5.0, -6, 24, ["#E59866", "#AF7AC5", "#5DADE2", "#F4D03F", "#58D68D"],
                                       side=-1) +
                  shop_fronts("ShopRight", 5.0, -6, 24, ["#EC7063", "#48C9B0", "#F5B041", "#A569BD", "#85929E"]) + [
        decor("OneWaySign", (2.9, 1.6, 4.0), (0.08, 0.5, 0.8), "#2E86C1"),
        wall("ParkedCar", (-1.6, 0, 16.0), (1.7, 1.3, 3.6), "#D35400"),
        decor("ParkedCarCabin", (-1.6, 1.55, 15.8), (1.5, 0.5, 1.9), "#AED6F1"),
        wall("CafeTable1", (3.6, 0.15, 7.5), (0.9, 0.75, 0.9), "#F5F5F0"),
        wall("CafeTable2", (3.6, 0.15, 10.5), (0.9, 0.75, 0.9), "#F5F5F0"),
        decor("CafeParasol1", (3.6, 2.1, 7.5), (1.8, 0.1, 1.8), "#E74C3C"),
        decor("CafeParasol2", (3.6, 2.1, 10.5), (1.8, 0.1, 1.8), "#F1C40F"),
        decor("SignPost", (2.9, 0.8, 4.0), (0.06, 1.6, 0.06), "#7F8C8D"),
        wall("Fountain", (-3.3, 0, 36), (2.4, 0.6, 2.4), "#B3B6B7"),
        decor("FountainRim", (-3.3, 0.62, 36), (3.0, 0.06, 3.0), "#D0D3D4"),
        decor("FountainWater", (-3.3, 0.62, 36), (2.2, 0.08, 2.2), "#5DADE2"),
        wall("Bench", (3.6, 0, 33), (0.8, 0.5, 2.0), "#8B5A2B"),
        decor("TreeTrunk", (4.5, 1.0, 28), (0.4, 2.0, 0.4), "#6E4B2A"),
        decor("TreeTop", (4.5, 2.6, 28), (2.0, 1.6, 2.0), "#27AE60", primitive="Sphere"),
    ])
    traffic = group("Traffic", [
        creeping_car("CreepingCar", -9.6, 22.0),
        car_starter("StreetStart", 2.0, "Traffic/CreepingCar"),
    ])
    balls = [("Ball1", (1.5, 0, 28.5)), ("Ball2", (-1.2, 0, 30.5)), ("Ball3", (1.4, 0, 32.0))]
    missions = group("Missions", [mission("Mission_Physics_Football", n, p) for n, p in balls] + [
        mission("Mission_Lollipop", "Lollipop", (-1.7, 0.6, 36.0))])
    way = [wp("StreetStart", (0, 0, 2.0), radius=0.5),
           wp("Street1", (0.6, 0, 8.0), radius=0.5), wp("Street2", (0.6, 0, 14.0), radius=0.5),
           wp("Street3", (0.6, 0, 20.0), radius=0.5)]
    way += [wp(n, p, radius=0.3) for n, p in balls]
    way += [wp("Fountain", target="Missions/Lollipop", radius=0.35), wp("Goal", (1.5, 0, gz - 3.0), radius=0.5)]
    bot = route(["FinishLevel", "Find", "Physics"], way)
    return scene("Ep008Level002", ((0, 22, 14), (60, 0, 0)), goal_view(gz, 1.5),
                 [ground, props, traffic, missions, void_floor(z=15), goal(gz, x=1.5), bot])


@level
def Ep008Level004():
    """Driveway II: the shop rooftops; cups on a rooftop café, then a chain of dashes over the gaps between roofs."""
    gz = 42.5
    roofs = [("RoofCafe", -3, 10, "#8D6E63"), ("Roof1", 13, 21, "#A1887F"), ("Roof2", 24, 32, "#90A4AE"),
             ("Roof3", 35, 46, "#BCAAA4")]
    ground = group("Roofs", [pavement(n, -3.5, 3.5, z0, z1, color=c) for n, z0, z1, c in roofs])
    props = [wall("CafeTable1", (-1.8, 0, 2.5), (1.0, 0.75, 1.0), "#F5F5F0"),
             wall("CafeTable2", (1.8, 0, 5.0), (1.0, 0.75, 1.0), "#F5F5F0"),
             wall("CafeTable3", (-1.8, 0, 7.5), (1.0, 0.75, 1.0), "#F5F5F0"),
             decor("Parasol", (-1.8, 2.0, 2.5), (2.2, 0.1, 2.2), "#E74C3C"),
             decor("Chimney1", (2.8, 0.8, 17), (0.6, 1.6, 0.6), "#922B21"),
             decor("Chimney2", (-2.8, 0.8, 28), (0.6, 1.6, 0.6), "#922B21"),
             decor("WaterTank", (2.6, 0.9, 40), (1.0, 1.8, 1.0), "#5D6D7E", primitive="Cylinder")]
    # The shops under the roofs, their fronts along the street 4 below.
    for n, z0, z1, c in roofs:
        props.append(decor(n + "Shop", (0, -2.0, (z0 + z1) / 2), (7.0, 4.0, z1 - z0), c))
    for i, z in enumerate((11.5, 22.5, 33.5)):
        props.append(decor(f"Line{i + 1}", (0, 1.4, z), (0.03, 0.03, 3.2), "#ECF0F1"))
    cups = [("Cup1", (-0.9, 0, 2.5)), ("Cup2", (0.9, 0, 5.0)), ("Cup3", (-0.9, 0, 7.5)), ("Cup4", (0.9, 0, 2.8)),
            ("Cup5", (-0.6, 0, 5.3))]
    bottles = [("Bottle1", (0, 0, 10.4)), ("Bottle2", (0, 0, 12.0)), ("Bottle3", (0, 0, 21.4)),
               ("Bottle4", (0, 0, 23.0)), ("Bottle5", (0, 0, 32.4)), ("Bottle6", (0, 0, 34.0))]
    missions = group("Missions", [mission("Mission_Physics_CoffeeCup", n, p) for n, p in cups] +
                     [mission("Mission_Dash_WineBottle", n, p) for n, p in bottles])
    way = [wp("Cup4", (0.9, 0, 2.8), radius=0.3), wp("Cup1", (-0.9, 0, 2.5), radius=0.3),
           wp("Cup5", (-0.6, 0, 5.3), radius=0.3), wp("Cup2", (0.9, 0, 5.0), radius=0.3),
           wp("Cup3", (-0.9, 0, 7.5), radius=0.3),
           wp("Roof1", (0, 0, 9.0), radius=0.3, m_action="Dash", m_towards=[0, 0, 20]),
           wp("Roof2", (0, 0, 20.0), radius=0.3, m_action="Dash", m_towards=[0, 0, 31]),
           wp("Roof3", (0, 0, 31.0), radius=0.3, m_action="Dash", m_towards=[0, 0, 42]),
           wp("Goal", (0, 0, gz - 3.0), radius=0.5)]
    bot = route(["FinishLevel", "Physics", "Dash"], way)
    return scene("Ep008Level004", ((0, 22, 18), (60, 0, 0)), goal_view(gz),
                 [ground, group("Props", props), missions, void_floor(y=-4.5, z=20, color="#4A4E54"), goal(gz), bot])


@level
def Ep008Level005():
    """Driveway II: a two-deck car park; the lollipop up the ramp, the key by a parked car's bumper opens the exit
    barrier."""
    gz = 31.0
    lane_x = -4.5
    deck_y = 2.4
    ramp_z0, ramp_z1 = 2.0, 14.0
    import math
    run = ramp_z1 - ramp_z0
    pitch = -math.degrees(math.atan2(deck_y, run))
    ramp = inst("Street_Pavement", "Ramp", (4.5, deck_y / 2, (ramp_z0 + ramp_z1) / 2), rot=(round(pitch, 3), 0, 0),
                scale=(3, 1, round(math.hypot(run, deck_y), 3)),
                components={"Model:MeshRenderer": {"material": {"color": "#9E9E9E"}}})
    concrete = "#B0ADA5"
    ground = group("Ground", [
        pavement("LowerDeck", -7, 3, -3, 22, color=concrete),
        pavement("RampFoot", 3, 6, -3, ramp_z0, color=concrete),
        ramp,
        pavement("UpperDeck", 3, 9, ramp_z1, 22, y=deck_y, color="#C8C4BB"),
        pavement("ExitLane", lane_x - 1.5, lane_x + 1.5, 22, 34, color=concrete),
    ])
    props = group("Props", [
        wall("ParkedCar", (-4.5, 0, 6.0), (3.8, 1.3, 1.8), "#1F618D"),
        decor("ParkedCarCabin", (-4.7, 1.55, 6.0), (2.0, 0.5, 1.6), "#AED6F1"),
        decor("Bumper", (-2.55, 0.35, 6.0), (0.1, 0.25, 1.7), "#5D6D7E"),
        wall("ParkedVan", (-5.5, 0, 15.0), (1.9, 1.8, 4.2), "#F0F3F4"),
        wall("UpperCar", (7.6, deck_y, 15.6), (1.8, 1.3, 3.6), "#C0392B"),
        decor("Pillar1", (2.7, deck_y / 2, 16), (0.4, deck_y, 0.4), "#7F8C8D"),
        decor("Pillar2", (2.7, deck_y / 2, 21), (0.4, deck_y, 0.4), "#7F8C8D"),
        wall("LaneWallLeft", (lane_x - 1.65, 0, 28), (0.3, 1.0, 12), "#95A5A6"),
        wall("LaneWallRight", (lane_x + 1.65, 0, 28), (0.3, 1.0, 12), "#95A5A6"),
        decor("DeckLineA", (-1.5, 0.005, 10), (0.08, 0.01, 20), "#F4D03F"),
    ])
    exit_ = group("Exit", [
        inst("Level_KeyGate", "Barrier", (lane_x, 0, 24.0), components={
            "Opener:BoxCollider": {"enabled": False},
            "Hinge/Door:MeshRenderer": {"enabled": False}}),
        group("BarrierArm", [
            decor("Post", (0, 0.6, 0), (0.3, 1.2, 0.3), "#F4D03F"),
            {"name": "Pivot", "position": [0, 1.0, 0],
             "components": [{"type": "Animation", "clip": "@clip/Street_BarrierLift", "playAutomatically": False}],
             "children": [decor("Arm", (1.5, 0, 0), (3.0, 0.12, 0.12), "#E74C3C"),
                          decor("Stripe", (1.5, 0, 0), (0.4, 0.13, 0.13), "#FFFFFF")]},
        ], pos=(lane_x - 1.5, 0, 23.7)),
        {"name": "KeySpot", "position": [-1.6, 0, 6.0], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [1.2, 1.0, 1.2], "center": [0, 0.5, 0]},
            {"type": "TriggerEvent", "m_playAnimations": ["Exit/BarrierArm/Pivot"],
             "m_cameraSequence": "Exit/BarrierShow",
             "m_customEvents": [[{"target": "Exit/Barrier/Opener", "component": "TriggerEvent",
                                  "operation": "Trigger"}]]}]},
        {"name": "BarrierShow", "components": [
            {"type": "CameraEventSequence", "m_skippable": False, "m_letterbox": True,
             "m_sequence": ["Exit/BarrierShow/Look", "Exit/BarrierShow/Back"], "m_endCameraSetup": "Intro/EndSetup"}],
         "children": [
             {"name": "Look", "components": [
                 {"type": "CameraEvent", "m_camera": "Exit/BarrierShow/Look/View", "m_duration": 1.0, "m_speed": 30}],
              "children": [{"name": "View", "position": [-1.0, 4.0, 18.0], "rotation": [25, 330, 0],
                            "components": [{"type": "Camera", "fieldOfView": 60}]}]},
             {"name": "Back", "components": [{"type": "CameraEventInitial", "m_duration": 0.5, "m_speed": 30}]}]},
    ])
    missions = group("Missions", [
        mission("Mission_Key", "Key", (-1.6, 0, 6.0)),
        mission("Mission_Lollipop", "Lollipop", (7.0, deck_y, 19.5)),
    ])
    way = [wp("Ramp", (4.5, deck_y, 14.6), radius=0.4),
           wp("Lollipop", target="Missions/Lollipop", radius=0.35),
           wp("Down", (4.5, deck_y, 14.8), radius=0.4),
           wp("RampFoot", (4.5, 0, 1.2), radius=0.4),
           wp("Key", target="Missions/Key", radius=0.35, m_action="WaitTrigger", m_object="Exit/Barrier/Opener"),
           wp("Barrier", (lane_x, 0, 22.2), radius=0.4),
           wp("Goal", (lane_x, 0, gz - 3.0), radius=0.5)]
    bot = route(["Custom", "Find", "Find"], way)
    return scene("Ep008Level005", ((0, 22, 12), (60, 0, 0)), goal_view(gz, lane_x),
                 [ground, props, exit_, missions, void_floor(z=15), goal(gz, x=lane_x), bot])


@level
def ChallengeEp007Level002():
    """The driveway walking challenge: the lawn, the car and the gutter's skateboard, then a narrow run along the
    road between traffic lanes with a car creeping behind, and two dashes over gutters."""
    gz = 70.0
    gutter = 16.0
    drive, board, board_far = drive_and_board(gutter, far_to=35.0)
    ground = group("Ground", [floor_tile("Lawn", -6, 6, -3, 5)] + drive + [
        road("Road", -4.5, 4.5, 35, 54),
        pavement("Island", -3, 3, 57, 62),
        pavement("End", -4, 4, 65, 73),
    ])
    props = group("Props", [
        wall("ParkedCar", (0, 0, 9.5), (1.8, 1.3, 3.8), "#C0392B"),
        decor("CarCabin", (0, 1.55, 9.3), (1.6, 0.5, 2.0), "#AED6F1"),
        wall("PlanterA", (-4.3, 0, 7.0), (1.2, 0.8, 1.2), "#7F8C8D"),
        wall("Logs", (4.4, 0, 9.5), (1.0, 0.6, 3.0), "#8B5A2B"),
        decor("GutterBed", (0, -2.6, gutter + 1.5), (12, 0.1, 3), "#2B2B2B"),
        decor("House", (-9, 2.5, 10), (4, 5, 14), "#E5D3B3"),
        decor("LaneLineLeft", (-1.5, 0.005, 44.5), (0.1, 0.01, 19), "#F4F4F4"),
        decor("LaneLineRight", (1.5, 0.005, 44.5), (0.1, 0.01, 19), "#F4F4F4"),
        decor("Gutter1Bed", (0, -2.6, 55.5), (8, 0.1, 3), "#2B2B2B"),
        decor("Gutter2Bed", (0, -2.6, 63.5), (8, 0.1, 3), "#2B2B2B"),
        board,
    ])
    traffic = group("Traffic", [
        traffic_lane("LaneLeft", -3.0, 0, 44.5, 17, 3, rot_y=270),
        traffic_lane("LaneRight", 3.0, 0, 44.5, 17, 3, rot_y=270),
        creeping_car("CreepingCar", 24.0, 46.0),
        car_starter("RoadStart", 34.0, "Traffic/CreepingCar", width=3.0),
    ])
    way = [wp("CarLeft", (-2.3, 0, 9.5), radius=0.4), wp("CarFront", (0, 0, 13.2), radius=0.4),
           wp("Board", target="Props/Board/Platform", radius=0.6, m_action="Ride", m_object="Props/Board/Platform",
              m_towards=list(board_far)),
           wp("FarSide", (0, 0, gutter + 5.5), radius=0.5), wp("PastTheCar", (-3.0, 0, 27.0), radius=0.5),
           wp("RoadStart", (0, 0, 34.0), radius=0.5),
           wp("Road1", (0, 0, 40.0), radius=0.4), wp("Road2", (0, 0, 46.0), radius=0.4),
           wp("Gutter1", (0, 0, 52.8), radius=0.3, m_action="Dash", m_towards=[0, 0, 66]),
           wp("Gutter2", (0, 0, 60.4), radius=0.3, m_action="Dash", m_towards=[0, 0, 72]),
           wp("Goal", (0, 0, gz - 3.0), radius=0.5)]
    bot = route([], way, m_stuckTime=10.0)
    return scene("ChallengeEp007Level002", ((0, 30, 32), (60, 0, 0)), goal_view(gz),
                 [ground, props, traffic, void_floor(z=34, size=(80, 1, 120)), goal(gz), bot])

# LAYOUTS

if __name__ == "__main__":
    main(sys.argv)
