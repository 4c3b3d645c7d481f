#pragma once
// The DIP switch handle of the frontend API: the named switches of the loaded game (the VS
// System cabinet's, or a board's such as a multicart's mode switch).

#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {
class DipSwitches;
class Machine;
}  // namespace Core

namespace Api {

class Emulator;

class DipSwitches {
 public:
  explicit DipSwitches(Emulator& emulator) noexcept;

  // Not while the rewinder runs backwards, and only with switches to set.
  bool CanModify() const noexcept;
  unsigned NumDips() const noexcept;
  // 0 for a switch out of range.
  unsigned NumValues(unsigned dip) const noexcept;
  // Null for a switch or value out of range.
  const char* GetDipName(unsigned dip) const noexcept;
  const char* GetValueName(unsigned dip, unsigned value) const noexcept;
  // -1 without switches or for a switch out of range.
  int GetValue(unsigned dip) const noexcept;
  // -3 while locked or without switches, -4 out of range, 1 when already so.
  Result SetValue(unsigned dip, unsigned value) noexcept;

 private:
  Core::DipSwitches* Device() const noexcept;

  Core::Machine& machine;
};

}  // namespace Api
}  // namespace Vud
