// `eMessage`, the paged message widget: engine-font text with colour, a
// typewriter reveal, pages ended by wait marks, inline icons and controller
// glyphs and a blinking wait mark; and the text helpers around it.
//
// Its texts are engine-font texts: 0 ends them, 10 is a new line, 31 a wait
// mark (a page break), 30 n an inline icon, other bytes below 32 control
// codes with their parameter bytes, 32-126 single-byte characters, anything
// else the first byte of a two-byte character.
#pragma once
#include <cstddef>

#include "game1/menu/open_close.h"
#include "platform/console/types.h"

enum : u8 {
  MESSAGE_PREAMBLE = 0x01,   // the style codes go first
  MESSAGE_TYPE = 0x10,       // typewriter
  MESSAGE_TYPE_ALL = 0x20,   // every line types at once (with MESSAGE_TYPE)
  MESSAGE_PAGE_DONE = 0x80,  // the page is fully shown
};

struct eMessage {
  u8 flags;
  u8 mode;
  u8 draw;
  u8 width;  // the wrap width is twice it
  s16 x, y;
  s32 z;
  s16 ox, oy;  // added when printing
  u8 r, g, b, a;
  s16 frames;
  s16 reveal;  // typewriter: characters shown beyond the first
  const u8 *text;
  u8 paged;  // 1: the wait mark shows at a page's end
  u8 page;
  u8 pages;  // wait marks in the text
  u8 pad;
  eCursol wait;
};
static_assert(offsetof(eMessage, x) == 4);
static_assert(offsetof(eMessage, ox) == 12);
static_assert(offsetof(eMessage, frames) == 20);
static_assert(offsetof(eMessage, text) == 24);
static_assert(offsetof(eMessage, paged) == 28);
static_assert(offsetof(eMessage, wait) == 32);

constexpr u32 MESSAGE_SPRITES = 16;  // inline icons a frame, all messages together
constexpr u32 MOJI_BYTES = 4096;

extern "C" {
extern sPrintSprite msg_spr[MESSAGE_SPRITES];
extern u32 msg_spr_count;
extern u8 moji[MOJI_BYTES];
extern u8 *MessageCpyEnd;

void eMessageSet(eMessage *message, const u8 *text);
void eMessageModeChange(eMessage *message, s32 mode);
void eMessageMain(eMessage *message);
void eMessageDraw(eMessage *message);
void eMessageDrawType00(void);
void eMessageDrawType01(eMessage *message);
void eMessageTextChange(eMessage *message, const u8 *text);
// 1 when it completed the page or turned to the next one.
s32 eMessageNextPage(eMessage *message, s32 reset);
// Copies `text` into the `size` bytes at `destination`, and appends to what
// was copied last; both cut at a character and stop before the bound.
void eMessageCpy(u8 *destination, u32 size, const u8 *text);
void eMessageCat(const u8 *text);
const u8 *eMessageNextGyou(const u8 *text);
s32 eMessageNextGyouMaxGet(const u8 *text);
const u8 *eMessageNextWaitKeySearch(const u8 *text);
s32 eMessageHalfSpaseCheck(const u8 *text);
void eMessageSpriteReset(void);
}

// The units of a font text, one at a time, as the font reads them: a
// control code takes its parameter bytes whatever they are; a two-byte
// character cut by the zero byte ends the text.
struct sTextUnit {
  enum Kind : u8 { END, CODE, ICON, WAIT, SPACE, CHAR } kind;
  u8 code;   // CODE: the code; ICON: the icon number
  u32 size;  // bytes, with the parameters
};
sTextUnit message_unit(const u8 *text);
// Characters of the text's first line (`longest` false) or of its longest
// line, up to the first wait mark or the end.
s32 message_line_chars(const u8 *text, bool longest);
