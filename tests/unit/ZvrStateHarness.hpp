#pragma once
// Test helpers for the stream and chunk tests.

#include <initializer_list>
#include <string>

#include "core/ZvrResult.hpp"

namespace ZvrTest {

// The result code that action throws, or Success when it returns.
template <typename Action>
Vud::Result ResultOf(Action action) {
  try {
    action();
  } catch (Vud::Result result) {
    return result;
  }
  return Vud::Success;
}

inline std::string Bytes(std::initializer_list<int> values) {
  std::string text;
  for (int v : values) text.push_back(static_cast<char>(v));
  return text;
}

}  // namespace ZvrTest
