// The game's entry in its least form: it keeps the arguments and idles; the
// window code ends the program on a quit signal. The field and game-flow
// code replaces it.
#include <unistd.h>

#include "platform/core/log.h"

int pc_game_argc;
char **pc_game_argv;

int main(int argc, char **argv) {
  pc_game_argc = argc;
  pc_game_argv = argv;
  pc_log("main: %d argument(s); no game code yet, waiting for a quit signal", argc - 1);
  for (;;) pause();
}
