#!/usr/bin/env bash
# Builds the fuzz targets with clang in their own build folder and runs each one on a copy of its seed corpus
# (tests/fuzz/<target>/) for FUZZ_SECONDS seconds (default 60). Exits non-zero when a target crashes; the input
# that crashed it is kept in build-fuzz/findings/<target>/.
# Environment: FUZZ_SECONDS, FUZZ_BUILD_DIR (default build-fuzz next to the sources), FUZZ_JOBS (build jobs, 6),
# FUZZ_TARGETS (default: all of them).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
SECONDS_EACH="${FUZZ_SECONDS:-60}"
JOBS="${FUZZ_JOBS:-6}"
read -r -a TARGETS <<<"${FUZZ_TARGETS:-native_message_fuzz switch_answer_fuzz input_script_fuzz content_scene_fuzz crosspromo_feed_fuzz gltf_model_fuzz}"

if ! [[ "$SECONDS_EACH" =~ ^[0-9]+$ ]] || [ "$SECONDS_EACH" -lt 1 ]; then
  echo "fuzz: FUZZ_SECONDS must be a whole number of seconds, got '$SECONDS_EACH'" >&2
  exit 2
fi

# clang and its fuzzer runtime come on top of the build's packages (the normal build and `make test` do not
# need them).
bash "$ROOT/scripts/install-deps.sh" clang libclang-rt-dev

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DQUILL_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target "${TARGETS[@]}"

status=0
for target in "${TARGETS[@]}"; do
  seeds="$ROOT/tests/fuzz/${target%_fuzz}"
  corpus="$BUILD/corpus/$target"
  findings="$BUILD/findings/$target"
  mkdir -p "$corpus" "$findings"
  # The run grows its own copy; the seeds in the tree stay as they are.
  if [ -d "$seeds" ]; then cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true; fi
  echo "fuzz: $target for ${SECONDS_EACH}s"
  if "$BUILD/fuzz/$target" -max_total_time="$SECONDS_EACH" -max_len=70000 -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$BUILD/$target.log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$BUILD/$target.log" | tail -2 || true
    echo "fuzz: $target found nothing"
  else
    status=1
    echo "fuzz: $target FAILED; log: $BUILD/$target.log, inputs: $findings/" >&2
    grep -E "ERROR|SUMMARY|==[0-9]+==" "$BUILD/$target.log" | head -20 >&2 || true
  fi
done
exit $status
