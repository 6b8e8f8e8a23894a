// Hard-disk saves and the game-data install. The platform has no drive: its
// device calls fail, so every call here answers with its failure code and
// the game uses the disc and the memory card.
#pragma once
#include "platform/console/types.h"

// A save as the save screens describe it.
struct sHddSave {
  s32 slot;  // -1: all
  void *data;
  s32 length;
};

// Stages of the install told to its callback: (event, value, user); a
// non-zero answer during event 6 cancels.
typedef s32 (*ZglHddProgress)(s32 event, s32 value, void *user);

extern "C" {
// 0 not active, 1 active (the installed archive is read), 2 switched off for
// good, 3 failed while active.
extern u8 HddActive;
// 0-3 set the state and reload the archive directories, 256-259 the same
// states without the reload, -1 only asks; the previous state when it was 0
// or 1, else 0. Nothing changes once the state is 2.
s32 zglHddActivate(s32 value);
s32 zglHddCheckCore(void);
// The status check; after the error screen of a failed drive, -5.
s32 zglHddCheck(void);
s32 zglHddCheck2(void);
// 1 active, 0 no install, negative on failure.
s32 zglHddMount(void);
// 0 done, 1 cancelled, -1 failed.
s32 zglHddInstall(ZglHddProgress progress, void *user);
s32 zglHddUninstall(void);
s32 zglHddMcCheck(const sHddSave *save);
s32 zglHddMcCreate(const sHddSave *save);
s32 zglHddMcSave(const sHddSave *save);
s32 zglHddMcLoad(const sHddSave *save);
s32 zglHddMcLoadMount(void);
s32 zglHddMcLoadCore(const sHddSave *save);
s32 zglHddMcUmount(void);
s32 zglHddMcExist(const sHddSave *save);
s32 zglHddMcGetFree(void);
void zglHddErrorScreen(void);
}
