#pragma once
// Latch multicarts: one write selects the PRG bank (16K or 32K layout), most of them also the
// 8K CHR bank and the mirroring, decoded from the address lines of the write or from its data.
// Their whole state is the base's banks. One decode rule per board.

#include <cstdint>

#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Bmc {

LatchMap RuleB110in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleB1200in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleB150in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleB20in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleB21in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleB31in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleB35in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleB36in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleB64in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleB72in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleB9999999in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleA65as(std::uint32_t address, std::uint32_t data);
LatchMap RuleGamestarB(std::uint32_t address, std::uint32_t data);
LatchMap RuleGolden190in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleNovelDiamond(std::uint32_t address, std::uint32_t data);
LatchMap RuleSuperGun20in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleSuper700in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleSuperHiK300in1(std::uint32_t address, std::uint32_t data);

using B110in1 = Latch<&RuleB110in1>;
// Its reset line clears the latch: every reset selects the first banks again.
using B1200in1 = Latch<&RuleB1200in1, 0x8000, 0xFFFF, false, &RuleB1200in1, 0x8000, true>;
// Decodes every write from $4020 up.
using B150in1 = Latch<&RuleB150in1, 0x4020, 0xFFFF, false, &RuleB150in1, 0x8000>;
using B20in1 = Latch<&RuleB20in1>;
using B21in1 = Latch<&RuleB21in1>;
using B31in1 = Latch<&RuleB31in1>;
using B35in1 = Latch<&RuleB35in1>;
using B36in1 = Latch<&RuleB36in1>;
using B64in1 = Latch<&RuleB64in1>;
using B72in1 = Latch<&RuleB72in1>;
using B9999999in1 = Latch<&RuleB9999999in1>;
using A65as = Latch<&RuleA65as>;
using GamestarB = Latch<&RuleGamestarB>;
using Golden190in1 = Latch<&RuleGolden190in1>;
using NovelDiamond = Latch<&RuleNovelDiamond>;
using SuperGun20in1 = Latch<&RuleSuperGun20in1>;
using Super700in1 = Latch<&RuleSuper700in1>;
// Powers on in the last 32K with the last CHR bank, as a write to $FFFF selects them.
using SuperHiK300in1 = Latch<&RuleSuperHiK300in1, 0x8000, 0xFFFF, false, &RuleSuperHiK300in1, 0xFFFF>;

}  // namespace Bmc
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
