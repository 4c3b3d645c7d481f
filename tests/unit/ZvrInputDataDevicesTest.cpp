// The devices that carry data rather than controls: the bit-addressed storage unit and the
// card reader's serial stream, with their state chunks and hostile states.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/ZvrCpu.hpp"
#include "core/ZvrState.hpp"
#include "core/input/ZvrInpBarcodeWorld.hpp"
#include "core/input/ZvrInpTurboFile.hpp"

namespace Vud {
namespace Core {
namespace Input {
namespace {

// $4016 lines of the storage unit.
enum : std::uint32_t { DATA = 0x01, POSITION = 0x02, WRITE = 0x04 };

// Writes one bit at the current position and moves on to the next.
void WriteBit(TurboFile& turbo, std::uint32_t bit) {
  turbo.Poke(POSITION | WRITE | bit);
  turbo.Poke(POSITION);
}

void WriteByte(TurboFile& turbo, std::uint32_t byte) {
  for (unsigned n = 0; n < 8; ++n) WriteBit(turbo, (byte >> n) & 1);
}

// Back to bit 0 of byte 0: the write line falls first, since a fall moves the position on.
void Rewind(TurboFile& turbo) {
  turbo.Poke(POSITION);
  turbo.Poke(0);
  turbo.Poke(POSITION);
}

std::uint32_t ReadByte(TurboFile& turbo) {
  std::uint32_t byte = 0;
  for (unsigned n = 0; n < 8; ++n) {
    byte |= (turbo.Peek(1) >> 2) << n;
    turbo.Poke(POSITION | WRITE | (turbo.Peek(1) >> 2));  // a write of the bit it holds moves on unchanged
    turbo.Poke(POSITION);
  }
  return byte;
}

TEST(TurboFile, StoresBitsAndReadsThemBackOnBit2) {
  Cpu cpu;
  TurboFile turbo(cpu);
  turbo.Reset();
  turbo.Poke(POSITION | WRITE | DATA);
  EXPECT_EQ(turbo.Peek(1), 4u);
  EXPECT_EQ(turbo.Peek(0), 0u);
  turbo.Poke(POSITION | WRITE);
  EXPECT_EQ(turbo.Peek(1), 0u);
  turbo.Poke(POSITION | WRITE | DATA);

  Rewind(turbo);
  WriteByte(turbo, 0x5A);
  WriteByte(turbo, 0xC3);
  Rewind(turbo);
  EXPECT_EQ(ReadByte(turbo), 0x5Au);
  EXPECT_EQ(ReadByte(turbo), 0xC3u);
}

TEST(TurboFile, PositionLowResetsAtEveryWriteAndTheLastByteWrapsToTheFirst) {
  Cpu cpu;
  TurboFile turbo(cpu);
  turbo.Reset();
  // Position low: every write lands on bit 0 of byte 0.
  turbo.Poke(WRITE | DATA);
  turbo.Poke(WRITE);
  EXPECT_EQ(turbo.Peek(1), 0u);
  turbo.Poke(WRITE | DATA);
  EXPECT_EQ(turbo.Peek(1), 4u);
  Rewind(turbo);
  EXPECT_EQ(ReadByte(turbo), 0x01u);

  Rewind(turbo);
  WriteByte(turbo, 0x81);
  for (std::uint32_t n = 1; n < TurboFile::SIZE; ++n) WriteByte(turbo, n == TurboFile::SIZE - 1 ? 0x7E : 0);
  // Eight more falls of the write line: from byte 0x1FFF on to byte 0.
  EXPECT_EQ(ReadByte(turbo), 0x81u);
}

TEST(TurboFile, StateRoundTripsRegistersAndStorage) {
  Cpu cpu;
  TurboFile saved(cpu), loaded(cpu);
  saved.Reset();
  loaded.Reset();
  WriteByte(saved, 0x3C);
  WriteBit(saved, 1);
  WriteBit(saved, 0);
  saved.Poke(POSITION | WRITE | DATA);

  std::stringstream stream;
  State::Saver saver(&stream, false, false);
  saved.SaveState(saver, 'X');
  State::Loader loader(&stream, false);
  const std::uint32_t id = loader.Begin();
  ASSERT_EQ(id, ChunkId("TFX"));
  loaded.LoadState(loader, id & 0xFFFF);
  loader.End();

  EXPECT_EQ(loaded.Peek(1), saved.Peek(1));
  for (TurboFile* turbo : {&saved, &loaded}) Rewind(*turbo);
  for (TurboFile* turbo : {&saved, &loaded}) {
    EXPECT_EQ(ReadByte(*turbo), 0x3Cu);
    EXPECT_EQ(ReadByte(*turbo), 0x05u);
  }
}

TEST(TurboFile, ATruncatedStateIsAnErrorNotACrash) {
  Cpu cpu;
  TurboFile saved(cpu), loaded(cpu);
  saved.Reset();
  std::stringstream stream;
  State::Saver saver(&stream, false, false);
  saved.SaveState(saver, 'X');
  std::string bytes = stream.str();
  bytes.resize(bytes.size() - 100);
  std::stringstream cut(bytes);
  State::Loader loader(&cut, false);
  EXPECT_THROW(
      {
        const std::uint32_t id = loader.Begin();
        loaded.LoadState(loader, id & 0xFFFF);
        loader.End();
      },
      Result);
}

std::vector<std::uint32_t> Drain(BarcodeWorld& reader) {
  std::vector<std::uint32_t> stream;
  while (reader.GetReader().IsTransferring()) stream.push_back(reader.Peek(1));
  return stream;
}

TEST(BarcodeWorld, ThirteenDigitsBecomeTwoHundredAndOneStreamBytes) {
  Cpu cpu;
  BarcodeWorld reader(cpu);
  reader.Reset();
  EXPECT_TRUE(reader.GetReader().IsDigitsSupported(13));
  EXPECT_FALSE(reader.GetReader().IsDigitsSupported(8));
  ASSERT_TRUE(reader.GetReader().Transfer("4907892130040", 13));
  EXPECT_EQ(reader.Peek(0), 0u);
  const std::vector<std::uint32_t> stream = Drain(reader);
  ASSERT_EQ(stream.size(), 201u);
  EXPECT_EQ(stream[0], 4u);
  // '4' = 0x34: start, bits 0 up inverted onto bit 2, stop.
  const std::vector<std::uint32_t> first(stream.begin() + 1, stream.begin() + 11);
  EXPECT_EQ(first, (std::vector<std::uint32_t>{4, 4, 4, 0, 4, 0, 0, 4, 4, 0}));
  // The trailer ends in 'T' = 0x54.
  const std::vector<std::uint32_t> last(stream.end() - 10, stream.end());
  EXPECT_EQ(last, (std::vector<std::uint32_t>{4, 4, 4, 0, 4, 0, 4, 0, 4, 0}));
  for (unsigned n = 0; n < 4; ++n) EXPECT_EQ(reader.Peek(1), 0u);
}

TEST(BarcodeWorld, BadCodesFailAndLeaveTheReaderIdle) {
  Cpu cpu;
  BarcodeWorld reader(cpu);
  reader.Reset();
  struct Case {
    const char* digits;
    std::uint32_t length;
  };
  for (const Case& c : {Case{"490789213004", 12}, Case{"49078921300A0", 13}, Case{nullptr, 13},
                        Case{"49078921300400", 14}}) {
    ASSERT_TRUE(reader.GetReader().Transfer("4907892130040", 13));
    EXPECT_FALSE(reader.GetReader().Transfer(c.digits, c.length)) << c.length;
    EXPECT_FALSE(reader.GetReader().IsTransferring());
    EXPECT_EQ(reader.Peek(1), 0u);
  }
}

TEST(BarcodeWorld, StateResumesTheStreamAndAHostileStreamStillEnds) {
  Cpu cpu;
  BarcodeWorld saved(cpu), loaded(cpu);
  saved.Reset();
  loaded.Reset();
  ASSERT_TRUE(saved.GetReader().Transfer("1234567890123", 13));
  for (unsigned n = 0; n < 37; ++n) saved.Peek(1);
  std::stringstream stream;
  State::Saver saver(&stream, false, false);
  saved.SaveState(saver, 'X');
  State::Loader loader(&stream, false);
  const std::uint32_t id = loader.Begin();
  ASSERT_EQ(id, ChunkId("BWX"));
  loaded.LoadState(loader, id & 0xFFFF);
  loader.End();
  EXPECT_EQ(Drain(loaded), Drain(saved));

  // A stream with no end marker of its own ends at the buffer's last byte.
  std::stringstream hostile;
  State::Saver writer(&hostile, false, false);
  const std::vector<std::uint8_t> full(256, 4);
  writer.Begin(ChunkId("BWX")).Begin(ChunkId("PTR")).Write8(0).End().Begin(ChunkId("DAT")).Compress(full.data(), full.size()).End().End();
  State::Loader reader(&hostile, false);
  loaded.LoadState(reader, reader.Begin() & 0xFFFF);
  reader.End();
  EXPECT_EQ(Drain(loaded).size(), 255u);
  EXPECT_EQ(loaded.Peek(1), 0u);
}

}  // namespace
}  // namespace Input
}  // namespace Core
}  // namespace Vud
