#pragma once
// The libretro frontend as the core sees it: the callbacks it handed over and a log helper
// that stays silent when the frontend gave no log interface.

#include <libretro.h>

namespace Vud {
namespace Retro {

struct Host {
  enum LogLevel : int { LOG_INFO = RETRO_LOG_INFO, LOG_WARN = RETRO_LOG_WARN, LOG_ERROR = RETRO_LOG_ERROR };

  retro_environment_t environ = nullptr;
  retro_video_refresh_t video = nullptr;
  retro_audio_sample_t audio = nullptr;
  retro_audio_sample_batch_t audioBatch = nullptr;
  retro_input_poll_t inputPoll = nullptr;
  retro_input_state_t inputState = nullptr;
  retro_log_printf_t log = nullptr;

  // False also when no environment callback was set.
  bool Environment(unsigned command, void* data) const { return environ && environ(command, data); }

  template <typename... Args>
  void Log(LogLevel level, const char* format, Args... args) const {
    if (log)
      log(static_cast<retro_log_level>(level), format, args...);
  }
};

}  // namespace Retro
}  // namespace Vud
