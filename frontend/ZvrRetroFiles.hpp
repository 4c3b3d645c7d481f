#pragma once
// Answers the core's file requests: battery-type storage becomes the frontend's save memory,
// disk saves are UPS patches in the save directory, sample sets are read from WAV files
// under the system directory.

#include <cstddef>
#include <string>

#include "api/ZvrApiUser.hpp"

namespace Vud {
namespace Retro {

struct Glue;

class Files {
 public:
  // Installed as the file callback with the glue as its user data.
  static void OnRequest(void* glue, Api::User::File& file);
  // The folder name of the sample set an action asks for, or null.
  static const char* SampleSet(Api::User::File::Action action);
  // Hands the samples of a PCM WAV file (8 or 16 bits, mono or stereo) to the request at
  // the file's own rate; a file that is missing, of another layout or inconsistent with its
  // size is refused unread and leaves the request unanswered.
  static Result LoadWav(const std::string& path, Api::User::File& file);
  static Result ReadWav(const unsigned char* bytes, std::size_t size, Api::User::File& file);
};

}  // namespace Retro
}  // namespace Vud
