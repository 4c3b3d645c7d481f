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
# The fuzz targets, where clang is present: one per kind of outside input, each seeded with
# public or project-made files, about a minute in all.
if command -v clang++ >/dev/null 2>&1; then
  fuzz=build/fuzz
  CC=clang CXX=clang++ cmake -S . -B $fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZVR_SANITIZE=ON -DZVR_FUZZ=ON -DZVR_WERROR=OFF
  cmake --build $fuzz -j "$jobs" --target zvr_fixtures zvr_fuzz_state zvr_fuzz_image zvr_fuzz_disk zvr_fuzz_sound \
    zvr_fuzz_xml zvr_fuzz_patch zvr_fuzz_palette zvr_fuzz_cheats zvr_fuzz_wav
  fixtures=$fuzz/tests/fixtures
  roms=../shared/test-roms
  seeds=tests/fuzz/seeds
  # run_fuzzer TARGET SECONDS SEED...: a corpus of its own per target; seed files are copied
  # into it, seed folders are read beside it.
  run_fuzzer() {
    target=$1 seconds=$2
    shift 2
    corpus=$fuzz/corpus/$target
    mkdir -p $corpus
    folders=""
    for seed in "$@"; do
      if [ -d "$seed" ]; then folders="$folders $seed"; else cp "$seed" $corpus/; fi
    done
    $fuzz/tests/fuzz/$target -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 $corpus $folders
  }
  rom_seeds=""
  [ -d "$roms" ] && rom_seeds="$roms/cpu/instr_misc $roms/boards/mmc3"
  # Boards of Bandai, Acclaim, Action 53 and AVE.
  for name in bandai_lz93d50 bandai_eeprom bandai_datach bandai_oekakids acclaim_mcacc action53 ave_d1012; do
    rom_seeds="$rom_seeds $fixtures/$name.vud"
  done
  # Boards of Tengen and Taito, and Waixing's MMC3 variants.
  for name in tengen_rambo1 taito_x1005 taito_tc0190 waixing_a; do
    rom_seeds="$rom_seeds $fixtures/$name.vud"
  done
  # Boards of Cony, the bootlegs and the small makers.
  for name in cony btl_smb3 btl_smb2a btl_smb2b btl_smb2c btl_mariobaby btl_shuiguanpipe btl_dragonninja \
    btl_superbros11 gouder_37017 ffe_f8 futuremedia hosenkan camerica_bf9097 fujiya fukutake_sbx btl_b2708 \
    caltron_mc6in1 cne_psb dreamtech_d01 hengedianzi hes inl_nsf; do
    rom_seeds="$rom_seeds $fixtures/$name.vud"
  done
  # TXC, SuperGame, Waixing's special boards and the unlicensed boards.
  for name in txc_22211 txc_policeman txc_mxmdhtwo txc_tw unl_cc21 unl_edu2000 unl_n625092 unl_xzy whirlwind_2706 \
    unl_tf1201 unl_mk2 unl_worldhero unl_kof96 unl_kof97 unl_a9746 unl_sf3 supergame_boogerman \
    supergame_lionking supergame_pocahontas2 waixing_security waixing_sh2 waixing_sgz waixing_ffv waixing_ps2 \
    waixing_sgzlz waixing_dqv7; do
    rom_seeds="$rom_seeds $fixtures/$name.vud"
  done
  # One small image per mapper of the other makers' boards around the NROM fixture's program:
  # the multicarts, then the J.Y. Company, Jaleco, Irem, Kaiser, Kasing, Kay and Magic boards,
  # then the SomeriTeam, Sachen, Nanjing, Subor, RexSoft, NTDEC, RCM, Nihon, Nitra, Open Corp and
  # RumbleStation boards; and the UNIF-only multicarts and boards.
  mappers=$fuzz/seeds-mappers
  mkdir -p $mappers
  for mapper in 44 45 49 51 52 53 54 57 58 60 62 63 126 134 200 201 202 203 204 205 212 213 214 217 225 226 227 \
      229 230 231 233 235 236 255 \
      18 32 56 65 72 77 78 86 90 92 97 107 115 121 123 142 171 175 190 209 211 \
      12 14 39 46 61 112 116 133 136 137 138 139 141 143 145 147 148 149 150 156 163 166 167 193 216 243 250; do
    $fuzz/tools/zvr-mkimage --prg-kb 32 --chr-kb 8 --mapper $mapper -o $mappers/mapper$mapper.vud \
      $fixtures/board_nrom.bin
  done
  for board in BMC-GS-2004 BMC-GS-2013 UNL-SHERO; do
    $fuzz/tools/zvr-mkimage --prg-kb 32 --chr-kb 8 --unif $board -o $mappers/$board.unf $fixtures/board_nrom.bin
  done
  rom_seeds="$rom_seeds $mappers $fixtures/bmc_fk23c.vud $fixtures/bmc_ws.vud"
  run_fuzzer zvr_fuzz_state 12
  run_fuzzer zvr_fuzz_image 12 $rom_seeds $fixtures/board_mmc1.vud $fixtures/unif_mirror.vud
  run_fuzzer zvr_fuzz_disk 8 $fixtures/fds_disk.bin
  run_fuzzer zvr_fuzz_sound 6 $fixtures/nsf_tones.bin $fixtures/nsf_banked.bin $fixtures/nsf_fds.bin \
    $fixtures/nsf_mix.bin $fixtures/nsf_vrc7.bin $fixtures/nsf_fds_tone.bin $fixtures/nsf_mmc5.bin $fixtures/nsf_n163.bin
  run_fuzzer zvr_fuzz_xml 8 $seeds/xml
  run_fuzzer zvr_fuzz_patch 6 $seeds/patch
  run_fuzzer zvr_fuzz_palette 3
  run_fuzzer zvr_fuzz_cheats 3 $seeds/cheats
  run_fuzzer zvr_fuzz_wav 4
fi
echo "test: all passed"
