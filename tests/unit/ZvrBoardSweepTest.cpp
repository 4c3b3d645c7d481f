// Every mapper number a cartridge header can name, over a grid of sizes and submappers: each
// board that detection yields is built and runs a program that pokes it at random, and none
// brings the machine down.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "api/ZvrApiCartridge.hpp"
#include "core/ZvrMachine.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardMappers.hpp"

namespace {

using VudHeader = Vud::Api::Cartridge::VudHeader;
using Vud::Core::Boards::BoardMappers;
using Vud::Core::Machine;

constexpr std::uint32_t K = 1024;

struct Shape {
  std::uint32_t prg, chr, submapper;
};

// The header first, then every 8 KB of PRG a copy of the sweep program, then CHR bytes that
// name their own 1 KB bank.
std::string Image(std::uint32_t mapper, const Shape& shape, const std::vector<std::uint8_t>& program) {
  VudHeader header;
  header.version = VudHeader::VERSION_VUD2;
  header.prgRom = shape.prg;
  header.chrRom = shape.chr;
  header.chrRam = shape.chr ? 0 : 8 * K;
  header.prgRam = 8 * K;
  header.mapper = static_cast<std::uint16_t>(mapper);
  header.subMapper = static_cast<std::uint8_t>(shape.submapper);
  std::string image(16, '\0');
  if (Vud::Failed(header.Export(&image[0], image.size()))) return std::string();
  for (std::uint32_t bank = 0; bank < shape.prg / (8 * K); ++bank) image.append(program.begin(), program.end());
  for (std::uint32_t offset = 0; offset < shape.chr; ++offset) image += static_cast<char>(offset / K);
  return image;
}

TEST(BoardSweep, EveryDetectedBoardRunsAProgramThatPokesItAtRandom) {
  const std::vector<std::uint8_t> program = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/board_sweep.bin");
  ASSERT_EQ(program.size(), 8 * K);
  const Shape shapes[] = {{32 * K, 8 * K, 0}, {128 * K, 0, 0}, {256 * K, 256 * K, 0}, {512 * K, 128 * K, 1},
                          {128 * K, 128 * K, 2}};

  std::set<std::uint32_t> refused;
  Machine machine;
  for (std::uint32_t mapper = 0; mapper <= 255; ++mapper) {
    for (const Shape& shape : shapes) {
      SCOPED_TRACE("mapper " + std::to_string(mapper) + ", submapper " + std::to_string(shape.submapper) +
                   ", PRG " + std::to_string(shape.prg / K) + "K, CHR " + std::to_string(shape.chr / K) + "K");
      const std::string image = Image(mapper, shape, program);
      ASSERT_FALSE(image.empty());
      std::istringstream stream(image);
      try {
        machine.Load(stream, Vud::Core::FAVORED_VUD_NTSC, false, nullptr, false, nullptr,
                     Vud::Core::Image::CARTRIDGE);
      } catch (Vud::Result result) {
        // Only a mapper without a rule may be refused.
        ASSERT_EQ(result, Vud::BoardUnsupported);
        BoardMappers::Facts facts{};
        facts.mapper = mapper;
        facts.submapper = shape.submapper;
        facts.prg = shape.prg;
        facts.chr = shape.chr;
        facts.chrRam = shape.chr ? 0 : 8;
        facts.wram = 8 * K;
        BoardMappers::Result detected{};
        if (BoardMappers::Detect(facts, detected)) refused.insert(mapper);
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

TEST(BoardSweep, EveryClassOfTheFactoryTableIsBuilt) {
  using Vud::Core::Boards::BoardFactory;
  std::string missing;
  for (const BoardFactory::Class* boardClass = BoardFactory::begin(); boardClass != BoardFactory::end(); ++boardClass)
    if (!BoardFactory::IsBuilt(*boardClass)) missing += std::string(" ") + boardClass->name;
  EXPECT_EQ(missing, "");
}

}  // namespace
