// A stand-in for ffmpeg (tests/support/fake_ffmpeg/main.cpp), for tests
// that start conversions without caring for real video and sound: it
// records each argument vector, answers "-version", copies what comes on
// standard input into its output file, and for other runs writes a small
// output and paces "total_size=" progress lines. Set through these
// variables:
#pragma once
#include <string>
#include <vector>

#include "support/stand_in_log.h"

namespace zt {

constexpr const char *fake_ffmpeg_log_var = "ZORV_FAKE_FFMPEG_LOG";    // file: one line per run
constexpr const char *fake_ffmpeg_exit_var = "ZORV_FAKE_FFMPEG_EXIT";  // exit status of conversions (0)
constexpr const char *fake_ffmpeg_steps_var = "ZORV_FAKE_FFMPEG_STEPS";  // progress lines (4)
constexpr const char *fake_ffmpeg_pace_var = "ZORV_FAKE_FFMPEG_PACE_MS";  // before each line (0)
// After the first progress line, waits until this file exists.
constexpr const char *fake_ffmpeg_gate_var = "ZORV_FAKE_FFMPEG_GATE";

// A line of the log: the arguments after the program name.
inline std::vector<std::vector<std::string>> fake_ffmpeg_runs(const std::string &log_path) { return stand_in_runs(log_path); }

}  // namespace zt
