// The conversation window: the talk state shared with the script natives,
// the conversation texture, the cursor movers of a conversation window and
// the drawing of the message windows' frames, the more-text arrow, the
// speaker name and the revealed text.
#pragma once
#include "game2/ui/msg_window.h"
#include "game2/ui/panel.h"

constexpr s32 TALK_SPEAKER_BYTES = 63;  // a longer name is cut at a whole character
constexpr const char *TALK_TEXT_COLOUR = "$colffffff;";
constexpr const char *TALK_TEXTURE_FILE = "talk01.ztx";
constexpr s32 TALK_PIECE_END = 24;

// Which way a frame is drawn: its opening and closing clips.
enum TalkFrameKind : s32 { TALK_FRAME_FULL = 0, TALK_FRAME_OPENING = 1, TALK_FRAME_CLOSING = 2, TALK_FRAME_SECOND = 3 };

// A piece of the window: kinds 0-18 name a rectangle, 19-23 change the
// drawing state, 24 ends the table.
struct TalkWindowPiece {
  s32 kind;
  s32 textureOffset, paletteOffset;  // blocks past 32 x the texture base
  s32 repeat;                        // 1 region repeat, 0 region clamp
  s32 maskU, maskV;
  s32 offsetU, offsetV;
};

struct TalkRect {
  s32 x0, y0, x1, y1;  // a first coordinate past the second mirrors the piece
};

constexpr s32 TALK_RECTS = 19;

extern "C" {
extern s32 talkResult;  // -1 none
extern s32 talkActive;  // while set the more-text arrow is not drawn
extern u32 talkTextureHandle;
extern void *talkPendingValue;
// The object talked to; the natives and the field set it.
extern void *mapActiveObject;
extern const TalkWindowPiece talkWindowPieces[];

void talkStateReset(void);
void talkSetResult(s32 v);
void talkSetActive(void);
void talkActivate(void);
void talkDeactivate(void);
void talkLoadConversationTexture(void);
void talkStartTextureLoad(void);
void talkCloseTexture(void);
void talkEndTexture(void);
void talkSetPending(void *p);
void *talkTakePending(void);

// Each acts only on a conversation window.
void talkSetScanFlag(MessageSlot *slot);
void talkSetSetting(MessageSlot *slot, s32 v);
s32 talkHasMoreLines(const MessageSlot *slot);
void talkSeekToWindowEnd(MessageSlot *slot);
void talkSeekToLimit(MessageSlot *slot);
void talkScrollLines(MessageSlot *slot, s32 n);
void talkAdvanceCounter(MessageSlot *slot);

const char *textSkipTwoUnits(const char *p);

// The window's nineteen rectangles.
void talkWindowRects(const MessageSlot *slot, TalkRect out[TALK_RECTS]);
// The visible part of a window in its animation at t (0-1).
UiClipRect talkWindowFrameRect(const MessageSlot *slot, s32 kind, f32 t);
u32 talkColorFadeAlpha(u32 colour, f32 t);
void talkWindowDrawFrame(const MessageSlot *slot, s32 kind, f32 t);
void talkDrawFramesBasic(const MessageSlot *slot);
void talkDrawFramesWithBox(const MessageSlot *slot);
void talkDrawFramesWithFade(const MessageSlot *slot);
void talkDrawFramesWithCursor(const MessageSlot *slot);
void talkDrawFrameRects(const MessageSlot *slot);
void talkDrawFadeRect(f32 t, s32 x0, s32 y0, s32 x1, s32 y1, u32 colour);
void talkDrawTextBox(const MessageSlot *slot);
// The name up to "]" or the end: at most TALK_SPEAKER_BYTES bytes, whole
// characters, NUL-terminated. Returns its length.
s32 talkCopySpeakerName(char *buffer, const MessageSlot *slot);
s32 talkGetBoxLayoutX(const MessageSlot *slot);
s32 talkGetBoxLayoutY(const MessageSlot *slot);
// The end of the revealed text, on the screen.
void talkWindowCursorPos(s32 *x, s32 *y, const MessageSlot *slot);
// The text a window prints: the style prefix, then the text up to the
// reveal cursor (never half a two-byte character), "%s" and "%d" replaced
// by the argument texts. Returns its length.
s32 talkVisibleText(const MessageSlot *slot, char *out, s32 size);
}
// The conversation texture of `bytes` bytes at `address`, drawn from only
// when it passes the texture check (said once when not).
void talk_texture_adopt(u32 address, u32 bytes);
