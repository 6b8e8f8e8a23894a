#include "support/ffmpeg_fixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "support/temp_dir.h"

namespace zt {

std::string fixtures_dir() {
  const std::string dir = std::string(ZORV_TEST_BIN_DIR) + "/fixtures";
  mkdir(dir.c_str(), 0755);
  return dir;
}

bool ffmpeg_fixture(const std::vector<std::string> &args, const std::string &format, const std::string &out) {
  if (path_exists(out)) return true;
  const std::string tmp = out + ".part-" + std::to_string(getpid());
  const std::string log = tmp + ".log";
  std::vector<std::string> all = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
  all.insert(all.end(), args.begin(), args.end());
  all.insert(all.end(), {"-f", format, tmp});
  std::vector<char *> argv;
  for (auto &a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, 0);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const bool ok = pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!ok) ADD_FAILURE() << "ffmpeg could not make " << out << " (is scripts/setup.sh run?): " << read_file(log);
  remove(log.c_str());
  if (ok)
    rename(tmp.c_str(), out.c_str());
  else
    remove(tmp.c_str());
  return ok;
}

}  // namespace zt
