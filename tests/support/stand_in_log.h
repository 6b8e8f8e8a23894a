// The log the stand-in programs of the tests (fake ffmpeg, fake bsdtar)
// keep of their runs: one line per run, its fields 0x1F apart.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zt {

inline void stand_in_record(const char *log_path, const std::vector<std::string> &fields) {
  if (!log_path || !*log_path) return;
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? "\x1f" : "") + fields[i];
  line += "\n";
  const int fd = open(log_path, O_WRONLY | O_APPEND | O_CREAT, 0644);
  if (fd < 0) return;
  if (write(fd, line.data(), line.size()) < 0) {
    // A run that cannot be logged shows as a missing line.
  }
  close(fd);
}

inline std::vector<std::vector<std::string>> stand_in_runs(const std::string &log_path) {
  std::vector<std::vector<std::string>> runs;
  std::istringstream in(read_file(log_path));
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    size_t at = 0;
    for (size_t sep; (sep = line.find('\x1f', at)) != std::string::npos; at = sep + 1) fields.push_back(line.substr(at, sep - at));
    fields.push_back(line.substr(at));
    runs.push_back(fields);
  }
  return runs;
}

}  // namespace zt
