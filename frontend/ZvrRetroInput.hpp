#pragma once
// Turns the frontend's joypads and light gun into the console's controller record each frame,
// with the turbo buttons, the microphone and coin buttons of the first joypad, and the light
// gun's cross drawn into the finished picture.

#include <cstdint>

#include <libretro.h>

namespace Vud {
namespace Core {
namespace Input {
struct Controllers;
}  // namespace Input
}  // namespace Core

namespace Retro {

struct Host;

class InputMapper {
 public:
  struct Binding {
    unsigned id;
    std::uint32_t bit;
  };
  enum : unsigned { NUM_BINDINGS = 10, TURBO_A = 2, TURBO_B = 3, NUM_PORTS = 4 };

  // What the frame needs to know beside the frontend's input.
  struct Frame {
    bool zapperOnPort2;
    bool overscanH;
    bool overscanV;
    bool supportsBitmasks;
  };

  // Ended by an all-zero descriptor.
  static const retro_input_descriptor* Descriptors();

  void Shift(bool shifted);
  void SetTurboPulse(int pulse) { turboPulse = pulse; }
  int GetTurboPulse() const { return turboPulse; }

  void Update(const Host& host, const Frame& frame, Core::Input::Controllers& controllers);
  // The first joypad's L and R in the last update: the disk buttons.
  bool HeldL() const { return heldL; }
  bool HeldR() const { return heldR; }
  // Only with the light gun on the second port; width is 256, or 602 with the NTSC filter.
  void DrawCross(std::uint32_t* pixels, int width, bool ntscFilter) const;

 private:
  void UpdateLightGun(const Host& host, const Frame& frame, Core::Input::Controllers& controllers);
  void UpdatePads(const Host& host, const Frame& frame, Core::Input::Controllers& controllers);

  const Binding* bindings = nullptr;
  int turboPulse = 2;
  int turboPhase = 2;
  bool heldL = false, heldR = false;
  bool zapperPlaced = false;
  int zapX = 0, zapY = 0;
  int crossX = 0, crossY = 0;
};

}  // namespace Retro
}  // namespace Vud
