#!/bin/sh
# Builds the optimised core and prints what an emulated frame costs: machine instructions per
# frame in the steady state under callgrind (a 400-frame run minus a 100-frame run, divided by
# 300, so loading and the first frames cancel out), the instructions of loading and one frame
# with the built-in database, frames per second and the peak resident set (MB) from zvr-run
# --bench, and what the NTSC filter adds to a frame. Last, what a save-state round trip costs on
# the MMC3 game image (zvr-run --state-bench: 300 pairs minus 100, divided by 200).
# A benchmark for people, never a test: nothing here is timed in CI.
# By default it measures the game images: the demo on the plain, UxROM and MMC3 boards, and
# two public programs.
#   sh tools/perf.sh [IMAGE...]
# ZVR_PERF_RUN names an already built zvr-run to measure instead (say, a copy of an older one).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build="${ZVR_PERF_BUILD:-$root/build/release}"
roms="${ZVR_TEST_ROMS:-$root/../shared/test-roms}"

sh "$root/tools/setup.sh"
command -v valgrind >/dev/null || { echo "perf: valgrind is missing (tools/setup.sh installs it)" >&2; exit 1; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 4 --target zvr-run zvr_fixtures >/dev/null
run="${ZVR_PERF_RUN:-$build/tools/zvr-run}"

if [ "$#" -eq 0 ]; then
  set -- "$build/tests/fixtures/demo.vud" "$build/tests/fixtures/demo_uxrom.vud" \
    "$build/tests/fixtures/demo_mmc3.vud" "$roms/cpu/instr_test/official_only.nes" \
    "$roms/boards/mmc3/4-scanline_timing.nes"
  # A VRC7 tune resting from frame 100 on: what its silent sound chip costs.
  set -- "$@" "$build/tests/fixtures/sound_vrc7_silence.vud"
fi

# Instructions callgrind counts for one zvr-run invocation.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$run" "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

printf '%-28s %12s %12s %10s %8s\n' "image" "M instr/frame" "M load+frame" "frames/s" "MB peak"
for image in "$@"; do
  short=$(instructions "$image" --frames 100)
  long=$(instructions "$image" --frames 400)
  load=$(instructions "$image" --frames 1)
  bench=$("$run" "$image" --frames 3000 --bench)
  fps=$(echo "$bench" | sed -n 's/.*: \([0-9.]*\) frames per second/\1/p')
  peak=$(echo "$bench" | sed -n 's/^peak resident set: \([0-9]*\) kB/\1/p')
  awk -v name="$(basename "$image")" -v s="$short" -v l="$long" -v f="$load" -v fps="$fps" -v peak="${peak:-0}" \
    'BEGIN { printf "%-28s %12.2f %12.1f %10s %8.1f\n", name, (l - s) / 300 / 1e6, f / 1e6, fps, peak / 1024 }'
done

# The NTSC filter's own cost: the same steady-state difference with and without it, on the
# first image.
image=$1
plain_short=$(instructions "$image" --frames 100)
plain_long=$(instructions "$image" --frames 400)
ntsc_short=$(instructions "$image" --frames 100 --filter ntsc)
ntsc_long=$(instructions "$image" --frames 400 --filter ntsc)
awk -v name="$(basename "$image")" -v ps="$plain_short" -v pl="$plain_long" -v ns="$ntsc_short" -v nl="$ntsc_long" \
  'BEGIN { printf "%-28s %12.2f ntsc filter extra M instr/frame\n", name, ((nl - ns) - (pl - ps)) / 300 / 1e6 }'

# Serialize plus unserialize, as a frontend's run-ahead does every frame.
mmc3="$build/tests/fixtures/demo_mmc3.vud"
few=$(instructions "$mmc3" --frames 10 --state-bench 100)
many=$(instructions "$mmc3" --frames 10 --state-bench 300)
awk -v name="$(basename "$mmc3")" -v s="$few" -v l="$many" \
  'BEGIN { printf "%-28s %12.1f k instr per serialize+unserialize pair\n", name, (l - s) / 200 / 1e3 }'
