#pragma once
// Data the core keeps beside a game (battery RAM, EEPROM, tape, turbo file, disk
// sides), exchanged with the frontend through the user file callback. A save reaches
// the frontend only when the data changed since it was loaded; data saved as a patch
// keeps the bytes the image first gave, to make that patch from.

#include <cstdint>

#include "core/ZvrChecksum.hpp"
#include "core/ZvrVector.hpp"

namespace Vud {
namespace Core {

class File {
 public:
  enum Type : unsigned int { BATTERY = 0, EEPROM = 1, TAPE = 2, TURBOFILE = 3, DISK = 4 };

  // Several blocks are one piece of data, made of the blocks in order.
  struct LoadBlock {
    std::uint8_t* data;
    std::uint32_t size;
  };

  struct SaveBlock {
    const std::uint8_t* data;
    std::uint32_t size;
  };

  // Lets the frontend fill the blocks; data it does not supply keeps what the caller
  // put there. *supplied tells whether the frontend handed over content or a patch.
  void Load(Type type, const LoadBlock* blocks, std::uint32_t count, bool* supplied = nullptr);
  void Load(Type type, std::uint8_t* data, std::uint32_t size);
  // Data of variable length: the frontend decides it, up to maxSize bytes.
  void Load(Type type, Vector<std::uint8_t>& data, std::uint32_t maxSize);
  // Data saved as a patch against the bytes as they are now.
  void Load(std::uint8_t* data, std::uint32_t size, Type type);

  // Offers the blocks to the frontend unless they are unchanged since the load.
  void Save(Type type, const SaveBlock* blocks, std::uint32_t count) const;
  void Save(Type type, const std::uint8_t* data, std::uint32_t size) const;

  // Several blocks that the frontend keeps as one storage of its own (its save memory):
  // before a frame what the frontend wrote there reaches the blocks, after it the blocks'
  // content reaches the storage. Nothing to do for single blocks, which are their own storage.
  void BeginFrame();
  void EndFrame() const;

 private:
  struct Shared {
    Vector<LoadBlock> blocks;
    Vector<std::uint8_t> storage;
    // The storage as the blocks last filled it, to tell the frontend's own writes.
    Vector<std::uint8_t> synced;
  };

  // A copy of the blocks, kept up to date between frames also by the const save path.
  mutable Shared shared;
  // Of the data as last loaded.
  Checksum checksum;
  // The data as the image gave it before the frontend supplied anything.
  Vector<std::uint8_t> base;
};

}  // namespace Core
}  // namespace Vud
