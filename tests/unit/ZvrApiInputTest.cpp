// The input handle: which devices the ports take, the four-port adapter coming and going, and
// a pad read by a game.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "api/ZvrApiEmulator.hpp"
#include "api/ZvrApiInput.hpp"
#include "api/ZvrApiMachine.hpp"
#include "core/ZvrMachine.hpp"
#include "core/input/ZvrInpAdapter.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Api {
namespace {

// Exercises the input handle by connecting devices and checking both the result of each call and
// the wiring left behind. Every test works on a new Emulator, which starts with pads on ports 0
// and 1. Changes go in through Input and are read back through it, while the port count of the
// core machine's adapter shows whether the four-port adapter is in place. The callbacks are
// static, so a test that sets them has to unset them before its logs go away. The last test runs a
// fixture game and looks in console RAM for the buttons it read.
TEST(ApiInput, StartsWithTwoPads) {
  Emulator emulator;
  Input input(emulator);
  EXPECT_EQ(input.GetConnectedController(0), Input::PAD1);
  EXPECT_EQ(input.GetConnectedController(1), Input::PAD2);
  EXPECT_EQ(input.GetConnectedController(2), Input::UNCONNECTED);
  EXPECT_EQ(input.GetConnectedController(4), Input::UNCONNECTED);
  EXPECT_EQ(input.GetConnectedAdapter(), Input::ADAPTER_VUD);
  EXPECT_TRUE(input.IsControllerConnected(Input::PAD2));
  EXPECT_FALSE(input.IsControllerConnected(Input::ZAPPER));
}

TEST(ApiInput, PortsRefuseDevicesTheyDoNotTake) {
  struct Case {
    unsigned port;
    Input::Type type;
    Result result;
  };
  // The rows run in order on one console, so each depends on those before it. {0, PAD1} is
  // NothingToDo only because the refusals above it left the first pad in place, and emptying port
  // 0 later succeeds because the Zapper went in first.
  const Case cases[] = {
      {0, Input::FAMILYTRAINER, BadParameter}, {4, Input::ZAPPER, BadParameter}, {4, Input::PAD1, BadParameter},
      {2, Input::FAMILYTRAINER, BadParameter}, {5, Input::PAD1, BadParameter},   {0, static_cast<Input::Type>(28), BadParameter},
      {0, Input::PAD1, NothingToDo},           {0, Input::ZAPPER, Success},      {1, Input::PAD4, Success},
      {0, Input::UNCONNECTED, Success},        {4, Input::UNCONNECTED, NothingToDo},
  };
  Emulator emulator;
  Input input(emulator);
  for (const Case& c : cases) EXPECT_EQ(input.ConnectController(c.port, c.type), c.result) << c.port << " " << c.type;
  // Port 0 went from PAD1 to ZAPPER to empty, and port 1 from PAD2 to PAD4.
  EXPECT_EQ(input.GetConnectedController(0), Input::UNCONNECTED);
  EXPECT_EQ(input.GetConnectedController(1), Input::PAD4);
}

// Every kind on every port, each on a fresh console (pads 1 and 2 on ports 0 and 1, two ports).
// One row per port, character n for kind n (0 to 28): '+' connects, '=' is already there, '.' is
// refused and leaves every port as it was. Ports 2 and 3 take pads only: the wider rule some
// texts give for ports 0 to 3 is the adapter's, not the handle's, and nothing else plugs into
// the four-player adapter.
TEST(ApiInput, EveryKindConnectsOnThePortsThatTakeIt) {
  // The count is 29, which takes in the value one past BARCODEWORLD. That value, 28, is the last
  // column and is refused in every row.
  constexpr std::uint32_t KINDS = Input::BARCODEWORLD + 2;
  // Example: row 0 has '=' at character 1 because port 0 already holds PAD1, while rows 2 to 4
  // have '=' at character 0 because those ports start out UNCONNECTED.
  const char* const rows[] = {
      "+=+++++++++..................",  // port 0
      "++=++++++++..................",  // port 1
      "=++++........................",  // port 2
      "=++++........................",  // port 3
      "=.....+....+++++++++++++++++.",  // port 4, the expansion port
      ".............................",  // port 5, no port
  };
  for (unsigned port = 0; port < sizeof(rows) / sizeof(rows[0]); ++port) {
    // A row of the wrong length would shift the expectations or let the inner loop read past the
    // end of the string.
    ASSERT_EQ(std::strlen(rows[port]), KINDS);
    for (std::uint32_t kind = 0; kind < KINDS; ++kind) {
      const Input::Type type = static_cast<Input::Type>(kind);
      const char cell = rows[port][kind];
      const Result expected = cell == '+' ? Success : cell == '=' ? NothingToDo : BadParameter;
      // A console shared between cells would carry over earlier connections, and a '+' could then
      // come back as NothingToDo.
      Emulator emulator;
      Input input(emulator);
      EXPECT_EQ(input.ConnectController(port, type), expected) << "port " << port << " kind " << kind;
      if (cell == '.') {
        // A refused device on port 2 or 3 must not bring in the four-port adapter as a side
        // effect.
        EXPECT_EQ(emulator.GetMachine().adapter->NumPorts(), 2u) << "port " << port << " kind " << kind;
        const Input::Type fresh[] = {Input::PAD1, Input::PAD2, Input::UNCONNECTED, Input::UNCONNECTED,
                                     Input::UNCONNECTED};
        // The loop indexes fresh by port number, so that array needs an entry for each of the
        // NUM_PORTS ports.
        for (unsigned other = 0; other < Input::NUM_PORTS; ++other)
          EXPECT_EQ(input.GetConnectedController(other), fresh[other]) << "port " << port << " kind " << kind;
      } else {
        EXPECT_EQ(input.GetConnectedController(port), type) << "port " << port << " kind " << kind;
        // This covers kind 0 too: UNCONNECTED counts as connected when a port is empty.
        EXPECT_EQ(input.IsControllerConnected(type), true) << "port " << port << " kind " << kind;
      }
    }
  }
}

// With the four-player adapter in place a refused device leaves both extra ports as they were.
TEST(ApiInput, AnExtraPortRefusesAnythingButAPadAndKeepsItsDevice) {
  Emulator emulator;
  Input input(emulator);
  // The pad brings in the four-port adapter, so the refusals below are tried with both extra ports
  // present.
  ASSERT_EQ(input.ConnectController(2, Input::PAD3), Success);
  for (const Input::Type type : {Input::ZAPPER, Input::PADDLE, Input::POWERPAD, Input::POWERGLOVE, Input::MOUSE,
                                 Input::ROB, Input::FAMILYTRAINER}) {
    EXPECT_EQ(input.ConnectController(2, type), BadParameter) << type;
    EXPECT_EQ(input.ConnectController(3, type), BadParameter) << type;
  }
  EXPECT_EQ(emulator.GetMachine().adapter->NumPorts(), 4u);
  EXPECT_EQ(input.GetConnectedController(2), Input::PAD3);
  EXPECT_EQ(input.GetConnectedController(3), Input::UNCONNECTED);
}

TEST(ApiInput, ExtraPortsBringAndTakeTheFourPortAdapter) {
  Emulator emulator;
  Input input(emulator);
  // A kind other than the starting one is chosen so that the later checks can tell whether
  // swapping the two-port and four-port adapters keeps it.
  ASSERT_EQ(input.ConnectAdapter(Input::ADAPTER_FAMICOM), Success);
  EXPECT_EQ(input.ConnectController(2, Input::UNCONNECTED), NothingToDo);

  EXPECT_EQ(input.ConnectController(2, Input::PAD3), Success);
  EXPECT_EQ(emulator.GetMachine().adapter->NumPorts(), 4u);
  EXPECT_EQ(input.GetConnectedController(2), Input::PAD3);
  EXPECT_EQ(input.GetConnectedController(3), Input::UNCONNECTED);
  EXPECT_EQ(input.GetConnectedController(0), Input::PAD1);
  EXPECT_EQ(input.GetConnectedAdapter(), Input::ADAPTER_FAMICOM);
  EXPECT_EQ(input.ConnectController(2, Input::PAD3), NothingToDo);

  // With pads on both extra ports, emptying port 2 must leave the four-port adapter in place for
  // port 3. Only when port 3 is emptied as well does the count drop from 4 to 2.
  EXPECT_EQ(input.ConnectController(3, Input::PAD4), Success);
  EXPECT_EQ(input.ConnectController(2, Input::UNCONNECTED), Success);
  EXPECT_EQ(emulator.GetMachine().adapter->NumPorts(), 4u);
  EXPECT_EQ(input.ConnectController(3, Input::UNCONNECTED), Success);
  EXPECT_EQ(emulator.GetMachine().adapter->NumPorts(), 2u);
  EXPECT_EQ(input.GetConnectedController(2), Input::UNCONNECTED);
  // Pads on the ordinary ports have to survive the swap back to two ports.
  EXPECT_EQ(input.GetConnectedController(1), Input::PAD2);
  EXPECT_EQ(input.GetConnectedAdapter(), Input::ADAPTER_FAMICOM);

  // PAD1 is taken here although port 0 was given the same kind at the start, and port 2 stays
  // empty when only port 3 is used.
  EXPECT_EQ(input.ConnectController(3, Input::PAD1), Success);
  EXPECT_EQ(input.GetConnectedController(3), Input::PAD1);
  EXPECT_EQ(input.GetConnectedController(2), Input::UNCONNECTED);
}

TEST(ApiInput, AdapterKind) {
  Emulator emulator;
  Input input(emulator);
  EXPECT_EQ(input.ConnectAdapter(Input::ADAPTER_FAMICOM), Success);
  EXPECT_EQ(input.ConnectAdapter(Input::ADAPTER_FAMICOM), NothingToDo);
  // 2 is no adapter kind, so the call is refused and the Famicom kind stays for the automatic
  // selection to change.
  EXPECT_EQ(input.ConnectAdapter(static_cast<Input::Adapter>(2)), BadParameter);
  EXPECT_EQ(input.AutoSelectAdapter(), Success);
  EXPECT_EQ(input.GetConnectedAdapter(), Input::ADAPTER_VUD);
}

TEST(ApiInput, AutoSelectionWithoutAnImage) {
  Emulator emulator;
  Input input(emulator);
  ASSERT_EQ(input.ConnectController(1, Input::ZAPPER), Success);
  ASSERT_EQ(input.ConnectController(2, Input::PAD3), Success);
  // Port 5 does not exist, so this is refused before the valid selections below.
  EXPECT_EQ(input.AutoSelectController(5), BadParameter);
  EXPECT_EQ(input.AutoSelectController(1), Success);
  EXPECT_EQ(input.GetConnectedController(1), Input::PAD2);
  // With no image to ask, the selection goes back to the starting layout. Port 2 loses its pad,
  // and with it the four-port adapter goes.
  EXPECT_EQ(input.AutoSelectControllers(), Success);
  EXPECT_EQ(input.GetConnectedController(2), Input::UNCONNECTED);
  EXPECT_EQ(emulator.GetMachine().adapter->NumPorts(), 2u);
  EXPECT_EQ(input.AutoSelectControllers(), NothingToDo);
}

// One reported connection. The comparison operator lets whole logs be compared as vectors.
struct Change {
  unsigned port;
  Input::Type type;
  bool operator==(const Change& other) const { return port == other.port && type == other.type; }
};

TEST(ApiInput, CallbacksReportEveryChange) {
  std::vector<Change> changes;
  std::vector<Input::Adapter> adapters;
  // The lambda captures nothing and gets its log through the user pointer, so the vector must live
  // until Unset.
  Input::controllerCallback.Set(
      [](void* log, unsigned port, Input::Type type) { static_cast<std::vector<Change>*>(log)->push_back({port, type}); },
      &changes);
  Input::adapterCallback.Set(
      [](void* log, Input::Adapter adapter) { static_cast<std::vector<Input::Adapter>*>(log)->push_back(adapter); },
      &adapters);
  {
    // The inner scope destroys the emulator while the callbacks are still set, so the expected
    // logs also show that building and tearing down the console report nothing.
    Emulator emulator;
    Input input(emulator);
    input.ConnectController(0, Input::PAD1);
    input.ConnectController(0, Input::ZAPPER);
    input.ConnectController(0, Input::FAMILYTRAINER);
    input.ConnectController(2, Input::PAD3);
    input.ConnectAdapter(Input::ADAPTER_FAMICOM);
    input.ConnectAdapter(Input::ADAPTER_FAMICOM);
  }
  // The callbacks outlive this test. Left set, they would point at vectors that no longer exist.
  Input::controllerCallback.Unset();
  Input::adapterCallback.Unset();
  // Of the four connect calls only two changed anything: PAD1 was already on port 0 and
  // FAMILYTRAINER was refused there.
  const std::vector<Change> expected = {{0, Input::ZAPPER}, {2, Input::PAD3}};
  EXPECT_EQ(changes, expected);
  EXPECT_EQ(adapters, std::vector<Input::Adapter>{Input::ADAPTER_FAMICOM});
}

TEST(ApiInput, AGameReadsThePadConnectedThroughTheHandle) {
  // The RAM address where the fixture game leaves the buttons it read.
  constexpr std::uint32_t PAD_COPY = 0x301;
  Emulator emulator;
  Machine machine(emulator);
  Input input(emulator);
  std::ifstream file(ZVR_FIXTURE_DIR "/api_game.vud", std::ios::binary);
  ASSERT_EQ(machine.Load(file, Core::FAVORED_VUD_NTSC), Success);
  ASSERT_EQ(machine.Power(true), Success);
  // The starting pads already suit this game, so the selection has nothing to change.
  EXPECT_EQ(input.AutoSelectControllers(), NothingToDo);

  Core::Input::Controllers controllers;
  controllers.pad[0].buttons = Core::Input::Controllers::Pad::A | Core::Input::Controllers::Pad::RIGHT;
  for (int n = 0; n < 3; ++n) ASSERT_EQ(emulator.Execute(nullptr, nullptr, &controllers), Success);
  const std::uint8_t* ram = emulator.GetMachine().cpu.GetRam();
  // The two set bits of 0x81 are the two held buttons, A and RIGHT.
  EXPECT_EQ(ram[PAD_COPY], 0x81);

  // An empty port reads as no buttons.
  ASSERT_EQ(input.ConnectController(0, Input::UNCONNECTED), Success);
  // The same controllers are passed with A and RIGHT still held, so the zero must come from the
  // empty port.
  for (int n = 0; n < 2; ++n) ASSERT_EQ(emulator.Execute(nullptr, nullptr, &controllers), Success);
  EXPECT_EQ(ram[PAD_COPY], 0x00);
}

}  // namespace
}  // namespace Api
}  // namespace Vud
