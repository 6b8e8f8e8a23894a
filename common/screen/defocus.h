// The defocus slots both games draw their screen post-effects from: sixteen
// slots in four groups of four, each a type, a run state the type's
// handler keeps, the slot's own index and sixteen parameter words.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

constexpr int DEFOCUS_SLOTS = 16, DEFOCUS_WORDS = 16, DEFOCUS_GROUPS = 4;

struct sDefocusLayer {
  u8 type;   // 0 off, 1-11 (12 accepted and skipped)
  u8 state;  // 0 until the handler's first-frame set-up
  u8 index;  // the slot's own number
  u8 reserved;
  s32 p[DEFOCUS_WORDS];  // words 1-16
};
static_assert(sizeof(sDefocusLayer) == 68);
static_assert(offsetof(sDefocusLayer, p) == 4);
