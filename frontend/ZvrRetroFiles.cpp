#include "frontend/ZvrRetroFiles.hpp"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/ZvrRetroGlue.hpp"

namespace Vud {
namespace Retro {

namespace {

enum : unsigned { RIFF_HEADER = 12, CHUNK_HEADER = 8, FORMAT_BYTES = 16, FORMAT_PCM = 1 };

unsigned Read16(const unsigned char* bytes) { return bytes[0] | (bytes[1] << 8u); }
unsigned long Read32(const unsigned char* bytes) {
  return bytes[0] | (bytes[1] << 8u) | (bytes[2] << 16u) | (static_cast<unsigned long>(bytes[3]) << 24u);
}

// The chunk's payload, or null when the file has none or it runs past the file's end.
const unsigned char* FindChunk(const unsigned char* file, std::size_t fileSize, const char* id, unsigned long& size) {
  std::size_t at = RIFF_HEADER;
  while (fileSize - at >= CHUNK_HEADER) {
    const unsigned long length = Read32(&file[at + 4]);
    const std::size_t left = fileSize - at - CHUNK_HEADER;
    if (std::memcmp(&file[at], id, 4) == 0) {
      if (length > left)
        return nullptr;
      size = length;
      return &file[at + CHUNK_HEADER];
    }
    // Chunks are padded to an even length.
    if (length >= left)
      return nullptr;
    at += CHUNK_HEADER + length + (length & 1);
  }
  return nullptr;
}

// Replaces the disk save through a temporary file, so that a failed write leaves the old one.
bool WriteDiskSave(const std::string& path, Api::User::File& file) {
  const std::string temporary = path + ".tmp";
  bool written;
  {
    std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
    if (!stream)
      return false;
    written = Succeeded(file.GetPatchContent(Api::User::File::PATCH_UPS, stream));
    stream.close();
    written = written && stream;
  }
  std::error_code error;
  if (written)
    std::filesystem::rename(temporary, path, error);
  if (!written || error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

void AnswerDiskRequest(Glue& glue, Api::User::File& file) {
  using File = Api::User::File;
  // Without a directory, or for a game without a file name, there is no place for the save.
  if (!glue.saveDir || glue.baseName.empty())
    return;
  const std::string path = *glue.saveDir + '/' + glue.baseName + ".sav";
  if (file.GetAction() == File::LOAD_FDS) {
    glue.host.Log(Host::LOG_INFO, "Want to load FDS sav from: %s\n", path.c_str());
    std::ifstream stream(path, std::ios::binary);
    if (stream && Failed(file.SetPatchContent(stream))) {
      glue.diskSaveKept = true;
      glue.host.Log(Host::LOG_WARN, "[Zenvoria]: %s does not fit this disk; it is kept and not written over.\n",
                    path.c_str());
    }
    return;
  }
  if (glue.diskSaveKept) {
    glue.host.Log(Host::LOG_WARN, "[Zenvoria]: Disk not saved, so that %s stays as it was.\n", path.c_str());
    return;
  }
  glue.host.Log(Host::LOG_INFO, "Want to save FDS sav to: %s\n", path.c_str());
  if (!WriteDiskSave(path, file))
    glue.host.Log(Host::LOG_ERROR, "[Zenvoria]: Could not write %s; the previous save is kept.\n", path.c_str());
}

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

Result Files::LoadWav(const std::string& path, Api::User::File& file) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream)
    return InvalidFile;
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  return ReadWav(bytes.data(), bytes.size(), file);
}

Result Files::ReadWav(const unsigned char* bytes, std::size_t size, Api::User::File& file) {
  if (size < RIFF_HEADER || std::memcmp(bytes, "RIFF", 4) || std::memcmp(bytes + 8, "WAVE", 4))
    return InvalidFile;
  unsigned long formatSize = 0, dataSize = 0;
  const unsigned char* format = FindChunk(bytes, size, "fmt ", formatSize);
  const unsigned char* data = FindChunk(bytes, size, "data", dataSize);
  if (!format || !data || formatSize < FORMAT_BYTES || Read16(format) != FORMAT_PCM)
    return InvalidFile;
  const unsigned channels = Read16(format + 2);
  const unsigned long rate = Read32(format + 4);
  const unsigned blockAlign = Read16(format + 12);
  const unsigned bits = Read16(format + 14);
  if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16) || blockAlign != channels * bits / 8 || rate == 0)
    return CorruptData;
  const unsigned long count = dataSize / blockAlign;
  if (!count)
    return CorruptData;
  // The length counts sample values: a stereo frame holds two.
  return file.SetSampleContent(data, count * channels, channels == 2, bits, rate);
}

void Files::OnRequest(void* user, Api::User::File& file) {
  Glue& glue = *static_cast<Glue*>(user);
  using File = Api::User::File;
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
    case File::SAVE_FDS:
      AnswerDiskRequest(glue, file);
      break;
    default:
      if (const char* set = SampleSet(file.GetAction())) {
        char number[16];
        std::snprintf(number, sizeof(number), "%02u", file.GetId());
        LoadWav(glue.sampleDir + '/' + set + '/' + number + ".wav", file);
      }
      break;
  }
}

}  // namespace Retro
}  // namespace Vud
