// A stand-in for bsdtar (tests/support/fake_bsdtar/main.cpp): it records
// each argument vector with the LC_ALL it got, then runs the real bsdtar,
// unless told to stall an extraction or to add lines on standard error.
// Set through these variables:
#pragma once
#include <string>
#include <vector>

#include "support/stand_in_log.h"

namespace zt {

constexpr const char *fake_bsdtar_log_var = "ZORV_FAKE_BSDTAR_LOG";  // file: one line per run
// Extractions write the first member named in the -T file half-way, report
// it with "x NAME" on standard error, write their pid to this file and wait
// to be killed.
constexpr const char *fake_bsdtar_stall_var = "ZORV_FAKE_BSDTAR_STALL";
// Before running the real bsdtar, writes this text to standard error.
constexpr const char *fake_bsdtar_noise_var = "ZORV_FAKE_BSDTAR_NOISE";

// A line of the log: "LC_ALL=value", then the arguments after the program
// name.
inline std::vector<std::vector<std::string>> fake_bsdtar_runs(const std::string &log_path) { return stand_in_runs(log_path); }

}  // namespace zt
