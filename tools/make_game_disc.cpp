// Writes the synthetic disc image that the game programs' process tests
// boot, from the same builders, so that a program can be booted by hand on
// it:
//   make_game_disc OUT.iso [GAME] [DISC]
// GAME 1 (the default) is the first game's demo disc (support/game1_demo.h:
// the whole road, readable texts, visible models), 2 the second game's
// disc DISC (1, the default: the whole road; 2: the disc its far scene asks
// for). The discs hold our own stand-ins and test fixtures, no game data;
// the second game's sound module is a small test module that answers calls.
#include <cstdio>
#include <cstring>
#include <string>

#include "support/game1_demo.h"
#include "support/game_disc.h"
#include "support/korg_module.h"
#include "support/temp_dir.h"

namespace {

int usage() {
  fprintf(stderr, "usage: make_game_disc OUT.iso [GAME] [DISC]   (GAME 1 or 2, default 1; DISC 1 or 2 of game 2, default 1)\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2 || argc > 4) return usage();
  const std::string game = argc >= 3 ? argv[2] : "1";
  const std::string number = argc == 4 ? argv[3] : "1";
  zt::GameDisc disc;
  if (game == "1" && argc < 4) {
    disc = zt::game1_demo_disc();
  } else if (game == "2" && (number == "1" || number == "2")) {
    disc = zt::game2_disc_with_sound(number == "2" ? 2 : 1);
  } else {
    return usage();
  }
  const std::string image = zt::game_disc_image(disc);
  bool ok = !image.empty();
  const std::string bytes = ok ? zt::read_file(image, &ok) : std::string();
  if (!ok || !zt::write_file(argv[1], bytes)) {
    fprintf(stderr, "make_game_disc: cannot write %s\n", argv[1]);
    return 1;
  }
  printf("%s: game %s disc %s, %zu bytes\n", argv[1], game.c_str(), number.c_str(), bytes.size());
  return 0;
}
