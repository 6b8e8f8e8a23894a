// Button pictures inside message texts: the glyph names a text may hold,
// the tag table telling the drawer where each picture goes, the button
// texture they are cut from, and the small GS states these sprites are
// drawn with.
#pragma once
#include "platform/console/types.h"

struct MessageSlot;

constexpr s32 TEXT_TAGS = 20;
constexpr s32 TEXT_TAG_KINDS = 5;

struct TextTag {
  const char *text;  // the text the tag belongs to
  const char *position;
  s32 x, y;  // y unscrolled
  s32 kind;  // glyph 1-5; 0 free
};
static_assert(sizeof(TextTag) == 20);

// Texels of the button texture: v0, u0, u1, v1.
struct TextTagRect {
  s64 v0, u0, u1, v1;
};

constexpr const char *MSG_BOTAN_FILE = "botan.ztx";

extern "C" {
extern TextTag textTagTable[TEXT_TAGS];
extern const char *const textTagGlyphNames[TEXT_TAG_KINDS + 1];
extern const TextTagRect textTagGlyphRects[TEXT_TAG_KINDS + 1];
extern const char glyphTagText[], glyphTagAlternateText[];
extern u32 msgBotanHandle;  // console address of the loaded texture, or 0

// 1 when a tag was recorded (none for kind 0 or a full table).
s32 textTagAdd(const char *text, const char *position, s32 x, s32 y, s32 kind);
void textTagRemoveKey(const char *text);
void textTagTableClear(void);
// The tag is drawn for this reveal cursor: the cursor lies in the tag's
// text (its NUL included) and past the tag.
s32 textTagIsActive(const TextTag *tag, const char *cursor);
// The active tags' glyphs, `scroll` pixels up, inside the window's rows.
void textTagDrawActive(const char *cursor, s32 scroll, const MessageSlot *window);
void textTagDrawGlyph(s32 x, s32 y, s32 kind);
s32 textStartsWithGlyphName(const char *p, s32 kind);
const char *textSkipGlyphName(const char *p, s32 kind);

void msgWindowLoadBotanZtx(void);
void msgWindowUnloadBotanZtx(void);
// The repayment list's two button pictures (dimmed without items).
void msgWindowDrawListIcons(const MessageSlot *slot);

// GS register writes in the engine's scratch packet.
void grSetupFrameState(const MessageSlot *window);
void grSetupFullFrameState(void);
void grSetRgbaq(u32 colour);
void grFlushQuadBatch(void);

// A 512 x 448 picture of 32-bit pixels at console address `image` copied
// into the display buffer.
void DrawImage_001EE618(u32 image);
}
// A file of the conversation designer's folder read whole (the CD served
// until done): false when the folder is not set or the file did not load.
bool msg_conversation_file_load(const char *name, u32 *address, u32 *bytes);
// The button texture of `bytes` bytes loaded at `address`: drawn from only
// when it passes the texture check (said once when not).
void msg_botan_adopt(u32 address, u32 bytes);
// Calls of msgWindowDrawListIcons since start-up.
s32 msg_list_icon_calls_for_tests(void);
