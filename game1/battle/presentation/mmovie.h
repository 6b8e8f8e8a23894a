// In-battle movies.
#pragma once
#include "platform/core/types.h"

extern "C" {
// The two players set up once; stepped once a frame.
void MMvInit(void);
void MMv2Init(void);
void MMvExec(void);
void MMv2Exec(void);
void MMvStop(void);
// 1 while an in-battle movie plays.
s32 MMvIsPlaying(void);
// Plays the in-battle movie at that disc path.
void MMvPlay(const char *path);
// Plays entry n of the battle movie table; stops it.
void MMv2Play(s32 entry);
void MMv2Stop(void);
// 1 while the full-screen movie plays.
s32 MMv2IsPlaying(void);
}

// Tests: the first player reports a movie playing (1) or none.
void mmovie_playing_for_tests(s32 playing);
