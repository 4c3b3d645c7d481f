#!/bin/sh
# Builds the optimised core and prints what an emulated frame costs: machine instructions per
# frame in the steady state under callgrind (a 400-frame run minus a 100-frame run, divided by
# 300, so loading and the first frames cancel out), the instructions of loading and one frame
# with the built-in database, frames per second and the peak resident set (MB) from zvr-run --bench.
# A benchmark for people, never a test: nothing here is timed in CI.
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
  set -- "$build/tests/fixtures/demo.vud" "$roms/cpu/instr_test/official_only.nes" \
    "$roms/boards/mmc3/4-scanline_timing.nes"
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
