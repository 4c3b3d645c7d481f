#pragma once
// Test bench of the console maker's boards: a CPU and a picture unit with a board built by the
// factory over synthetic ROMs, or over a fixture image's own. In the synthetic ROMs every 8K PRG
// bank begins with its own bank number and is $FF after it, so a bus conflict only bites at a
// bank's first byte; every byte of a 1K CHR bank holds the bank's number.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "ZvrProgramRunner.hpp"
#include "core/ZvrApu.hpp"
#include "core/ZvrChips.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrRam.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace ZvrTest {

using Vud::Core::Boards::Board;
using Vud::Core::Boards::BoardType;
using Zvr::Test::ProgramRunner;

struct BoardSetup {
  BoardType::Id id;
  std::uint32_t prgKb;
  std::uint32_t chrKb;  // 0: the board runs on its CHR-RAM
  BoardType::Nmt nmt = BoardType::NMT_VERTICAL;
  bool battery = false;
  const wchar_t* chip = nullptr;      // one chip type name for the chip list
  const wchar_t* chrPin26 = nullptr;  // pin functions of the CHR-ROM, such as "CE"
  const wchar_t* chrPin27 = nullptr;
  std::uint32_t trainerBytes = 0;  // a trainer block of so many bytes, byte i holding i ^ 0x5A
};

class FpBoardBench {
 public:
  using Maker = Board* (*)(const Board::Context&);

  // make builds the board; tests that reach into a class pass a maker of a derived class.
  explicit FpBoardBench(const BoardSetup& setup, Maker make = &Board::Create) : ppu(cpu) {
    FillPrg(setup.prgKb * 1024);
    FillChr(setup.chrKb * 1024);
    if (setup.chip) chips.Add(setup.chip);
    if (setup.chrPin26) chr.GetPins()[26] = setup.chrPin26;
    if (setup.chrPin27) chr.GetPins()[27] = setup.chrPin27;
    if (setup.trainerBytes) {
      trainer.Set(Vud::Core::Ram::ROM, true, false, setup.trainerBytes);
      for (std::uint32_t i = 0; i < setup.trainerBytes; ++i) trainer[i] = static_cast<std::uint8_t>(i ^ 0x5A);
    }

    Board::Context context(&cpu, nullptr, &ppu, prg, chr, trainer, setup.nmt, setup.battery, false, chips);
    context.type = BoardType(setup.id, prg, chr, setup.nmt, setup.battery, false);
    board.reset(make(context));
    if (board) PowerOn();
  }

  ~FpBoardBench() { Board::Destroy(board.release()); }

  // A fixture program on the board that detection by mapper number and the factory pick for its
  // header, with chip added to the chip list first: for the chip revisions that no image header
  // names (every other program runs on the machine with ProgramRunner). An iVUD header that
  // declares no W-RAM lets detection grant it.
  FpBoardBench(const std::string& imagePath, const wchar_t* chip) : ppu(cpu) {
    const std::vector<std::uint8_t> image = Zvr::Tools::ReadFileBytes(imagePath);
    if (image.size() < 16) return;
    const bool vud2 = (image[7] & 0x0C) == 0x08;
    const std::uint32_t prgSize = image[4] * 0x4000U, chrSize = image[5] * 0x2000U;
    if (image.size() != 16 + prgSize + chrSize) return;

    prg.Set(Vud::Core::Ram::ROM, true, false, prgSize);
    std::copy(image.begin() + 16, image.begin() + 16 + prgSize, prg.Mem());
    if (chrSize) {
      chr.Set(Vud::Core::Ram::ROM, true, false, chrSize);
      std::copy(image.begin() + 16 + prgSize, image.end(), chr.Mem());
    }
    if (chip) chips.Add(chip);

    const BoardType::Nmt nmt = (image[6] & 0x08)   ? BoardType::NMT_FOURSCREEN
                               : (image[6] & 0x01) ? BoardType::NMT_VERTICAL
                                                   : BoardType::NMT_HORIZONTAL;
    const bool battery = image[6] & 0x02;
    std::uint32_t mapper = image[6] >> 4 | (image[7] & 0xF0), submapper = 0, wram = image[8] * 0x2000U;
    if (vud2) {
      mapper |= (image[8] & 0x0F) << 8;
      submapper = image[8] >> 4;
      const std::uint32_t shift = battery ? image[10] >> 4 : image[10] & 0x0F;
      wram = shift ? 64U << shift : 0;
    }

    Board::Context context(&cpu, nullptr, &ppu, prg, chr, trainer, nmt, battery, false, chips);
    if (!context.DetectBoard(mapper, submapper, 0, wram, !vud2 && wram == 0)) return;
    board.reset(Board::Create(context));
    if (!board) return;
    PowerOn();
    // As on the machine, $4017 writes reach the sound unit's frame counter.
    cpu.Map(0x4017).Set(&cpu.GetApu(), cpu.Map(0x4017).peek, &Poke_4017);
    cpu.GetRam()[ProgramRunner::VERDICT] = 0;
    cpu.Boot(true);
  }

  // Runs the program until it gives its verdict or maxFrames have passed; the verdict byte.
  std::uint32_t RunProgram(std::uint32_t maxFrames) {
    for (std::uint32_t frame = 0; frame < maxFrames && cpu.GetRam()[ProgramRunner::VERDICT] == 0; ++frame) {
      board->Sync(Board::EVENT_BEGIN_FRAME, nullptr);
      ppu.BeginFrame(false);
      cpu.ExecuteFrame(nullptr);
      ppu.EndFrame();
      cpu.EndFrame();
      board->Sync(Board::EVENT_END_FRAME, nullptr);
    }
    return cpu.GetRam()[ProgramRunner::VERDICT];
  }

  void PowerOn() {
    cpu.Reset(true);
    ppu.Reset(true, true);
    board->Reset(true);
  }

  void SoftReset() {
    cpu.Reset(false);
    ppu.Reset(false, true);
    board->Reset(false);
  }

  // A CPU write a few cycles after the previous one, as a program would make it. Each Poke
  // first advances the CPU by 4 cycles, so a timing test counts 4 cycles per Poke on top of
  // any it steals itself. After PowerOn or SoftReset a Timer::M2 counter has its first clock
  // due on cycle 0, so its first catch-up (at the first Poke) clocks cycle 0 as well as the
  // cycles the Poke advanced.
  void Poke(std::uint32_t address, std::uint32_t data) {
    cpu.StealCycles(cpu.GetClock(4));
    cpu.Poke(address, data);
  }

  std::uint32_t Peek(std::uint32_t address) { return cpu.Peek(address); }

  // The 8K PRG bank the CPU sees at the window holding address.
  std::uint32_t PrgBank(std::uint32_t address) { return cpu.Peek(address & 0xE000); }

  // The 1K CHR bank of pattern page 0-7.
  std::uint32_t ChrBank(std::uint32_t page) { return ppu.GetChrMem().Peek(page * 0x400); }

  // The bank in 1K units that pattern page 0-7 shows of its source, and that source.
  std::uint32_t ChrOffset(std::uint32_t page) {
    const Vud::Core::Ppu::ChrMem& patterns = ppu.GetChrMem();
    return static_cast<std::uint32_t>(patterns.GetPage(page) - patterns.GetSource(patterns.GetPageSource(page)).Mem()) /
           0x400;
  }
  std::uint32_t ChrSource(std::uint32_t page) { return ppu.GetChrMem().GetPageSource(page); }

  // The internal name-table page each slot $2000, $2400, $2800, $2C00 shows, as four digits.
  std::string Mirroring() {
    const Vud::Core::Ppu::NmtMem& nmt = ppu.GetNmtMem();
    std::string pages;
    for (std::uint32_t slot = 0; slot < 4; ++slot)
      pages += static_cast<char>('0' + (nmt.GetPage(slot) - nmt.GetSource(0).Mem()) / 0x400);
    return pages;
  }

  bool IrqRaised() const { return (cpu.GetIRQ() & Vud::Core::Cpu::IRQ_EXT) != 0; }

  std::string SaveState() const {
    std::ostringstream stream;
    Vud::Core::State::Saver saver(&stream, false, false);
    board->SaveState(saver, Vud::Core::ChunkId("MPR"));
    return stream.str();
  }

  void LoadState(const std::string& bytes) {
    std::istringstream stream(bytes);
    Vud::Core::State::Loader loader(&stream, false);
    loader.Begin();
    board->LoadState(loader);
    loader.End();
  }

  // Where the payload of the first chunk id found after position from starts in a saved state.
  static std::size_t FindChunk(const std::string& state, const char (&id)[4], std::size_t from = 0) {
    const std::size_t at = state.find(std::string(id, 3) + '\0', from);
    return at == std::string::npos ? at : at + 8;
  }

  Vud::Core::Cpu cpu;
  Vud::Core::Ppu ppu;
  Vud::Core::Ram prg;
  Vud::Core::Ram chr;
  Vud::Core::Ram trainer;
  Vud::Core::Chips chips;
  std::unique_ptr<Board> board;

 private:
  static void Poke_4017(void* apu, std::uint32_t, std::uint32_t data) {
    static_cast<Vud::Core::Apu*>(apu)->WriteFrameCtrl(data);
  }

  void FillPrg(std::uint32_t size) {
    if (size == 0) return;
    prg.Set(Vud::Core::Ram::ROM, true, false, size);
    prg.Fill(0xFF);
    for (std::uint32_t offset = 0; offset < size; offset += 0x2000)
      prg[offset] = static_cast<std::uint8_t>(offset >> 13);
  }

  void FillChr(std::uint32_t size) {
    if (size == 0) return;
    chr.Set(Vud::Core::Ram::ROM, true, false, size);
    for (std::uint32_t offset = 0; offset < size; ++offset) chr[offset] = static_cast<std::uint8_t>(offset >> 10);
  }
};

using Zvr::Test::ProgramRunner;

}  // namespace ZvrTest
