/*
 * Makes fixture files with ffmpeg once and keeps them: a file already there is used as it is,
 * otherwise a finished temporary file is renamed into place.
 */
#include "support/ffmpeg_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "support/host_tool.h"
#include "support/temp_dir.h"

namespace zt {

std::string fixtures_dir() {
  const std::string dir = ZORV_TEST_BIN_DIR "/fixtures";
  mkdir(dir.c_str(), 0755);
  return dir;
}

bool ffmpeg_fixture(const std::vector<std::string> &args, const std::string &format, const std::string &out) {
  if (path_exists(out)) return true;
  // The process id keeps test processes that make the same fixture at once out of each other's
  // files.
  const std::string tmp = out + ".part-" + std::to_string(getpid());
  const std::string log = tmp + ".log";
  std::vector<std::string> all = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
  all.insert(all.end(), args.begin(), args.end());
  // The temporary name's ending tells ffmpeg nothing about the format, so -f has to.
  all.insert(all.end(), {"-f", format, tmp});
  const bool ok = run_host_tool(all, log);
  if (!ok) ADD_FAILURE() << "ffmpeg could not make " << out << " (is scripts/setup.sh run?): " << read_file(log);
  remove(log.c_str());
  if (ok)
    rename(tmp.c_str(), out.c_str());
  else
    remove(tmp.c_str());
  return ok;
}

}  // namespace zt
