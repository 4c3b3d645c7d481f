// The runner program as a user meets it: its outputs, its scripted pads and its errors.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "api/ZvrApiCartridge.hpp"

namespace {

// The status stays -1 when the program could not be started or did not exit by itself, for example
// when a signal ended it.
struct ToolRun {
  std::string out, err;
  int status = -1;
};

const std::string folder = std::string(ZVR_FIXTURE_DIR) + "/../runner-test";

// A file that cannot be opened gives an empty string, so a missing output shows up as a failed
// comparison in the test.
std::string Slurp(const std::string& path) {
  std::string text;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[512];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
  }
  return text;
}

// The pipe carries standard output alone, so standard error goes through a file that is read and
// removed afterwards. The arguments are pasted into a shell command, and callers must quote their
// paths.
ToolRun RunTool(const std::string& arguments) {
  // The shell opens the error file before it starts the program, so the folder has to exist by
  // then.
  std::filesystem::create_directories(folder);
  // CTest runs the tests as processes side by side, so each keeps its own file.
  static unsigned calls = 0;
  const std::string errPath = folder + "/stderr-" + std::to_string(getpid()) + "-" + std::to_string(++calls) + ".txt";
  const std::string command = std::string(ZVR_TOOL_DIR "/zvr-run ") + arguments + " 2>'" + errPath + "'";
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  // pclose waits for the program to end, so the error file is complete when it is read below.
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = Slurp(errPath);
  std::filesystem::remove(errPath);
  return run;
}

// The path comes back already in single quotes for the shell; options are appended after it.
std::string Fixture(const char* name) { return "'" + std::string(ZVR_FIXTURE_DIR "/") + name + "'"; }

// The data is all zeros and may be shorter than the header promises, which is how a truncated
// image is made. A failed ASSERT leaves this helper, not the calling test.
void WriteImage(const std::string& path, const Vud::Api::Cartridge::VudHeader& header, std::size_t dataBytes) {
  std::vector<std::uint8_t> image(16 + dataBytes, 0);
  ASSERT_EQ(header.Export(image.data(), 16), Vud::Success);
  Zvr::Tools::WriteFileBytes(path, image);
}

TEST(CartridgeRunner, WritesTheLastPictureAndAllSound) {
  const std::string png = folder + "/smoke.png", wav = folder + "/smoke.wav";
  std::filesystem::create_directories(folder);
  // Files left by an earlier run would otherwise satisfy the checks even if nothing was written.
  std::filesystem::remove(png);
  std::filesystem::remove(wav);
  const ToolRun run = RunTool(Fixture("smoke.vud") + " --frames 3 --png '" + png + "' --wav '" + wav + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Slurp(png).substr(0, 4), "\x89PNG");
  const std::string sound = Slurp(wav);
  EXPECT_EQ(sound.substr(0, 4), "RIFF");
  // The WAV header takes 44 bytes, and a frame gives 800 two-byte samples: 44 + 3 * 1600 = 4844.
  EXPECT_EQ(sound.size(), 44u + 3 * 800 * 2);
}

TEST(CartridgeRunner, BenchPrintsFramesPerSecond) {
  const ToolRun run = RunTool(Fixture("smoke.vud") + " --seconds 0.5 --bench");
  EXPECT_EQ(run.status, 0) << run.err;
  // Half a second at 60 frames per second is 30 frames.
  EXPECT_NE(run.out.find("30 frames in "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" frames per second\n"), std::string::npos) << run.out;
}

TEST(CartridgeRunner, InputScriptPressesPadsByFrame) {
  std::filesystem::create_directories(folder);
  const std::string script = folder + "/pads.txt";
  // After the comment line, a line gives a frame, a pad and its buttons, joined by '+' or written
  // as none.
  const std::string text = "# frame pad buttons\n10 1 start\n20 1 none\n30 1 a+b\n";
  Zvr::Tools::WriteFileBytes(script, std::vector<std::uint8_t>(text.begin(), text.end()));

  const ToolRun pressed = RunTool(Fixture("cart_pads.vud") + " --test --frames 100 --input '" + script + "'");
  EXPECT_EQ(pressed.out, "pass\n") << pressed.err;
  EXPECT_EQ(pressed.status, 0);

  // The same program without the script must time out, which proves that the pass above came from
  // the scripted buttons.
  const ToolRun idle = RunTool(Fixture("cart_pads.vud") + " --test --frames 100");
  EXPECT_EQ(idle.out, "timeout\n");
  EXPECT_EQ(idle.status, 2);
}

// The built-in database is loaded unless asked not to; an image it does not list runs alike.
TEST(CartridgeRunner, RunsWithOrWithoutTheDatabase) {
  for (const char* option : {"", " --no-database"}) {
    SCOPED_TRACE(option);
    const ToolRun run = RunTool(Fixture("smoke.vud") + " --frames 2" + option);
    EXPECT_EQ(run.status, 0) << run.err;
    // Standard error must be empty, so a mere warning about the database would fail as well.
    EXPECT_EQ(run.err, "");
  }
}

TEST(CartridgeRunner, ReadsTheVerdictOfProgramsThatOnlyPrintIt) {
  // The exit status tells the verdicts apart: 0 for a pass, 1 for a failure and 2 when the frames
  // run out first. smoke.vud gives no verdict and so stands for the last.
  const struct {
    const char* fixture;
    int status;
    const char* line;
  } cases[] = {{"screen_passed.vud", 0, "pass\n"},
               {"screen_failed.vud", 1, "fail 3: Timing tests Failed #3\n"},
               {"smoke.vud", 2, "timeout\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const ToolRun run = RunTool(Fixture(c.fixture) + " --test --frames 400");
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.line);
  }
}

TEST(CartridgeRunner, RunsEveryKindOfImage) {
  std::filesystem::create_directories(folder);
  // A romset description beside its two ROM files, split from a fixture's program block.
  const std::vector<std::uint8_t> block = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/smoke.bin");
  // The split below steps 32 KiB into the block, which would run past the end of a shorter one.
  ASSERT_EQ(block.size(), 40u * 1024);
  Zvr::Tools::WriteFileBytes(folder + "/smoke-prg.bin", {block.begin(), block.begin() + 32 * 1024});
  Zvr::Tools::WriteFileBytes(folder + "/smoke-chr.bin", {block.begin() + 32 * 1024, block.end()});
  // The two ROM files are named without a folder, and they lie beside the XML file.
  const std::string romset =
      "<romset><game><cartridge system='vud-ntsc'><board type='VUD-NROM-256'><prg size='32k' "
      "file='smoke-prg.bin'/><chr size='8k' file='smoke-chr.bin'/></board></cartridge></game></romset>";
  Zvr::Tools::WriteFileBytes(folder + "/smoke.xml", {romset.begin(), romset.end()});
  const std::string unif = folder + "/smoke.unf";
  // The UNIF image is made by the kit's own tool, and its exit status must be 0 before the image
  // is used.
  ASSERT_EQ(std::system((std::string(ZVR_TOOL_DIR "/zvr-mkimage --prg-kb 32 --chr-kb 8 --unif NES-NROM-256 -o '") +
                         unif + "' " + Fixture("smoke.bin"))
                            .c_str()),
            0);

  // The entries are complete argument strings with their quotes; the disk image also needs its
  // BIOS named.
  const std::string cases[] = {
      Fixture("smoke.vud"),
      "'" + unif + "'",
      "'" + folder + "/smoke.xml'",
      Fixture("fds_disk.bin") + " --bios " + Fixture("fds_bios.bin"),
      Fixture("nsf_tones.bin"),
  };
  for (const std::string& arguments : cases) {
    SCOPED_TRACE(arguments);
    const ToolRun run = RunTool(arguments + " --frames 30");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
  }
}

TEST(CartridgeRunner, HelpPrintsTheUsage) {
  const ToolRun run = RunTool("--help");
  EXPECT_EQ(run.status, 0);
  // rfind with position 0 can match at the start alone, so this tests for a prefix.
  EXPECT_EQ(run.out.rfind("usage: zvr-run IMAGE", 0), 0u);
}

TEST(CartridgeRunner, ErrorsAreOneLineAndANonZeroExit) {
  std::filesystem::create_directories(folder);
  Vud::Api::Cartridge::VudHeader header;
  header.prgRom = 32 * 1024;
  header.mapper = 98;  // no board rule knows it
  // The data is as long as the header says, so the mapper is the one thing to complain about.
  WriteImage(folder + "/mapper98.vud", header, 32 * 1024);
  header.mapper = 0;
  // Here the mapper is fine, but 1000 bytes stand where the header promises 32 KiB.
  WriteImage(folder + "/short.vud", header, 1000);
  const std::string script = folder + "/bad-script.txt";
  Zvr::Tools::WriteFileBytes(script, {'5', ' ', '1', ' ', 'j', 'u', 'm', 'p', '\n'});

  // mapper98.vud appears twice because its one error line must contain both the reason and the
  // mapper number.
  const struct {
    std::string arguments;
    const char* message;
  } cases[] = {
      {"'" + folder + "/missing.vud'", "missing.vud"},
      {"'" + folder + "/mapper98.vud'", "unsupported board"},
      {"'" + folder + "/mapper98.vud'", "mapper 98"},
      {"'" + folder + "/short.vud'", "corrupt or truncated image"},
      {Fixture("smoke.vud") + " --region mars", "unknown region mars"},
      {Fixture("smoke.vud") + " --input '" + script + "'", "unknown button 'jump'"},
      {"", "usage: zvr-run IMAGE"},
      {Fixture("fds_disk.bin"), "give it with --bios FILE"},
      {Fixture("fds_disk.bin") + " --bios '" + folder + "/missing.rom'", "cannot read the BIOS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = RunTool(c.arguments);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("zvr-run: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The first line break must also be the last character, so the message is exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
}

// The loudest sample of a 16-bit WAV file the runner wrote, 0 when it wrote none.
int Loudest(const std::string& path) {
  const std::string wav = Slurp(path);
  int loudest = 0;
  // Samples begin after the 44-byte header, and the bound drops an odd byte at the end.
  for (std::size_t at = 44; at + 1 < wav.size(); at += 2) {
    // The low byte comes first. The bytes go through unsigned so that the low one cannot spread
    // its sign, and the 16-bit cast then restores it: 0x18, 0xFC make 0xFC18, which is -1000.
    const int sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(wav[at]) | static_cast<std::uint8_t>(wav[at + 1]) << 8);
    loudest = std::max(loudest, std::abs(sample));
  }
  return loudest;
}

TEST(SoundFileRunner, PlaysASongWithItsChipsIntoAWav) {
  struct Case {
    const char* file;
    const char* song;
  } const cases[] = {{"nsf_tones.bin", ""}, {"nsf_tones.bin", " --song 3"}, {"nsf_mix.bin", " --song 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + c.song);
    const std::string wav = folder + "/song-" + std::to_string(getpid()) + ".wav";
    const ToolRun run = RunTool(Fixture(c.file) + c.song + " --seconds 1 --wav '" + wav + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    // One second is 48000 samples of two bytes, whatever the song.
    EXPECT_EQ(Slurp(wav).size(), 44u + 48000 * 2);
    // The size would be right for silence too, so the level shows that the song is heard.
    EXPECT_GT(Loudest(wav), 2000);
    // Cases share one file name, so the file is removed to keep the next case from reading old
    // sound.
    std::filesystem::remove(wav);
  }
  // The file has three songs, so 4 is the first number out of range. It ends with status 3, apart
  // from the 0, 1 and 2 of test verdicts.
  const ToolRun missing = RunTool(Fixture("nsf_tones.bin") + " --song 4 --seconds 1");
  EXPECT_EQ(missing.status, 3);
  EXPECT_NE(missing.err.find("no song 4 of 3"), std::string::npos) << missing.err;
}

}  // namespace
