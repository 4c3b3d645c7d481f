/*
 * Checks the default answers of a file request and the behaviour of the callback slots. A request
 * that overrides only its action is called through a base reference, so the other virtuals answer
 * with their defaults. The callback tests put a static function and a pointer to a local recorder
 * into a slot, call the slot and then read the recorder. Slots held as static members outlive a
 * test, so one that is filled has to be emptied again.
 */
#include "api/ZvrApiUser.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "api/ZvrApiMachine.hpp"

namespace {

using Vud::Api::Callback;
using Vud::Api::Machine;
using Vud::Api::User;

class TapeLoad : public User::File {
 public:
  Action GetAction() const override { return LOAD_TAPE; }
};

TEST(ApiUserFile, RequestOverridingOnlyGetActionAnswersTheDefaults) {
  TapeLoad request;
  User::File& file = request;

  EXPECT_EQ(file.GetAction(), User::File::LOAD_TAPE);
  EXPECT_EQ(file.GetName(), L"");
  EXPECT_EQ(file.GetId(), 0U);
  EXPECT_EQ(file.GetMaxSize(), 0xFFFFFFFFUL);

  std::stringstream stream("data");
  const void* constData = &request;
  unsigned long size = 99;
  EXPECT_EQ(file.GetContent(stream), Vud::NotReady);
  EXPECT_EQ(file.GetContent(constData, size), Vud::NotReady);
  EXPECT_EQ(file.GetPatchContent(User::File::PATCH_UPS, stream), Vud::NotReady);
  EXPECT_EQ(file.GetPatchContent(User::File::PATCH_IPS, stream), Vud::NotReady);
  EXPECT_EQ(file.SetContent(stream), Vud::NotReady);
  EXPECT_EQ(file.SetContent("data", 4), Vud::NotReady);
  EXPECT_EQ(file.SetPatchContent(stream), Vud::NotReady);
  EXPECT_EQ(file.SetSampleContent("data", 4, false, 8, 44100), Vud::NotReady);
  // The defaults never touch the stream.
  EXPECT_EQ(stream.str(), "data");
  EXPECT_EQ(stream.tellg(), 0);

  // Starts non-null, and size nonzero, so the checks pass only if GetRawStorage writes both of its
  // reference parameters.
  void* data = &request;
  size = 99;
  file.GetRawStorage(data, size);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0UL);
}

TEST(ApiUserFile, ActionAndPatchNumbersAreFixed) {
  EXPECT_EQ(User::File::LOAD_BATTERY, 1);
  EXPECT_EQ(User::File::SAVE_FDS, 4);
  EXPECT_EQ(User::File::SAVE_TURBOFILE, 10);
  EXPECT_EQ(User::File::LOAD_ROM, 11);
  EXPECT_EQ(User::File::LOAD_SAMPLE, 12);
  EXPECT_EQ(User::File::LOAD_SAMPLE_FTAEROBI, 17);
  EXPECT_EQ(User::File::PATCH_UPS, 0);
  EXPECT_EQ(User::File::PATCH_IPS, 1);
}

struct Asked {
  int calls = 0;
  Vud::Core::UserQuestion question = {};

  static bool Answer(void* userData, Vud::Core::UserQuestion question) {
    auto& asked = *static_cast<Asked*>(userData);
    ++asked.calls;
    asked.question = question;
    // The slot has to hand this answer back to its own caller.
    return false;
  }
};

TEST(ApiCallback, EmptyUntilSetAndPassesItsUserDataFirst) {
  Callback<User::QuestionFunction> slot;
  EXPECT_FALSE(slot);

  Asked asked;
  slot.Set(&Asked::Answer, &asked);
  ASSERT_TRUE(slot);
  EXPECT_FALSE(slot(Vud::Core::QUESTION_STATE_OF_OTHER_IMAGE));
  EXPECT_EQ(asked.calls, 1);
  EXPECT_EQ(asked.question, Vud::Core::QUESTION_STATE_OF_OTHER_IMAGE);

  // Both start as null, so a Get that wrote nothing would fail the comparisons.
  User::QuestionFunction function = nullptr;
  void* userData = nullptr;
  slot.Get(function, userData);
  EXPECT_EQ(function, &Asked::Answer);
  EXPECT_EQ(userData, &asked);

  slot.Unset();
  EXPECT_FALSE(slot);
}

struct Events {
  Vud::Core::MachineEvent event = {};
  Vud::Result result = Vud::Success;

  static void Take(void* userData, Vud::Core::MachineEvent event, Vud::Result result) {
    static_cast<Events*>(userData)->event = event;
    static_cast<Events*>(userData)->result = result;
  }
};

TEST(ApiCallback, StaticSlotsStartEmpty) {
  EXPECT_FALSE(User::fileIoCallback);
  EXPECT_FALSE(User::questionCallback);
  EXPECT_FALSE(User::eventCallback);
  EXPECT_FALSE(User::logCallback);
  EXPECT_FALSE(Machine::eventCallback);

  Events events;
  Machine::eventCallback.Set(&Events::Take, &events);
  Machine::eventCallback(Vud::Core::EVENT_POWER_OFF, Vud::SaveLostWarning);
  // The slot holds a pointer to the local events. Without this, a later call through the static
  // slot would write into a dead object.
  Machine::eventCallback.Unset();
  EXPECT_EQ(events.event, Vud::Core::EVENT_POWER_OFF);
  // The recorder starts at Success, so the warning can only have come through the slot.
  EXPECT_EQ(events.result, Vud::SaveLostWarning);
}

}  // namespace
