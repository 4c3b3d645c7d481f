#pragma once
// The five ways VS games wire their control panels to the pads.

#include "core/vs/ZvrVsSystem.hpp"

namespace Vud {
namespace Core {

#define ZVR_VS_MAPPER(NAME)                                                                   \
  class Cartridge::VsSystem::InputMapper::NAME : public Cartridge::VsSystem::InputMapper {    \
   public:                                                                                    \
    void Fix(Input::Controllers::Pad (&pads)[Input::Controllers::NUM_PADS],                   \
             const unsigned (&ports)[2]) const override;                                      \
  };

ZVR_VS_MAPPER(Type1)
ZVR_VS_MAPPER(Type2)
ZVR_VS_MAPPER(Type3)
ZVR_VS_MAPPER(Type4)
ZVR_VS_MAPPER(Type5)

#undef ZVR_VS_MAPPER

}  // namespace Core
}  // namespace Vud
