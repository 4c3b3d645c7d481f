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
# The fuzz targets, where clang is present: random state bytes, random image bytes seeded
# with the public test programs, and random sample files.
if command -v clang++ >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZVR_SANITIZE=ON -DZVR_FUZZ=ON -DZVR_WERROR=OFF
  cmake --build build/fuzz -j "$jobs" --target zvr_fuzz_state zvr_fuzz_image zvr_fuzz_wav
  build/fuzz/tests/fuzz/zvr_fuzz_state -max_total_time=45 -rss_limit_mb=4096
  mkdir -p build/fuzz/corpus-image
  roms=../shared/test-roms
  seeds=""
  [ -d "$roms" ] && seeds="$roms/cpu/instr_misc $roms/boards/mmc3"
  # One small image per mapper of the J.Y. Company, Jaleco, Irem, Kaiser, Kasing, Kay and Magic
  # boards, around the NROM fixture's program.
  jk=build/fuzz/seeds-jy-to-magic
  mkdir -p "$jk"
  for mapper in 18 32 56 65 72 77 78 86 90 92 97 107 115 121 123 142 171 175 190 209 211; do
    build/release/tools/zvr-mkimage --prg-kb 32 --chr-kb 8 --mapper "$mapper" -o "$jk/m$mapper.vud" \
      build/release/tests/fixtures/board_nrom.bin
  done
  seeds="$seeds $jk"
  # The same for the SomeriTeam, Sachen, Nanjing, Subor, RexSoft, NTDEC, RCM, Nihon, Nitra, Open
  # Corp and RumbleStation boards, and UNIF images for those that only a board name selects.
  sr=build/fuzz/seeds-someriteam-to-rumble
  mkdir -p "$sr"
  for mapper in 12 14 39 46 61 112 116 133 136 137 138 139 141 143 145 147 148 149 150 156 163 166 167 193 216 243 250; do
    build/release/tools/zvr-mkimage --prg-kb 32 --chr-kb 8 --mapper "$mapper" -o "$sr/m$mapper.vud" \
      build/release/tests/fixtures/board_nrom.bin
  done
  for board in BMC-GS-2004 BMC-GS-2013 UNL-SHERO; do
    build/release/tools/zvr-mkimage --prg-kb 32 --chr-kb 8 --unif "$board" -o "$sr/$board.unf" \
      build/release/tests/fixtures/board_nrom.bin
  done
  seeds="$seeds $sr"
  build/fuzz/tests/fuzz/zvr_fuzz_image -max_total_time=45 -timeout=20 -rss_limit_mb=4096 build/fuzz/corpus-image $seeds
fi
build/fuzz/tests/fuzz/zvr_fuzz_wav -max_total_time=15 -rss_limit_mb=4096
echo "test: all passed"
