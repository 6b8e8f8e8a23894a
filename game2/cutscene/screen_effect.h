// Screen-effect requests: a slot's kind, depth and parameter turned into a
// one-frame draw order, and the hold of the record updates while paused.
#pragma once
#include "platform/console/types.h"

struct ScreenEffectRequest {
  s32 slot, kind;
  u32 depth;
  s32 parameter;
};

extern "C" {
void effectRequestToCommand(s32 slot, s32 kind, u32 depth, s32 parameter);
void recordUpdatesHold(void);
}

// The last request of each of the three cut-scene slots (kind 0 until one).
const ScreenEffectRequest *screen_effect_last_request(s32 slot);
