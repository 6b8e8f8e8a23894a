// The game's entry in its least form: it keeps the arguments and idles until
// a signal ends the program; the field and game-flow code replaces it.
#include <semaphore.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/core/thread.h"

int pc_game_argc;
char **pc_game_argv;

namespace {

sem_t quit_sem;
volatile sig_atomic_t quit_signal;

PC_SIGNAL_ENTRY void on_quit_signal(int sig) {
  PcSignalScope scope;
  quit_signal = sig;
  sem_post(&quit_sem);
}

}  // namespace

int main(int argc, char **argv) {
  pc_game_argc = argc;
  pc_game_argv = argv;
  sem_init(&quit_sem, 0, 0);
  static const int quit_signals[] = {SIGTERM, SIGINT, SIGHUP};
  for (int sig : quit_signals) {
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_quit_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
  pc_log("main: %d argument(s); no game code yet, waiting for a quit signal", argc - 1);
  while (sem_wait(&quit_sem) != 0 && errno == EINTR) {
  }
  int sig = quit_signal;
  pc_log("quit: signal %d", sig);
  return pc_exit_code_for_signal(sig);
}
