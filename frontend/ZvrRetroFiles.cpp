#include "frontend/ZvrRetroFiles.hpp"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "frontend/ZvrRetroGlue.hpp"

namespace Vud {
namespace Retro {

namespace {

enum : unsigned { WAV_HEADER = 44, SAMPLE_RATE = 44100 };

unsigned Read16(const unsigned char* bytes) { return bytes[0] | (bytes[1] << 8u); }

unsigned long Read32(const unsigned char* bytes) { return Read16(bytes) | static_cast<unsigned long>(Read16(bytes + 2)) << 16; }

}  // namespace

const char* Files::SampleSet(Api::User::File::Action action) {
  using File = Api::User::File;
  switch (action) {
    case File::LOAD_SAMPLE_MOEPRO:
      return "moepro";
    case File::LOAD_SAMPLE_MOEPRO88:
      return "moepro88";
    case File::LOAD_SAMPLE_MPTENNIS:
      return "mptennis";
    case File::LOAD_SAMPLE_TERAO:
      return "terao";
    case File::LOAD_SAMPLE_FTAEROBI:
      return "ftaerobi";
    default:
      return nullptr;
  }
}

Result Files::LoadWav(const char* path, Api::User::File& file) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream)
    return InvalidFile;
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  return ReadWav(bytes.data(), bytes.size(), file);
}

Result Files::ReadWav(const unsigned char* bytes, std::size_t size, Api::User::File& file) {
  if (size < WAV_HEADER)
    return InvalidFile;
  if (std::memcmp(bytes, "RIFF", 4) || std::memcmp(bytes + 8, "WAVE", 4) || std::memcmp(bytes + 12, "fmt ", 4) ||
      std::memcmp(bytes + 36, "data", 4))
    return InvalidFile;
  const std::size_t dataBytes = size - WAV_HEADER;
  const unsigned channels = Read16(bytes + 22);
  const unsigned long rate = Read32(bytes + 24);
  const unsigned blockAlign = Read16(bytes + 32);
  const unsigned bits = Read16(bytes + 34);
  // A header that promises more than the file holds, or blocks too small for one sample,
  // would have the samples read past the end.
  if (!channels || !rate || !blockAlign || blockAlign < (bits + 7) / 8 || Read32(bytes + 40) > dataBytes)
    return CorruptData;
  const unsigned long count = static_cast<unsigned long>(dataBytes / blockAlign);
  return file.SetSampleContent(bytes + WAV_HEADER, count, false, bits, SAMPLE_RATE);
}

void Files::OnRequest(void* user, Api::User::File& file) {
  Glue& glue = *static_cast<Glue*>(user);
  using File = Api::User::File;
  const char slash = '/';
  switch (file.GetAction()) {
    case File::LOAD_BATTERY:
    case File::LOAD_EEPROM:
    case File::LOAD_TAPE:
    case File::LOAD_TURBOFILE:
      file.GetRawStorage(glue.sram, glue.sramSize);
      break;
    case File::SAVE_BATTERY:
    case File::SAVE_EEPROM:
    case File::SAVE_TAPE:
    case File::SAVE_TURBOFILE: {
      const void* data = nullptr;
      unsigned long size = 0;
      file.GetContent(data, size);
      if (data != glue.sram || size != glue.sramSize)
        glue.host.Log(Host::LOG_INFO, "[Zenvoria]: SRAM changed place in RAM!\n");
      break;
    }
    case File::LOAD_FDS:
    case File::SAVE_FDS: {
      if (!glue.saveDir)
        break;
      char path[Glue::PATH_LENGTH];
      if (std::snprintf(path, sizeof(path), "%s%c%s.sav", glue.saveDir, slash, glue.baseName) >=
          static_cast<int>(sizeof(path)))
        break;
      if (file.GetAction() == File::LOAD_FDS) {
        glue.host.Log(Host::LOG_INFO, "Want to load FDS sav from: %s\n", path);
        std::ifstream stream(path, std::ios::binary);
        if (stream)
          file.SetPatchContent(stream);
      } else {
        glue.host.Log(Host::LOG_INFO, "Want to save FDS sav to: %s\n", path);
        std::ofstream stream(path, std::ios::binary | std::ios::trunc);
        if (stream)
          file.GetPatchContent(File::PATCH_UPS, stream);
      }
      break;
    }
    default:
      if (const char* set = SampleSet(file.GetAction())) {
        char path[Glue::PATH_LENGTH];
        if (std::snprintf(path, sizeof(path), "%s%c%s%c%02u.wav", glue.sampleDir, slash, set, slash,
                          file.GetId()) < static_cast<int>(sizeof(path)))
          LoadWav(path, file);
      }
      break;
  }
}

}  // namespace Retro
}  // namespace Vud
