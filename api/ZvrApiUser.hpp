#pragma once
// The callbacks through which the core talks back to the frontend: file requests,
// questions, events and log text, and the file request the frontend answers.

#include <iosfwd>
#include <string>

#include "api/ZvrApiCallback.hpp"
#include "core/ZvrResult.hpp"

namespace Vud {
namespace Api {

class User {
 public:
  // A request of the core to the file callback. The frontend asks it what is wanted
  // and answers through it; each request kind overrides the operations its action
  // offers, the others answer NotReady (or nothing).
  class File {
   public:
    enum Action : unsigned int {
      LOAD_BATTERY = 1,
      SAVE_BATTERY = 2,
      LOAD_FDS = 3,
      SAVE_FDS = 4,
      LOAD_EEPROM = 5,
      SAVE_EEPROM = 6,
      LOAD_TAPE = 7,
      SAVE_TAPE = 8,
      LOAD_TURBOFILE = 9,
      SAVE_TURBOFILE = 10,
      LOAD_ROM = 11,
      LOAD_SAMPLE = 12,
      LOAD_SAMPLE_MOEPRO = 13,
      LOAD_SAMPLE_MOEPRO88 = 14,
      LOAD_SAMPLE_MPTENNIS = 15,
      LOAD_SAMPLE_TERAO = 16,
      LOAD_SAMPLE_FTAEROBI = 17
    };

    // The patch format asked of GetPatchContent.
    enum Patch : unsigned int { PATCH_UPS = 0, PATCH_IPS = 1 };

    virtual Action GetAction() const = 0;
    virtual std::wstring GetName() const;
    virtual unsigned int GetId() const;
    // 0xFFFFFFFF: no limit.
    virtual unsigned long GetMaxSize() const;
    virtual Result GetContent(std::ostream& stream) const;
    virtual Result GetContent(const void*& data, unsigned long& size) const;
    virtual Result GetPatchContent(Patch format, std::ostream& stream) const;
    virtual Result SetContent(std::istream& stream);
    virtual Result SetContent(const void* data, unsigned long size);
    virtual Result SetPatchContent(std::istream& stream);
    virtual Result SetSampleContent(const void* data, unsigned long length, bool stereo, unsigned int bits,
                                    unsigned long rate);
    // The core's own buffer, for a frontend that keeps the data there; null and 0 when none.
    virtual void GetRawStorage(void*& data, unsigned long& size) const;

   protected:
    // Requests live on the core's stack; the frontend never deletes one.
    File() = default;
    File(const File&) = default;
    File& operator=(const File&) = default;
    ~File() = default;
  };

  using FileIoFunction = void (*)(void* userData, File& request);
  using QuestionFunction = bool (*)(void* userData, Core::UserQuestion question);
  using EventFunction = void (*)(void* userData, Core::UserEvent event, const void* context);
  using LogFunction = void (*)(void* userData, const char* text, unsigned long length);

  static Callback<FileIoFunction> fileIoCallback;
  static Callback<QuestionFunction> questionCallback;
  static Callback<EventFunction> eventCallback;
  // The core builds log text only while this slot is set.
  static Callback<LogFunction> logCallback;
};

}  // namespace Api
}  // namespace Vud
