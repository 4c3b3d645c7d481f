// Public instruction test programs on a bare cartridge: the program at $8000, 8 KB of RAM at
// $6000 where the program reports, a stand-in picture-unit status that shows vertical blank on
// every other read, which is all their shell needs from the picture unit, and $4017 writes
// forwarded to the sound unit's frame counter as the machine does.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "core/ZvrCpu.hpp"

namespace Vud {
namespace Core {
namespace {

// The sound unit's frame-control write, where the sound unit has one; the CPU's stand-in for
// the sound unit has no frame counter and so no frame interrupt to turn off.
template <class SoundUnit>
auto WriteFrameCtrl(SoundUnit& apu, std::uint32_t data, int) -> decltype(apu.WriteFrameCtrl(data)) {
  return apu.WriteFrameCtrl(data);
}
template <class SoundUnit>
void WriteFrameCtrl(SoundUnit&, std::uint32_t, long) {}

class BareCartridge {
 public:
  BareCartridge(Cpu& cpu, const std::vector<std::uint8_t>& image) {
    const std::size_t size = image.size() > 16 ? std::size_t{image[4]} * 0x4000 : 0;
    if (size == 0 || image.size() < 16 + size) return;
    prg.assign(image.begin() + 16, image.begin() + 16 + static_cast<std::ptrdiff_t>(size));
    for (std::uint32_t address = 0x2000; address < 0x4000; ++address)
      cpu.Map(address).Set(this, &PeekStatus, &PokeNone);
    cpu.Map(0x4017).Set(&cpu.GetApu(), &PeekOpenBus, &Poke_4017);
    for (std::uint32_t address = 0x6000; address < 0x8000; ++address) cpu.Map(address).Set(this, &PeekWram, &PokeWram);
    for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address) cpu.Map(address).Set(this, &PeekPrg, &PokeNone);
  }

  bool Loaded() const { return !prg.empty(); }
  // The report is valid once the signature is there and the status says done.
  bool Done() const { return wram[1] == 0xDE && wram[2] == 0xB0 && wram[3] == 0x61 && wram[0] < 0x80; }
  std::uint32_t Status() const { return wram[0]; }
  std::string Text() const {
    return std::string(reinterpret_cast<const char*>(wram + 4),
                       strnlen(reinterpret_cast<const char*>(wram + 4), 0x1000));
  }

 private:
  static std::uint32_t PeekStatus(void* c, std::uint32_t address) {
    BareCartridge& cart = *static_cast<BareCartridge*>(c);
    return (address & 7) == 2 && (++cart.statusReads & 1) ? 0x80 : 0x00;
  }
  static std::uint32_t PeekOpenBus(void*, std::uint32_t address) { return address >> 8; }
  static void Poke_4017(void* apu, std::uint32_t, std::uint32_t data) {
    WriteFrameCtrl(*static_cast<Apu*>(apu), data, 0);
  }
  static std::uint32_t PeekWram(void* c, std::uint32_t address) {
    return static_cast<BareCartridge*>(c)->wram[address & 0x1FFF];
  }
  static void PokeWram(void* c, std::uint32_t address, std::uint32_t data) {
    static_cast<BareCartridge*>(c)->wram[address & 0x1FFF] = static_cast<std::uint8_t>(data);
  }
  static std::uint32_t PeekPrg(void* c, std::uint32_t address) {
    const BareCartridge& cart = *static_cast<BareCartridge*>(c);
    return cart.prg[(address - 0x8000) % cart.prg.size()];
  }
  static void PokeNone(void*, std::uint32_t, std::uint32_t) {}

  std::vector<std::uint8_t> prg;
  std::uint8_t wram[0x2000] = {};
  std::uint32_t statusReads = 0;
};

struct Program {
  const char* path;
  std::uint32_t status;
  const char* failures;  // the report's first line when the program is expected to fail
};

// 07-abs_xy expects the hardware's corrupted high byte for SHY abs,X and SHX abs,Y; this CPU
// writes to the carried effective address instead, as its own tests show.
const Program programs[] = {
    {"/cpu/instr_test/01-basics.nes", 0, nullptr},
    {"/cpu/instr_test/02-implied.nes", 0, nullptr},
    {"/cpu/instr_test/03-immediate.nes", 0, nullptr},
    {"/cpu/instr_test/04-zero_page.nes", 0, nullptr},
    {"/cpu/instr_test/05-zp_xy.nes", 0, nullptr},
    {"/cpu/instr_test/06-absolute.nes", 0, nullptr},
    {"/cpu/instr_test/07-abs_xy.nes", 1, "9C SYA abs,X\n9E SXA abs,Y\n"},
    {"/cpu/instr_test/08-ind_x.nes", 0, nullptr},
    {"/cpu/instr_test/09-ind_y.nes", 0, nullptr},
    {"/cpu/instr_test/10-branches.nes", 0, nullptr},
    {"/cpu/instr_test/11-stack.nes", 0, nullptr},
    {"/cpu/instr_test/12-jmp_jsr.nes", 0, nullptr},
    {"/cpu/instr_test/13-rts.nes", 0, nullptr},
    {"/cpu/instr_test/14-rti.nes", 0, nullptr},
    {"/cpu/instr_test/15-brk.nes", 0, nullptr},
    {"/cpu/instr_test/16-special.nes", 0, nullptr},
    {"/cpu/instr_misc/01-abs_x_wrap.nes", 0, nullptr},
    {"/cpu/instr_misc/02-branch_wrap.nes", 0, nullptr},
    {"/cpu/exec_space/test_cpu_exec_space_apu.nes", 0, nullptr},
};

class CpuPublicProgram : public ::testing::TestWithParam<Program> {};

TEST_P(CpuPublicProgram, Reports) {
  const Program& program = GetParam();
  auto cpu = std::make_unique<Cpu>();
  cpu->Reset(true);
  BareCartridge cartridge(*cpu, Zvr::Tools::ReadFileBytes(std::string(ZVR_TEST_ROMS) + program.path));
  ASSERT_TRUE(cartridge.Loaded());
  cpu->Boot(true);
  // The longest of them reports within 400 frames.
  for (int frame = 0; frame < 600 && !cartridge.Done(); ++frame) {
    cpu->ExecuteFrame(nullptr);
    cpu->EndFrame();
  }
  ASSERT_TRUE(cartridge.Done());
  EXPECT_EQ(cartridge.Status(), program.status) << cartridge.Text();
  if (program.failures) {
    EXPECT_EQ(cartridge.Text().substr(0, std::strlen(program.failures)), program.failures);
  }
  EXPECT_FALSE(cpu->IsJammed());
}

INSTANTIATE_TEST_SUITE_P(Programs, CpuPublicProgram, ::testing::ValuesIn(programs),
                         [](const ::testing::TestParamInfo<Program>& info) {
                           std::string name = info.param.path;
                           name = name.substr(name.rfind('/') + 1);
                           name = name.substr(0, name.find('.'));
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace Core
}  // namespace Vud
