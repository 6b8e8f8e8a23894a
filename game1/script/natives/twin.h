// The script window toolkit: message windows as component slots that
// scripts hold as zorv/util/Window objects. Least form until the toolkit
// lands: a few slots with their class word, flags and state.
#pragma once
#include <cstddef>

#include "platform/core/types.h"

struct TwinWindow {
  u32 class_word;
  u32 flags;  // 0x02 open, 0x40, 0x80
  u32 reserved;
  u16 state;  // 2 closed
  u16 pad;
  u32 used;
};
static_assert(offsetof(TwinWindow, state) == 12);

constexpr int TWIN_SLOTS = 8;
constexpr u16 TWIN_CLOSED = 2;

extern "C" {
extern TwinWindow twinWindow[TWIN_SLOTS];
void TWSYS_init(void);
// A free window (id -1: any), or null.
TwinWindow *TWIN_create2(s32 id);
void TWIN_initCF(TwinWindow *window);
// A scene's message window.
void TWIN_initScene(TwinWindow *window);
void TWIN_dispose(TwinWindow *window);
}
