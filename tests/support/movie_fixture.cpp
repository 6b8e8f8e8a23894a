#include "support/movie_fixture.h"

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

bool ffmpeg_fixture(const std::vector<std::string> &args, const std::string &out) {
  if (path_exists(out)) return true;
  const std::string tmp = out + ".part-" + std::to_string(getpid());
  const std::string log = tmp + ".log";
  std::vector<std::string> all = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
  all.insert(all.end(), args.begin(), args.end());
  // The output format follows the final name, not the temporary one.
  const size_t dot = out.rfind('.');
  std::string ext = dot == std::string::npos ? "" : out.substr(dot + 1);
  if (ext == "mkv") ext = "matroska";
  if (ext == "mpg") ext = "mpeg";
  if (!ext.empty()) all.insert(all.end(), {"-f", ext});
  all.push_back(tmp);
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
  if (ok) rename(tmp.c_str(), out.c_str());
  else remove(tmp.c_str());
  return ok;
}

std::string movie_fixture(const MovieSpec &m) {
  std::string rate = m.rate;
  for (char &c : rate)
    if (c == '/') c = '_';
  char name[160];
  snprintf(name, sizeof name, "/movie-v1-%dx%d-%d-%s-tone%.2f.%s", m.width, m.height, m.frames, rate.c_str(),
           m.tone_seconds, m.ext);
  const std::string path = fixtures_dir() + name;
  char video[256];
  snprintf(video, sizeof video,
           "nullsrc=s=%dx%d:r=%s,format=gbrp,geq=r='mod(8*N\\,256)':g='mod(4*N\\,256)':b=0", m.width, m.height,
           m.rate);
  std::vector<std::string> args = {"-f", "lavfi", "-i", video};
  if (m.tone_seconds > 0) {
    char tone[96];
    snprintf(tone, sizeof tone, "sine=frequency=440:sample_rate=48000:duration=%.3f", m.tone_seconds);
    args.insert(args.end(), {"-f", "lavfi", "-i", tone, "-c:a", "aac", "-b:a", "128k"});
  }
  args.insert(args.end(), {"-frames:v", std::to_string(m.frames), "-c:v", "mpeg4", "-q:v", "1", "-pix_fmt", "yuv420p"});
  if (!ffmpeg_fixture(args, path)) return "";
  return path;
}

}  // namespace zt
