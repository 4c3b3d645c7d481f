// Wraps a linked program block (PRG followed by CHR) into a cartridge image with a
// 16-byte iVUD or VUD 2.0 header, or into a UNIF image that names its board, for the test
// fixtures.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "api/ZvrApiCartridge.hpp"
#include "core/ZvrCartridgeInes.hpp"

namespace {

// Sizes are in KB, as given on the command line. A board name in unifBoard is what selects the
// UNIF output over the header kind.
struct Options {
  unsigned long prgKb = 32, chrKb = 0, wramKb = 0, mapper = 0, subMapper = 0;
  char mirroring = 'h';
  bool battery = false, vud2 = false, pal = false, circulating = false;
  std::string output, input, unifBoard;
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "zvr-mkimage: %s\n", message.c_str());
  std::exit(1);
}

// Steps i onto the value, so the caller's loop does not take it for an argument. Base 0 lets 0x10
// mean 16 and 010 mean 8, and the whole word must be a number.
unsigned long Number(int& i, int argc, char** argv) {
  if (++i >= argc) Fail(std::string("missing value after ") + argv[i - 1]);
  char* end = nullptr;
  const unsigned long value = std::strtoul(argv[i], &end, 0);
  if (!*argv[i] || *end) Fail(std::string("not a number: ") + argv[i]);
  return value;
}

// The first word without a dash is the input block; a second one is refused as unknown, and so is
// --unif or -o with nothing after it.
Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--prg-kb") o.prgKb = Number(i, argc, argv);
    else if (arg == "--chr-kb") o.chrKb = Number(i, argc, argv);
    else if (arg == "--wram-kb") o.wramKb = Number(i, argc, argv);
    else if (arg == "--mapper") o.mapper = Number(i, argc, argv);
    else if (arg == "--submapper") o.subMapper = Number(i, argc, argv);
    else if (arg == "--vertical") o.mirroring = 'v';
    else if (arg == "--four-screen") o.mirroring = '4';
    else if (arg == "--battery") o.battery = true;
    else if (arg == "--vud2") o.vud2 = true;
    else if (arg == "--pal") o.pal = true;
    else if (arg == "--circulating-magic") o.circulating = true;
    else if (arg == "--unif" && i + 1 < argc) o.unifBoard = argv[++i];
    else if (arg == "-o" && i + 1 < argc) o.output = argv[++i];
    else if (!arg.empty() && arg[0] != '-' && o.input.empty()) o.input = arg;
    else Fail("unknown argument " + arg);
  }
  if (o.input.empty() || o.output.empty()) Fail("usage: zvr-mkimage [options] -o IMAGE BLOCK");
  // CHR may be zero but PRG may not: 32 and 0 pass, 40 and 8 fail because 40 % 16 is 8.
  if (o.prgKb == 0 || o.prgKb % 16 || o.chrKb % 8) Fail("PRG must be a multiple of 16 KB, CHR of 8 KB");
  return o;
}

// The header through the core's own writer; a battery without a size declares 8 KB.
std::vector<std::uint8_t> Header(const Options& o) {
  using VudHeader = Vud::Api::Cartridge::VudHeader;
  VudHeader header;
  header.version = o.vud2 ? VudHeader::VERSION_VUD2 : VudHeader::VERSION_INES;
  header.prgRom = static_cast<std::uint32_t>(o.prgKb * 1024);
  header.chrRom = static_cast<std::uint32_t>(o.chrKb * 1024);
  const std::uint32_t wram = static_cast<std::uint32_t>(o.wramKb * 1024);
  // The same size is declared as battery-backed or as plain RAM, not as both.
  if (o.battery)
    header.prgNvRam = wram ? wram : 8 * 1024;
  else
    header.prgRam = wram;
  header.mirroring = o.mirroring == '4'   ? VudHeader::MIRRORING_FOURSCREEN
                     : o.mirroring == 'v' ? VudHeader::MIRRORING_VERTICAL
                                          : VudHeader::MIRRORING_HORIZONTAL;
  header.mapper = static_cast<std::uint16_t>(o.mapper);
  header.subMapper = static_cast<std::uint8_t>(o.subMapper);
  if (o.pal) header.region = VudHeader::REGION_PAL;

  std::vector<std::uint8_t> bytes(Vud::Core::Cartridge::Ines::HEADER_SIZE);
  if (Vud::Failed(header.Export(bytes.data(), bytes.size()))) Fail("the header cannot hold these values");
  // Comes after Export, which fills the buffer that these four bytes start.
  if (o.circulating) std::memcpy(bytes.data(), "NES\x1A", 4);
  return bytes;
}

// Writes the four letters without their terminator, then the size as four bytes, low byte first,
// then the data. A size of 0x8000 goes out as 00 80 00 00.
void AppendChunk(std::vector<std::uint8_t>& image, const char (&id)[5], const std::uint8_t* data, std::size_t size) {
  image.insert(image.end(), id, id + 4);
  for (unsigned shift = 0; shift < 32; shift += 8) image.push_back(static_cast<std::uint8_t>(size >> shift));
  image.insert(image.end(), data, data + size);
}

// A UNIF image: the 32-byte header, then the board name, mirroring, battery and the ROM chunks.
std::vector<std::uint8_t> Unif(const Options& o, const std::vector<std::uint8_t>& block) {
  std::vector<std::uint8_t> image(32, 0);
  std::memcpy(image.data(), "UNIF", 4);
  image[4] = 7;

  const std::string& name = o.unifBoard;
  // The added one takes in the terminating zero, so the name ends inside its chunk.
  AppendChunk(image, "MAPR", reinterpret_cast<const std::uint8_t*>(name.c_str()), name.size() + 1);
  const std::uint8_t mirroring = o.mirroring == '4' ? 4 : o.mirroring == 'v' ? 1 : 0;
  AppendChunk(image, "MIRR", &mirroring, 1);
  if (o.battery) {
    const std::uint8_t battery = 1;
    AppendChunk(image, "BATR", &battery, 1);
  }
  // PRG lies first in the block and the rest is CHR. This holds because main has checked the
  // block's length: with 32 and 8 KB, CHR0 gets 40960 - 32768 = 8192 bytes.
  const std::size_t prgSize = o.prgKb * 1024;
  AppendChunk(image, "PRG0", block.data(), prgSize);
  if (o.chrKb) AppendChunk(image, "CHR0", block.data() + prgSize, block.size() - prgSize);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  std::ifstream in(o.input, std::ios::binary);
  if (!in) Fail("cannot read " + o.input);
  std::vector<std::uint8_t> block((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A block that is too short or too long ends the run here, before Unif reads prgSize bytes from
  // it without a check of its own.
  const std::size_t size = (o.prgKb + o.chrKb) * 1024;
  if (block.size() != size)
    Fail(o.input + " holds " + std::to_string(block.size()) + " bytes, the sizes ask for " + std::to_string(size));
  std::vector<std::uint8_t> image;
  if (o.unifBoard.empty()) {
    // With a header the block is copied whole, since the sizes in the header tell where PRG ends.
    image = Header(o);
    image.insert(image.end(), block.begin(), block.end());
  } else {
    image = Unif(o, block);
  }
  std::ofstream out(o.output, std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  if (!out) Fail("cannot write " + o.output);
  return 0;
}
