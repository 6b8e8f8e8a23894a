// The title screen, in program overlay 2: the title picture with its light
// particles, the rows new game, load game and the Dadud Ezuzuro, the mod
// options' panel and the theatre's browser; and a new game's set-up.
#pragma once
#include "platform/console/types.h"

// One light particle; positions and speeds in 1/16 pixel.
struct sTitleParticle {
  s16 x, y;
  s16 vx, vy;
  u16 size;
  u8 unused[6];
};
static_assert(sizeof(sTitleParticle) == 16);

constexpr s32 TITLE_PARTICLES = 256;
constexpr u32 TITLE_PARTICLES_AT = 0x1000000;

// Result words: bits 24-31 the overlay, bits 0-23 the console address of
// the function to run; 0 shows the title again.
constexpr u32 TITLE_TO_FIELD = 0x01245C58;  // Game, with the battle overlay
constexpr u32 TITLE_TO_LOGOS = 0x02A007F8;  // Logo
constexpr s32 TITLE_NEW_GAME_SCENE = 0x100003E8;
constexpr u32 TITLE_MOVIE_PATH_MAX = 75;

extern "C" {
// 1 while the theatre's browser is open on the title.
extern s32 theatreOpen;
// One visit of the title: its result word.
s32 Title(void);
// Clears the field state, the flags and the party before a new game or a
// load, and reloads the font and the window textures.
void TitleGameInit(void);
// Starts a theatre scene: an in-game scene through the field loop (its
// result word), a movie scene at once (0).
s32 theatreStart(s32 scene);
// Gives particle i a new start at the left (even i) or right (odd) edge.
void particle_reset(sTitleParticle *particles, s32 i);
}

// "data\movie\mpeg2\" + name + ".pss" into `out`; false (logged, `out`
// empty) when that is longer than 75 characters.
bool title_movie_path(const char *name, char out[TITLE_MOVIE_PATH_MAX + 1]);
// What the title's state holds: the visits whose set-up ended, the row,
// the fade and delay, the idle count, the images that passed the checks
// and the decoded picture's address.
struct TitleProbe {
  u32 shown;
  s32 row, fade, delay, idle;
  u32 images;
  u32 picture_at;
};
TitleProbe title_probe_for_tests(void);
