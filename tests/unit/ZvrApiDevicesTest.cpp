// The DIP switch and barcode reader handles: found anew on every call in the loaded image (or,
// for the reader, on the expansion port), with their guards and results.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ZvrMachineHarness.hpp"
#include "api/ZvrApiBarcodeReader.hpp"
#include "api/ZvrApiDipSwitches.hpp"
#include "api/ZvrApiEmulator.hpp"
#include "api/ZvrApiInput.hpp"
#include "api/ZvrApiMachine.hpp"
#include "core/ZvrBarcodeReader.hpp"
#include "core/ZvrDipSwitches.hpp"
#include "core/input/ZvrInpBarcodeWorld.hpp"

namespace Vud {
namespace Api {
namespace {

// Two switches of two and three values.
class Switches : public Core::DipSwitches {
 public:
  std::uint32_t NumDips() const override { return 2; }
  std::uint32_t NumValues(std::uint32_t dip) const override { return dip == 0 ? 2 : 3; }
  const char* GetDipName(std::uint32_t dip) const override { return dip == 0 ? "Lives" : "Bonus"; }
  // The table is indexed without a range check, so the handle must refuse a bad switch or value
  // first. Value 2 of the first switch is only a null filler that evens out the rows.
  const char* GetValueName(std::uint32_t dip, std::uint32_t value) const override {
    static const char* const names[2][3] = {{"3", "5", nullptr}, {"None", "10000", "20000"}};
    return names[dip][value];
  }
  std::uint32_t GetValue(std::uint32_t dip) const override { return values[dip]; }
  void SetValue(std::uint32_t dip, std::uint32_t value) override { values[dip] = value; }

  // Public so that tests can compare what the handle reports with what was really stored. The
  // second switch starts at 1 so that a nonzero value can be read back.
  std::uint32_t values[2] = {0, 1};
};

// A reader that takes 8- and 13-digit codes, as a cartridge's does.
class Reader : public Core::BarcodeReader {
 public:
  // The digits are copied, so the caller's buffer may go. They are never cleared, and so the
  // reader counts as transferring from its first accepted code on.
  bool Transfer(const char* digits, unsigned length) override {
    if (!IsDigitsSupported(length)) return false;
    last.assign(digits, length);
    return true;
  }
  bool IsDigitsSupported(unsigned count) const override { return count == 8 || count == 13; }
  bool IsTransferring() const override { return !last.empty(); }

  std::string last;
};

// A loaded image whose devices can be taken away while it stays in the machine. The handles look
// for the device on every call, so a changed flag takes effect at once.
class DeviceImage : public Core::Testing::TestImage {
 public:
  explicit DeviceImage(Core::Cpu& cpu) : TestImage(cpu, "machine_frames") {}
  void* QueryExternalDevice(ExternalDeviceType type) override {
    // The cast to the interface comes before the pointer turns into void*. The receiver can only
    // cast back to the interface, and the address of the derived object need not be the same.
    if (type == EXT_DIP_SWITCHES && withSwitches) return static_cast<Core::DipSwitches*>(&switches);
    if (type == EXT_BARCODE_READER && withReader) return static_cast<Core::BarcodeReader*>(&reader);
    return nullptr;
  }
  Switches switches;
  Reader reader;
  bool withSwitches = true;
  bool withReader = true;
};

class ApiDevicesTest : public ::testing::Test {
 protected:
  // Puts an image straight into the core without reading a file. The returned reference lets a
  // test change the devices afterwards. The power check is an EXPECT because a fatal assertion
  // cannot return from a function that has a result.
  DeviceImage& Load() {
    auto* loaded = new DeviceImage(core.cpu);
    Core::MachineTestAccess::Attach(core, loaded);
    EXPECT_EQ(machine.Power(true), Success);
    return *loaded;
  }

  // Runs the game with the rewinder on long enough to play it backwards, then does.
  void Rewind() {
    // The rewinder has to be on before the frames run, since it can play back only what it has
    // recorded. A failed assertion here leaves this helper but not the test that called it.
    ASSERT_EQ(core.tracker.EnableRewinder(&core), Success);
    for (int n = 0; n < 62; ++n) ASSERT_EQ(emulator.Execute(nullptr, nullptr, nullptr), Success);
    ASSERT_EQ(core.tracker.StartRewinding(), Success);
  }

  // The check digit of EAN/UPC codes: weights 1 and 3 from the left for 13 digits, 3 and 1
  // for 8, with the whole code summing to a multiple of 10.
  static bool ValidCode(const char* digits, unsigned length) {
    unsigned sum = 0;
    for (unsigned n = 0; n < length; ++n) {
      if (digits[n] < '0' || digits[n] > '9') return false;
      // The weight is counted from the right end, which gives both lengths the same rule: the
      // check digit weighs 1 and its neighbour 3. For 12345670 the sum is 3 + 2 + 9 + 4 + 15 + 6 +
      // 21 + 0 = 60, so the code is valid.
      sum += static_cast<unsigned>(digits[n] - '0') * ((length - n) % 2 ? 1 : 3);
    }
    return sum % 10 == 0;
  }

  Emulator emulator;
  // Refers to the machine inside the emulator above, so it has to be declared after it. Tests use
  // it to reach the state behind the handles.
  Core::Machine& core = emulator.GetMachine();
  Machine machine{emulator};
  DipSwitches dips{emulator};
  BarcodeReader barcode{emulator};
};

TEST_F(ApiDevicesTest, WithoutSwitchesEveryQueryIsEmpty) {
  // The first round has no image at all and the second has one without switches. Callers get the
  // same answers for both.
  for (bool loaded : {false, true}) {
    if (loaded) Load().withSwitches = false;
    EXPECT_FALSE(dips.CanModify());
    EXPECT_EQ(dips.NumDips(), 0u);
    EXPECT_EQ(dips.NumValues(0), 0u);
    EXPECT_EQ(dips.GetDipName(0), nullptr);
    EXPECT_EQ(dips.GetValueName(0, 0), nullptr);
    // Values are numbered from 0, so the missing one is reported as -1.
    EXPECT_EQ(dips.GetValue(0), -1);
    EXPECT_EQ(dips.SetValue(0, 0), NotReady);
  }
}

TEST_F(ApiDevicesTest, SwitchesAnswerInRangeAndChangeOnlyWhenNew) {
  DeviceImage& image = Load();
  EXPECT_TRUE(dips.CanModify());
  EXPECT_EQ(dips.NumDips(), 2u);
  EXPECT_EQ(dips.NumValues(1), 3u);
  EXPECT_EQ(dips.NumValues(2), 0u);
  EXPECT_STREQ(dips.GetDipName(1), "Bonus");
  EXPECT_EQ(dips.GetDipName(2), nullptr);
  EXPECT_STREQ(dips.GetValueName(1, 2), "20000");
  EXPECT_EQ(dips.GetValueName(0, 2), nullptr) << "the first switch has two values";
  EXPECT_EQ(dips.GetValue(1), 1);
  EXPECT_EQ(dips.GetValue(2), -1);
  struct Case {
    unsigned dip, value;
    Result result;
  };
  // The cases run in order on the same switches, starting from 0 and 1. The first repeats the
  // current value, the second changes it, the next two name a value and a switch that do not
  // exist, and the last changes the first switch.
  for (const Case& c : {Case{1, 1, NothingToDo}, Case{1, 2, Success}, Case{0, 2, BadParameter},
                        Case{2, 0, BadParameter}, Case{0, 1, Success}})
    EXPECT_EQ(dips.SetValue(c.dip, c.value), c.result) << c.dip << " " << c.value;
  EXPECT_EQ(image.switches.values[0], 1u);
  EXPECT_EQ(image.switches.values[1], 2u);
}

TEST_F(ApiDevicesTest, SwitchesWaitWhileRewinding) {
  DeviceImage& image = Load();
  Rewind();
  EXPECT_FALSE(dips.CanModify());
  EXPECT_EQ(dips.SetValue(0, 1), NotReady);
  EXPECT_EQ(image.switches.values[0], 0u);
  EXPECT_FALSE(barcode.CanTransfer());
  // The image has a reader that takes eight digits, so the refusal can come only from the
  // rewinding.
  EXPECT_EQ(barcode.Transfer("12345670", 8), NotReady);
}

TEST_F(ApiDevicesTest, RandomCodesOfBothLengthsTransfer) {
  DeviceImage& image = Load();
  std::set<unsigned> lengths;
  std::set<std::string> codes;
  for (int n = 0; n < 40; ++n) {
    char digits[BarcodeReader::MAX_DIGITS + 1];
    const unsigned length = barcode.Randomize(digits);
    ASSERT_EQ(std::strlen(digits), length);
    EXPECT_TRUE(ValidCode(digits, length)) << digits;
    lengths.insert(length);
    codes.insert(digits);
    EXPECT_EQ(barcode.Transfer(digits, length), Success);
    // Checked on every round, so each code must reach the cartridge's reader unchanged and replace
    // the one before.
    EXPECT_EQ(image.reader.last, digits);
  }
  // Across the 40 draws both lengths the reader takes have to turn up, and no other.
  EXPECT_EQ(lengths, (std::set<unsigned>{8, 13}));
  // A few repeats among the 40 are tolerated, but a generator seeded anew from the clock on each
  // call would give far fewer different codes.
  EXPECT_GT(codes.size(), 30u) << "calls within one second still differ";
  EXPECT_EQ(barcode.Transfer("123456789012", 12), BadParameter);
}

TEST_F(ApiDevicesTest, TheCardReaderOnTheExpansionPortAnswersWhenTheCartridgeHasNone) {
  // The buffer starts with text to show that Randomize empties it when there is no reader, besides
  // returning length 0.
  char digits[BarcodeReader::MAX_DIGITS + 1] = "x";
  EXPECT_EQ(barcode.Randomize(digits), 0u);
  EXPECT_STREQ(digits, "");
  EXPECT_EQ(barcode.Transfer("4907892130040", 13), NotReady);

  Input input(emulator);
  ASSERT_EQ(input.ConnectController(Input::EXPANSION_PORT, Input::BARCODEWORLD), Success);
  EXPECT_TRUE(barcode.IsDigitsSupported(13));
  EXPECT_FALSE(barcode.IsDigitsSupported(8));
  // This reader refuses eight digits, so the length is not left to chance as it is with the
  // cartridge's reader.
  EXPECT_EQ(barcode.Randomize(digits), 13u);
  EXPECT_TRUE(ValidCode(digits, 13)) << digits;

  DeviceImage& image = Load();
  EXPECT_TRUE(barcode.IsDigitsSupported(8)) << "the cartridge's reader comes first";
  // With the flag off, the next call falls back to the card reader, which was connected all along.
  image.withReader = false;
  EXPECT_FALSE(barcode.IsDigitsSupported(8));
  EXPECT_EQ(barcode.Transfer("4907892130040", 13), Success);
  // The cast relies on the controller connected above still being in the expansion port. It shows
  // that the code went to that device and not to the cartridge.
  EXPECT_TRUE(static_cast<Core::Input::BarcodeWorld*>(core.expansion)->GetReader().IsTransferring());
}

}  // namespace
}  // namespace Api
}  // namespace Vud
