#include "core/vs/ZvrVsRbiBaseball.hpp"

#include "core/ZvrCpu.hpp"

namespace Vud {
namespace Core {

using RbiBaseball = Cartridge::VsSystem::RbiBaseball;

void RbiBaseball::Reset() {
  counter = 0;
  cpu.Map(0x5E00).Set(&Io::Peeker<RbiBaseball, &RbiBaseball::Peek_5E00>);
  cpu.Map(0x5E01).Set(&Io::Peeker<RbiBaseball, &RbiBaseball::Peek_5E01>);
}

std::uint32_t RbiBaseball::Peek_5E00(std::uint32_t) {
  counter = 0;
  return 0x00;
}

// The tenth read after the reset of the counter answers differently.
std::uint32_t RbiBaseball::Peek_5E01(std::uint32_t) { return counter++ == 9 ? 0x6F : 0xB4; }

void RbiBaseball::SubSave(State::Saver& saver) const {
  saver.Begin(CHUNK_ID).Write8(static_cast<std::uint8_t>(counter)).End();
}

void RbiBaseball::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_ID) counter = loader.Read8();
}

}  // namespace Core
}  // namespace Vud
