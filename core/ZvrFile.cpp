/*
 * Exchanges a game's saved data with the frontend by wrapping the caller's blocks in a request
 * object and passing it to the user file callback. Load lets the frontend fill the blocks, then
 * takes a checksum of the result; Save computes the same checksum and calls the frontend only on a
 * difference, so both must be given the data in the same block order. When several blocks were
 * loaded and the frontend asked for their raw storage, a joined copy stays alive in shared.
 * BeginFrame and EndFrame then carry changes between that copy and the blocks, around each frame.
 */
#include "core/ZvrFile.hpp"

#include <cstring>
#include <istream>
#include <ostream>

#include "api/ZvrApiUser.hpp"
#include "core/ZvrPatcher.hpp"
#include "core/ZvrResult.hpp"
#include "core/ZvrStream.hpp"

namespace Vud {
namespace Core {

namespace {

using Request = Api::User::File;

// Load and Save index the table of these rows directly with the File::Type value, so its rows must
// keep the order of that enum: BATTERY is row 0 and DISK, with the FDS actions, is row 4.
struct Actions {
  Request::Action load;
  Request::Action save;
};

// By File::Type.
constexpr Actions ACTIONS[] = {
    {Request::LOAD_BATTERY, Request::SAVE_BATTERY},     {Request::LOAD_EEPROM, Request::SAVE_EEPROM},
    {Request::LOAD_TAPE, Request::SAVE_TAPE},           {Request::LOAD_TURBOFILE, Request::SAVE_TURBOFILE},
    {Request::LOAD_FDS, Request::SAVE_FDS},
};

template <typename Block>
unsigned long TotalSize(const Block* blocks, std::uint32_t count) {
  // Serves load and save blocks alike. No blocks give 0, and blocks of 8192 and 1024 bytes give
  // 9216, the size the joined copies are made with.
  unsigned long total = 0;
  for (std::uint32_t i = 0; i < count; ++i) total += blocks[i].size;
  return total;
}

// The blocks one after the other into target, which holds their total size.
void Join(const Core::File::LoadBlock* blocks, std::size_t count, std::uint8_t* target) {
  for (std::size_t i = 0; i < count; ++i) {
    // An empty block is passed over without its data pointer being used.
    if (blocks[i].size) Vector<void>::Copy(target, blocks[i].data, blocks[i].size);
    target += blocks[i].size;
  }
}

// Fills fixed blocks of the core.
class LoadRequest : public Request {
 public:
  LoadRequest(Action action, const Core::File::LoadBlock* blocks, std::uint32_t count, bool& supplied,
              Vector<std::uint8_t>& joined, bool& joinedOffered)
      : action(action),
        blocks(blocks),
        count(count),
        supplied(supplied),
        joined(joined),
        joinedOffered(joinedOffered) {}

  Action GetAction() const override { return action; }

  unsigned long GetMaxSize() const override { return TotalSize(blocks, count); }

  Result SetContent(const void* data, unsigned long size) override {
    // Set before the checks, so a call that is refused below still counts as an answer from the
    // frontend.
    supplied = true;
    if (data == nullptr || size == 0) return BadParameter;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Content is dealt out in block order. Ten bytes for two blocks of 8 fill the first and put 2
    // in the second, whose other 6 bytes keep what the caller had there; bytes beyond the last
    // block are ignored.
    for (std::uint32_t i = 0; i < count && size; ++i) {
      const std::uint32_t part = size < blocks[i].size ? static_cast<std::uint32_t>(size) : blocks[i].size;
      Vector<void>::Copy(blocks[i].data, bytes, part);
      bytes += part;
      size -= part;
    }
    return Success;
  }

  Result SetContent(std::istream& stream) override {
    supplied = true;
    return Guard([&] {
      Stream::In in(&stream);
      // The length is taken once and counted down, so a short stream leaves the rest of the blocks
      // as they were and a long one is not read past the last block.
      std::uint64_t left = in.Length();
      if (left == 0) return BadParameter;
      for (std::uint32_t i = 0; i < count && left; ++i) {
        const std::uint32_t part = left < blocks[i].size ? static_cast<std::uint32_t>(left) : blocks[i].size;
        in.Read(blocks[i].data, part);
        left -= part;
      }
      return Success;
    });
  }

  Result SetPatchContent(std::istream& stream) override {
    supplied = true;
    return Guard([&] {
      Patcher patcher(false);
      const Result loaded = patcher.Load(stream);
      if (Failed(loaded)) return loaded;

      // The patch is tested against all blocks together before the first one is changed, so a
      // patch that does not fit leaves the data as it was.
      Vector<Patcher::Block> sources(count);
      for (std::uint32_t i = 0; i < count; ++i) sources[i] = Patcher::Block{blocks[i].data, blocks[i].size};
      const Result tested = patcher.Test(sources.Begin(), count);
      if (Failed(tested)) return tested;

      // Each block is patched in place, source and target being the same bytes. The offset tells
      // the patcher where the block lies in the joined data: blocks of 8 and 4 bytes get offsets 0
      // and 8.
      std::uint32_t offset = 0;
      for (std::uint32_t i = 0; i < count; ++i) {
        patcher.Patch(blocks[i].data, blocks[i].data, blocks[i].size, offset);
        offset += blocks[i].size;
      }
      // The result of the test is passed on rather than a plain Success, so any non-failing code
      // it gave reaches the frontend.
      return tested;
    });
  }

  // One block serves as the frontend's own storage; several share one copy of them all.
  void GetRawStorage(void*& data, unsigned long& size) const override {
    if (count == 1) {
      data = blocks[0].data;
      size = blocks[0].size;
    } else if (!joined.Empty()) {
      data = joined.Begin();
      size = joined.Size();
      // Tells File::Load that the frontend now knows the address of the joined copy, which must
      // therefore outlive this request.
      joinedOffered = true;
    } else {
      Request::GetRawStorage(data, size);
    }
  }

 private:
  const Action action;
  const Core::File::LoadBlock* const blocks;
  const std::uint32_t count;
  // These references lead to variables of the running File::Load call and to its shared storage,
  // so the request is only usable during the callback.
  bool& supplied;
  Vector<std::uint8_t>& joined;
  bool& joinedOffered;
};

// Fills an array whose length the frontend decides.
class LoadVariableRequest : public Request {
 public:
  LoadVariableRequest(Action action, Vector<std::uint8_t>& data, std::uint32_t maxSize)
      : action(action), data(data), maxSize(maxSize) {}

  Action GetAction() const override { return action; }

  unsigned long GetMaxSize() const override { return maxSize; }

  Result SetContent(const void* content, unsigned long size) override {
    if (content == nullptr || size == 0) return BadParameter;
    return Guard([&] {
      // Longer content is cut to maxSize; the array takes the length of what remains.
      data.Assign(static_cast<const std::uint8_t*>(content), size < maxSize ? size : maxSize);
      return Success;
    });
  }

  Result SetContent(std::istream& stream) override {
    // Separates a failure before the array was touched, such as an empty stream, which keeps the
    // old data, from one after the resize, which has already lost it.
    bool reading = false;
    const Result result = Guard([&] {
      Stream::In in(&stream);
      const std::uint64_t left = in.Length();
      if (left == 0) return BadParameter;
      reading = true;
      data.Resize(static_cast<std::size_t>(left < maxSize ? left : maxSize));
      in.Read(data.Begin(), data.Size());
      return Success;
    });
    // A read that failed half way leaves no half tape behind.
    if (Failed(result) && reading) data.Clear();
    return result;
  }

 private:
  const Action action;
  Vector<std::uint8_t>& data;
  const std::uint32_t maxSize;
};

// Offers blocks to the frontend, raw or as a patch against the base copy.
class SaveRequest : public Request {
 public:
  // shared: the blocks as one copy already, or null.
  SaveRequest(Action action, const Core::File::SaveBlock* blocks, std::uint32_t count, const Vector<std::uint8_t>& base,
              const Vector<std::uint8_t>* shared)
      : action(action), blocks(blocks), count(count), base(base), shared(shared) {}

  Action GetAction() const override { return action; }

  unsigned long GetMaxSize() const override { return TotalSize(blocks, count); }

  Result GetContent(std::ostream& stream) const override {
    // Writes the blocks straight from where they lie, so no joined copy is needed for a stream.
    return Guard([&] {
      Stream::Out out(&stream);
      for (std::uint32_t i = 0; i < count; ++i) out.Write(blocks[i].data, blocks[i].size);
      return Success;
    });
  }

  Result GetContent(const void*& data, unsigned long& size) const override {
    const Result result = Guard([&] {
      // The pointer handed out leads to the single block itself, to the shared storage or to this
      // request's own copy; the last of these dies with the request.
      const Vector<std::uint8_t>* const content = Joined();
      data = content ? content->Begin() : blocks[0].data;
      size = content ? content->Size() : blocks[0].size;
      return Success;
    });
    if (Failed(result)) {
      data = nullptr;
      size = 0;
    }
    return result;
  }

  Result GetPatchContent(Patch format, std::ostream& stream) const override {
    // A base copy exists only for data loaded through the overload that takes the type last, so
    // other data cannot be saved as a patch.
    if ((format != PATCH_UPS && format != PATCH_IPS) || base.Empty()) return Unsupported;
    return Guard([&] {
      const Vector<std::uint8_t>* const content = Joined();
      const std::uint8_t* const data = content ? content->Begin() : blocks[0].data;
      const std::size_t size = content ? content->Size() : blocks[0].size;
      // The patch is created with one size for both sides, so the lengths have to agree.
      if (size != base.Size()) return Unsupported;

      Patcher patcher;
      const Result created = patcher.Create(format == PATCH_IPS ? Patcher::IPS : Patcher::UPS, base.Begin(), data,
                                            static_cast<std::uint32_t>(size));
      if (Failed(created)) return created;
      return patcher.Save(stream);
    });
  }

 private:
  // The blocks as one copy, made on the first request; null for a single block,
  // which is its own content.
  const Vector<std::uint8_t>* Joined() const {
    if (count == 1) return nullptr;
    // File::Save brings the shared storage up to date just before it builds the request, so it can
    // stand for the blocks without another copy.
    if (shared) return shared;
    if (!joinedReady) {
      joined.Reserve(TotalSize(blocks, count));
      for (std::uint32_t i = 0; i < count; ++i) joined.Append(blocks[i].data, blocks[i].size);
      joinedReady = true;
    }
    return &joined;
  }

  const Action action;
  const Core::File::SaveBlock* const blocks;
  const std::uint32_t count;
  const Vector<std::uint8_t>& base;
  const Vector<std::uint8_t>* const shared;
  // Mutable because the const getters build the copy on demand.
  mutable Vector<std::uint8_t> joined;
  mutable bool joinedReady = false;
};

}  // namespace

void File::Load(Type type, const LoadBlock* blocks, std::uint32_t count, bool* supplied) {
  bool ignored;
  bool& answered = supplied ? *supplied : ignored;
  // Cleared first, so the caller reads false when there is no callback or the frontend supplies
  // nothing.
  answered = false;
  // Drops the joined copy of an earlier load; its block pointers may no longer belong to the data
  // loaded now.
  shared = Shared{};
  if (Api::User::fileIoCallback) {
    if (count > 1) {
      shared.storage.Resize(TotalSize(blocks, count));
      Join(blocks, count, shared.storage.Begin());
      // Starts out equal to the storage, so that a later difference can only be something the
      // frontend wrote there.
      shared.synced = shared.storage;
    }
    bool offered = false;
    LoadRequest request(ACTIONS[type].load, blocks, count, answered, shared.storage, offered);
    Api::User::fileIoCallback(request);
    if (offered) {
      shared.blocks.Assign(blocks, count);
      // The order matters: BeginFrame first takes what the frontend wrote into the storage over to
      // the blocks, then EndFrame copies the blocks back, including what arrived through
      // SetContent or a patch.
      BeginFrame();
      EndFrame();
    } else {
      shared = Shared{};
    }
  }

  // Taken after the callback, so data the frontend just supplied counts as unchanged at the next
  // save.
  checksum.Clear();
  for (std::uint32_t i = 0; i < count; ++i) checksum.Compute(blocks[i].data, blocks[i].size);
}

void File::Load(Type type, std::uint8_t* data, std::uint32_t size) {
  const LoadBlock block = {data, size};
  Load(type, &block, 1);
}

void File::Load(Type type, Vector<std::uint8_t>& data, std::uint32_t maxSize) {
  if (Api::User::fileIoCallback) {
    LoadVariableRequest request(ACTIONS[type].load, data, maxSize);
    Api::User::fileIoCallback(request);
  }
  // Data left empty keeps the earlier checksum and base. Otherwise the base copy goes, since data
  // of variable length is saved whole.
  if (!data.Empty()) {
    checksum.Recompute(data.Begin(), data.Size());
    base.Destroy();
  }
}

void File::Load(std::uint8_t* data, std::uint32_t size, Type type) {
  // Copied before the frontend can change the bytes, because the patch of a later save is made
  // from this state.
  base.Assign(data, size);
  const LoadBlock block = {data, size};
  bool supplied;
  Load(type, &block, 1, &supplied);
  // The data now differs from the base copy, so the next save must write its patch.
  if (supplied) checksum.Clear();
}

void File::Save(Type type, const SaveBlock* blocks, std::uint32_t count) const {
  Checksum current;
  for (std::uint32_t i = 0; i < count; ++i) current.Compute(blocks[i].data, blocks[i].size);
  if (current == checksum || !Api::User::fileIoCallback) return;

  // Refreshes the shared storage from the registered blocks, as SaveRequest offers that storage in
  // place of the blocks when it exists.
  EndFrame();
  SaveRequest request(ACTIONS[type].save, blocks, count, base, shared.blocks.Empty() ? nullptr : &shared.storage);
  Api::User::fileIoCallback(request);
}

void File::Save(Type type, const std::uint8_t* data, std::uint32_t size) const {
  const SaveBlock block = {data, size};
  Save(type, &block, 1);
}

void File::BeginFrame() {
  const std::size_t size = shared.storage.Size();
  // Without a difference from the last sync the frontend wrote nothing, and the blocks are left
  // alone.
  if (shared.blocks.Empty() || std::memcmp(shared.storage.Begin(), shared.synced.Begin(), size) == 0) return;
  const std::uint8_t* from = shared.storage.Begin();
  for (std::size_t i = 0; i < shared.blocks.Size(); ++i) {
    const LoadBlock& block = shared.blocks[i];
    if (block.size) Vector<void>::Copy(block.data, from, block.size);
    from += block.size;
  }
  // Marks the frontend's bytes as seen, so the next call does not copy them over the blocks again.
  Vector<void>::Copy(shared.synced.Begin(), shared.storage.Begin(), size);
}

void File::EndFrame() const {
  if (shared.blocks.Empty()) return;
  // The blocks win here: whatever the storage held is overwritten, and the synced copy follows it.
  Join(shared.blocks.Begin(), shared.blocks.Size(), shared.storage.Begin());
  Vector<void>::Copy(shared.synced.Begin(), shared.storage.Begin(), shared.storage.Size());
}

}  // namespace Core
}  // namespace Vud
