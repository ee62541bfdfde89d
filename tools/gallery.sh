#!/usr/bin/env bash
# Renders the level gallery headless: per level one picture after its introduction and one mid-route from its
# committed bot replay (times from tools/gallery_plan.py), then the contact sheet. Expects a built quillbrook, EGL.
#
# Usage: bash tools/gallery.sh [--build DIR] [--out DIR] [--jobs N] [--docs] [SCENE...]
#   --build  the build folder holding apps/quillbrook/quillbrook (default build)
#   --out    where the pictures go (default BUILD/gallery): <Scene>_intro.png, <Scene>_play.png, contact_sheet.png
#   --jobs   runs side by side (default: the number of processors)
#   --docs   also copy a few representative levels' pictures, at half size, to docs/screenshots/
#   SCENE    only these levels (default: every level scene of the content)
# Each run starts from a fresh store at the replay's own screen (the runner's default, 1080x1920), so the mid-route
# picture shows the play the replay test checks, drawn as the player's build shows it (--platform desktop: no
# developer panel; the replays play the same there). Exits 2 when no off-screen OpenGL context can
# be made, 1 when a run or a picture fails.
set -euo pipefail

build=build out="" jobs=$(nproc) docs=0 scenes=()
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=${2:?--build: expected a folder}; shift 2 ;;
    --out) out=${2:?--out: expected a folder}; shift 2 ;;
    --jobs) jobs=${2:?--jobs: expected a number}; shift 2 ;;
    --docs) docs=1; shift ;;
    -*) echo "gallery: unknown option \"$1\"" >&2; exit 2 ;;
    *) scenes+=("$1"); shift ;;
  esac
done
case $jobs in ''|*[!0-9]*|0) echo "gallery: --jobs: expected a whole number above 0, got \"$jobs\"" >&2; exit 2 ;; esac
out=${out:-$build/gallery}
mkdir -p "$out"
exe=$(realpath "$build/apps/quillbrook/quillbrook")
out=$(realpath "$out")
cd "$(dirname "$0")/.."
[ -x "$exe" ] || { echo "gallery: no executable $exe (build the quillbrook target first)" >&2; exit 2; }
python=/usr/bin/python3
[ -x "$python" ] || python=python3

plan=$("$python" tools/gallery_plan.py "${scenes[@]}")
[ -n "$plan" ] || { echo "gallery: no level to picture" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# One frame drawn off-screen first: without EGL every run would fail the same way, so say why once.
status=0
"$exe" --headless --scene Init --prefs "$tmp/probe.db" --frames 1 --screenshot "0:$tmp/probe.png" \
  >/dev/null 2>"$tmp/probe.log" || status=$?
if [ "$status" -ne 0 ]; then
  cat "$tmp/probe.log" >&2
  echo "gallery: no picture can be drawn here (exit $status)" >&2
  [ "$status" -eq 2 ] && exit 2 || exit 1
fi

# One job per picture, a line "scene<TAB>kind<TAB>time[<TAB>replay]", so the long replays spread over the processors.
shoot() {
  local scene kind at replay dir
  IFS=$'\t' read -r scene kind at replay <<<"$1"
  dir=$(mktemp -d "$tmp/$scene.$kind.XXXX")
  local args=(--headless --platform desktop --level "$scene" --prefs "$dir/prefs.db"
              --seconds "$(awk -v t="$at" 'BEGIN { print t + 0.1 }')" --screenshot "$at:$out/${scene}_$kind.png")
  [ -n "$replay" ] && args+=(--input "$replay")
  if ! "$exe" "${args[@]}" >/dev/null 2>"$dir/log"; then
    echo "gallery: $scene $kind picture at $at s failed:" >&2
    tail -n 5 "$dir/log" >&2
    return 1
  fi
  echo "gallery: ${scene}_$kind.png ($at s)"
}
export -f shoot
export exe out tmp

levels=$(printf '%s\n' "$plan" | cut -f1)
for scene in $levels; do rm -f "$out/${scene}_intro.png" "$out/${scene}_play.png"; done
rm -f "$out/contact_sheet.png"
printf '%s\n' "$plan" | awk -F'\t' '{ print $1 "\tintro\t" $2; if ($3 != "") print $1 "\tplay\t" $4 "\t" $3 }' |
  xargs -d '\n' -n 1 -P "$jobs" bash -c 'shoot "$1"' _ ||
  { echo "gallery: some pictures failed (see above)" >&2; exit 1; }

# shellcheck disable=SC2086  # scene names are plain words
"$python" tools/contact_sheet.py "$out" "$out/contact_sheet.png" $levels
echo "gallery: $(printf '%s\n' "$plan" | wc -l) levels in $out; the contact sheet is $out/contact_sheet.png"

if [ "$docs" -eq 1 ]; then
  # A story level, a boss, a walking challenge and a race, at the docs' 540-wide size.
  for scene in Ep003Level001 Boss002 ChallengeEp007Level002 Racing001; do
    for kind in intro play; do
      printf '%s\n' "$levels" | grep -qx "$scene" || continue
      "$python" -c 'import sys; from PIL import Image
with Image.open(sys.argv[1]) as p: p.resize((p.width // 2, p.height // 2), Image.LANCZOS).save(sys.argv[2], optimize=True)' \
        "$out/${scene}_$kind.png" "docs/screenshots/Gallery_${scene}_$kind.png"
      echo "gallery: docs/screenshots/Gallery_${scene}_$kind.png"
    done
  done
fi
