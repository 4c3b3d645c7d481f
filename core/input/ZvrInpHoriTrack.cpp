/*
 * Sample turns a trackball record into the word that the SerialReport base holds. It clamps the
 * position, subtracts it from the previous one and codes each axis by the thresholds of the chosen
 * mode. When the poll is declined, both the report and the previous position stay, so the next
 * difference covers the whole move.
 */
#include "core/input/ZvrInpHoriTrack.hpp"

#include "core/ZvrState.hpp"
#include "core/ZvrVideoScreen.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('H', 'T');
constexpr std::uint32_t MARKER = 0x80000, MODE_0 = 0x10000, MODE_1 = 0x20000;
// Equals the marker plus the still code 0xF for both axes.
constexpr std::uint32_t IDLE = 0x8FF00;

// Speed thresholds s0-s4 of the two modes.
constexpr std::int32_t SLOW[5] = {0, 4, 8, 16, 24};
constexpr std::int32_t FAST[5] = {1, 16, 32, 48, 56};

struct Code {
  std::uint32_t x, y;
};

// The code of a move of d in one axis, fastest row first.
Code CodeOf(std::int32_t d, const std::int32_t (&s)[5]) {
  if (d >= s[4]) return {0x1, 0x6};
  if (d >= s[3]) return {0x9, 0x2};
  if (d >= s[2]) return {0x5, 0x4};
  if (d >= s[1]) return {0x3, 0x8};
  if (d > s[0]) return {0x7, 0x0};
  // The still band must come before the negative rows: FAST treats -1 to 1 as still, SLOW only 0.
  if (d >= -s[0]) return {0xF, 0xF};
  if (d <= -s[4]) return {0x6, 0x1};
  if (d <= -s[3]) return {0x2, 0x9};
  if (d <= -s[2]) return {0x4, 0x5};
  if (d <= -s[1]) return {0x8, 0x3};
  return {0x0, 0x7};
}

}  // namespace

HoriTrack::HoriTrack(Cpu& cpu) : SerialReport(cpu, Api::Input::HORITRACK, CHUNK_LETTERS, IDLE) {}

void HoriTrack::Sample(Controllers& record, std::uint32_t& report) {
  Controllers::HoriTrack& track = record.horiTrack;
  if (Polled(track)) {
    std::uint32_t sample = (track.buttons & 0xFF) | MARKER | ((track.mode & 1) ? MODE_0 : 0) |
                           ((track.mode & 2) ? MODE_1 : 0);
    const std::int32_t(&speeds)[5] = (track.mode & 2) ? FAST : SLOW;
    const std::uint32_t x = track.x < Video::Screen::WIDTH ? track.x : Video::Screen::WIDTH - 1;
    const std::uint32_t y = track.y < Video::Screen::HEIGHT ? track.y : Video::Screen::HEIGHT - 1;
    // The casts keep a negative difference signed. In SLOW mode, going from 100 to 90 gives 10,
    // which reaches threshold 8 and yields x code 0x5.
    sample |= CodeOf(static_cast<std::int32_t>(prevX) - static_cast<std::int32_t>(x), speeds).x << 8;
    sample |= CodeOf(static_cast<std::int32_t>(prevY) - static_cast<std::int32_t>(y), speeds).y << 12;
    prevX = x;
    prevY = y;
    report = sample << 1;
  }
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
