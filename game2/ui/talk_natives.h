// The conversation and field-info script natives: owners "talk" (messages,
// menus, shop lists and the number entry opened from a message), "g2path"
// (quest and citizen flags) and "seg" (segment-address flags), and the talk
// handshake with the field: the object talked to turns to its speaker.
#pragma once
#include "platform/console/types.h"

struct SbNativeMethod;
struct UwamonoRecord;
struct MessageSlot;

constexpr s32 TALK_TEXT_BYTES = 2048;  // a message's text once its values are put in; longer is cut
constexpr s32 TALK_ARRAY_KEYS = 64;    // keys of an array text read before "NULL"
constexpr s32 TALK_SHOP_ROWS = 40;
constexpr u32 TALK_FACED_FLAGS = 0x400400;  // the talked-to object's flags while it faces its speaker
// Message slot flags the natives set.
enum : s32 { TALK_SLOT_KEEP_POSE = 8, TALK_SLOT_NO_TURN = 16 };
constexpr u32 SEG_SOUND_DECODED = 0x200000C, SEG_SOUND_FOUND = 0x100000A;

extern "C" {
extern const char talkModuleName[];
extern const SbNativeMethod talkNativeTable[17];
extern const SbNativeMethod g2pathNativeTable[5];
extern const SbNativeMethod segNativeTable[3];

// Owners "talk", "g2path", "seg", in that order.
void scriptRegisterNatives(void);
void mapObjectSetActive(UwamonoRecord *object, s32 active);
void mapObjectClearTalkFlags(UwamonoRecord *object);
void mapObjectBeginMessage(UwamonoRecord *object);
// The object talked to turns to `object` (unless the slot says not), then is forgotten.
void mapObjectFaceActive(UwamonoRecord *object);
}

// The text the last message started with, its values put in.
const char *talk_natives_text(void);
// With ZORV_PC_FIELD_LOG set: a line for what the natives open and how a
// conversation window goes (opening, open with its speaker, text shown).
bool talk_log_on(void);
void talk_log_window(const MessageSlot *slot, u32 flags_before);
