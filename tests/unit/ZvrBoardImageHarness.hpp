#pragma once
// Cartridge images built around the board sweep program (tests/fixtures/board_sweep.s): a VUD 2.0
// image by mapper number, or a UNIF image that names its board. In both, every 8 KB of PRG holds
// a copy of the program and every CHR byte names its own 1 KB bank.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "api/ZvrApiCartridge.hpp"
#include "core/boards/ZvrBoardMappers.hpp"

namespace ZvrTest {

struct ImageShape {
  std::uint32_t prg, chr, submapper;
};

// The sizes and submappers the mapper sweep builds each mapper with.
constexpr ImageShape SWEEP_SHAPES[] = {{0x8000, 0x2000, 0},    {0x20000, 0, 0},       {0x40000, 0x40000, 0},
                                       {0x80000, 0x20000, 1}, {0x20000, 0x20000, 2}};

// What mapper detection makes of a sweep image; false when the mapper has no rule for it.
inline bool DetectSweepBoard(std::uint32_t mapper, const ImageShape& shape,
                             Vud::Core::Boards::BoardMappers::Result& detected) {
  Vud::Core::Boards::BoardMappers::Facts facts{};
  facts.mapper = mapper;
  facts.submapper = shape.submapper;
  facts.prg = shape.prg;
  facts.chr = shape.chr;
  facts.chrRam = shape.chr ? 0 : 8;
  facts.wram = 0x2000;
  return Vud::Core::Boards::BoardMappers::Detect(facts, detected);
}

// One UNIF chunk: its id, its length in little-endian order, its bytes.
inline void AppendUnifChunk(std::string& image, const char* id, const void* data, std::size_t size) {
  image.append(id, 4);
  for (unsigned shift = 0; shift < 32; shift += 8) image += static_cast<char>(size >> shift);
  image.append(static_cast<const char*>(data), size);
}

inline std::string SweepPrg(std::uint32_t size, const std::vector<std::uint8_t>& program) {
  std::string rom;
  for (std::uint32_t bank = 0; bank < size / 0x2000; ++bank) rom.append(program.begin(), program.end());
  return rom;
}

inline std::string SweepChr(std::uint32_t size) {
  std::string chr;
  for (std::uint32_t offset = 0; offset < size; ++offset) chr += static_cast<char>(offset / 0x400);
  return chr;
}

// A VUD 2.0 image with 8 KB of W-RAM, and 8 KB of CHR-RAM when it has no CHR-ROM; empty when the
// header cannot say it.
inline std::string SweepVudImage(std::uint32_t mapper, const ImageShape& shape,
                                 const std::vector<std::uint8_t>& program) {
  Vud::Api::Cartridge::VudHeader header;
  header.version = Vud::Api::Cartridge::VudHeader::VERSION_VUD2;
  header.prgRom = shape.prg;
  header.chrRom = shape.chr;
  header.chrRam = shape.chr ? 0 : 0x2000;
  header.prgRam = 0x2000;
  header.mapper = static_cast<std::uint16_t>(mapper);
  header.subMapper = static_cast<std::uint8_t>(shape.submapper);
  std::string image(16, '\0');
  if (Vud::Failed(header.Export(&image[0], image.size()))) return std::string();
  return image + SweepPrg(shape.prg, program) + SweepChr(shape.chr);
}

// A UNIF image naming board, with 256 KB of PRG and 256 KB of CHR.
inline std::string SweepUnifImage(const char* board, const std::vector<std::uint8_t>& program) {
  std::string image(32, '\0');
  std::memcpy(&image[0], "UNIF", 4);
  image[4] = 7;
  AppendUnifChunk(image, "MAPR", board, std::strlen(board) + 1);
  const std::string prg = SweepPrg(256 * 1024, program), chr = SweepChr(256 * 1024);
  AppendUnifChunk(image, "PRG0", prg.data(), prg.size());
  AppendUnifChunk(image, "CHR0", chr.data(), chr.size());
  return image;
}

}  // namespace ZvrTest
