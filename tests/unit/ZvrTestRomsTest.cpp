// Every public test program, loaded from its file by the runner as a frontend would load it,
// must report a pass: `zvr-run IMAGE --test` (or `--test-zp ADDR`) prints one line and
// exits 0 for a pass, 1 for a failure, 2 for a timeout.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <string>

namespace {

// One row of the table below and the parameter of one test. A row with a knownIssue stays listed
// but is skipped.
struct Program {
  const char* path;         // below the test-program folder
  unsigned zeroPage;        // the result byte of the zero-page kind, else 0
  const char* knownIssue;   // why the core cannot pass it yet, or null
};

// Zero marks the programs run with --test. The test body branches on the value being nonzero, so
// address 0 cannot serve as a result byte.
constexpr unsigned STATUS = 0;

// Behaviour the core does not have yet, each found by these programs; the test names it when
// it skips.
constexpr const char* SHY_SHX = "SHY abs,X and SHX abs,Y write to the carried address, not the corrupted one";
constexpr const char* EXEC_SPACE = "no dummy fetch of the byte after a one-byte opcode from the register space";
constexpr const char* OPEN_BUS_DECAY = "the picture unit's data latch holds its value instead of decaying";
constexpr const char* POWER_UP_PALETTE = "one console's own power-up palette contents";
constexpr const char* MMC3_ALT = "expects a revision A that signals a requested reload of a zero count";
constexpr const char* IRQ_AND_DMA = "IRQ timing during sprite DMA";
constexpr const char* BRANCH_DELAYS_IRQ = "IRQ delay of taken branches";
constexpr const char* APU_RESET_TIMING = "the frame counter's timing after a reset";

// Each row becomes a test of its own, named after its path, so two paths must not differ only in
// punctuation: "a-b.nes" and "a_b.nes" would both become "a_b", and test names must be unique.
// Setting the third column to null makes a skipped program run.
const Program programs[] = {
    {"cpu/instr_test/01-basics.nes", STATUS, nullptr},
    {"cpu/instr_test/02-implied.nes", STATUS, nullptr},
    {"cpu/instr_test/03-immediate.nes", STATUS, nullptr},
    {"cpu/instr_test/04-zero_page.nes", STATUS, nullptr},
    {"cpu/instr_test/05-zp_xy.nes", STATUS, nullptr},
    {"cpu/instr_test/06-absolute.nes", STATUS, nullptr},
    {"cpu/instr_test/07-abs_xy.nes", STATUS, SHY_SHX},
    {"cpu/instr_test/08-ind_x.nes", STATUS, nullptr},
    {"cpu/instr_test/09-ind_y.nes", STATUS, nullptr},
    {"cpu/instr_test/10-branches.nes", STATUS, nullptr},
    {"cpu/instr_test/11-stack.nes", STATUS, nullptr},
    {"cpu/instr_test/12-jmp_jsr.nes", STATUS, nullptr},
    {"cpu/instr_test/13-rts.nes", STATUS, nullptr},
    {"cpu/instr_test/14-rti.nes", STATUS, nullptr},
    {"cpu/instr_test/15-brk.nes", STATUS, nullptr},
    {"cpu/instr_test/16-special.nes", STATUS, nullptr},
    {"cpu/instr_test/all_instrs.nes", STATUS, SHY_SHX},
    {"cpu/instr_test/official_only.nes", STATUS, nullptr},
    {"cpu/instr_misc/01-abs_x_wrap.nes", STATUS, nullptr},
    {"cpu/instr_misc/02-branch_wrap.nes", STATUS, nullptr},
    {"cpu/instr_misc/03-dummy_reads.nes", STATUS, nullptr},
    {"cpu/instr_misc/04-dummy_reads_apu.nes", STATUS, nullptr},
    {"cpu/instr_timing/1-instr_timing.nes", STATUS, nullptr},
    {"cpu/instr_timing/2-branch_timing.nes", STATUS, nullptr},
    {"cpu/interrupts/1-cli_latency.nes", STATUS, nullptr},
    {"cpu/interrupts/2-nmi_and_brk.nes", STATUS, nullptr},
    {"cpu/interrupts/3-nmi_and_irq.nes", STATUS, nullptr},
    {"cpu/interrupts/4-irq_and_dma.nes", STATUS, IRQ_AND_DMA},
    {"cpu/interrupts/5-branch_delays_irq.nes", STATUS, BRANCH_DELAYS_IRQ},
    {"cpu/dummy_writes/cpu_dummy_writes_oam.nes", STATUS, nullptr},
    {"cpu/dummy_writes/cpu_dummy_writes_ppumem.nes", STATUS, nullptr},
    {"cpu/exec_space/test_cpu_exec_space_apu.nes", STATUS, nullptr},
    {"cpu/exec_space/test_cpu_exec_space_ppuio.nes", STATUS, EXEC_SPACE},
    {"cpu/branch_timing/1.Branch_Basics.nes", 0xF8, nullptr},
    {"cpu/branch_timing/2.Backward_Branch.nes", 0xF8, nullptr},
    {"cpu/branch_timing/3.Forward_Branch.nes", 0xF8, nullptr},
    {"ppu/vbl_nmi/01-vbl_basics.nes", STATUS, nullptr},
    {"ppu/vbl_nmi/02-vbl_set_time.nes", STATUS, nullptr},
    {"ppu/vbl_nmi/03-vbl_clear_time.nes", STATUS, nullptr},
    {"ppu/vbl_nmi/04-nmi_control.nes", STATUS, nullptr},
    {"ppu/vbl_nmi/05-nmi_timing.nes", STATUS, nullptr},
    {"ppu/vbl_nmi/06-suppression.nes", STATUS, nullptr},
    {"ppu/vbl_nmi/07-nmi_on_timing.nes", STATUS, nullptr},
    {"ppu/vbl_nmi/08-nmi_off_timing.nes", STATUS, nullptr},
    {"ppu/vbl_nmi/09-even_odd_frames.nes", STATUS, nullptr},
    {"ppu/vbl_nmi/10-even_odd_timing.nes", STATUS, nullptr},
    {"ppu/ppu_open_bus.nes", STATUS, OPEN_BUS_DECAY},
    {"ppu/test_ppu_read_buffer.nes", STATUS, nullptr},
    {"ppu/oam_read.nes", STATUS, nullptr},
    {"ppu/oam_stress.nes", STATUS, nullptr},
    {"ppu/sprite_hit/01.basics.nes", 0xF8, nullptr},
    {"ppu/sprite_hit/02.alignment.nes", 0xF8, nullptr},
    {"ppu/sprite_hit/03.corners.nes", 0xF8, nullptr},
    {"ppu/sprite_hit/04.flip.nes", 0xF8, nullptr},
    {"ppu/sprite_hit/05.left_clip.nes", 0xF8, nullptr},
    {"ppu/sprite_hit/06.right_edge.nes", 0xF8, nullptr},
    {"ppu/sprite_hit/07.screen_bottom.nes", 0xF8, nullptr},
    {"ppu/sprite_hit/08.double_height.nes", 0xF8, nullptr},
    {"ppu/sprite_hit/09.timing_basics.nes", 0xF8, nullptr},
    {"ppu/sprite_hit/10.timing_order.nes", 0xF8, nullptr},
    {"ppu/sprite_hit/11.edge_timing.nes", 0xF8, nullptr},
    {"ppu/ppu_2005/palette_ram.nes", 0xF0, nullptr},
    {"ppu/ppu_2005/power_up_palette.nes", 0xF0, POWER_UP_PALETTE},
    {"ppu/ppu_2005/sprite_ram.nes", 0xF0, nullptr},
    {"ppu/ppu_2005/vbl_clear_time.nes", 0xF0, nullptr},
    {"ppu/ppu_2005/vram_access.nes", 0xF0, nullptr},
    {"apu/apu_test/1-len_ctr.nes", STATUS, nullptr},
    {"apu/apu_test/2-len_table.nes", STATUS, nullptr},
    {"apu/apu_test/3-irq_flag.nes", STATUS, nullptr},
    {"apu/apu_test/4-jitter.nes", STATUS, nullptr},
    {"apu/apu_test/5-len_timing.nes", STATUS, nullptr},
    {"apu/apu_test/6-irq_flag_timing.nes", STATUS, nullptr},
    {"apu/apu_test/7-dmc_basics.nes", STATUS, nullptr},
    {"apu/apu_test/8-dmc_rates.nes", STATUS, nullptr},
    {"apu/apu_2005/01.len_ctr.nes", 0xF0, nullptr},
    {"apu/apu_2005/02.len_table.nes", 0xF0, nullptr},
    {"apu/apu_2005/03.irq_flag.nes", 0xF0, nullptr},
    {"apu/apu_2005/04.clock_jitter.nes", 0xF0, nullptr},
    {"apu/apu_2005/05.len_timing_mode0.nes", 0xF0, nullptr},
    {"apu/apu_2005/06.len_timing_mode1.nes", 0xF0, nullptr},
    {"apu/apu_2005/07.irq_flag_timing.nes", 0xF0, nullptr},
    {"apu/apu_2005/08.irq_timing.nes", 0xF0, nullptr},
    {"apu/apu_2005/09.reset_timing.nes", 0xF0, APU_RESET_TIMING},
    {"apu/apu_2005/10.len_halt_timing.nes", 0xF0, nullptr},
    {"apu/apu_2005/11.len_reload_timing.nes", 0xF0, nullptr},
    {"boards/mmc3/1-clocking.nes", STATUS, nullptr},
    {"boards/mmc3/2-details.nes", STATUS, nullptr},
    {"boards/mmc3/3-A12_clocking.nes", STATUS, nullptr},
    {"boards/mmc3/4-scanline_timing.nes", STATUS, nullptr},
    {"boards/mmc3/5-MMC3.nes", STATUS, nullptr},
    {"boards/mmc3/6-MMC3_alt.nes", STATUS, MMC3_ALT},
};

// What one run of the tool left behind. The status stays -1 if the pipe could not be opened or the
// command did not exit normally; an exit code is 0 to 255, so the two cannot be confused.
struct ToolRun {
  std::string output;
  int status = -1;
};

// Runs the tool through the shell and gathers all it prints before asking for its exit code. A
// pipe that cannot be opened is not thrown but shows as status -1 with empty output, which fails
// both checks of the caller.
ToolRun RunTool(const std::string& arguments) {
  ToolRun run;
  // The folder is a string literal set by the build and joins the literal after it. Error output
  // is merged into the pipe, so a message there breaks the comparison with "pass" and appears in
  // the failure text.
  const std::string command = std::string(ZVR_TOOL_DIR "/zvr-run ") + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  // Lines longer than 511 characters arrive in several pieces, which the appending joins again.
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  // Closing waits for the command to end and gives a wait status, not the exit code. The 2 of a
  // timeout has to be taken out with WEXITSTATUS; a shell that cannot find the tool gives 127.
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class TestRoms : public ::testing::TestWithParam<Program> {};

TEST_P(TestRoms, ReportsPass) {
  const Program& program = GetParam();
  // Skipping leaves the test body here, so the program is not run and the reason appears in the
  // report.
  if (program.knownIssue) GTEST_SKIP() << program.knownIssue;
  // The quotes keep a folder name with spaces together as one shell argument; the path itself must
  // hold no single quote.
  std::string arguments = "'" ZVR_TEST_ROMS "/" + std::string(program.path) + "'";
  if (program.zeroPage) {
    char address[32];
    // The address goes out in hexadecimal without a prefix: 0xF8 gives " --test-zp F8".
    std::snprintf(address, sizeof address, " --test-zp %X", program.zeroPage);
    arguments += address;
  } else {
    arguments += " --test";
  }
  const ToolRun run = RunTool(arguments);
  // The whole text must match, so an extra line of output fails the test even if the exit code is
  // 0.
  EXPECT_EQ(run.output, "pass\n");
  EXPECT_EQ(run.status, 0);
}

// Makes the test name from the path, as names may hold only letters, digits and underscores:
// "cpu/branch_timing/1.Branch_Basics.nes" becomes "cpu_branch_timing_1_Branch_Basics".
std::string Name(const ::testing::TestParamInfo<Program>& info) {
  std::string name;
  // The rest of the path is compared as a whole, so only the ending stops the loop and the first
  // dot in "01.basics.nes" becomes an underscore. The cast keeps isalnum defined for characters
  // with a negative value.
  for (const char* c = info.param.path; *c && std::string(c) != ".nes"; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Public, TestRoms, ::testing::ValuesIn(programs), Name);

}  // namespace
