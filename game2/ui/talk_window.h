// The talk layer's drawing of message slots and its per-frame state: frames,
// text boxes and the continuation mark.
#pragma once
#include "game2/ui/msg_window.h"

constexpr s32 TALK_SPEAKER_BYTES = 32;  // a longer name is cut
constexpr const char *TALK_TEXT_COLOUR = "$colffffff;";

extern "C" {
extern s32 talkActive;

void talkDrawFramesBasic(const MessageSlot *slot);
void talkDrawFramesWithFade(const MessageSlot *slot);
void talkDrawFramesWithCursor(const MessageSlot *slot);
void talkDrawTextBox(const MessageSlot *slot);
void talkAdvanceCounter(MessageSlot *slot);
s32 talkHasMoreLines(const MessageSlot *slot);
void talkSetScanFlag(MessageSlot *slot);
void talkSeekToWindowEnd(MessageSlot *slot);
void talkSeekToLimit(MessageSlot *slot);
void talkScrollLines(MessageSlot *slot, s32 n);
void talkSetSetting(MessageSlot *slot, s32 v);
void talkActivate(void);
void talkDeactivate(void);
void talkStartTextureLoad(void);
void talkEndTexture(void);
void talkStateReset(void);
// The text a box shows: the slot's revealed visible lines, "%s" replaced
// by the argument texts, behind the style prefix. Returns its length.
s32 talkVisibleText(const MessageSlot *slot, char *out, s32 size);
}
