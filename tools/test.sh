#!/bin/sh
# Builds the project twice (optimised, and with AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs the whole test suite on both builds.
set -eu
cd "$(dirname "$0")/.."
sh tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 4)
for variant in release sanitize; do
  dir=build/$variant
  if [ "$variant" = sanitize ]; then
    flags="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZVR_SANITIZE=ON"
  else
    flags="-DCMAKE_BUILD_TYPE=Release"
  fi
  cmake -S . -B "$dir" -G Ninja $flags
  cmake --build "$dir" -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 900
done
# The fuzz targets, where clang is present: random state bytes, and random image bytes seeded
# with the public test programs.
if command -v clang++ >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZVR_SANITIZE=ON -DZVR_FUZZ=ON -DZVR_WERROR=OFF
  cmake --build build/fuzz -j "$jobs" --target zvr_fuzz_state zvr_fuzz_image
  build/fuzz/tests/fuzz/zvr_fuzz_state -max_total_time=45 -rss_limit_mb=4096
  mkdir -p build/fuzz/corpus-image
  roms=../shared/test-roms
  seeds=""
  [ -d "$roms" ] && seeds="$roms/cpu/instr_misc $roms/boards/mmc3"
  # The multicart boards: each of their mappers on a small program block, and the UNIF-only ones.
  mkdir -p build/fuzz/seeds-multicart
  for mapper in 44 45 49 51 52 53 54 57 58 60 62 63 126 134 200 201 202 203 204 205 212 213 214 217 225 226 227 \
      229 230 231 233 235 236 255; do
    build/release/tools/zvr-mkimage --prg-kb 32 --chr-kb 8 --mapper $mapper \
      -o build/fuzz/seeds-multicart/mapper$mapper.vud build/release/tests/fixtures/board_nrom.bin
  done
  cp build/release/tests/fixtures/bmc_fk23c.vud build/release/tests/fixtures/bmc_ws.vud build/fuzz/seeds-multicart/
  seeds="$seeds build/fuzz/seeds-multicart"
  build/fuzz/tests/fuzz/zvr_fuzz_image -max_total_time=45 -timeout=20 -rss_limit_mb=4096 build/fuzz/corpus-image $seeds
fi
echo "test: all passed"
