#pragma once
// Sachen's register-file chips: eight internal registers behind an index port and a data
// port in $4100-$5FFF (the 8259 up to $7FFF), switching 32K PRG, 8K or 2K/1K CHR and the
// name tables; the 74LS374N also answers a protection read-back.

#include <cstdint>
#include <memory>

#include "core/ZvrDipSwitches.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Sachen {

class S74x374a : public Board {
 public:
  explicit S74x374a(const Context& context);

  static constexpr std::uint32_t CHUNK_S7A = AsciiId<'S', '7', 'A'>::V;

 protected:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  // The 8K CHR bank as mapped: bits beyond the CHR-ROM do not survive.
  std::uint32_t ChrBank() const { return chr.GetBank<SIZE_8K, 0x0000>(); }
  void SwapChr(std::uint32_t bank) const;
  // Rows: vertical, horizontal, three slots on page 1, one-screen page 0.
  void UpdateNmt(std::uint32_t row) const;

  std::uint32_t index = 0;

 private:
  void Poke_4100(std::uint32_t address, std::uint32_t data);
  void Poke_4101(std::uint32_t address, std::uint32_t data);
};

class S74x374b : public S74x374a {
 public:
  explicit S74x374b(const Context& context);

  class CartSwitches : public DipSwitches {
   public:
    std::uint32_t NumDips() const override { return 1; }
    std::uint32_t NumValues(std::uint32_t) const override { return 2; }
    const char* GetDipName(std::uint32_t) const override { return "Copyright"; }
    const char* GetValueName(std::uint32_t, std::uint32_t value) const override {
      return value ? "Sachen & Hacker" : "Sachen";
    }
    std::uint32_t GetValue(std::uint32_t) const override { return value ^ 1; }
    void SetValue(std::uint32_t, std::uint32_t data) override { value = (data & 1) ^ 1; }

    // 1 "Sachen", 0 "Sachen & Hacker": XOR-ed into the read-back.
    std::uint32_t value = 1;
  };

  Device QueryDevice(DeviceType type) override;

  static constexpr std::uint32_t CHUNK_S7B = AsciiId<'S', '7', 'B'>::V;
  static constexpr std::uint32_t CHUNK_DIP = AsciiId<'D', 'I', 'P'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  std::uint32_t Peek_4100(std::uint32_t address);
  void Poke_4101(std::uint32_t address, std::uint32_t data);

  std::unique_ptr<CartSwitches> cartSwitches;
};

class S8259 : public Board {
 public:
  explicit S8259(const Context& context);

  static constexpr std::uint32_t CHUNK_S82 = AsciiId<'S', '8', '2'>::V;

 private:
  enum Variant : std::uint8_t { VARIANT_A, VARIANT_B, VARIANT_C, VARIANT_D };

  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_4100(std::uint32_t address, std::uint32_t data);
  void Poke_4101(std::uint32_t address, std::uint32_t data);
  void UpdateChr() const;

  const Variant variant;
  std::uint32_t index = 0;
  std::uint8_t regs[8] = {};
};

}  // namespace Sachen
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
