// The CPU's save state: a round trip that continues bit for bit, model conversion, and damaged
// or hostile chunks.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrCpuHarness.hpp"
#include "core/ZvrState.hpp"

namespace Vud {
namespace Core {
namespace {

using Testing::BusAccess;
using Testing::TestBus;

// Tests that a CPU can be saved, loaded into another console and run on without a difference, and
// that odd or broken state bytes are handled in a defined way. Console bundles the CPU with a bus
// and interrupt lines, and its Save and Load move the state through strings. Chunk and Bytes build
// such strings by hand, so a test can feed in values that a normal save might not contain, and
// Frame cuts the frame record back out of a save for comparison.
const std::uint32_t CPU_ID = ChunkId("CPU");
const std::uint32_t APU_ID = ChunkId("APU");

// The workload's interrupt lines: $4020 raises the cartridge line, $4022 clears lines.
class LineSource {
 public:
  // The CPU's map keeps a pointer to this object, so it must stay at its address for as long as
  // the CPU may use the two ports.
  explicit LineSource(Cpu& cpu) : cpu(cpu) {
    cpu.Map(0x4020).Set(this, &Io::Peeker<LineSource, &LineSource::Peek_4020>,
                        &Io::Poker<LineSource, &LineSource::Poke_4020>);
    cpu.Map(0x4022).Set(this, &Io::Peeker<LineSource, &LineSource::Peek_4020>,
                        &Io::Poker<LineSource, &LineSource::Poke_4022>);
  }

 private:
  // Returns the high byte of the address, 0x40 for both ports, which is what an undriven bus would
  // show.
  std::uint32_t Peek_4020(std::uint32_t address) { return address >> 8; }
  void Poke_4020(std::uint32_t, std::uint32_t) { cpu.DoIRQ(Cpu::IRQ_EXT, cpu.GetCycles()); }
  // The written byte is itself the mask of lines to clear.
  void Poke_4022(std::uint32_t, std::uint32_t data) { cpu.ClearIRQ(data); }

  Cpu& cpu;
};

// A console of CPU, bus and line source running the workload, with an NMI every frame.
struct Console {
  explicit Console(CpuModel model = CPU_RP2A03) : cpu(std::make_unique<Cpu>()), bus(*cpu) {
    cpu->SetModel(model);
    bus.LoadFixture("cpu_workload");
    bus.logging = false;
    Testing::PowerOn(*cpu, bus);
    // Created after the bus and power-on, so that its two ports are mapped last.
    lines = std::make_unique<LineSource>(*cpu);
  }

  void RunFrames(int frames) {
    for (int n = 0; n < frames; ++n) {
      // The NMI is requested anew for each frame, before the frame runs.
      cpu->DoNMI(20000);
      cpu->ExecuteFrame(nullptr);
      cpu->EndFrame();
    }
  }

  std::string Save() const {
    std::stringstream stream;
    State::Saver saver(&stream, false, false);
    // Only the CPU goes into the state. Bus memory does not, so a restored console relies on
    // having loaded the same fixture.
    cpu->SaveState(saver, CPU_ID, APU_ID);
    return stream.str();
  }

  void Load(const std::string& bytes) {
    std::stringstream stream(bytes);
    State::Loader loader(&stream, false);
    // Outside every chunk only the stream's end bounds the loader.
    while (stream.peek() != std::char_traits<char>::eof()) {
      // Begin opens a chunk and yields its id, by which LoadState tells the CPU's data from the
      // sound unit's; End must close the chunk before the next Begin.
      const std::uint32_t id = loader.Begin();
      cpu->LoadState(loader, CPU_ID, APU_ID, id);
      loader.End();
    }
  }

  // The CPU is declared first because the bus is built from it, and members are destroyed in
  // reverse, so the CPU outlives both objects that refer to it.
  std::unique_ptr<Cpu> cpu;
  TestBus bus;
  std::unique_ptr<LineSource> lines;
};

TEST(CpuState, RestoredCpuRunsOnIdentically) {
  Console original;
  original.RunFrames(7);
  const std::string state = original.Save();

  Console restored;
  restored.Load(state);

  // Logging starts in both consoles only after the load, so both logs begin at the same moment.
  original.bus.logging = restored.bus.logging = true;
  original.RunFrames(100);
  restored.RunFrames(100);
  // Guards against two empty or very short logs passing as equal.
  ASSERT_GT(original.bus.log.size(), 100000U);
  ASSERT_EQ(original.bus.log.size(), restored.bus.log.size());
  for (std::size_t n = 0; n < original.bus.log.size(); ++n) {
    const BusAccess& a = original.bus.log[n];
    const BusAccess& b = restored.bus.log[n];
    ASSERT_TRUE(a == b) << "access " << n << ": " << a.kind << std::hex << a.address << " " << a.data << " @"
                        << std::dec << a.cycle << " against " << b.kind << std::hex << b.address << " " << b.data
                        << " @" << std::dec << b.cycle;
  }
  EXPECT_EQ(std::vector<std::uint8_t>(original.cpu->GetRam(), original.cpu->GetRam() + Cpu::RAM_SIZE),
            std::vector<std::uint8_t>(restored.cpu->GetRam(), restored.cpu->GetRam() + Cpu::RAM_SIZE));
  EXPECT_EQ(original.cpu->GetTicks(), restored.cpu->GetTicks());
  EXPECT_NE(original.cpu->GetRam()[0xE0], 0) << "the NMIs ran";
}

// Chunk bytes: id, length, payload.
std::string Chunk(const char* id, const std::string& payload) {
  std::string bytes(id, 3);
  bytes.push_back('\0');
  const std::uint32_t length = static_cast<std::uint32_t>(payload.size());
  // The length is stored low byte first: 2049 (0x801) becomes 01 08 00 00.
  for (int n = 0; n < 4; ++n) bytes.push_back(static_cast<char>(length >> (8 * n) & 0xFF));
  return bytes + payload;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (const int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

// The "FRM" payload of a state, found by its id.
std::string Frame(const std::string& state) {
  // The explicit length of 4 keeps the terminating zero in the search text. The payload follows 8
  // bytes of id and length: flags, a two-byte cycle count, then the NMI and IRQ due times.
  const std::size_t at = state.find(std::string("FRM\0", 4));
  return at == std::string::npos ? std::string() : state.substr(at + 8, 5);
}

TEST(CpuState, HardBootStateConvertsToPal) {
  Console ntsc;
  const std::string state = ntsc.Save();
  // The count 84 is the 7 start-up cycles at 12 ticks each. On PAL the same 7 cycles at 16 ticks
  // make 112, and the top flag bit marks the model.
  EXPECT_EQ(Frame(state), Bytes({0x00, 84, 0, 0, 0}));
  Console pal(CPU_RP2A07);
  pal.Load(state);
  EXPECT_EQ(pal.cpu->GetCycles(), 112U);
  EXPECT_EQ(Frame(pal.Save())[0], '\x80') << "saved again as PAL";
}

TEST(CpuState, TicksAreAlignedToWholeCycles) {
  Console console;
  // 84 + 5 = 89 is 5 past a multiple of 12, so the ticks drop from 5 to 0.
  console.Load(Chunk("CPU", Chunk("FRM", Bytes({0x00, 84, 0, 0, 0})) + Chunk("CLK", Bytes({5, 0, 0, 0, 0, 0, 0, 0}))));
  EXPECT_EQ((console.cpu->GetTicks() + console.cpu->GetCycles()) % 12, 0U);
  EXPECT_EQ(console.cpu->GetTicks(), 0U);
  // A count off the cycle grid with no ticks to take from rounds the ticks up instead of wrapping.
  console.Load(Chunk("CPU", Chunk("FRM", Bytes({0x00, 5, 0, 0, 0}))));
  // With a count of 5 and ticks at 0, taking 5 away would go below zero; adding 7 gives 12, the
  // next whole cycle.
  EXPECT_EQ(console.cpu->GetTicks(), 7U);
  EXPECT_EQ((console.cpu->GetTicks() + console.cpu->GetCycles()) % 12, 0U);
}

TEST(CpuState, PendingNmiWithoutTimeIsDueAfterOneAndAHalfCycles) {
  Console console;
  console.Load(Chunk("CPU", Chunk("FRM", Bytes({0x01, 0, 0, 0, 0}))));
  // One and a half cycles are 18 ticks; the byte holds one more, which leaves zero to mean no
  // time.
  EXPECT_EQ(Frame(console.Save()), Bytes({0x01, 0, 0, 19, 0}));
}

TEST(CpuState, IrqLineWithISetIsRaisedButNotScheduled) {
  Console console;
  const std::string reg = Chunk("REG", Bytes({0x00, 0x80, 0xFD, 0, 0, 0, 0x24}));
  console.Load(Chunk("CPU", reg + Chunk("FRM", Bytes({0x0A, 0, 0, 0, 9}))));
  EXPECT_EQ(console.cpu->GetIRQ(), Cpu::IRQ_EXT | Cpu::IRQ_FRAME);
  EXPECT_EQ(Frame(console.Save()), Bytes({0x0A, 0, 0, 0, 0}));
  // With I clear the saved due time comes back.
  const std::string regClear = Chunk("REG", Bytes({0x00, 0x80, 0xFD, 0, 0, 0, 0x20}));
  console.Load(Chunk("CPU", regClear + Chunk("FRM", Bytes({0x04, 0, 0, 0, 9}))));
  EXPECT_EQ(Frame(console.Save()), Bytes({0x04, 0, 0, 0, 9}));
}

TEST(CpuState, JammedStateLoadsJammedWithoutInterrupts) {
  Console console;
  // 0x4B combines the jam bit 0x40 with an NMI and both IRQ lines. Only the jam bit and the count
  // of 10 survive.
  console.Load(Chunk("CPU", Chunk("FRM", Bytes({0x4B, 10, 0, 7, 9}))));
  EXPECT_TRUE(console.cpu->IsJammed());
  EXPECT_EQ(console.cpu->GetIRQ(), 0U);
  EXPECT_EQ(Frame(console.Save()), Bytes({0x40, 10, 0, 0, 0}));
}

TEST(CpuState, CountBeyondTheFrameLoadsAsZero) {
  Console console;
  console.cpu->SetFrameCycles(1000);
  // 0x88, 0x13 is 5000, beyond the frame length of 1000 set above.
  console.Load(Chunk("CPU", Chunk("FRM", Bytes({0x00, 0x88, 0x13, 0, 0}))));
  EXPECT_EQ(console.cpu->GetCycles(), 0U);
}

TEST(CpuState, UnknownSubChunksAndExtraBytesAreSkipped) {
  Console console;
  // The layout is pc low byte first, then sp, a, x, y and p. The last two bytes are surplus and
  // must not disturb the registers.
  const std::string reg = Chunk("REG", Bytes({0x34, 0x12, 0xF0, 1, 2, 3, 0x24, 0x55, 0x66}));
  console.Load(Chunk("CPU", Chunk("XYZ", "junk") + reg));
  const Cpu::Registers r = console.cpu->GetRegisters();
  EXPECT_EQ(r.pc, 0x1234);
  EXPECT_EQ(r.sp, 0xF0);
  EXPECT_EQ(r.a, 1);
  EXPECT_EQ(r.x, 2);
  EXPECT_EQ(r.y, 3);
}

TEST(CpuState, DamagedChunksAreRefused) {
  struct Hostile {
    const char* what;
    std::string bytes;
    Result expected;
  };
  const std::string ram(2048, '\x11');
  // Each row breaks one thing. In the oversized sub-chunk the outer chunk declares 15 bytes while
  // the inner one claims 127. In the last row 2065 bytes are cut to 600, so the stream stops
  // inside the RAM data.
  const Hostile cases[] = {
      {"short registers", Chunk("CPU", Chunk("REG", Bytes({1, 2, 3}))), CorruptData},
      {"short frame", Chunk("CPU", Chunk("FRM", Bytes({1, 2}))), CorruptData},
      {"short clock", Chunk("CPU", Chunk("CLK", Bytes({1, 2, 3, 4}))), CorruptData},
      {"short RAM", Chunk("CPU", Chunk("RAM", "\0" + ram.substr(0, 100))), CorruptData},
      {"compressed RAM", Chunk("CPU", Chunk("RAM", "\x01" + ram)), Unsupported},
      {"bad RAM flag", Chunk("CPU", Chunk("RAM", "\x02" + ram)), CorruptData},
      {"sub-chunk longer than its parent",
       Chunk("CPU", Chunk("REG", Bytes({1, 2, 3, 4, 5, 6, 7}))).substr(0, 8) +
           Chunk("REG", Bytes({1, 2, 3, 4, 5, 6, 7})).substr(0, 4) + Bytes({0x7F, 0, 0, 0}) +
           Bytes({1, 2, 3, 4, 5, 6, 7}),
       CorruptData},
      {"stream ends inside", Chunk("CPU", Chunk("RAM", std::string("\0", 1) + ram)).substr(0, 600), CorruptData},
  };
  for (const Hostile& test : cases) {
    SCOPED_TRACE(test.what);
    // A new console for each row, since a refused load might leave the CPU partly changed.
    Console console;
    try {
      console.Load(test.bytes);
      // Reached only if Load returns normally; a refusal arrives as a thrown Result.
      ADD_FAILURE() << "accepted";
    } catch (Result result) {
      EXPECT_EQ(result, test.expected);
    }
  }
}

}  // namespace
}  // namespace Core
}  // namespace Vud
