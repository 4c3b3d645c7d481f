/*
 * Covers the path of a log message to the user's callback: text streamed into a Log object is
 * collected and handed over in one piece when the object is destroyed. Listen points the static
 * User::logCallback at the fixture's Received, where Take stores each call as one string, so the
 * tests check the number of calls as well as the text. The callback and Log::enabled are shared by
 * the whole process, so TearDown puts both back after each test.
 */
#include "core/ZvrLog.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "api/ZvrApiUser.hpp"

namespace {

using Vud::Api::User;
using Vud::Core::Log;

struct Received {
  std::vector<std::string> texts;

  static void Take(void* userData, const char* text, unsigned long length) {
    static_cast<Received*>(userData)->texts.emplace_back(text, length);
  }
};

class LogTest : public ::testing::Test {
 protected:
  void Listen() { User::logCallback.Set(&Received::Take, &received); }

  void TearDown() override {
    User::logCallback.Unset();
    Log::enabled = true;
  }

  Received received;
};

TEST_F(LogTest, MessageIsSentWholeWhenTheObjectGoesAway) {
  Listen();
  {
    Log log;
    log << "Ines: " << 512U << "k";
    EXPECT_TRUE(received.texts.empty());
    log << '\n';
  }
  ASSERT_EQ(received.texts.size(), 1U);
  EXPECT_EQ(received.texts[0], "Ines: 512k\n");
}

TEST_F(LogTest, EveryFormAppendsItsText) {
  Listen();
  // Must come out as the number 200, not as the character with that code.
  const std::uint8_t byte = 200;
  Log() << -5 << ' ' << 7U << ' ' << -6L << ' ' << 8UL << ' ' << -9223372036854775807LL - 1 << ' '
        << 18446744073709551615ULL << ' ' << byte << ' ' << Log::Hex(0x2A, "%04X") << ' '
        << Log::Hex(0xDEADBEEF, "%08X");
  Log().Append("abcdef", 3);
  const std::vector<std::string> expected = {
      "-5 7 -6 8 -9223372036854775808 18446744073709551615 200 0x002A 0xDEADBEEF", "abc"};
  EXPECT_EQ(received.texts, expected);
}

TEST_F(LogTest, ObjectBuiltWithoutCallbackStaysSilentWhenOneIsSetLater) {
  {
    // The callback is looked for when the object is built, so even the text added after Listen is
    // lost.
    Log log;
    log << "Fds: lost\n";
    Listen();
    log << "more\n";
  }
  EXPECT_TRUE(received.texts.empty());
}

TEST_F(LogTest, CallbackRemovedBeforeTheEndReceivesNothing) {
  Listen();
  {
    Log log;
    log << "Nsf: gone\n";
    User::logCallback.Unset();
  }
  EXPECT_TRUE(received.texts.empty());
}

TEST_F(LogTest, EmptyTextIsNeverSent) {
  Listen();
  { Log log; }
  Log() << "";
  Log::Flush("", 0);
  EXPECT_TRUE(received.texts.empty());
}

TEST_F(LogTest, DisabledLogSendsNothing) {
  Listen();
  Log::enabled = false;
  Log() << "Board: muted\n";
  Log::Flush("Board: muted\n", 13);
  {
    // Text appended while muted stays out even when the log is enabled again in time.
    Log log;
    log << "muted ";
    // The switch, in contrast, counts at each append.
    Log::enabled = true;
    log << "heard\n";
  }
  ASSERT_EQ(received.texts.size(), 1U);
  EXPECT_EQ(received.texts[0], "heard\n");
}

TEST_F(LogTest, FlushSendsFinishedTextOnlyToAListener) {
  Log::Flush("Database: x\n", 12);
  EXPECT_FALSE(Log::Available());
  Listen();
  EXPECT_TRUE(Log::Available());
  Log::Flush("Database: y\n", 12);
  ASSERT_EQ(received.texts.size(), 1U);
  EXPECT_EQ(received.texts[0], "Database: y\n");
}

TEST_F(LogTest, FailingCallbackDoesNotEscapeTheMessage) {
  // The text is sent while the temporary is destroyed, and an exception leaving a noexcept
  // destructor would end the whole test program.
  User::logCallback.Set([](void*, const char*, unsigned long) { throw 1; }, nullptr);
  EXPECT_NO_THROW(Log() << "Unif: x\n");
}

}  // namespace
