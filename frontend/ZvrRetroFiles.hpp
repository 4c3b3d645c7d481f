#pragma once
// Answers the core's file requests: battery-type storage becomes the frontend's save memory,
// sample sets are read from WAV files under the system directory.

#include <cstddef>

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
  // Hands a canonical 44-byte-header WAV file to the request as mono 44100 Hz samples;
  // a file that is missing, of another layout or inconsistent is refused unread.
  static Result LoadWav(const char* path, Api::User::File& file);
  static Result ReadWav(const unsigned char* bytes, std::size_t size, Api::User::File& file);
};

}  // namespace Retro
}  // namespace Vud
