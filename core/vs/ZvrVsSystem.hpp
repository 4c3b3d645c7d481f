#pragma once
// The VS UniSystem cabinet around the game board: eight DIP switches and two coin slots read
// through $4016/$4017, the $4020 latch, the open $5000-$5FFF range and the per-game mapping of
// the control panels onto the pads. The game is recognised by the CRC-32 of its PRG-ROM.

#include <cstdint>
#include <memory>

#include "api/ZvrApiCallback.hpp"
#include "core/ZvrCartridge.hpp"
#include "core/ZvrDipSwitches.hpp"
#include "core/ZvrIoPort.hpp"
#include "core/ZvrResult.hpp"
#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Api {
class Input;
}  // namespace Api

namespace Core {

class Cpu;
class Ppu;

class Cartridge::VsSystem {
 public:
  // The protection counters at $5E00/$5E01, one rule a game.
  template <class Rule>
  class CounterProtection;
  struct RbiBaseballRule;
  struct TkoBoxingRule;
  using RbiBaseball = CounterProtection<RbiBaseballRule>;
  using TkoBoxing = CounterProtection<TkoBoxingRule>;
  class SuperXevious;

  enum Protection : std::uint8_t {
    PROTECTION_NONE,
    PROTECTION_RBI_BASEBALL,
    PROTECTION_TKO_BOXING,
    PROTECTION_SUPER_XEVIOUS
  };

  struct Dip {
    struct Value {
      std::uint32_t data = 0;
      const char* name = "";
    };

    void Init(const char* dipName, std::uint32_t numValues, std::uint32_t defaultValue);

    std::unique_ptr<Value[]> values;
    std::uint32_t size = 0;
    std::uint32_t selection = 0;
    const char* name = "";
  };

  class VsDipSwitches : public DipSwitches {
   public:
    VsDipSwitches(std::unique_ptr<Dip[]> dips, std::uint32_t count);

    std::uint32_t NumDips() const override { return count; }
    std::uint32_t NumValues(std::uint32_t dip) const override { return dips[dip].size; }
    const char* GetDipName(std::uint32_t dip) const override { return dips[dip].name; }
    const char* GetValueName(std::uint32_t dip, std::uint32_t value) const override {
      return dips[dip].values[value].name;
    }
    std::uint32_t GetValue(std::uint32_t dip) const override { return dips[dip].selection; }
    void SetValue(std::uint32_t dip, std::uint32_t value) override;

    // Coin slots, once per frame.
    void BeginFrame(Input::Controllers* controllers);
    void Reset();

    std::uint32_t Reg4016() const { return reg4016; }
    std::uint32_t Reg4017() const { return reg4017; }

    enum : std::uint32_t { COIN_BITS = 0x60 };

   private:
    void Apply(std::uint32_t data, bool on);

    std::uint32_t coinTimer = 0;
    std::unique_ptr<Dip[]> dips;
    std::uint32_t count;
    std::uint32_t reg4016 = 0;  // DIP bits 3-4, coin bits 5-6
    std::uint32_t reg4017 = 0;  // DIP bits 2-7
  };

  // Remaps the two control panels onto the pads for one frame: the pads are read once at the
  // beginning of the frame, rearranged, and the pad poll callback is held back until its end.
  class InputMapper {
   public:
    enum Type : std::uint32_t { TYPE_NONE, TYPE_1, TYPE_2, TYPE_3, TYPE_4, TYPE_5 };

    // null for TYPE_NONE or an unknown type.
    static InputMapper* Create(Type type);

    void Begin(const Api::Input& input, Input::Controllers* controllers);
    void End() const;

    // ports[i] is the pad index of port i; 4 or more means no pad on it.
    virtual void Fix(Input::Controllers::Pad (&pads)[Input::Controllers::NUM_PADS],
                     const unsigned (&ports)[2]) const = 0;
    virtual ~InputMapper() = default;

    class Type1;
    class Type2;
    class Type3;
    class Type4;
    class Type5;

   private:
    using PadCallback = bool (*)(void*, Input::Controllers::Pad&, unsigned);
    PadCallback savedFunction = nullptr;
    void* savedUserData = nullptr;
  };

  struct Context {
    std::unique_ptr<Dip[]> dips;
    std::uint32_t numDips = 0;
    Cpu* cpu = nullptr;
    Ppu* ppu = nullptr;
    PpuModel ppuModel = PPU_RP2C03B;
    Protection protection = PROTECTION_NONE;
    InputMapper::Type inputMapper = InputMapper::TYPE_NONE;
  };

  // Throws DualSystemUnsupported for a VS DualSystem game.
  static VsSystem* Create(Cpu& cpu, Ppu& ppu, PpuModel model, std::uint32_t prgCrc);
  static void Destroy(VsSystem* vs) noexcept;

  void Reset(bool hard);
  void BeginFrame(const Api::Input& input, Input::Controllers* controllers);
  void EndFrame() const;

  void SaveState(State::Saver& saver, std::uint32_t id) const;
  void LoadState(State::Loader& loader);

  VsDipSwitches& GetDipSwitches() { return dips; }
  PpuModel GetPpuModel() const { return ppuModel; }

  std::uint32_t Peek_4016(std::uint32_t address);
  void Poke_4016(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_4017(std::uint32_t address);
  void Poke_4017(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_4020(std::uint32_t address);
  void Poke_4020(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_Nop(std::uint32_t address);
  void Poke_Nop(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t CHUNK_VSS = AsciiId<'V', 'S', 'S'>::V;

  explicit VsSystem(Context& context);
  virtual ~VsSystem();
  VsSystem(const VsSystem&) = delete;
  VsSystem& operator=(const VsSystem&) = delete;

 protected:
  // The protection's ports, installed over the open range at the end of every reset.
  virtual void Reset() {}
  virtual void SubSave(State::Saver&) const {}
  virtual void SubLoad(State::Loader&, std::uint32_t) {}

  Cpu& cpu;
  Ppu& ppu;

 private:
  std::unique_ptr<InputMapper> inputMapper;
  Io::Port port4016{};
  Io::Port port4017{};
  VsDipSwitches dips;
  std::uint32_t latch4020 = 0;
  const PpuModel ppuModel;
};

}  // namespace Core
}  // namespace Vud
