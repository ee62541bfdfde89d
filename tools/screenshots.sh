#!/usr/bin/env bash
# Remakes the pictures of docs/screenshots/ headless (the window's renderer drawing off-screen), each from a fresh
# store and, where a picture needs a moment of play or a tap, a short input script. Run from the repository root
# after a build: bash tools/screenshots.sh [build folder]
set -euo pipefail
build=${1:-build}
exe="$build/apps/quillbrook/quillbrook"
out=docs/screenshots
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

shot() {  # name seconds shot-time [runner options...]
  local name=$1 seconds=$2 at=$3; shift 3
  rm -f "$tmp/p.db"*
  "$exe" --headless --platform desktop --screen 540x960 --prefs "$tmp/p.db" --seconds "$seconds" \
    --screenshot "$at:$out/$name.png" "$@" >/dev/null
  echo "screenshots: $name"
}
script() {  # file lines...: writes an input script
  local file=$1; shift
  printf '%s\n' "$@" > "$file"
}
touch_at() { echo "{\"t\":$1,\"pointer\":\"down\",\"x\":270,\"y\":480}" "{\"t\":$(echo "$1+0.05" | bc),\"pointer\":\"up\",\"x\":270,\"y\":480}"; }

# Levels at their start prompt (the introduction just over).
shot Ep001Level001 8 7.5 --level Ep001Level001
for level in Ep001Level002 Ep001Level003 Ep001Level004 Ep002Level001 Ep002Level004 Ep003Level001 Ep004Level002 \
             Ep005Level001 Ep006Level002 Ep007Level001 Ep008Level002 Boss001 Boss002 Boss003 Boss004; do
  shot "$level" 9 8.5 --level "$level"
done
# A boss mid-fight, from its bot replay.
shot Boss004Chase 16 15 --level Boss004 --input tests/e2e/levels/Boss004.jsonl
shot Racing001 9 8 --level Racing001 --input tests/e2e/levels/Racing001.jsonl

# The menu, the map (a drag of the pager) and the level detail (a tap on level 1).
shot MainMenu 4 3.5
script "$tmp/map.jsonl" '{"t":2.0,"pointer":"down","x":450,"y":500}' '{"t":2.1,"pointer":"move","x":300,"y":500}' \
  '{"t":2.2,"pointer":"move","x":150,"y":500}' '{"t":2.3,"pointer":"up","x":100,"y":500}'
shot MainMenuMap 4 3.5 --input "$tmp/map.jsonl"
cp "$tmp/map.jsonl" "$tmp/detail.jsonl"
echo '{"t":3.2,"tap":"MainMenuCanvas/LevelSelection/Content/Ep001/Card/Levels/Buttons/LevelButton_Ep001Level001"}' \
  >> "$tmp/detail.jsonl"
shot MainMenuLevelDetail 5 4.5 --input "$tmp/detail.jsonl"

# The revive offer after a dash off the counter, and the level-end page (the Y key completes the level).
script "$tmp/revive.jsonl" $(touch_at 6.0) '{"t":7.0,"pointer":"down","x":270,"y":480}' \
  '{"t":7.05,"pointer":"move","x":470,"y":480}' '{"t":7.1,"pointer":"up","x":470,"y":480}'
shot RevivePage 11 10 --level Ep001Level001 --input "$tmp/revive.jsonl"
# The level-end page after the bot's win, every star earned: its committed replay, scaled to this screen.
python3 - tests/e2e/levels/Ep001Level001.jsonl "$tmp/end.jsonl" <<'PY'
import json, sys
lines = []
for line in open(sys.argv[1]):
    event = json.loads(line)
    if "replay" in event:
        continue  # its header names a 1080x1920 screen; this run has its own
    for axis in ("x", "y"):
        if axis in event:
            event[axis] /= 2
    lines.append(json.dumps(event))
open(sys.argv[2], "w").write("\n".join(lines) + "\n")
PY
shot LevelEnd 25 24 --level Ep001Level001 --input "$tmp/end.jsonl"

# The prize wheel during a spin, the character page on its second character, the settings popup.
script "$tmp/spin.jsonl" '{"t":2.0,"tap":"MainMenuCanvas/MainPage/Spinner"}' \
  '{"t":3.0,"tap":"SpinnerWheel/SpinnerPage/Canvas/Content/Timer/Spin"}' \
  '{"t":4.0,"pointer":"down","x":200,"y":450}' '{"t":4.05,"pointer":"move","x":260,"y":450}' \
  '{"t":4.1,"pointer":"up","x":260,"y":450}'
shot SpinnerPage 6 5 --utc-start 2026-12-25T12:00:00Z --ads complete --input "$tmp/spin.jsonl"
script "$tmp/character.jsonl" '{"t":2.0,"tap":"MainMenuCanvas/MainPage/Character"}' \
  '{"t":3.0,"pointer":"down","x":380,"y":480}' '{"t":3.05,"pointer":"move","x":270,"y":480}' \
  '{"t":3.1,"pointer":"move","x":160,"y":480}' '{"t":3.15,"pointer":"up","x":160,"y":480}'
shot CharacterSelectionPage 5 4.5 --input "$tmp/character.jsonl"
script "$tmp/settings.jsonl" '{"t":2.0,"tap":"MainMenuCanvas/MainPage/Settings"}'
shot SettingsPopup 4 3 --input "$tmp/settings.jsonl"
