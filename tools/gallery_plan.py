#!/usr/bin/env python3
"""The picture plan of the level gallery: for every level scene of the content (a scene whose LevelData names a
start camera sequence), the time of the picture after its introduction and, from its committed bot replay, the
time of the picture mid-route.

The introduction's picture is taken SETTLE seconds after the introduction ends. The introduction ends when the
level has loaded (LOAD seconds into a `--level` run: the boot flow and the loading screen) and its start camera
sequence has held each of its camera events for the event's m_duration (in the level's TimeScale). The mid-route
picture is at half the replay's length (its last input line's time); replay lines without a "t" (a header) are
passed over.

Prints one tab-separated line per level: scene, intro time, replay file, play time (the last two empty when the
level has no replay yet; a note on stderr says so). Bad content or a bad replay exits 2 naming the file and what is
wrong.

Usage: gallery_plan.py [--content DIR] [--replays DIR] [SCENE...]
"""
import argparse
import json
import os
import sys

# Simulated seconds from the start of a `--level` run until the level's scene runs its first frame (0.47 s: the
# boot scene and the loading screen), rounded up.
LOAD = 0.5
# After the cut to the level's own camera, the camera glides on a moment and the start prompt fades in.
SETTLE = 1.0


class PlanError(Exception):
    pass


def scene_objects(path):
    """-> {object path: object} over the scene's whole tree."""
    try:
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        raise PlanError(f"{path}: can't be read as JSON: {e}")
    roots = doc.get("objects") if isinstance(doc, dict) else doc
    if not isinstance(roots, list):
        raise PlanError(f"{path}: expected a list of objects")
    found = {}

    def walk(objects, prefix):
        for o in objects:
            if not isinstance(o, dict):
                raise PlanError(f"{path}: an entry under \"{prefix or '/'}\" is not an object")
            # A template instance without a name of its own takes the template's; nothing here names into it.
            if not isinstance(o.get("name"), str):
                continue
            p = prefix + o["name"]
            found.setdefault(p, o)
            walk(o.get("children") or [], p + "/")

    walk(roots, "")
    return found


def component(obj, kind):
    for c in obj.get("components") or []:
        if isinstance(c, dict) and c.get("type") == kind:
            return c
    return None


def number(value, where):
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise PlanError(f"{where}: expected a number, got {json.dumps(value)}")
    return float(value)


def intro_length(path):
    """-> the start camera sequence's length in simulated seconds, or None for a scene that is not a level."""
    objects = scene_objects(path)
    data = next((c for o in objects.values() if (c := component(o, "LevelData"))), None)
    if data is None or not data.get("StartCameraEventSequence"):
        return None
    start = data["StartCameraEventSequence"]
    scale = number(data.get("TimeScale", 1.0), f"{path}: LevelData.TimeScale")
    if scale <= 0:
        raise PlanError(f"{path}: LevelData.TimeScale: expected a number above 0, got {scale:g}")
    if start not in objects:
        raise PlanError(f"{path}: LevelData.StartCameraEventSequence names \"{start}\", which is not in the scene")
    sequence = component(objects[start], "CameraEventSequence")
    if sequence is None:
        raise PlanError(f"{path}: \"{start}\" has no CameraEventSequence")
    total = 0.0
    for event_path in sequence.get("m_sequence") or []:
        event = objects.get(event_path)
        if event is None:
            raise PlanError(f"{path}: \"{start}\" m_sequence names \"{event_path}\", which is not in the scene")
        kinds = [c for c in event.get("components") or [] if str(c.get("type", "")).startswith("CameraEvent")]
        if not kinds:
            raise PlanError(f"{path}: \"{event_path}\" has no camera event")
        total += number(kinds[0].get("m_duration", 0.0), f"{path}: \"{event_path}\" m_duration")
    return total / scale


def replay_length(path):
    """-> the time of the replay's last input line."""
    last = None
    try:
        with open(path, encoding="utf-8") as f:
            for number_, line in enumerate(f, 1):
                if not line.strip():
                    continue
                try:
                    entry = json.loads(line)
                except ValueError as e:
                    raise PlanError(f"{path}:{number_}: not a JSON object: {e}")
                if not isinstance(entry, dict) or "t" not in entry:
                    continue
                t = number(entry["t"], f"{path}:{number_}: \"t\"")
                last = t if last is None else max(last, t)
    except OSError as e:
        raise PlanError(f"{path}: can't be read: {e}")
    if last is None:
        raise PlanError(f"{path}: no input line with a \"t\"")
    return last


def plan(content, replays, scenes):
    scene_dir = os.path.join(content, "scenes")
    if not scenes:
        scenes = sorted(f[:-5] for f in os.listdir(scene_dir) if f.endswith(".json"))
        levels_only = True
    else:
        levels_only = False
    rows = []
    for scene in scenes:
        path = os.path.join(scene_dir, scene + ".json")
        if not os.path.isfile(path):
            raise PlanError(f"{scene}: no scene {path}")
        intro = intro_length(path)
        if intro is None:
            if levels_only:
                continue
            raise PlanError(f"{scene}: not a level (its LevelData names no StartCameraEventSequence)")
        intro_at = round(LOAD + intro + SETTLE, 3)
        replay = os.path.join(replays, scene + ".jsonl")
        if os.path.isfile(replay):
            play_at = round(replay_length(replay) / 2, 3)
            rows.append((scene, intro_at, replay, play_at))
        else:
            print(f"gallery: {scene} has no replay {replay} (make replays writes it): no mid-route picture",
                  file=sys.stderr)
            rows.append((scene, intro_at, "", None))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default="content")
    parser.add_argument("--replays", default=os.path.join("tests", "e2e", "levels"))
    parser.add_argument("scenes", nargs="*")
    args = parser.parse_args()
    try:
        rows = plan(args.content, args.replays, args.scenes)
    except PlanError as e:
        print(f"gallery: {e}", file=sys.stderr)
        return 2
    for scene, intro_at, replay, play_at in rows:
        print(f"{scene}\t{intro_at:g}\t{replay}\t{'' if play_at is None else f'{play_at:g}'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
