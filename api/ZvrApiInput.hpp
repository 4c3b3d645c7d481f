#pragma once
// The numbering of input devices and controller-port adapters shared by the core's input
// devices, the images' wishes and the frontend API.

#include <cstdint>

namespace Vud {
namespace Api {

class Input {
 public:
  enum Type : std::uint32_t {
    UNCONNECTED = 0,
    PAD1 = 1,
    PAD2 = 2,
    PAD3 = 3,
    PAD4 = 4,
    ZAPPER = 5,
    PADDLE = 6,
    POWERPAD = 7,
    POWERGLOVE = 8,
    MOUSE = 9,
    ROB = 10,
    FAMILYTRAINER = 11,
    FAMILYKEYBOARD = 12,
    SUBORKEYBOARD = 13,
    DOREMIKKOKEYBOARD = 14,
    HORITRACK = 15,
    PACHINKO = 16,
    OEKAKIDSTABLET = 17,
    KONAMIHYPERSHOT = 18,
    BANDAIHYPERSHOT = 19,
    CRAZYCLIMBER = 20,
    MAHJONG = 21,
    EXCITINGBOXING = 22,
    TOPRIDER = 23,
    POKKUNMOGURAA = 24,
    PARTYTAP = 25,
    TURBOFILE = 26,
    BARCODEWORLD = 27
  };

  enum Adapter : std::uint32_t { ADAPTER_VUD = 0, ADAPTER_FAMICOM = 1 };
};

}  // namespace Api
}  // namespace Vud
