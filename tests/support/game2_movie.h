// The demo disc with a movie of our own in scene 7001: once its map is in,
// the scene's script plays "movie\DEMO01.sfd" through the "mpeg2" native,
// with one English caption ("@": shown whatever the subtitle setting),
// then the field goes on.
#pragma once
#include <string>

#include "support/game_disc.h"

namespace zt {

inline const char *const G2_MOVIE_NAME = "DEMO01";
inline const char *const G2_MOVIE_CAPTION = "The ferry leaves at dawn.";
constexpr int G2_MOVIE_FRAMES = 300;        // ten seconds at 29.97 a second
constexpr int G2_MOVIE_CAPTION_FRAME = 20;  // the caption's time

GameDisc game2_movie_disc();

}  // namespace zt
