// The stand-in bsdtar of support/fake_bsdtar.h.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/fake_bsdtar.h"

namespace {

void record(int argc, char **argv) {
  const char *lc = getenv("LC_ALL");
  // An absent LC_ALL gets a marker of its own, so the log tells it from one set to an empty
  // string.
  std::vector<std::string> fields = {std::string("LC_ALL=") + (lc ? lc : "<unset>")};
  for (int i = 1; i < argc; ++i) fields.push_back(argv[i]);
  zt::stand_in_record(getenv(zt::fake_bsdtar_log_var), fields);
}

const char *after(int argc, char **argv, const char *flag) {
  // Stopping at i + 1 < argc means a flag given as the last argument, with no value behind it,
  // yields null.
  for (int i = 1; i + 1 < argc; ++i)
    if (strcmp(argv[i], flag) == 0) return argv[i + 1];
  return nullptr;
}

[[noreturn]] void stall(int argc, char **argv, const char *pid_file) {
  const char *dir = after(argc, argv, "-C"), *members = after(argc, argv, "-T");
  std::string first;
  if (members) {
    first = zt::read_file(members);
    // Without a newline find gives npos, and substr keeps the whole text.
    first = first.substr(0, first.find('\n'));
  }
  if (dir && !first.empty()) {
    std::string path = std::string(dir) + "/" + first;
    zt::write_file(path, "half");
    fprintf(stderr, "x %s\n", first.c_str());
    fflush(stderr);
  }
  // Whole or not there: a test waiting for the file reads it once it exists.
  const std::string part = std::string(pid_file) + ".part";
  zt::write_file(part, std::to_string(getpid()));
  // Comes last, so whoever sees the pid file finds the member already half written and reported.
  rename(part.c_str(), pid_file);
  // pause returns after a handled signal, hence the loop.
  for (;;) pause();
}

}  // namespace

int main(int argc, char **argv) {
  // Must come first: stall never returns, and a successful execvp replaces this process.
  record(argc, argv);
  const char *stall_file = getenv(zt::fake_bsdtar_stall_var);
  if (stall_file && *stall_file && argc > 1 && strcmp(argv[1], "-xvf") == 0) stall(argc, argv, stall_file);
  if (const char *noise = getenv(zt::fake_bsdtar_noise_var)) {
    fprintf(stderr, "%s", noise);
    fflush(stderr);
  }
  argv[0] = (char *)"bsdtar";
  execvp("bsdtar", argv);
  perror("fake bsdtar: bsdtar");
  return 127;
}
