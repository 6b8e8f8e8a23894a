// Demo disc variants: the party begun as a new game's for the menu, and
// the screens between scenes. A save point between chapters: scene 7002's
// resource script asks for intermission 0, whose picture (a word of our
// own) lies in the title data folder's "im.bin".
#pragma once
#include <string>

#include "support/game_disc.h"

namespace zt {

// The word the intermission's picture shows.
inline const std::string &game2_intermission_word() {
  static const std::string w = "Interlude";
  return w;
}
GameDisc game2_intermission_disc();
// The demo disc whose scene 7002 asks for disc 2 (its resource script's
// "disk" entry): with no second disc the prompt shows over its picture.
GameDisc game2_disc_change_disc();
// The demo disc whose scene 7001 first begins the party as a new game's
// (ptInit: every member's skill and class points 600, member 4's first slot
// open), then rebuilds its roster; the demo disc itself keeps the field's.
GameDisc game2_new_party_disc();

}  // namespace zt
