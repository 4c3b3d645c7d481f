/*
 * Checks how saved data travels between emulated memory and the frontend's file callback. Load
 * sends a request that the callback may answer with content, with a patch, or by taking a pointer
 * to the storage; Save sends one when the data differs from what was loaded, or when nothing was
 * loaded before. The fixture installs one callback shared by the whole process, which logs the
 * action number and then runs the test's answer function, so a test scripts the frontend by
 * setting answer before it calls Load or Save. A File remembers its load, so tests that compare a
 * save with a load use one File for both, while the others make do with a temporary.
 */
#include "core/ZvrFile.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "api/ZvrApiUser.hpp"
#include "core/ZvrPatcher.hpp"

namespace {

using Vud::Api::User;
using Vud::Core::File;
using Vud::Core::Patcher;
using Vud::Core::Vector;
using Bytes = std::vector<std::uint8_t>;

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Of(const Vector<std::uint8_t>& data) { return Bytes(data.Begin(), data.End()); }

// The frontend's side: records each request's action and answers it as told.
class FileTest : public ::testing::Test {
 protected:
  // The callback is static and holds a pointer to this fixture, so TearDown has to remove it;
  // otherwise a later request would reach a destroyed object.
  void SetUp() override { User::fileIoCallback.Set(&Serve, this); }
  void TearDown() override { User::fileIoCallback.Unset(); }

  // Static because the callback is a plain function with a user pointer, which leads back to the
  // fixture. The action is logged before the answer runs, so it is on record even if the answer
  // throws.
  static void Serve(void* userData, User::File& request) {
    auto& test = *static_cast<FileTest*>(userData);
    test.actions.push_back(request.GetAction());
    if (test.answer) test.answer(request);
  }

  // A patch of the given type from source to target, as the frontend would keep it.
  static std::string PatchOf(Patcher::Type type, const Bytes& source, const Bytes& target) {
    Patcher patcher;
    // One size serves both arrays, so target must be at least as long as source.
    EXPECT_EQ(patcher.Create(type, source.data(), target.data(), static_cast<std::uint32_t>(source.size())),
              Vud::Success);
    std::ostringstream stream;
    EXPECT_EQ(patcher.Save(stream), Vud::Success);
    return stream.str();
  }

  // Action numbers in order of arrival, for example 1 for a battery load and 2 for a battery save.
  std::vector<int> actions;
  // Empty by default, which leaves requests unanswered. It runs inside Load and Save, so whatever
  // it captures by reference must live until those calls return.
  std::function<void(User::File&)> answer;
};

TEST_F(FileTest, EachTypeReachesItsLoadAndSaveActions) {
  struct Case {
    File::Type type;
    int load;
    int save;
  } cases[] = {
      {File::BATTERY, 1, 2}, {File::EEPROM, 5, 6}, {File::TAPE, 7, 8}, {File::TURBOFILE, 9, 10}, {File::DISK, 3, 4},
  };
  for (const Case& c : cases) {
    actions.clear();
    File file;
    Bytes data(16, 0);
    Vector<std::uint8_t> tape(data.data(), data.size());
    // Load has three forms here: tape passes a growable vector with a size limit, disk puts the
    // type last, and the rest pass a pointer and a size.
    if (c.type == File::TAPE) {
      file.Load(c.type, tape, 64);
    } else if (c.type == File::DISK) {
      file.Load(data.data(), 16, c.type);
    } else {
      file.Load(c.type, data.data(), 16);
    }
    // Without a change since the load the save would be skipped and only the load action logged.
    data[3] = 1;
    file.Save(c.type, data.data(), 16);
    EXPECT_EQ(actions, (std::vector<int>{c.load, c.save})) << c.type;
  }
}

TEST_F(FileTest, OnlyChangedDataIsSaved) {
  Bytes ram(32, 0x44);
  File file;
  file.Load(File::BATTERY, ram.data(), 32);
  file.Save(File::BATTERY, ram.data(), 32);
  EXPECT_EQ(actions, (std::vector<int>{1}));

  ram[31] = 0x45;
  file.Save(File::BATTERY, ram.data(), 32);
  file.Save(File::BATTERY, ram.data(), 32);
  // The second save is sent although nothing changed since the first: the comparison is with the
  // data as loaded, and saving does not move that baseline.
  EXPECT_EQ(actions, (std::vector<int>{1, 2, 2}));
}

TEST_F(FileTest, SaveBeforeAnyLoadAlwaysReachesTheFrontend) {
  const Bytes ram(8, 0);
  File file;
  // There is no loaded copy to compare with, so even a block of zeros counts as worth saving.
  file.Save(File::EEPROM, ram.data(), 8);
  EXPECT_EQ(actions, (std::vector<int>{6}));
}

TEST_F(FileTest, ContentFillsTheBlocksInOrder) {
  struct Case {
    const char* name;
    std::string content;
    Bytes expected;
  } cases[] = {
      {"fewer bytes fill the first blocks", "abcd", Of("abc-d---")},
      {"exact size fills all", "abcdefg", Of("abc-defg")},
      {"excess bytes are ignored", "abcdefghij", Of("abc-defg")},
  };
  for (const bool fromStream : {false, true}) {
    for (const Case& c : cases) {
      // The middle block has no bytes and must be passed over without using up content. With
      // "abcd", the first block takes "abc" and the second takes "d" and keeps three dashes; the
      // dash at index 3 is the guard byte, which has to survive.
      Bytes first(3, '-'), empty, second(4, '-');
      first.push_back('-');  // a guard byte beyond the first block
      const File::LoadBlock blocks[] = {{first.data(), 3}, {empty.data(), 0}, {second.data(), 4}};
      answer = [&](User::File& request) {
        // The maximum is the sum of the block sizes, 3 + 0 + 4.
        EXPECT_EQ(request.GetMaxSize(), 7UL);
        std::istringstream stream(c.content);
        const Vud::Result result = fromStream
                                       ? request.SetContent(stream)
                                       : request.SetContent(c.content.data(), static_cast<unsigned long>(c.content.size()));
        EXPECT_EQ(result, Vud::Success);
      };
      bool supplied = false;
      // The flag tells the caller that the frontend really delivered data; content shorter than
      // the blocks still counts.
      File().Load(File::BATTERY, blocks, 3, &supplied);
      EXPECT_TRUE(supplied);
      Bytes joined = first;
      joined.insert(joined.end(), second.begin(), second.end());
      EXPECT_EQ(joined, c.expected) << c.name << " stream " << fromStream;
    }
  }
}

TEST_F(FileTest, EmptyContentIsABadParameterAndChangesNothing) {
  Bytes ram(4, 9);
  // A refused answer does not end the request, so all three can be tried in a single callback.
  answer = [](User::File& request) {
    std::istringstream empty;
    EXPECT_EQ(request.SetContent(empty), Vud::BadParameter);
    EXPECT_EQ(request.SetContent(nullptr, 4), Vud::BadParameter);
    EXPECT_EQ(request.SetContent("x", 0), Vud::BadParameter);
  };
  File().Load(File::BATTERY, ram.data(), 4);
  EXPECT_EQ(ram, Bytes(4, 9));
}

TEST_F(FileTest, WithoutAFileCallbackNothingIsLoadedOrSaved) {
  User::fileIoCallback.Unset();
  Bytes ram(4, 9);
  // Starts as true so that the check fails unless Load actively writes false.
  bool supplied = true;
  File file;
  const File::LoadBlock block = {ram.data(), 4};
  file.Load(File::BATTERY, &block, 1, &supplied);
  EXPECT_FALSE(supplied);
  // The data is changed so that Save has something to send and must cope with there being no one
  // to send it to.
  ram[0] = 1;
  file.Save(File::BATTERY, ram.data(), 4);
  EXPECT_EQ(ram, (Bytes{1, 9, 9, 9}));
}

TEST_F(FileTest, OneBlockIsOfferedAsRawStorage) {
  Bytes a(6), b(2);
  void* data = nullptr;
  unsigned long size = 0;
  answer = [&](User::File& request) { request.GetRawStorage(data, size); };

  File().Load(File::BATTERY, a.data(), 6);
  // A single block is handed out as it is, not as a copy, so what the frontend writes there lands
  // directly in emulated memory.
  EXPECT_EQ(data, a.data());
  EXPECT_EQ(size, 6UL);

}

TEST_F(FileTest, SeveralBlocksShareOneStorageKeptInStepBetweenFrames) {
  Bytes a{1, 2, 3}, b{4, 5};
  std::uint8_t* storage = nullptr;
  unsigned long size = 0;
  answer = [&](User::File& request) {
    void* raw = nullptr;
    // The same answer serves the load and the later save, so each branch checks the action before
    // it asks for storage or content.
    if (request.GetAction() == User::File::LOAD_BATTERY) request.GetRawStorage(raw, size);
    if (raw) storage = static_cast<std::uint8_t*>(raw);
    const void* content = nullptr;
    unsigned long length = 0;
    if (request.GetAction() == User::File::SAVE_BATTERY) request.GetContent(content, length);
    if (content) {
      EXPECT_EQ(content, storage) << "the save names the same storage";
    }
  };
  File file;
  const File::LoadBlock blocks[] = {{a.data(), 3}, {b.data(), 2}};
  file.Load(File::BATTERY, blocks, 2);
  ASSERT_NE(storage, nullptr);
  ASSERT_EQ(size, 5UL);
  // Separate blocks cannot be handed out as one pointer, so File keeps a joined storage, which
  // starts with the blocks' present contents.
  EXPECT_EQ(Bytes(storage, storage + 5), (Bytes{1, 2, 3, 4, 5}));

  // The frontend fills its storage after the load: the game sees it from the next frame on.
  storage[0] = 9;
  // Offset 4 of the storage is b[1], since the first three bytes belong to a.
  storage[4] = 8;
  file.BeginFrame();
  EXPECT_EQ(a, (Bytes{9, 2, 3}));
  EXPECT_EQ(b, (Bytes{4, 8}));
  // What the game writes, and what a state load puts there, reaches the storage after a frame.
  b[0] = 7;
  file.EndFrame();
  file.BeginFrame();
  EXPECT_EQ(storage[3], 7);
  EXPECT_EQ(b[0], 7) << "an unchanged storage never overwrites the blocks";

  const File::SaveBlock saved[] = {{a.data(), 3}, {b.data(), 2}};
  // The blocks now differ from what was loaded, so the save is sent, and its content must be the
  // very storage the frontend received at load.
  file.Save(File::BATTERY, saved, 2);
  EXPECT_EQ(actions.back(), User::File::SAVE_BATTERY);
}

TEST_F(FileTest, PatchContentPatchesEachBlockAtItsOffset) {
  const Bytes original = Of("0123456789");
  // Changes lie at offsets 1, 7 and 9 of the whole. With blocks of 4 and 6 bytes they belong at
  // first[1], second[3] and second[5], so a patch applied to each block from offset 0 would miss.
  const Bytes saved = Of("0A23456B8C");
  for (const Patcher::Type type : {Patcher::IPS, Patcher::UPS}) {
    Bytes first(original.begin(), original.begin() + 4), second(original.begin() + 4, original.end());
    const File::LoadBlock blocks[] = {{first.data(), 4}, {second.data(), 6}};
    const std::string patch = PatchOf(type, original, saved);
    answer = [&](User::File& request) {
      std::istringstream stream(patch);
      EXPECT_EQ(request.SetPatchContent(stream), Vud::Success);
    };
    bool supplied = false;
    File().Load(File::BATTERY, blocks, 2, &supplied);
    EXPECT_TRUE(supplied);
    first.insert(first.end(), second.begin(), second.end());
    EXPECT_EQ(first, saved) << type;
  }
}

TEST_F(FileTest, PatchThatDoesNotFitOrIsCutShortLeavesTheDataAlone) {
  const Bytes original = Of("0123456789");
  const std::string ups = PatchOf(Patcher::UPS, original, Of("0A23456B8C"));
  const std::string ips = PatchOf(Patcher::IPS, original, Of("0A23456B8C"));
  struct Case {
    const char* name;
    Bytes data;
    std::string patch;
    Vud::Result result;
  } cases[] = {
      {"UPS for other data", Of("0123456780"), ups, Vud::CrcMismatch},
      {"UPS for shorter data", Of("01234"), ups, Vud::CorruptData},
      {"UPS cut short", original, ups.substr(0, ups.size() - 1), Vud::CorruptData},
      {"IPS cut short", original, ips.substr(0, ips.size() - 4), Vud::CorruptData},
      {"not a patch", original, "nonsense", Vud::InvalidFile},
  };
  // IPS carries no checksum, so only its structure can betray damage: cutting four bytes removes
  // the three-byte end marker and the last byte of the final record.
  for (const Case& c : cases) {
    Bytes data = c.data;
    answer = [&](User::File& request) {
      std::istringstream stream(c.patch);
      EXPECT_EQ(request.SetPatchContent(stream), c.result) << c.name;
    };
    File().Load(File::BATTERY, data.data(), static_cast<std::uint32_t>(data.size()));
    // A patch may turn out bad only after part of it has been read, so nothing of it may reach the
    // data before the whole has proved good.
    EXPECT_EQ(data, c.data) << c.name;
  }
}

// A stream that claims 100 bytes and delivers none.
class LyingBuffer : public std::streambuf {
 protected:
  // Seeking to the end reports 100, so a caller that measures the stream this way expects 100
  // bytes. Reading is not overridden, and the base class then reports end of file at once.
  pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    position = (dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? position : 100) + offset;
    return pos_type(position);
  }
  // Lets an absolute seek back to the start succeed. The base version reports failure, and the
  // error would then come from the seek and not from the missing bytes.
  pos_type seekpos(pos_type to, std::ios_base::openmode) override {
    position = to;
    return to;
  }

 private:
  off_type position = 0;
};

TEST_F(FileTest, VariableLengthDataTakesWhatTheFrontendGivesUpToItsLimit) {
  struct Case {
    const char* name;
    std::function<Vud::Result(User::File&)> give;
    Vud::Result result;
    std::string expected;
  } cases[] = {
      {"short bytes", [](User::File& r) { return r.SetContent("tape", 4); }, Vud::Success, "tape"},
      {"long bytes", [](User::File& r) { return r.SetContent("cassette", 8); }, Vud::Success, "casse"},
      {"no bytes", [](User::File& r) { return r.SetContent("x", 0); }, Vud::BadParameter, "old"},
      {"short stream",
       [](User::File& r) {
         std::istringstream s("abc");
         return r.SetContent(s);
       },
       Vud::Success, "abc"},
      {"long stream",
       [](User::File& r) {
         std::istringstream s("abcdefgh");
         return r.SetContent(s);
       },
       Vud::Success, "abcde"},
      {"empty stream",
       [](User::File& r) {
         std::istringstream s;
         return r.SetContent(s);
       },
       Vud::BadParameter, "old"},
      {"failing stream",
       [](User::File& r) {
         LyingBuffer buffer;
         std::istream s(&buffer);
         return r.SetContent(s);
       },
       Vud::CorruptData, ""},
  };
  // The limit of 5 cuts "cassette" to "casse". Refused empty content leaves "old" alone, but the
  // failing stream ends with an empty tape: its length looked valid, and the error came only while
  // reading, when the old contents were already gone.
  for (const Case& c : cases) {
    answer = [&](User::File& request) {
      // The request states the limit passed to Load, not the three bytes the tape holds at the
      // moment.
      EXPECT_EQ(request.GetMaxSize(), 5UL);
      EXPECT_EQ(c.give(request), c.result) << c.name;
    };
    Vector<std::uint8_t> tape(reinterpret_cast<const std::uint8_t*>("old"), 3);
    File().Load(File::TAPE, tape, 5);
    EXPECT_EQ(Text(Of(tape)), c.expected) << c.name;
  }
}

TEST_F(FileTest, LoadedTapeIsNotSavedAgainUnchanged) {
  answer = [](User::File& request) {
    // The callback also runs for the save, where this answer has nothing to supply.
    if (request.GetAction() == User::File::LOAD_TAPE) request.SetContent("data", 4);
  };
  Vector<std::uint8_t> tape;
  File file;
  file.Load(File::TAPE, tape, 100);
  // The baseline is the tape as the frontend filled it, not the empty vector from before the load,
  // so this save is dropped. The appended byte makes the next one go out.
  file.Save(File::TAPE, tape.Begin(), static_cast<std::uint32_t>(tape.Size()));
  tape.PushBack('!');
  file.Save(File::TAPE, tape.Begin(), static_cast<std::uint32_t>(tape.Size()));
  EXPECT_EQ(actions, (std::vector<int>{7, 8}));
}

TEST_F(FileTest, SavedContentJoinsTheBlocks) {
  const Bytes a = Of("abc"), b = Of("de");
  // The empty block with a null pointer must add nothing to the joined content.
  const File::SaveBlock blocks[] = {{a.data(), 3}, {nullptr, 0}, {b.data(), 2}};
  answer = [&](User::File& request) {
    EXPECT_EQ(request.GetMaxSize(), 5UL);
    std::ostringstream stream;
    EXPECT_EQ(request.GetContent(stream), Vud::Success);
    EXPECT_EQ(stream.str(), "abcde");

    const void* data = nullptr;
    unsigned long size = 0;
    ASSERT_EQ(request.GetContent(data, size), Vud::Success);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), "abcde");
    const void* again = nullptr;
    request.GetContent(again, size);
    // Asking twice gives the same pointer, so the joined copy is not rebuilt under a frontend that
    // still holds the first one.
    EXPECT_EQ(again, data);

    std::ostringstream broken;
    // A stream that is already bad refuses all output, which stands for a write error on the
    // frontend's side.
    broken.setstate(std::ios::badbit);
    EXPECT_EQ(request.GetContent(broken), Vud::CorruptData);
  };
  File().Save(File::TURBOFILE, blocks, 3);
  EXPECT_EQ(actions, (std::vector<int>{10}));
}

TEST_F(FileTest, SingleSavedBlockIsOfferedInPlace) {
  const Bytes ram = Of("wram");
  answer = [&](User::File& request) {
    const void* data = nullptr;
    unsigned long size = 0;
    EXPECT_EQ(request.GetContent(data, size), Vud::Success);
    // With one block nothing needs joining, so the frontend gets the caller's own memory.
    EXPECT_EQ(data, ram.data());
    EXPECT_EQ(size, 4UL);
  };
  File().Save(File::BATTERY, ram.data(), 4);
  EXPECT_EQ(actions.size(), 1U);
}

TEST_F(FileTest, DiskSavesAsAPatchAgainstTheDataAsLoaded) {
  const Bytes image = Of("side A of the disk");
  Bytes disk = image;
  File file;
  // For a disk, File keeps a copy of the image at load; the patches made at save are the
  // difference from that copy.
  file.Load(disk.data(), static_cast<std::uint32_t>(disk.size()), File::DISK);
  // The first and the last of the 18 bytes change, so both ends of the range are covered.
  disk[0] = 'S';
  disk[17] = 'K';

  std::string ups, ips;
  answer = [&](User::File& request) {
    std::ostringstream upsStream, ipsStream, otherStream;
    EXPECT_EQ(request.GetPatchContent(User::File::PATCH_UPS, upsStream), Vud::Success);
    EXPECT_EQ(request.GetPatchContent(User::File::PATCH_IPS, ipsStream), Vud::Success);
    // The value 2 matches neither patch format and must be refused, not treated as one of them.
    EXPECT_EQ(request.GetPatchContent(static_cast<User::File::Patch>(2), otherStream), Vud::Unsupported);
    ups = upsStream.str();
    ips = ipsStream.str();
  };
  file.Save(File::DISK, disk.data(), static_cast<std::uint32_t>(disk.size()));
  ASSERT_EQ(actions, (std::vector<int>{3, 4}));
  EXPECT_EQ(ups.substr(0, 4), "UPS1");
  EXPECT_EQ(ips.substr(0, 5), "PATCH");

  for (const std::string& patch : {ups, ips}) {
    Patcher patcher;
    std::istringstream stream(patch);
    ASSERT_EQ(patcher.Load(stream), Vud::Success);
    // Test confirms that the patch fits the image as loaded, before Patch writes the result to a
    // separate buffer.
    EXPECT_EQ(patcher.Test(image.data(), static_cast<std::uint32_t>(image.size())), Vud::Success);
    Bytes rebuilt(image.size());
    patcher.Patch(image.data(), rebuilt.data(), static_cast<std::uint32_t>(image.size()));
    EXPECT_EQ(rebuilt, disk);
  }
}

TEST_F(FileTest, PatchFormIsRefusedWithoutAFittingBaseCopy) {
  std::vector<Vud::Result> results;
  answer = [&](User::File& request) {
    // Load requests pass through the same callback and must not add a result.
    if (request.GetAction() != User::File::SAVE_BATTERY && request.GetAction() != User::File::SAVE_FDS) return;
    std::ostringstream stream;
    results.push_back(request.GetPatchContent(User::File::PATCH_UPS, stream));
  };
  Bytes ram(8, 1);
  File battery;
  // No base copy is kept for battery data, so there is nothing to form a difference from.
  battery.Load(File::BATTERY, ram.data(), 8);
  ram[0] = 2;
  battery.Save(File::BATTERY, ram.data(), 8);

  Bytes disk(8, 1);
  File sides;
  sides.Load(disk.data(), 8, File::DISK);
  // Here a base copy exists, but it has 8 bytes against the 9 being saved, and the patch form is
  // refused when the sizes differ.
  disk.push_back(3);
  sides.Save(File::DISK, disk.data(), 9);
  EXPECT_EQ(results, (std::vector<Vud::Result>{Vud::Unsupported, Vud::Unsupported}));
}

TEST_F(FileTest, DiskPatchedAtLoadAlwaysReachesTheFrontend) {
  const Bytes image(32, 0);
  Bytes user = image;
  user[5] = 0x5A;
  const std::string patch = PatchOf(Patcher::UPS, image, user);
  answer = [&](User::File& request) {
    if (request.GetAction() != User::File::LOAD_FDS) return;
    std::istringstream stream(patch);
    EXPECT_EQ(request.SetPatchContent(stream), Vud::Success);
  };
  Bytes disk = image;
  File file;
  file.Load(disk.data(), 32, File::DISK);
  EXPECT_EQ(disk, user);
  // Nothing has changed since the load, yet the save is sent, because the disk differs from the
  // image by the patch. This is unlike the tape, where the content supplied at load becomes the
  // baseline.
  file.Save(File::DISK, disk.data(), 32);
  EXPECT_EQ(actions, (std::vector<int>{3, 4}));
}

TEST_F(FileTest, FrontendExceptionsReachTheCaller) {
  // Vud::CorruptData is thrown as a plain Result value, and Load must let it pass through
  // unchanged.
  answer = [](User::File&) { throw Vud::CorruptData; };
  Bytes ram(4);
  File file;
  EXPECT_THROW(file.Load(File::BATTERY, ram.data(), 4), Vud::Result);
}

}  // namespace
