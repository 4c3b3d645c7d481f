#pragma once
// The result code of every operation and the core's small shared enumerations.
// Their numeric values are stored in save states and passed across the API unchanged.

#include <cstdint>
#include <new>

namespace Vud {

enum Result : std::int32_t {
  BiosMissing = -12,
  BoardUnsupported = -11,
  DualSystemUnsupported = -10,
  Unsupported = -8,
  CrcMismatch = -7,
  CorruptData = -6,
  InvalidFile = -5,
  BadParameter = -4,
  NotReady = -3,
  OutOfMemory = -2,
  GenericError = -1,
  Success = 0,
  NothingToDo = 1,
  BadDumpWarning = 2,
  HeaderWarning = 5,
  SaveLostWarning = 6,
  ReplacedWarning = 8
};

// A result is tested by sign only: zero and every remark are successes.
constexpr bool Succeeded(Result result) { return result >= 0; }
constexpr bool Failed(Result result) { return result < 0; }

// Runs an operation so that nothing it throws escapes: a thrown result comes back unchanged,
// running out of memory is -2 and anything else -1. The frontend API and the answers to the
// frontend's file requests run through it.
template <typename Operation>
Result Guard(Operation&& operation) noexcept {
  try {
    return operation();
  } catch (Result result) {
    return result;
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  } catch (...) {
    return GenericError;
  }
}

namespace Core {

enum Region : std::uint8_t { REGION_NTSC = 0, REGION_PAL = 1 };

enum CpuModel : std::uint8_t { CPU_RP2A03 = 0, CPU_RP2A07 = 1, CPU_DENDY = 2 };

enum PpuModel : std::uint8_t {
  PPU_RP2C02 = 0,
  PPU_RP2C03B = 1,
  PPU_RP2C03G = 2,
  PPU_RP2C04_0001 = 3,
  PPU_RP2C04_0002 = 4,
  PPU_RP2C04_0003 = 5,
  PPU_RP2C04_0004 = 6,
  PPU_RC2C03B = 7,
  PPU_RC2C03C = 8,
  PPU_RC2C05_01 = 9,
  PPU_RC2C05_02 = 10,
  PPU_RC2C05_03 = 11,
  PPU_RC2C05_04 = 12,
  PPU_RC2C05_05 = 13,
  PPU_RP2C07 = 14,
  PPU_DENDY = 15
};

enum FavoredSystem : std::uint8_t {
  FAVORED_VUD_NTSC = 0,
  FAVORED_VUD_PAL = 1,
  FAVORED_FAMICOM = 2,
  FAVORED_DENDY = 3
};

enum ConsoleType : std::uint8_t {
  CONSOLE_VUD_NTSC = 0,
  CONSOLE_VUD_PAL = 1,
  CONSOLE_VUD_PAL_A = 2,
  CONSOLE_VUD_PAL_B = 3,
  CONSOLE_FAMICOM = 4,
  CONSOLE_DENDY = 5,
  CONSOLE_VS_UNISYSTEM = 6,
  CONSOLE_VS_DUALSYSTEM = 7,
  CONSOLE_PLAYCHOICE_10 = 8
};

// Notifications sent through the user callbacks.
enum MachineEvent : std::uint8_t {
  EVENT_LOAD = 0,
  EVENT_UNLOAD = 1,
  EVENT_POWER_ON = 2,
  EVENT_POWER_OFF = 3,
  EVENT_RESET_SOFT = 4,
  EVENT_RESET_HARD = 5,
  EVENT_MODE_NTSC = 6,
  EVENT_MODE_PAL = 7
};

enum UserEvent : std::uint8_t { EVENT_CPU_JAM = 1, EVENT_DISPLAY_TIMER = 2, EVENT_CPU_UNOFFICIAL_OPCODE = 3 };

enum UserQuestion : std::uint8_t { QUESTION_STATE_OF_OTHER_IMAGE = 1, QUESTION_MOVIE_OF_OTHER_IMAGE = 2 };

enum RewinderState : std::uint8_t { REWINDER_FORWARD = 0, REWINDER_PREPARING = 1, REWINDER_REWINDING = 2 };

}  // namespace Core
}  // namespace Vud
