#!/bin/sh
# Builds the optimised core and runs the project's demo program through it for five seconds
# with no window, writing its last frame to out/demo.png and its sound to out/demo.wav.
set -eu
cd "$(dirname "$0")/.."
sh tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 4)
dir=build/release
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$dir" -j "$jobs"
mkdir -p out
"$dir/tools/zvr-run" "$dir/tests/fixtures/demo.vud" --seconds 5 --png out/demo.png --wav out/demo.wav
echo "demo: wrote out/demo.png and out/demo.wav"
