// scripts/run.sh as a user starts it from a terminal without a display: it
// says so before installing or building anything and ends with code 1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace {

struct Ran {
  int code = -1;
  std::string err;
};

Ran run_script(const std::string &env, const std::string &args) {
  zt::TempDir tmp;
  const std::string err = tmp / "err";
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u ZORV_PC_HEADLESS " + env + " " +
                          ZORV_TEST_SOURCE_DIR "/scripts/run.sh " + args + " </dev/null >/dev/null 2>" + err;
  Ran r;
  const int status = std::system(cmd.c_str());
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = zt::read_file(err);
  return r;
}

TEST(RunScript, WithoutADisplayItSaysSoBeforeBuildingAndEndsWithOne) {
  const std::string said = "run.sh: no display found (DISPLAY and WAYLAND_DISPLAY are not set); start it from a desktop "
                           "session\n";
  const std::string headless = "  or set ZORV_PC_HEADLESS=1 to run the game without a window\n";
  Ran r = run_script("", "");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, said);
  r = run_script("", "zorvanel1");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, said + headless);
  // Only a value starting with 1 is headless (and needs no display).
  r = run_script("ZORV_PC_HEADLESS=0", "zorvanel1");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, said + headless);
}

}  // namespace
