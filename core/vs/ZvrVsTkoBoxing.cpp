#include "core/vs/ZvrVsTkoBoxing.hpp"

#include "core/ZvrCpu.hpp"

namespace Vud {
namespace Core {

using TkoBoxing = Cartridge::VsSystem::TkoBoxing;

void TkoBoxing::Reset() {
  counter = 0;
  cpu.Map(0x5E00).Set(&Io::Peeker<TkoBoxing, &TkoBoxing::Peek_5E00>);
  cpu.Map(0x5E01).Set(&Io::Peeker<TkoBoxing, &TkoBoxing::Peek_5E01>);
}

std::uint32_t TkoBoxing::Peek_5E00(std::uint32_t) {
  counter = 0;
  return 0x00;
}

std::uint32_t TkoBoxing::Peek_5E01(std::uint32_t) {
  static constexpr std::uint8_t securityData[32] = {
      0xFF, 0xBF, 0xB7, 0x97, 0x97, 0x17, 0x57, 0x4F, 0x6F, 0x6B, 0xEB, 0xA9, 0xB1, 0x90, 0x94, 0x14,
      0x56, 0x4E, 0x6F, 0x6B, 0xEB, 0xA9, 0xB1, 0x90, 0xD4, 0x5C, 0x3E, 0x26, 0x87, 0x83, 0x13, 0x00};
  return securityData[counter++ & 0x1F];
}

void TkoBoxing::SubSave(State::Saver& saver) const {
  saver.Begin(CHUNK_ID).Write8(static_cast<std::uint8_t>(counter & 0x1F)).End();
}

void TkoBoxing::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_ID) counter = loader.Read8() & 0x1FU;
}

}  // namespace Core
}  // namespace Vud
