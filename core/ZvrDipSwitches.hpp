#pragma once
// A device of DIP switches that a board or the VS System logic hands out as its external
// device of kind 1. The frontend API checks dip and value ranges before SetValue, so the
// devices do not.

#include <cstdint>

namespace Vud {
namespace Core {

class DipSwitches {
 public:
  virtual std::uint32_t NumDips() const = 0;
  virtual std::uint32_t NumValues(std::uint32_t dip) const = 0;
  virtual const char* GetDipName(std::uint32_t dip) const = 0;
  virtual const char* GetValueName(std::uint32_t dip, std::uint32_t value) const = 0;
  virtual std::uint32_t GetValue(std::uint32_t dip) const = 0;
  virtual void SetValue(std::uint32_t dip, std::uint32_t value) = 0;

  virtual ~DipSwitches() = default;
};

}  // namespace Core
}  // namespace Vud
