// Every board class saves the same bytes as it did when this table was taken: each image the
// mapper sweep and the board names build runs the sweep program from power-on with the same
// RAM, and the CRC of its saved states, chained per class, must match the row.
// ZVR_PRINT_STATE_CRCS=1 prints the rows of the code as it is, to take the table anew after a
// change that is meant to change a layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrBoardImageHarness.hpp"
#include "ZvrFileBytes.hpp"
#include "api/ZvrApiCartridge.hpp"
#include "core/ZvrCrc32.hpp"
#include "core/ZvrMachine.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardMappers.hpp"
#include "core/boards/ZvrBoardNames.hpp"

namespace {

using Vud::Core::Machine;
using Vud::Core::Boards::BoardFactory;
using Vud::Core::Boards::BoardMappers;
using Vud::Core::Boards::BoardNames;
using ZvrTest::ImageShape;

// The CRC of the states after each of a few frames, chained on crc; the CRC unchanged when
// the image does not load.
std::uint32_t RunAndSave(Machine& machine, const std::string& image, std::uint32_t crc) {
  std::istringstream stream(image);
  try {
    machine.Load(stream, Vud::Core::FAVORED_VUD_NTSC, false, nullptr, false, nullptr, Vud::Core::Image::UNKNOWN);
  } catch (Vud::Result) {
    return crc;
  }
  machine.SetRamPowerState(0);
  machine.Reset(true);
  for (int frame = 0; frame < 6 && machine.Is(Machine::ON); ++frame) {
    machine.Execute(nullptr, nullptr, nullptr);
    if (frame % 2) continue;
    std::stringstream state;
    Vud::Core::State::Saver saver(&state, false, false);
    machine.SaveState(saver);
    const std::string bytes = state.str();
    crc = Vud::Core::Crc32::Compute(bytes.data(), bytes.size(), crc);
  }
  machine.Unload();
  return crc;
}

const char* ClassOf(Vud::Core::Boards::BoardType::Id id) {
  const BoardFactory::Class* boardClass = BoardFactory::Find(id);
  return boardClass ? boardClass->name : "(none)";
}

std::map<std::string, std::uint32_t> StateCrcs() {
  const std::vector<std::uint8_t> program = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/board_sweep.bin");
  std::map<std::string, std::uint32_t> crcs;
  Machine machine;
  for (std::uint32_t mapper = 0; mapper <= BoardMappers::MAX_MAPPER; ++mapper) {
    for (const ImageShape& shape : ZvrTest::SWEEP_SHAPES) {
      BoardMappers::Result detected{};
      if (!ZvrTest::DetectSweepBoard(mapper, shape, detected)) continue;
      std::uint32_t& crc = crcs[ClassOf(detected.id)];
      crc = RunAndSave(machine, ZvrTest::SweepVudImage(mapper, shape, program), crc);
    }
  }
  for (const BoardNames::Entry& entry : BoardNames()) {
    std::uint32_t& crc = crcs[ClassOf(entry.id)];
    crc = RunAndSave(machine, ZvrTest::SweepUnifImage(entry.name, program), crc);
  }
  return crcs;
}

struct Row {
  const char* boardClass;
  std::uint32_t crc;
};

// Taken before the board plumbing moved into the base.
const Row expected[] = {
#include "ZvrBoardStateCrcs.inc"
};

TEST(BoardStates, EveryClassSavesTheBytesItSavedBefore) {
  const std::map<std::string, std::uint32_t> crcs = StateCrcs();
  if (std::getenv("ZVR_PRINT_STATE_CRCS")) {
    for (const auto& [name, crc] : crcs) std::printf("    {\"%s\", 0x%08X},\n", name.c_str(), crc);
  }
  std::map<std::string, std::uint32_t> rows;
  for (const Row& row : expected) rows[row.boardClass] = row.crc;
  for (const auto& [name, crc] : crcs) {
    const auto row = rows.find(name);
    if (row == rows.end()) {
      ADD_FAILURE() << name << " has no row";
      continue;
    }
    EXPECT_EQ(crc, row->second) << name << " saves other bytes than before";
  }
  EXPECT_EQ(crcs.size(), rows.size()) << "classes built by the images against rows";
}

}  // namespace
