#include "support/host_tool.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace {

// Running, in the process table's sense: a zombie left unreaped counts as gone.
bool alive(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(f, line)) return false;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// A test killed at its time limit (here a forked stand-in, killed while it
// waits for its tool) takes the tool with it instead of leaving it running.
TEST(HostTool, AToolDiesWithTheTestThatStartedIt) {
  zt::TempDir dir;
  const std::string pidfile = dir / "pid";
  const pid_t test = fork();
  ASSERT_GE(test, 0);
  if (test == 0) {
    zt::run_host_tool({"sh", "-c", "echo $$ > " + pidfile + ".tmp && mv " + pidfile + ".tmp " + pidfile + " && exec sleep 120"},
                      dir / "log");
    _exit(0);
  }
  pid_t tool = 0;
  for (int i = 0; i < 2000 && tool <= 0; ++i) {
    std::ifstream f(pidfile);
    if (!(f >> tool)) tool = 0, usleep(10000);
  }
  ASSERT_GT(tool, 0) << "the tool never started";
  ASSERT_TRUE(alive(tool));
  kill(test, SIGKILL);
  int st = 0;
  waitpid(test, &st, 0);
  bool gone = false;
  for (int i = 0; i < 1000 && !gone; ++i) {
    gone = !alive(tool);
    if (!gone) usleep(10000);
  }
  if (!gone) kill(tool, SIGKILL);
  EXPECT_TRUE(gone) << "the tool outlived the test that started it";
}

}  // namespace
