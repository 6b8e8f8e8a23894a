// Text panels of the menus: what the font's eased tracks ask of them so far.
#pragma once
#include "game2/engine/font.h"

extern "C" {
// 1 when the track's x and y equal its target, else 0.
s32 fontTrackAtTarget(const FontTrack *track);
}
