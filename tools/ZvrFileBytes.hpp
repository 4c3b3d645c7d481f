#pragma once
// Whole-file reads and writes for the tools and tests.

#include <cstdint>
#include <string>
#include <vector>

namespace Zvr {
namespace Tools {

// Throws std::runtime_error naming the file when it cannot be read or written.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace Tools
}  // namespace Zvr
