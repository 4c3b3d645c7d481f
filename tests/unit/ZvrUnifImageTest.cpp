/*
 * Checks the loading of UNIF images, from single chunks up to a running machine. A small builder
 * puts a header and chunks together in memory, and ReadImage passes them to the loader as a stream
 * and gathers the profile, the PRG and CHR data and the log text. The loader reports errors by
 * throwing a Result, which LoadResult turns into a value. Later tests run a fixture program from
 * such an image, save and load its state, and look its data up in a database.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "ZvrProgramRunner.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrPatcher.hpp"
#include "core/ZvrCartridge.hpp"
#include "core/ZvrCartridgeUnif.hpp"
#include "core/ZvrCrc32.hpp"
#include "core/ZvrImageDatabase.hpp"
#include "core/ZvrMachine.hpp"

namespace {

using Vud::Core::Cartridge;
using Profile = Vud::Api::Cartridge::Profile;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t K = 1024;

// A UNIF image built chunk by chunk.
class Unif {
 public:
  // Writes the 32-byte header: the id, the revision with its low byte first, and 24 zero bytes.
  explicit Unif(std::uint32_t revision = 7) {
    Add("UNIF");
    Add32(revision);
    bytes.resize(bytes.size() + 24, 0);
  }

  // A chunk whose declared length is its data size unless given.
  Unif& Chunk(const char* id, const Bytes& data, long length = -1) {
    // The data is added whole whatever length is declared, so a test can announce more than
    // follows or cut a text short.
    Add(id);
    Add32(length < 0 ? static_cast<std::uint32_t>(data.size()) : static_cast<std::uint32_t>(length));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }
  // The ending zero is part of the data, so "hi" makes a chunk of length 3.
  Unif& Text(const char* id, const std::string& text) {
    return Chunk(id, Bytes(text.c_str(), text.c_str() + text.size() + 1));
  }
  Unif& Byte(const char* id, std::uint8_t value) { return Chunk(id, Bytes{value}); }

  Bytes bytes;

 private:
  void Add(const char* id) { bytes.insert(bytes.end(), id, id + 4); }
  void Add32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
};

Bytes Filled(std::size_t size, std::uint8_t value) { return Bytes(size, value); }

// What one load fills in, plus the log. Each image needs a fresh one, since the log is only
// appended to.
struct Read {
  Profile profile;
  Cartridge::ProfileEx profileEx;
  Vud::Core::Ram prg, chr;
  std::string log;
};

void Collect(void* userData, const char* text, unsigned long length) {
  static_cast<std::string*>(userData)->append(text, length);
}

// Reads an image; the log goes to read.log.
void ReadImage(const Bytes& image, Read& read, Vud::Core::FavoredSystem favored = Vud::Core::FAVORED_VUD_NTSC,
               const Bytes* patch = nullptr, Vud::Result* patchResult = nullptr) {
  std::istringstream stream(std::string(image.begin(), image.end()));
  std::istringstream patchStream(patch ? std::string(patch->begin(), patch->end()) : std::string());
  // The callback keeps a pointer to read.log, which belongs to the caller, so it is taken off on
  // the normal way out and also in the catch block before the exception goes on.
  Vud::Api::User::logCallback.Set(&Collect, &read.log);
  try {
    Cartridge::Unif::Load(stream, patch ? &patchStream : nullptr, false, patchResult, read.prg, read.chr, favored,
                          read.profile, read.profileEx);
  } catch (...) {
    Vud::Api::User::logCallback.Unset();
    throw;
  }
  Vud::Api::User::logCallback.Unset();
}

// Turns the thrown result into a value, so error cases fit in a table. Exceptions of another type
// pass through.
Vud::Result LoadResult(const Bytes& image) {
  Read read;
  try {
    ReadImage(image, read);
  } catch (Vud::Result result) {
    return result;
  }
  return Vud::Success;
}

// Finds the line anywhere in the log, so it says nothing about order or further lines.
bool Logged(const Read& read, const std::string& line) { return read.log.find(line) != std::string::npos; }

TEST(UnifImage, PiecesJoinInSlotOrderNotFileOrder) {
  Read read;
  // PRG1 comes first in the file but belongs second: the 16k of PRG0 fill offsets 0 to 0x3FFF and
  // the 8k of PRG1 start at 0x4000, 24k in all.
  ReadImage(Unif().Chunk("PRG1", Filled(8 * K, 0x11)).Chunk("PRG0", Filled(16 * K, 0x00)).bytes, read);
  ASSERT_EQ(read.profile.board.prg.size(), 2u);
  EXPECT_EQ(read.profile.board.prg[0].id, 0u);
  EXPECT_EQ(read.profile.board.prg[0].size, 16 * K);
  EXPECT_EQ(read.profile.board.prg[1].id, 1u);
  EXPECT_EQ(read.profile.board.prg[1].size, 8 * K);
  ASSERT_EQ(read.prg.Size(), 24 * K);
  EXPECT_EQ(read.prg.Mem()[0], 0x00);
  EXPECT_EQ(read.prg.Mem()[16 * K], 0x11);
}

TEST(UnifImage, GapsInThePieceNumbersCloseUp) {
  Read read;
  ReadImage(Unif().Chunk("PRG0", Filled(16 * K, 1)).Chunk("PRG2", Filled(16 * K, 2)).bytes, read);
  ASSERT_EQ(read.profile.board.prg.size(), 2u);
  // The piece came in as PRG2 but is numbered by its place among those present, and its data
  // follows PRG0 without a hole.
  EXPECT_EQ(read.profile.board.prg[1].id, 1u);
  EXPECT_EQ(read.prg.Size(), 32 * K);
  EXPECT_EQ(read.prg.Mem()[16 * K], 2);
  EXPECT_TRUE(read.chr.Empty());
  EXPECT_TRUE(read.profile.board.chr.empty());
}

TEST(UnifImage, PiecesNumberedBeyondNineUseUpperCaseHex) {
  Read read;
  // CHRF is slot 15. The lower-case PRGa is not taken as a piece number, so PRG holds only the 1k
  // of PRG0, not 2k.
  ReadImage(Unif().Chunk("CHRF", Filled(8 * K, 0xF)).Chunk("PRGa", Filled(K, 0)).Chunk("PRG0", Filled(K, 0)).bytes,
            read);
  EXPECT_EQ(read.chr.Size(), 8 * K);
  EXPECT_EQ(read.prg.Size(), K);
  EXPECT_TRUE(Logged(read, "Unif: CHR-ROM F size: 8k\n"));
  EXPECT_TRUE(Logged(read, "Unif: warning, skipping unknown chunk: \"PRGa\"\n"));
}

TEST(UnifImage, RepeatedChunksKeepTheFirst) {
  Read read;
  ReadImage(Unif()
                .Text("MAPR", "VUD-NROM-256")
                .Text("MAPR", "VUD-SNROM")
                .Chunk("PRG0", Filled(K, 1))
                .Chunk("PRG0", Filled(2 * K, 2))
                .bytes,
            read);
  EXPECT_EQ(read.profile.board.type, L"VUD-NROM-256");
  EXPECT_EQ(read.prg.Size(), K);
  EXPECT_TRUE(Logged(read, "Unif: warning, duplicate chunk: \"MAPR\" ignored\n"));
  EXPECT_TRUE(Logged(read, "Unif: warning, duplicate chunk: \"PRG0\" ignored\n"));
}

TEST(UnifImage, StringChunksAreBoundByTheirLength) {
  const Bytes title = {'T', 'i', 't', 'l', 'e', 0};
  // The declared length of 3 covers "Tit" and leaves the zero outside. It is in the file, but the
  // reader must not look past the chunk for it.
  EXPECT_EQ(LoadResult(Unif().Chunk("NAME", title, 3).Chunk("PRG0", Filled(K, 0)).bytes), Vud::CorruptData);

  Bytes padded = title;
  // Filler behind the zero is not part of the title, yet it has to be passed over: a reader that
  // stopped at the zero would take 0x77 bytes for the next chunk id and miss PRG0.
  padded.resize(12, 0x77);
  Read read;
  ReadImage(Unif().Chunk("NAME", padded).Chunk("PRG0", Filled(K, 0)).bytes, read);
  EXPECT_EQ(read.profile.game.title, L"Title");
  EXPECT_EQ(read.prg.Size(), K);
  EXPECT_TRUE(Logged(read, "Unif: name: Title\n"));
}

TEST(UnifImage, ControllersByBit) {
  using Vud::Api::Input;
  // The flags combine bits: 0x28 is 0x08 for the paddle and 0x20 for the four player adapter, and
  // 0x14 is 0x04 for R.O.B. and 0x10 for the power pad. The paddle takes the first port, zapper
  // and power pad the second, and R.O.B. leaves the first port its pad.
  const struct {
    std::uint8_t flags;
    const char* line;
    Input::Type ports[4];
  } cases[] = {
      {0x03, "Unif: controllers: standard joypad, zapper\n",
       {Input::PAD1, Input::ZAPPER, Input::UNCONNECTED, Input::UNCONNECTED}},
      {0x28, "Unif: controllers: paddle, four player adapter\n",
       {Input::PADDLE, Input::PAD2, Input::PAD3, Input::PAD4}},
      {0x14, "Unif: controllers: R.O.B., power pad\n",
       {Input::PAD1, Input::POWERPAD, Input::UNCONNECTED, Input::UNCONNECTED}},
      {0x80, "Unif: controllers: unknown\n", {Input::PAD1, Input::PAD2, Input::UNCONNECTED, Input::UNCONNECTED}},
      {0x00, "Unif: controllers: unspecified\n",
       {Input::PAD1, Input::PAD2, Input::UNCONNECTED, Input::UNCONNECTED}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.flags));
    Read read;
    ReadImage(Unif().Byte("CTRL", c.flags).Chunk("PRG0", Filled(K, 0)).bytes, read);
    EXPECT_TRUE(Logged(read, c.line)) << read.log;
    for (int port = 0; port < 4; ++port) EXPECT_EQ(read.profile.game.controllers[port], c.ports[port]) << port;
  }
}

TEST(UnifImage, MirroringBySolderPadOrSetting) {
  using Ex = Cartridge::ProfileEx;
  // Fixed mirroring comes out twice, as the nmt setting and as the solder pad of the opposite
  // letter: horizontal sets V, vertical sets H. The other values here set no pad.
  const struct {
    std::uint8_t value;
    Ex::Nmt nmt;
    std::uint32_t pads;
  } cases[] = {
      {0, Ex::NMT_HORIZONTAL, Profile::Board::SOLDERPAD_V}, {1, Ex::NMT_VERTICAL, Profile::Board::SOLDERPAD_H},
      {2, Ex::NMT_SINGLESCREEN, 0},                         {3, Ex::NMT_SINGLESCREEN, 0},
      {4, Ex::NMT_FOURSCREEN, 0},                           {5, Ex::NMT_CONTROLLED, 0},
      {6, Ex::NMT_NONE, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.value));
    Read read;
    ReadImage(Unif().Byte("MIRR", c.value).Chunk("PRG0", Filled(K, 0)).bytes, read);
    EXPECT_EQ(read.profileEx.nmt, c.nmt);
    EXPECT_EQ(read.profile.board.solderPads, c.pads);
  }
}

TEST(UnifImage, ConsoleByTvSystemAndFavoredSystem) {
  using namespace Vud::Core;
  // 0 asks for NTSC and 1 for PAL; 2 leaves the choice to the favored system and marks the image
  // as multi-region, and 0xFF is treated like 2. A favored Famicom therefore counts with 2 but not
  // with 0, while a favored Dendy also replaces the PAL console with 1. Without the chunk the
  // favored system decides, but the image is not multi-region.
  const struct {
    int tvci;  // -1: no chunk
    FavoredSystem favored;
    ConsoleType type;
    CpuModel cpu;
    PpuModel ppu;
    bool multiRegion;
  } cases[] = {
      {-1, FAVORED_VUD_NTSC, CONSOLE_VUD_NTSC, CPU_RP2A03, PPU_RP2C02, false},
      {-1, FAVORED_DENDY, CONSOLE_DENDY, CPU_DENDY, PPU_DENDY, false},
      {0, FAVORED_FAMICOM, CONSOLE_VUD_NTSC, CPU_RP2A03, PPU_RP2C02, false},
      {1, FAVORED_VUD_NTSC, CONSOLE_VUD_PAL, CPU_RP2A07, PPU_RP2C07, false},
      {1, FAVORED_DENDY, CONSOLE_DENDY, CPU_DENDY, PPU_DENDY, false},
      {2, FAVORED_VUD_NTSC, CONSOLE_VUD_NTSC, CPU_RP2A03, PPU_RP2C02, true},
      {2, FAVORED_VUD_PAL, CONSOLE_VUD_PAL, CPU_RP2A07, PPU_RP2C07, true},
      {2, FAVORED_FAMICOM, CONSOLE_FAMICOM, CPU_RP2A03, PPU_RP2C02, true},
      {0xFF, FAVORED_DENDY, CONSOLE_DENDY, CPU_DENDY, PPU_DENDY, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tvci << " " << static_cast<int>(c.favored));
    Unif image;
    if (c.tvci >= 0) image.Byte("TVCI", static_cast<std::uint8_t>(c.tvci));
    image.Chunk("PRG0", Filled(K, 0));
    Read read;
    ReadImage(image.bytes, read, c.favored);
    EXPECT_EQ(read.profile.system.type, c.type);
    EXPECT_EQ(read.profile.system.cpu, c.cpu);
    EXPECT_EQ(read.profile.system.ppu, c.ppu);
    EXPECT_EQ(read.profile.multiRegion, c.multiRegion);
  }
}

TEST(UnifImage, ChecksumsLogMostSignificantDigitFirst) {
  Read read;
  ReadImage(Unif()
                .Chunk("PCK0", Bytes{0xCD, 0xAB, 0x34, 0x12})
                .Chunk("PRG0", Filled(K, 0))
                .Chunk("CHR0", Filled(K, 0))
                .bytes,
            read);
  // The chunk stores the low byte first, so CD AB 34 12 reads as 1234ABCD. CHR0 has no checksum
  // chunk, and its hash stays 0 rather than being worked out from the data.
  EXPECT_TRUE(Logged(read, "Unif: PRG-ROM 0 CRC: 1234ABCD\n"));
  EXPECT_EQ(read.profile.board.prg[0].hash.GetCrc32(), 0x1234ABCDu);
  EXPECT_EQ(read.profile.board.chr[0].hash.GetCrc32(), 0u);
}

TEST(UnifImage, LogsHeaderAndFacts) {
  Unif image(4);
  // Offset 10 lies in the 24 bytes after the revision, and a nonzero byte there draws the warning.
  image.bytes[10] = 1;
  // 204 bytes: 100 for the name, one each for day and month, two for the year with the low byte
  // first (0xD2, 0x07 is 0x07D2, 2002) and 100 for the agent.
  Bytes dinf(204, 0);
  std::memcpy(dinf.data(), "  someone  ", 11);
  dinf[100] = 21;
  dinf[101] = 12;
  dinf[102] = 0xD2;
  dinf[103] = 0x07;
  std::memcpy(dinf.data() + 104, "tool", 4);
  Read read;
  ReadImage(image.Chunk("DINF", dinf).Text("READ", "hi").Chunk("BATR", {}).Chunk("VROR", {}).Chunk("PRG0", Filled(K, 0)).bytes,
            read);
  // The whole log is compared, so order counts and an extra line fails. BATR and VROR carry no
  // data; their presence alone is the message.
  EXPECT_EQ(read.log,
            "Unif: revision 4\n"
            "Unif: warning, unknown header data\n"
            "Unif: dumped by: someone\n"
            "Unif: dump year: 2002\nUnif: dump month: 12\nUnif: dump day: 21\n"
            "Unif: dumper agent: tool\n"
            "Unif: comment: hi\n"
            "Unif: battery present\n"
            "Unif: CHR is writable\n"
            "Unif: PRG-ROM 0 size: 1k\n");
  EXPECT_TRUE(read.profileEx.battery);
}

TEST(UnifImage, HostileImagesGiveAnError) {
  Bytes shortChunkHeader = Unif().bytes;
  // Five bytes of the eight a chunk header takes: the id and one length byte.
  shortChunkHeader.insert(shortChunkHeader.end(), {'P', 'R', 'G', '0', 0x10});
  Bytes wrongMagic = Unif().bytes;
  wrongMagic[0] = 'X';
  // Only the wrong magic gives InvalidFile; with the right id, the faults below are CorruptData.
  // The declared lengths 0xFFFFFFF0 and 0x80000000 go far beyond the data, and 203 is one byte
  // less than the DINF chunk needs. An empty PRG0 counts as no program data, even with CHR
  // present.
  const struct {
    const char* what;
    Bytes image;
    Vud::Result result;
  } cases[] = {
      {"no magic", wrongMagic, Vud::InvalidFile},
      {"short header", Bytes{'U', 'N', 'I', 'F', 1, 0, 0, 0, 0}, Vud::CorruptData},
      {"short chunk header", shortChunkHeader, Vud::CorruptData},
      {"piece beyond the end", Unif().Chunk("PRG0", Filled(K, 0), 0xFFFFFFF0).bytes, Vud::CorruptData},
      {"skip beyond the end", Unif().Chunk("XXXX", Filled(4, 0), 0x80000000).bytes, Vud::CorruptData},
      {"short checksum", Unif().Chunk("CCK0", Bytes{1, 2}).bytes, Vud::CorruptData},
      {"text without its zero", Unif().Chunk("MAPR", Bytes{'A', 'B'}).bytes, Vud::CorruptData},
      {"short dump info", Unif().Chunk("DINF", Filled(203, 0)).bytes, Vud::CorruptData},
      {"no program data", Unif().Chunk("CHR0", Filled(8 * K, 0)).Chunk("PRG0", {}).bytes, Vud::CorruptData},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadResult(c.image), c.result);
  }
}

TEST(UnifImage, PatchAppliesAtFileOffsets) {
  // An IPS patch that changes file byte 16 (the first PRG byte) and the first CHR byte.
  Bytes patch = {'P', 'A', 'T', 'C', 'H', 0, 0, 16, 0, 1, 0x42, 0, 0x04, 0x10, 0, 1, 0x43, 'E', 'O', 'F'};
  Read read;
  Vud::Result patchResult = Vud::Unsupported;
  // Offsets in the patch count a 16-byte header that this image does not have: 0x10 is PRG byte 0,
  // and 0x0410 is 16 + 1024, CHR byte 0. The 32 bytes of the UNIF header do not enter into it.
  ReadImage(Unif().Chunk("PRG0", Filled(K, 0)).Chunk("CHR0", Filled(K, 0)).bytes, read,
            Vud::Core::FAVORED_VUD_NTSC, &patch, &patchResult);
  EXPECT_EQ(patchResult, Vud::Success);
  EXPECT_EQ(read.prg.Mem()[0], 0x42);
  EXPECT_EQ(read.chr.Mem()[0], 0x43);
  EXPECT_TRUE(read.profile.patched);
  EXPECT_TRUE(Logged(read, "Unif: PRG-ROM was patched\n"));
  EXPECT_TRUE(Logged(read, "Unif: CHR-ROM was patched\n"));
}

TEST(UnifImage, UpsPatchAddressesTheDataItWasTestedOn) {
  Bytes source(2 * K, 0);
  Bytes target = source;
  target[1] = 0x42;
  target[K + 2] = 0x43;
  Vud::Core::Patcher creator;
  // The patch is made for PRG and CHR laid end to end, 1k each, without a header, so offset 1024 +
  // 2 lands on CHR byte 2. The source has to equal the data loaded below, as a UPS patch carries a
  // checksum of its input.
  ASSERT_EQ(creator.Create(Vud::Core::Patcher::UPS, source.data(), target.data(), 2 * K), Vud::Success);
  std::ostringstream saved;
  ASSERT_EQ(creator.Save(saved), Vud::Success);
  const std::string bytes = saved.str();
  Bytes patch(bytes.begin(), bytes.end());

  Read read;
  Vud::Result patchResult = Vud::Unsupported;
  ReadImage(Unif().Chunk("PRG0", Filled(K, 0)).Chunk("CHR0", Filled(K, 0)).bytes, read,
            Vud::Core::FAVORED_VUD_NTSC, &patch, &patchResult);
  EXPECT_EQ(patchResult, Vud::Success);
  EXPECT_EQ(read.prg.Mem()[1], 0x42);
  EXPECT_EQ(read.chr.Mem()[2], 0x43);
  EXPECT_EQ(read.prg.Mem()[0], 0);
}

// The linked program of the mirroring fixture as one PRG and one CHR piece.
Unif MirrorImage(const char* board) {
  // The first 32k are PRG and the rest is CHR, so the file must hold at least 32k.
  const Bytes block = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/unif_mirror.bin");
  Unif image;
  image.Text("MAPR", board)
      .Chunk("PRG0", Bytes(block.begin(), block.begin() + 32 * K))
      .Chunk("CHR0", Bytes(block.begin() + 32 * K, block.end()));
  return image;
}

TEST(UnifMachine, MirroringChunkWiresTheNameTables) {
  // The two bytes the program leaves in RAM trade places between settings 0 and 1, and are equal
  // with the single screen of 3.
  const struct {
    std::uint8_t mirr;
    std::uint8_t at2400, at2800;
  } cases[] = {
      {0, 0x55, 0xAA},
      {1, 0xAA, 0x55},
      {3, 0x55, 0x55},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mirr));
    Unif image = MirrorImage("VUD-NROM-256");
    image.Byte("MIRR", c.mirr);
    Zvr::Test::ProgramRunner runner(image.bytes);
    ASSERT_EQ(runner.RunUntilSet(Zvr::Test::ProgramRunner::VERDICT, 10), 1u);
    EXPECT_EQ(runner.Ram(0x00), c.at2400);
    EXPECT_EQ(runner.Ram(0x01), c.at2800);
  }
}

TEST(UnifMachine, UnknownBoardNameIsUnsupported) {
  try {
    // The image is loaded while the runner is constructed, so the exception comes before FAIL is
    // reached.
    Zvr::Test::ProgramRunner runner(MirrorImage("UNL-NOSUCHBOARD").bytes);
    FAIL() << "loaded";
  } catch (Vud::Result result) {
    EXPECT_EQ(result, Vud::BoardUnsupported);
  }
}

TEST(UnifMachine, StateRoundTripsThroughTheBoardChunk) {
  Unif image = MirrorImage("VUD-NROM-256");
  image.Byte("MIRR", 1);
  Zvr::Test::ProgramRunner runner(image.bytes);
  ASSERT_EQ(runner.RunUntilSet(Zvr::Test::ProgramRunner::VERDICT, 10), 1u);

  std::stringstream stream;
  {
    // The saver is destroyed at the end of the block, before the text is taken, so anything it
    // writes on its way out is included.
    Vud::Core::State::Saver saver(&stream, false, false);
    runner.machine.image->SaveState(saver, Vud::Core::ChunkId("IMG"));
  }
  const std::string saved = stream.str();
  stream.seekg(0);
  Vud::Core::State::Loader loader(&stream, false);
  // Begin has to take the chunk id before LoadState reads what is inside, and End closes the chunk
  // afterwards.
  ASSERT_EQ(loader.Begin(), Vud::Core::ChunkId("IMG"));
  runner.machine.image->LoadState(loader);
  loader.End();

  std::stringstream again;
  {
    Vud::Core::State::Saver saver(&again, false, false);
    runner.machine.image->SaveState(saver, Vud::Core::ChunkId("IMG"));
  }
  EXPECT_EQ(again.str(), saved);
}

TEST(UnifRead, SettlesTheBoardAndHashesTheData) {
  const Unif image = MirrorImage("VUD-NROM-256");
  std::istringstream stream(std::string(image.bytes.begin(), image.bytes.end()));
  Profile profile;
  Cartridge::ReadUnif(stream, Vud::Core::FAVORED_VUD_NTSC, profile);
  EXPECT_EQ(profile.board.type, L"VUD-NROM-256");
  // The image names its board only by text; the mapper number is settled from that name.
  EXPECT_EQ(profile.board.mapper, 0u);
  const Bytes block = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/unif_mirror.bin");
  // The fixture is PRG followed by CHR, so the hash over both pieces equals the checksum of the
  // whole file.
  EXPECT_EQ(profile.hash.GetCrc32(), Vud::Core::Crc32::Compute(block.data(), static_cast<std::uint32_t>(block.size())));
  ASSERT_EQ(profile.board.prg.size(), 1u);
  // The image has no PCK0 chunk, so a nonzero value was worked out from the data.
  EXPECT_NE(profile.board.prg[0].hash.GetCrc32(), 0u);
}

}  // namespace


namespace {

// The data of the mirroring fixture, listed in a database under a board and a title of its own.
TEST(UnifDatabase, ListedDataGetsTheDatabasesDescription) {
  const Bytes block = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/unif_mirror.bin");
  Profile::Hash hash;
  hash.Compute(block.data(), block.size());
  // Room for 40 and 8 digits without an ending zero, which is why the strings below are made with
  // explicit sizes.
  char sha1[40], crc[8];
  hash.Get(sha1, crc);
  const std::string document =
      "<?xml version='1.0' encoding='UTF-8'?><database conformance='strict'><game name='Listed Game'>"
      "<cartridge system='vud-ntsc' sha1='" + std::string(sha1, sizeof sha1) + "' crc='" + std::string(crc, sizeof crc) +
      "'><board type='HVC-NROM-256' mapper='0'><prg size='32k'/><chr size='8k'/></board></cartridge></game></database>";
  Vud::Core::ImageDatabase database;
  std::istringstream xml(document);
  ASSERT_EQ(database.Load(xml), Vud::Success);

  // The board name differs from the listed one, so the expected HVC-NROM-256 can come only from
  // the database entry, which matches by the hash of PRG and CHR together.
  const Bytes image = MirrorImage("UNL-SOMETHING").bytes;
  std::istringstream stream(std::string(image.begin(), image.end()));
  Read read;
  Cartridge::Unif::Load(stream, nullptr, false, nullptr, read.prg, read.chr, Vud::Core::FAVORED_VUD_NTSC,
                        read.profile, read.profileEx, &database);
  EXPECT_EQ(read.profile.game.title, L"Listed Game");
  EXPECT_EQ(read.profile.board.type, L"HVC-NROM-256");
  EXPECT_EQ(read.profile.board.mapper, 0u);
}

// The look-up hashes the data first; the loaded profile's hashes are still those of the data.
TEST(UnifDatabase, LoadedListedDataKeepsTheHashesOfItsData) {
  const Bytes block = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/unif_mirror.bin");
  // The hashes below cover 32k and then 8k of the block, so its size is settled before those
  // ranges are read.
  ASSERT_EQ(block.size(), 40u * 1024);
  const auto hashOf = [](const std::uint8_t* bytes, std::size_t size) {
    Profile::Hash hash;
    hash.Compute(bytes, size);
    return hash;
  };
  char sha1[40], crc[8];
  hashOf(block.data(), block.size()).Get(sha1, crc);
  const std::string document =
      "<?xml version='1.0' encoding='UTF-8'?><database conformance='strict'><game name='Listed Game'>"
      "<cartridge system='vud-ntsc' sha1='" + std::string(sha1, sizeof sha1) + "' crc='" + std::string(crc, sizeof crc) +
      "'><board type='HVC-NROM-256' mapper='0'><prg size='32k'/><chr size='8k'/></board></cartridge></game></database>";
  Vud::Core::Machine machine;
  // Has to be in place before Load, which looks the data up while it loads.
  machine.imageDatabase = new Vud::Core::ImageDatabase;
  std::istringstream xml(document);
  ASSERT_EQ(machine.imageDatabase->Load(xml), Vud::Success);

  const Bytes image = MirrorImage("UNL-SOMETHING").bytes;
  std::istringstream stream(std::string(image.begin(), image.end()));
  ASSERT_EQ(machine.Load(stream, Vud::Core::FAVORED_VUD_NTSC, false, nullptr, false, nullptr, Vud::Core::Image::UNKNOWN),
            Vud::Success);
  const Profile& profile = static_cast<const Cartridge*>(machine.image)->GetProfile();
  EXPECT_EQ(profile.game.title, L"Listed Game");
  EXPECT_TRUE(profile.hash == hashOf(block.data(), block.size()));
  ASSERT_EQ(profile.board.prg.size(), 1u);
  ASSERT_EQ(profile.board.chr.size(), 1u);
  // Each piece has the hash of its own range: PRG the first 32k, CHR the 8k behind. The database
  // entry lists one hash for the whole, so these two come from the data.
  EXPECT_TRUE(profile.board.prg[0].hash == hashOf(block.data(), 32 * 1024));
  EXPECT_TRUE(profile.board.chr[0].hash == hashOf(block.data() + 32 * 1024, 8 * 1024));
  EXPECT_EQ(machine.image->GetPrgCrc(), Vud::Core::Crc32::Compute(block.data(), 32 * 1024));
  machine.Unload();
}

}  // namespace
