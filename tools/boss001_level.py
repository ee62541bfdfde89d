#!/usr/bin/env python3
"""Writes the hammer boss level: its rig template (content/templates/Boss_HammerRig.json) and its scene
(content/scenes/Boss001.json).

The rig is laid out in its own coordinates along one line (local z = 0): the boss's lair and start node at
x = -8, the hammer's impact zone at x = -1, the character's lure point at x = 1, the weight on the counter edge
at x = 2.4 and the pulley bucket below the edge beyond x = 3. The weight's push is along world +X, so the rig is
placed without rotation. The scene puts the rig at z = 10 on a kitchen counter that ends at x = 3, with the
missions on the way there. Run from the repository root: python3 tools/boss001_level.py
"""
import json
import os

import levelkit
from levelkit import instance, shared_objects, ui_objects, waypoint, write_scene

RIG_AT = (0, 0, 10)
COUNTER_EDGE = 3.0
LURE = (1.0, 0, 10)
WEIGHT_REST = (2.4, 0, 10)
LURE_TOWARDS = [-2.0, 0, 10]  # where the chasing boss is when the character goes for the weight
GROUND_LAYER_MASK = 1 << 8  # the "Ground" layer of content/layers.json


def rig_box(name, pos, size, color, collider=False, rot=None):
    o = {"name": name, "position": pos}
    if rot: o["rotation"] = rot
    if collider: o["components"] = [{"type": "BoxCollider", "size": size}]
    o["children"] = [{"name": "Model", "scale": size, "components": [{"type": "MeshRenderer", "primitive": "Box", "material": {"color": color}}]}]
    return o
def rig_mesh(name, pos, scale, color, prim="Box", rot=None):
    o = {"name": name, "position": pos, "scale": scale, "components": [{"type": "MeshRenderer", "primitive": prim, "material": {"color": color}}]}
    if rot: o["rotation"] = rot
    return o
WEIGHT_ID = 71
def hammer_rig():
    return {
 "name": "Boss_HammerRig",
 "components": [{
  "type": "PuzzleBoss001Manager",
  "m_hammerAnimator": {"object": "Hammer", "component": "Animation"},
  "m_hammerHitClip": "@clip/Boss001_HammerHit",
  "m_hammerRechargeClip": "@clip/Boss001_HammerRecharge",
  "m_hammerTrigger": {"object": "Hammer", "component": "TriggerEvent"},
  "m_hammerAnimProxy": {"object": "Hammer", "component": "GenericAnimationProxy"},
  "m_hitAreaCenter": "HitArea",
  "m_hitAreaRadius": 2.0,
  "m_ropeRenderer": {"object": "Pulley/Rope", "component": "LineRenderer"},
  "m_ropeStartNode": "Pulley/Wheel",
  "m_ropeEndNode": "Weight/Knot",
  "m_weightDropTrigger": {"object": "Bucket/Drop", "component": "OnCollisionProxy"},
  "m_weightCollision": {"object": "Weight", "component": "OnCollisionProxy"},
  "m_weightRigidbody": {"object": "Weight", "component": "Rigidbody"},
  "m_weightAnimator": {"object": "Weight", "component": "Animation"},
  "m_speedIncreaseOnHit": 0.1,
  "m_startPos": "StartPos",
  "m_bossAI": {"object": "Boss", "component": "EnemyFollower"},
  "m_bossController": {"object": "Boss", "component": "EnemyBossController"},
  "m_startAnimProxy": {"object": "StartZone", "component": "GenericAnimationProxy"},
  "m_showObjectsOnStartChase": ["Boss"],
  "m_hideObjectsOnStartChase": ["Lair/Door"],
  "m_bossDeathCollider": {"object": "Boss/Deadly", "component": "SphereCollider"},
  "m_goalAnimator": {"object": "Goal/Hanging", "component": "Animation"},
  "m_goalAnimVariator": "Goal/Hanging",
  "m_goalLowerDown": "@clip/Level_GoalLower",
  "m_goalGameObject": "Goal/Hanging",
  "m_rope": "Goal/Rope",
  "m_musicAfterWin": {"Clip": "@sound/MenuTrack", "Volume": 0.8},
  "m_collidersToEnableAfterWin": [{"object": "Goal/Hanging/Goal/Trigger", "component": "BoxCollider"}],
  "m_hitsNeeded": 3}],
 "children": [
  {"template": "Boss_Body", "overrides": {"name": "Boss", "active": False, "position": [-8, 0, 0], "rotation": [0, 90, 0],
    "components": {"EnemyFollower": {"m_delayOnHit": 0.8}}}},
  {"name": "StartPos", "position": [-8, 0, 0]},
  {"name": "Lair", "position": [-9.1, 0, 0], "children": [
    rig_mesh("Cabinet", [0, 0.75, 0], [1.0, 1.5, 2.6], "#6B8FB3"),
    rig_mesh("Door", [0.52, 0.65, 0], [0.05, 1.2, 1.8], "#A8C1D9")]},
  {"name": "HitArea", "children": [rig_mesh("Marker", [0, 0.01, 0], [4.0, 0.01, 4.0], "#D9534F", "Cylinder")]},
  {"name": "Post", "position": [-1.0, 0, -3.4], "children": [
    rig_mesh("Column", [0, 1.4, 0], [0.4, 2.8, 0.4], "#7A5230"),
    rig_mesh("Foot", [0, 0.05, 0], [1.0, 0.1, 1.0], "#5C3D22")]},
  {"name": "Hammer", "position": [-1.0, 2.6, -3.4], "rotation": [-60, 0, 0],
   "components": [
    {"type": "Animation", "clips": ["@clip/Boss001_HammerHit", "@clip/Boss001_HammerRecharge"], "playAutomatically": False},
    {"type": "GenericAnimationProxy"},
    {"type": "TriggerEvent", "m_allowMultipleRuns": True, "m_stopPlayerOnTrigger": False, "m_rewindOnRevive": False,
     "m_triggerableByPlayer": False, "m_activationAudio": {"Sets": [{"Clip": "@sound/Whoosh"}]}}],
   "children": [
    rig_mesh("Handle", [0, 0, 2.0], [0.2, 0.2, 4.0], "#B07D4F"),
    rig_mesh("Head", [0, 0, 4.05], [1.5, 0.9, 0.9], "#8A8F98"),
    rig_mesh("Band", [0, 0, 4.05], [1.55, 0.95, 0.2], "#5A5F66")]},
  {"name": "Weight", "position": [2.4, 0, 0],
   "components": [
    {"type": "Rigidbody", "mass": 20},
    {"type": "BoxCollider", "size": [0.6, 0.6, 0.6], "center": [0, 0.3, 0]},
    {"type": "OnCollisionProxy", "m_triggerType": "Player"},
    {"type": "TriggerableObject", "m_identifierIndex": WEIGHT_ID, "m_isTrigger": False, "m_isKinematic": False},
    {"type": "Animation", "clips": ["@clip/Boss001_WeightLift"], "clip": "@clip/Boss001_WeightLift", "playAutomatically": False}],
   "children": [
    rig_mesh("Model", [0, 0.3, 0], [0.6, 0.6, 0.6], "#3F4A54"),
    rig_mesh("Label", [0, 0.3, 0.31], [0.36, 0.2, 0.02], "#F2C230"),
    {"name": "Knot", "position": [0, 0.6, 0]}]},
  {"name": "Bucket", "position": [4.4, -1.5, 0], "children": [
    rig_box("Floor", [0, 0, 0], [1.9, 0.2, 1.9], "#9AA3AB", collider=True),
    rig_box("WallNear", [-0.9, 0.5, 0], [0.1, 0.8, 1.9], "#B8C0C8", collider=True),
    rig_box("WallFar", [0.9, 0.5, 0], [0.1, 0.8, 1.9], "#B8C0C8", collider=True),
    rig_box("WallLeft", [0, 0.5, -0.9], [1.9, 0.8, 0.1], "#B8C0C8", collider=True),
    rig_box("WallRight", [0, 0.5, 0.9], [1.9, 0.8, 0.1], "#B8C0C8", collider=True),
    {"name": "Drop", "position": [0, 0.5, 0], "components": [
     {"type": "BoxCollider", "isTrigger": True, "size": [1.7, 0.8, 1.7]},
     {"type": "OnCollisionProxy", "m_triggerType": "IdentifierIndex", "m_identifierIndex": WEIGHT_ID}]}]},
  {"name": "Pulley", "children": [
    rig_mesh("Beam", [3.2, 3.2, 0], [2.6, 0.2, 0.2], "#7A5230"),
    {"name": "Wheel", "position": [4.4, 3.0, 0], "children": [rig_mesh("Disc", [0, 0, 0], [0.5, 0.06, 0.5], "#50555C", "Cylinder", [90, 0, 0])]},
    {"name": "Rope", "components": [{"type": "LineRenderer", "positions": [[4.4, 3.0, 10], [2.4, 0.6, 10]], "width": 0.05,
                                      "color": "#3B2A1E", "useWorldSpace": True}]},
    {"name": "HammerRope", "components": [{"type": "LineRenderer", "positions": [[4.4, 3.0, 0], [-1.0, 2.8, -3.4]],
                                            "width": 0.04, "color": "#3B2A1E", "useWorldSpace": False}]}]},
  {"name": "StartZone", "position": [1.0, 0, -2.0], "components": [
    {"type": "BoxCollider", "isTrigger": True, "size": [7, 2, 1], "center": [0, 1, 0]},
    {"type": "GenericAnimationProxy"},
    {"type": "TriggerEvent", "m_stopPlayerOnTrigger": False, "m_rewindOnRevive": False,
     "m_customEvents": [[{"target": "StartZone", "component": "GenericAnimationProxy", "operation": "OnAction001"}]]}]},
  {"template": "Level_GoalHanging", "overrides": {"name": "Goal", "position": [0, 0, 6], "rotation": [0, 180, 0]}}
 ]}




def write_rig():
    path = os.path.join(levelkit.ROOT, "content", "templates", "Boss_HammerRig.json")
    with open(path, "w") as f:
        json.dump(hammer_rig(), f, indent=1)
        f.write("\n")


def counter():
    """The kitchen counter: tiles from x = -12 to the edge at x = 3, a backsplash and a floor far below."""
    tiles = []
    for i, x in enumerate((-9.5, -4.5, COUNTER_EDGE - 2.5)):
        for j, z in enumerate((0, 5, 10, 15)):
            tiles.append(levelkit.tile(f"Tile{i}_{j}", x, z, ("#E8DCC4", "#C9B79C")[(i + j) % 2]))
    return {"name": "Counter", "children": tiles + [
        levelkit.mesh("Backsplash", (-4.5, 1.5, 17.7), (15, 3, 0.4), "#7FA7C9"),
        levelkit.mesh("Edge", (COUNTER_EDGE - 0.03, -0.5, 7.5), (0.06, 1.02, 20), "#8C6E4F"),
        levelkit.box("KitchenFloor", (0, -7.5, 8), (40, 1, 40), "#4B5D73")]}


def boss001():
    objs = shared_objects("Ep001Level002", ("LevelSystems", "AudioManager", "Sun", "Camera", "Intro", "Player"))
    objs[0]["components"].append({"type": "NavMeshSurface", "layerMask": GROUND_LAYER_MASK})
    for o in objs:
        if o["name"] == "Intro":
            views = {c["name"]: c for c in o["children"]}
            views["Overview"]["children"][0].update(position=[-2.5, 15, 2], rotation=[58, 0, 0])
            views["GoalView"]["children"][0].update(position=[3, 4.5, 8], rotation=[3, 340, 0])
    objs.append(counter())
    objs.append(instance("Boss_HammerRig", "HammerBoss", RIG_AT))
    bottles = [("Wine1", (1.2, 0, 2.5)), ("Wine2", (2.2, 0, 3.8)), ("Wine3", (1.2, 0, 5.1)), ("Wine4", (2.2, 0, 6.4))]
    objs.append({"name": "Props", "children": [instance("Mission_Physics_WineBottle", n, p) for n, p in bottles] +
                 [instance("Mission_Lollipop", "Lollipop", (-2.5, 0, 5.0))]})
    way = [waypoint("Lollipop", target="Props/Lollipop", radius=0.35)]
    way += [waypoint(n, p, radius=0.3) for n, p in bottles]
    # To the lure point from the side away from the weight, which a passing step would knock off.
    way.append(waypoint("Approach", (0.2, 0, 8.4), radius=0.4))
    for i in (1, 2, 3):
        # Back at the lure point, wait out the boss's pull-back (it crosses the lure spot on its way home).
        if i > 1:
            way.append(waypoint(f"Back{i}", LURE, radius=0.3, m_action="StandStill", m_seconds=3))
        way.append(waypoint(f"Lure{i}", LURE, radius=0.3, m_action="WaitNear", m_object="HammerBoss/Boss",
                            m_towards=LURE_TOWARDS, m_distance=0.5, m_seconds=20))
        # Walking at the weight from the -X side knocks it off the edge into the bucket.
        way.append(waypoint(f"Weight{i}", (WEIGHT_REST[0] + 0.2, 0, WEIGHT_REST[2]), radius=0.3,
                            m_action="WaitHit", m_object="HammerBoss/Boss", m_seconds=6))
    way.append(waypoint("GoalDown", (1.0, 0, 11.5), radius=0.4, m_action="StandStill", m_seconds=2))
    way.append(waypoint("Goal", (0, 0, 13.0), radius=0.5))
    objs.append(levelkit.bot_route(["Defeat", "Find", "Physics"], way, m_timeLimit=150))
    objs.extend(ui_objects())
    return {"objects": objs}


def main():
    write_rig()
    write_scene("Boss001", boss001())


if __name__ == "__main__":
    main()
