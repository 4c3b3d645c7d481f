#pragma once
// The earlier Sunsoft boards: the discrete latches Sunsoft-1 and Sunsoft-2 (two wirings),
// the Sunsoft-3 with a 16-bit CPU-cycle IRQ counter, the Sunsoft-4 whose name tables can
// come from CHR-ROM, and the DCS board, a Sunsoft-4 that maps a sub-ROM in for a limited
// number of reads.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Sunsoft {

class S1 : public Board {
 public:
  explicit S1(const Context& context);

 private:
  void SubReset(bool hard) override;
  void Poke_6000(std::uint32_t address, std::uint32_t data);
};

class S2a : public Board {
 public:
  explicit S2a(const Context& context);

 private:
  void SubReset(bool hard) override;
  void Poke_8000(std::uint32_t address, std::uint32_t data);
};

class S2b : public Board {
 public:
  explicit S2b(const Context& context);

 private:
  void SubReset(bool hard) override;
  void Poke_8000(std::uint32_t address, std::uint32_t data);
};

class S3 : public Board {
 public:
  explicit S3(const Context& context);

  // Counts down once per CPU cycle while enabled; on reaching 0 it signals and switches itself off.
  class Irq {
   public:
    void Reset(bool hard);
    bool Clock();

    std::uint32_t enabled = 0;
    std::uint32_t count = 0;
    std::uint32_t toggle = 0;
  };

  static constexpr std::uint32_t CHUNK_S3 = AsciiId<'S', '3'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_C000(std::uint32_t address, std::uint32_t data);
  void Poke_D800(std::uint32_t address, std::uint32_t data);

  Timer::M2<Irq, 1u> irq;
};

class S4 : public Board {
 public:
  explicit S4(const Context& context);

  static constexpr std::uint32_t CHUNK_S4 = AsciiId<'S', '4'>::V;

 protected:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

 private:
  void Poke_C000(std::uint32_t address, std::uint32_t data);
  void Poke_D000(std::uint32_t address, std::uint32_t data);
  void Poke_E000(std::uint32_t address, std::uint32_t data);
  void UpdateMirroring() const;

  std::uint32_t ctrl = 0;
  // Kept with bit 7 set: CHR-ROM name tables always come from its upper 128K.
  std::uint32_t nmtBanks[2] = {0x80, 0x80};
};

class Dcs : public S4 {
 public:
  explicit Dcs(const Context& context);

  // Reads of $8000-$BFFF after which the sub-ROM is switched out again.
  static constexpr std::uint32_t SUB_ROM_READS = 1784;

  static constexpr std::uint32_t CHUNK_SDC = AsciiId<'S', 'D', 'C'>::V;
  static constexpr std::uint32_t CHUNK_DBC = AsciiId<'D', 'B', 'C'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_6000(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_8000(std::uint32_t address);
  void Poke_F000(std::uint32_t address, std::uint32_t data);

  std::uint32_t prgBank = 0;
  std::uint32_t counter = SUB_ROM_READS;
};

}  // namespace Sunsoft
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
