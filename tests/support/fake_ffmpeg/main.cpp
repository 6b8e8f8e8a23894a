// The stand-in ffmpeg of support/fake_ffmpeg.h.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/fake_ffmpeg.h"

namespace {

// An unset or empty variable gives the fallback; text that does not start with a number gives 0,
// as strtol reads it.
long number(const char *var, long fallback) {
  const char *v = getenv(var);
  return v && *v ? strtol(v, nullptr, 10) : fallback;
}

void record(int argc, char **argv) {
  zt::stand_in_record(getenv(zt::fake_ffmpeg_log_var), std::vector<std::string>(argv + 1, argv + argc));
}

// "file:/tmp/a.mp4" becomes "/tmp/a.mp4"; the result points into the argument itself.
const char *local(const char *url) { return strncmp(url, "file:", 5) == 0 ? url + 5 : url; }

}  // namespace

int main(int argc, char **argv) {
  record(argc, argv);
  // Looked for before the exit status is read, so a version query succeeds even when conversions
  // are set to fail.
  for (int i = 1; i < argc; ++i)
    if (strcmp(argv[i], "-version") == 0) {
      printf("ffmpeg version stand-in\n");
      return 0;
    }
  if (argc < 2) return 1;
  const int status = (int)number(zt::fake_ffmpeg_exit_var, 0);
  const char *out = local(argv[argc - 1]);
  const char *input = nullptr;
  // Stops one short of the end, so a trailing "-i" has no value to read; the first "-i" wins.
  for (int i = 1; i + 1 < argc; ++i)
    if (strcmp(argv[i], "-i") == 0 && !input) input = argv[i + 1];
  int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    perror("fake ffmpeg: output");
    return 1;
  }
  if (input && strcmp(input, "pipe:0") == 0) {
    char buf[65536];
    ssize_t n;
    while ((n = read(0, buf, sizeof buf)) > 0)
      if (write(fd, buf, (size_t)n) != n) return 1;
    close(fd);
    return status;
  }
  const char stand_in[] = "stand-in mp4\n";
  if (write(fd, stand_in, sizeof stand_in - 1) < 0) return 1;
  close(fd);
  unsigned long long start = 0, end = 0;
  // A plain path does not match and leaves both at 0, so the progress lines then say 0.
  if (input) sscanf(input, "subfile,,start,%llu,end,%llu,,:", &start, &end);
  const long steps = number(zt::fake_ffmpeg_steps_var, 4), pace = number(zt::fake_ffmpeg_pace_var, 0);
  const char *gate = getenv(zt::fake_ffmpeg_gate_var);
  for (long k = 1; k <= steps; ++k) {
    if (pace > 0) usleep((useconds_t)pace * 1000);
    // Multiplying first keeps the last line exact: start 100, end 500 and 4 steps give 100, 200,
    // 300, 400.
    printf("total_size=%llu\n", (end - start) * (unsigned long long)k / (unsigned long long)steps);
    // Output to a pipe is buffered; without the flush a reader would not see the first line while
    // the gate holds the run.
    fflush(stdout);
    struct stat st;
    while (k == 1 && gate && *gate && stat(gate, &st) != 0) usleep(20000);
  }
  printf("progress=end\n");
  return status;
}
