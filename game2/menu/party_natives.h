// The party's script natives (owner "menu"), the menus' two text tables and
// the quest and citizen flags the conversation natives keep.
#pragma once
#include "platform/console/types.h"

struct SbNativeMethod;

constexpr u32 MENU_MAIN_TXD_BYTES = 16384, MENU_TUTORIAL_TXD_BYTES = 8192;
constexpr s32 QUEST_FLAGS = 36, CITIZEN_FLAGS = 50;
constexpr u8 QUEST_FLAG_MARK = 0x10;  // beside a stored state of 2 or 3
// Polls of the disc service menuLoadTxds waits at most.
constexpr s32 MENU_TXD_SERVICE_POLLS = 4096;

extern "C" {
extern const char menuModuleName[];
extern const SbNativeMethod menuNativeTable[12];
extern u8 menuMainTxdBuffer[MENU_MAIN_TXD_BYTES];
extern u8 menuTutorialTxdBuffer[MENU_TUTORIAL_TXD_BYTES];
// The tables in use (null until read) and their bytes.
extern const u8 *menuMainTxd;
extern u32 menuMainTxdBytes;
extern const u8 *menuTutorialTxd;
extern u32 menuTutorialTxdBytes;
// Set at start-up and by menuRequestLoad: the next roster reset reloads.
extern u8 menuLoadPending;
extern u8 questFlags[QUEST_FLAGS];
extern u8 citizenFlags[CITIZEN_FLAGS];

void menuRegisterNatives(void);
void menuRequestLoad(void);
// Reads both tables from the menu designer's folder into their buffers.
void menuLoadTxds(void);
// Entry n of a table; null when it has none.
const char *menuMainTxdEntry(s32 n);
const char *menuTutorialTxdEntry(s32 n);
void questFlagSet(s32 index, s32 value);
s32 questFlagGet(s32 index);
void citizenFlagSet(s32 index, s32 value);
}
