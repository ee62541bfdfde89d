#!/usr/bin/env python3
"""Writes the gym boss level: the roaming boss's rig (content/templates/Boss_RoamingRig.json), its thrown
medicine ball (content/templates/Boss_RoamingBall.json), the clip that wakes it as the introduction ends
(content/clips/Boss003_Wake.json) and the scene (content/scenes/Boss003.json).

The boss walks a lane at the back of the hall between two stations, each under a gantry holding kettlebells;
every time it leaves a station it throws a medicine ball at the walker. A row of weight racks shelters the front
of the hall, where the pads stand that let a kettlebell drop onto a station. Three drops on the standing boss
beat it; the goal hangs over the lane and comes down when it is beaten.
Run from the repository root: python3 tools/boss003_level.py
"""
import json
import os

import gym_levels
import levelkit
from gym_levels import inst, mat, wall, wp
from levelkit import ROOT

GROUND_LAYER_MASK = 1 << 8  # the "Ground" layer of content/layers.json

LANE_Z = 14.0
STATIONS = ((-4.5, LANE_Z), (4.5, LANE_Z))
BELL_HEIGHT = 3.4          # where the kettlebells hang above a station
RACK_Z = 11.0              # the sheltering row of weight racks, across the hall
RACK_HEIGHT = 2.0          # above every throw's arc (the ball's top stays below 1.8 from the boss's hand at 1.2)
GOAL_AT = (0.0, 0.0, 19.0)
# (pad name, pad position, station under the kettlebell it drops, colour of both), in the order the route uses
# them: no walk from one to the next crosses a pad still unused.
PADS = (("PadRight", (4.6, 9.0), 1, "#E0A526"), ("PadLeft", (-2.0, 9.0), 0, "#2F9E6B"),
        ("PadFarLeft", (-5.5, 9.0), 1, "#3F6FD1"))


def mesh(name, pos, scale, colour, primitive="Box", rot=None):
    o = {"name": name, "position": list(pos), "scale": list(scale),
         "components": [{"type": "MeshRenderer", "primitive": primitive, "material": {"color": colour}}]}
    if rot:
        o["rotation"] = list(rot)
    return o


def bell_model(colour):
    return [mesh("Ball", (0, 0, 0), (0.5, 0.45, 0.5), colour, "Sphere"),
            mesh("Handle", (0, 0.3, 0), (0.3, 0.18, 0.12), "#2E2E2E")]


def gantry(index, x, z):
    """A frame over a station: two posts and a beam; the kettlebells hang under the beam."""
    return {"name": f"Gantry{index}", "position": [x, 0, z], "children": [
        mesh("PostFront", (0, 2.0, -1.3), (0.15, 4.0, 0.15), "#8D99A6"),
        mesh("PostBack", (0, 2.0, 1.3), (0.15, 4.0, 0.15), "#8D99A6"),
        mesh("Beam", (0, 4.0, 0), (0.2, 0.2, 2.8), "#8D99A6"),
        mesh("Chain", (0, 3.8, 0), (0.04, 0.4, 0.04), "#2E2E2E", "Cylinder")]}


def bells():
    """Per pad: the held kettlebell (visuals only) and the one that falls (hidden until its pad swaps them)."""
    out = []
    hung = {}  # kettlebells already on each gantry: a second one hangs beside the first
    for name, _, station, colour in PADS:
        x, z = STATIONS[station]
        x += 0.35 * hung.get(station, 0)
        hung[station] = hung.get(station, 0) + 1
        out.append({"name": f"Held{name}", "position": [x, BELL_HEIGHT, z], "children": bell_model(colour)})
        out.append({"name": f"Drop{name}", "active": False, "position": [x, BELL_HEIGHT, z], "components": [
            {"type": "Rigidbody", "mass": 4},
            {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}], "children": bell_model(colour)})
    return out


def pads():
    out = []
    for name, (x, z), _, colour in PADS:
        out.append({"name": name, "position": [x, 0, z], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [1.0, 1.0, 1.0], "center": [0, 0.5, 0]},
            {"type": "TriggerEvent", "m_hideObjects": [f"Bells/Held{name}"], "m_showObjects": [f"Bells/Drop{name}"],
             "m_activationAudio": {"Sets": [{"Clip": "@sound/Click", "Volume": 0.8}]}}],
            "children": [mesh("Model", (0, 0.02, 0), (1.0, 0.04, 1.0), colour)]})
    return out


def rig():
    stations = [{"name": f"Station{i}", "position": [x, 0, z],
                 "children": [mesh("Mat", (0, 0.01, 0), (1.6, 0.02, 1.6), "#D8452F")]}
                for i, (x, z) in enumerate(STATIONS)]
    boss = {"template": "Boss_Body", "overrides": {
        "name": "Boss", "position": [STATIONS[0][0], 0, STATIONS[0][1]], "rotation": [0, 180, 0],
        "components": {
            "EnemyFollower": {
                "m_speed": 1.5,
                # Only its stations draw it, whatever their distance: it never chases the walker on its own.
                "m_chaseTarget": "Stations/Station0",
                "m_useDistanceChasing": False,
                "m_obstacles": [{"object": f"Bells/Drop{name}", "component": "BoxCollider"} for name, _, _, _ in PADS],
                "m_destroyObstaclesOnCollect": True,
                "m_customEventOnDeath": [{"target": ".", "component": "PuzzleBoss003Manager",
                                          "operation": "Finish"}]},
            "NavMeshAgent": {"speed": 1.5}}},
        "children": [{"name": "Launcher", "components": [{
            # The manager throws; the spawner's own rhythm (its interval) is never started.
            "type": "ProjectileSpawner", "m_initializeOnStart": False, "m_shootInterval": 5,
            "m_projectilePrefab": "@template/Boss_RoamingBall", "m_projectileSpawnNode": "Boss/Launcher/Hand",
            "m_shootAudio": {"Clip": "@sound/Whoosh", "Volume": 0.7}}],
            "children": [{"name": "Hand", "position": [0, 1.2, 0.3]}]}]}
    # Turned to face the hall, so that its trigger (3.2 in front of the cage) lies between the lane and the cage.
    goal = {"template": "Level_GoalHanging", "overrides": {"name": "Goal", "position": list(GOAL_AT),
                                                           "rotation": [0, 180, 0]}}
    wake = {"name": "Wake", "components": [
        {"type": "Animation", "clips": ["@clip/Boss003_Wake"], "clip": "@clip/Boss003_Wake",
         "playAutomatically": True},
        {"type": "AnimationEventProxy", "m_customEvents": [
            {"target": ".", "component": "PuzzleBoss003Manager", "operation": "Initialize"}]}],
        "children": [mesh("Whistle", (0, 0, 0), (0.001, 0.001, 0.001), "#F2C230", "Sphere")]}
    return {
        "name": "Boss_RoamingRig",
        "components": [{
            "type": "PuzzleBoss003Manager",
            "m_bossPositions": ["Stations/Station0", "Stations/Station1"],
            "m_bossAI": "Boss",
            "m_bossDeathTrigger": "Boss/Deadly",
            "m_projectileSpawner": "Boss/Launcher",
            "m_goalAnimator": {"object": "Goal/Hanging", "component": "Animation"},
            "m_goalAnimVariator": "Goal/Hanging",
            "m_goalLowerDown": "@clip/Level_GoalLower",
            "m_goalGameObject": "Goal/Hanging",
            "m_rope": "Goal/Rope",
            "m_musicAfterWin": {"Clip": "@sound/MenuTrack", "Volume": 0.6}}],
        "children": [boss, {"name": "Stations", "children": stations},
                     {"name": "Gantries", "children": [gantry(i, x, z) for i, (x, z) in enumerate(STATIONS)]},
                     {"name": "Bells", "children": bells()}, {"name": "Pads", "children": pads()}, wake, goal],
    }


def ball():
    return {
        "name": "Boss_RoamingBall",
        "components": [
            # With the hand 1.2 above the walker's feet, this mass makes the manager's throw come down where the
            # walker stood, at any distance (the flight always lasts mass / 0.94 s).
            {"type": "Rigidbody", "mass": 0.79},
            {"type": "SphereCollider", "radius": 0.22},
            {"type": "Projectile", "m_shootOnStart": False, "m_angularVelocity": 4, "m_destroyAfterSeconds": 5,
             "m_multiplyVelocityOnCollision": 0.4,
             "m_disableDeathObjectOnCollision": {"object": "Deadly", "component": "DeathObject"}}],
        "children": [
            {"name": "Deadly", "components": [
                {"type": "SphereCollider", "isTrigger": True, "radius": 0.32},
                {"type": "DeathObject", "m_causeOfDeath": "Hit"}]},
            mesh("Model", (0, 0, 0), (0.44, 0.44, 0.44), "#7A3E2B", "Sphere")],
    }


def wake_clip():
    return {"comment": "The roaming boss wakes as the introduction hands over to play: its manager starts roaming.",
            "length": 4.2, "wrap": "once",
            "curves": [{"path": "Whistle", "property": "scale.x", "keys": [[0, 0.001], [4.2, 0.001]]}],
            "events": [{"time": 4.2, "operation": "PlayCustomEvents"}]}


def scene():
    base = gym_levels.base_objects()
    base["LevelSystems"]["components"].append({"type": "NavMeshSurface", "layerMask": GROUND_LAYER_MASK})
    layout = [
        mat("HallFloor", -7.5, 7.5, -2.5, 22.5),
        # The weight racks: a low shelter across the hall that every throw hits, open at the right end.
        wall("Racks", "Level_Wall", -7.5, 5.8, RACK_Z - 0.3, RACK_Z + 0.3, RACK_HEIGHT, colour="#4B5D73"),
        wall("WallLeft", "Level_Wall", -8.0, -7.5, -2.5, 22.5, 2.5, colour="#B9A78E"),
        wall("WallRight", "Level_Wall", 7.5, 8.0, -2.5, 22.5, 2.5, colour="#B9A78E"),
        wall("WallBack", "Level_Wall", -8.0, 8.0, 22.5, 23.0, 2.5, colour="#B9A78E"),
        mesh("LaneStripe", (0, 0.01, LANE_Z), (10.6, 0.02, 0.15), "#F2F4F5"),
    ]
    bottles = [(-2.0, 6.0), (-1.2, 6.6), (-0.4, 6.0)]
    props = [inst("Mission_Lollipop", "Lollipop", (1.8, 0, 4.5))]
    props += [inst("Mission_Physics_GymBottle", f"GymBottle{i + 1}", (x, 0, z)) for i, (x, z) in enumerate(bottles)]
    body = "BossRig/Boss"

    def near(pad, at, station):
        """Wait before `pad` until the boss stands at `station`, then step onto the pad (its kettlebell may hit
        before the walker stands on the pad's middle; one dropped as the boss leaves lies in the lane until the
        boss walks into it)."""
        sx, sz = STATIONS[station]
        return [wp(f"Wait{pad}", (at[0], 0, at[1] - 1.2), radius=0.35, action="WaitNear", object=body,
                   towards=[sx, 0, sz], distance=0.5, seconds=40),
                wp(pad, (at[0], 0, at[1]), radius=0.3, action="WaitTrigger", object=f"BossRig/Pads/{pad}")]

    ways = [wp(f"GymBottle{i + 1}", (x, 0, z), radius=0.3) for i, (x, z) in enumerate(bottles)]
    ways += [wp("Lollipop", target="Props/Lollipop", radius=0.35)]
    for name, at, station, _ in PADS:
        ways += near(name, at, station)
    # Sheltered by the racks until the boss is beaten and the goal has come down.
    ways += [wp("Sheltered", (5.2, 0, 9.6), radius=0.35, action="WaitInactive", object="BossRig/Goal/Rope",
                seconds=45),
             wp("RackEnd", (6.7, 0, 10.0), radius=0.4),
             wp("PastTheRacks", (6.7, 0, 12.5), radius=0.4),
             # Round the station the boss last stood at, whose body lies there.
             wp("BehindTheLane", (6.5, 0, 16.0), radius=0.4),
             wp("Goal", (GOAL_AT[0], 0, GOAL_AT[2] - 3.2), radius=0.5)]
    bot = gym_levels.route(["Defeat", "Find", "Physics"], ways, time_limit=170)
    intro = gym_levels.intro((0, 15, 0), (50, 0, 0), (3, 5, 11), (20, 340, 0))
    # The hanging goal comes with the rig, which takes the goal's place in the scene.
    return gym_levels.scene(base, intro, layout, props, inst("Boss_RoamingRig", "BossRig", (0, 0, 0)), bot)


def write_json(folder, name, data):
    path = os.path.join(ROOT, "content", folder, name + ".json")
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path, ROOT))


def main():
    write_json("templates", "Boss_RoamingRig", rig())
    write_json("templates", "Boss_RoamingBall", ball())
    write_json("clips", "Boss003_Wake", wake_clip())
    print("wrote", os.path.relpath(levelkit.write_scene("Boss003", scene()), ROOT))


if __name__ == "__main__":
    main()
