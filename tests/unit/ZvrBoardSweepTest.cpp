// Every mapper number a cartridge header can name, over a grid of sizes and submappers, and
// every board name of the name table, as a UNIF image: each board that detection yields is
// built and runs a program that pokes it at random, and none brings the machine down.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrBoardImageHarness.hpp"
#include "ZvrFileBytes.hpp"
#include "api/ZvrApiCartridge.hpp"
#include "core/ZvrMachine.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardMappers.hpp"
#include "core/boards/ZvrBoardNames.hpp"

namespace {

using Vud::Core::Boards::BoardMappers;
using Vud::Core::Machine;

constexpr std::uint32_t K = 1024;

using ZvrTest::ImageShape;

TEST(BoardSweep, EveryDetectedBoardRunsAProgramThatPokesItAtRandom) {
  const std::vector<std::uint8_t> program = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/board_sweep.bin");
  ASSERT_EQ(program.size(), 8 * K);

  std::set<std::uint32_t> refused;
  Machine machine;
  for (std::uint32_t mapper = 0; mapper <= 255; ++mapper) {
    for (const ImageShape& shape : ZvrTest::SWEEP_SHAPES) {
      SCOPED_TRACE("mapper " + std::to_string(mapper) + ", submapper " + std::to_string(shape.submapper) +
                   ", PRG " + std::to_string(shape.prg / K) + "K, CHR " + std::to_string(shape.chr / K) + "K");
      const std::string image = ZvrTest::SweepVudImage(mapper, shape, program);
      ASSERT_FALSE(image.empty());
      std::istringstream stream(image);
      try {
        machine.Load(stream, Vud::Core::FAVORED_VUD_NTSC, false, nullptr, false, nullptr,
                     Vud::Core::Image::CARTRIDGE);
      } catch (Vud::Result result) {
        // Only a mapper without a rule may be refused.
        ASSERT_EQ(result, Vud::BoardUnsupported);
        BoardMappers::Result detected{};
        if (ZvrTest::DetectSweepBoard(mapper, shape, detected)) refused.insert(mapper);
        continue;
      }
      machine.Reset(true);
      for (int frame = 0; frame < 4 && machine.Is(Machine::ON); ++frame) machine.Execute(nullptr, nullptr, nullptr);
      machine.Reset(false);
      machine.Execute(nullptr, nullptr, nullptr);
      machine.Unload();
    }
  }
  std::string missing;
  for (const std::uint32_t mapper : refused) missing += " " + std::to_string(mapper);
  EXPECT_EQ(missing, "") << "mappers detected but refused";
}

// Boards known only by name are out of reach of the mapper walk above.
TEST(BoardSweep, EveryBoardNameLoadsAndRunsAProgramThatPokesItAtRandom) {
  const std::vector<std::uint8_t> program = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/board_sweep.bin");
  ASSERT_EQ(program.size(), 8 * K);
  Machine machine;
  std::string refused, stopped;
  for (const Vud::Core::Boards::BoardNames::Entry& entry : Vud::Core::Boards::BoardNames()) {
    SCOPED_TRACE(entry.name);
    std::istringstream stream(ZvrTest::SweepUnifImage(entry.name, program));
    try {
      machine.Load(stream, Vud::Core::FAVORED_VUD_NTSC, false, nullptr, false, nullptr, Vud::Core::Image::CARTRIDGE);
    } catch (Vud::Result) {
      refused += std::string(" ") + entry.name;
      continue;
    }
    machine.Reset(true);
    for (int frame = 0; frame < 4 && machine.Is(Machine::ON); ++frame) machine.Execute(nullptr, nullptr, nullptr);
    machine.Reset(false);
    machine.Execute(nullptr, nullptr, nullptr);
    if (!machine.Is(Machine::ON)) stopped += std::string(" ") + entry.name;
    machine.Unload();
  }
  EXPECT_EQ(refused, "") << "board names refused";
  EXPECT_EQ(stopped, "") << "board names whose machine went off";
}

TEST(BoardSweep, EveryClassOfTheFactoryTableIsBuilt) {
  using Vud::Core::Boards::BoardFactory;
  std::string missing;
  for (const BoardFactory::Class* boardClass = BoardFactory::begin(); boardClass != BoardFactory::end(); ++boardClass)
    if (!BoardFactory::IsBuilt(*boardClass)) missing += std::string(" ") + boardClass->name;
  EXPECT_EQ(missing, "");
}

}  // namespace
