#pragma once
// A user callback slot: a function and the user data it is called with.
// Slots are constant-initialised, so every static slot is empty before any code runs.

#include <utility>

namespace Vud {
namespace Api {

// Function is a plain function pointer whose first parameter is the user data:
//   Callback<void (*)(void* userData, const char* text, unsigned long length)>
template <typename Function>
class Callback {
 public:
  constexpr Callback() noexcept = default;

  void Set(Function function, void* userData) noexcept {
    this->function = function;
    this->userData = userData;
  }

  void Unset() noexcept { Set(nullptr, nullptr); }

  void Get(Function& function, void*& userData) const noexcept {
    function = this->function;
    userData = this->userData;
  }

  explicit operator bool() const noexcept { return function != nullptr; }

  // Only to be called on a set slot.
  template <typename... Args>
  decltype(auto) operator()(Args&&... args) const {
    return function(userData, std::forward<Args>(args)...);
  }

 private:
  Function function = nullptr;
  void* userData = nullptr;
};

}  // namespace Api
}  // namespace Vud
