// Stands in for a game program in the launcher's tests: prints how it was
// started (arguments, process id, SIGPIPE, environment, open descriptors) on
// standard output, one item a line, and ends with status 0.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern char **environ;

int main(int argc, char **argv) {
  for (int i = 0; i < argc; ++i) printf("arg %s\n", argv[i]);
  printf("pid %d\n", (int)getpid());
  struct sigaction pipe_action;
  sigaction(SIGPIPE, nullptr, &pipe_action);
  printf("sigpipe %s\n", pipe_action.sa_handler == SIG_IGN ? "ignored" : "default");
  for (char **e = environ; *e; ++e) printf("env %s\n", *e);
  if (DIR *d = opendir("/proc/self/fd")) {
    const int own = dirfd(d);
    while (struct dirent *e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      int fd = atoi(e->d_name);
      if (fd != own) printf("fd %d\n", fd);
    }
    closedir(d);
  }
  return 0;
}
