// The Sofdec movie-player interface as the second game calls it: a small
// player object whose method table the game calls through, over the
// platform's one movie player (ffmpeg-decoded, replacement files from the
// mods folders, shown by the present loop, its sound mixed into the audio
// output).
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct SofdecPlayer;

constexpr s32 SOFDEC_PICTURE_W = 512, SOFDEC_PICTURE_H = 448;
constexpr u32 SOFDEC_PICTURE_BYTES = SOFDEC_PICTURE_W * SOFDEC_PICTURE_H * 4;

// The method table: twelve slots; the game calls 5-8, 10 and 11. The others
// do nothing.
struct SofdecMethods {
  void (*unused0[5])(SofdecPlayer *player);
  void (*destroy)(SofdecPlayer *player);
  // key: "%x.%x", the movie's first sector and its length in sectors.
  void (*start_file)(SofdecPlayer *player, const char *key);
  void (*stop)(SofdecPlayer *player);
  s32 (*get_status)(SofdecPlayer *player);
  void (*unused9)(SofdecPlayer *player);
  void (*pause)(SofdecPlayer *player, s32 on);
  // Tenths of a decibel: -960 and below silent, 0 and above full.
  void (*set_volume)(SofdecPlayer *player, s32 volume);
};
static_assert(sizeof(SofdecMethods) == 48);
static_assert(offsetof(SofdecMethods, destroy) == 20);
static_assert(offsetof(SofdecMethods, set_volume) == 44);

// Player states.
enum : s32 {
  SOFDEC_STOPPED = 0,
  SOFDEC_PLAYING = 2,
  SOFDEC_FINISHED = 3,
  SOFDEC_BAD_KEY = 4,
};

struct SofdecPlayer {
  const SofdecMethods *methods;
  s32 state;
  s32 paused;
  s32 frame;  // -1 before the first frame is shown
};
static_assert(sizeof(SofdecPlayer) == 16);

// The frame record mwPlyGetCurFrm fills: cleared, then the number of the
// frame to show (-1: none) and its picture, which the game draws.
struct MwPlyFrame {
  s32 frame;
  // Console address of the frame's picture, 512 x 448 pixels of 32 bits
  // (rows top to bottom) in the player's work; 0: none to draw.
  u32 picture;
  u8 rest[72];
};
static_assert(sizeof(MwPlyFrame) == 80);

extern "C" {
// Both register the movie sound with the audio output (once).
s32 mwPlyInitSfdFx(...);
// With a work area of mwPlyCalcWorkCprmSfd's size the player writes each
// frame's picture there for the game to draw; with less it draws nothing.
SofdecPlayer *mwPlyCreateSofdec(const void *creation, void *work, s32 size);
s32 mwPlyFinishSfdFx(...);
s32 mwPlyCalcWorkCprmSfd(...);  // 64 and two frame pictures
s32 mwPlyCalcWorkStm(...);      // 64
s32 mwPlyCreateStm(...);        // 0
void mwPlyDestroyStm(...);
void mwPlyGetCurFrm(SofdecPlayer *player, MwPlyFrame *frame);
void mwPlyRelCurFrm(...);
void mwPlyExecServer(...);
}
