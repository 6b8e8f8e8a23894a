// The terminal's page viewer: page files "data\oxa\NNNN.uml" (font text
// with page marks, a background colour or tile, up to seven placed pictures,
// anchors for the topic search, passages obscured until a decoder plug-in
// is owned) loaded into a 1 MiB buffer, converted for the engine font once,
// and drawn clipped to a box at a scroll position every frame.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct sFontRender;

constexpr u32 UML_BUFFER_BYTES = 0x100000;
constexpr u32 UML_HEAD_BYTES = 96;
constexpr u32 UML_PICTURES = 8;
constexpr u32 UML_ANCHORS = 10;
constexpr s32 UML_PAGE_MAX = 9999;
// The obscuring sequence that stands for one byte of a hidden passage.
constexpr u32 UML_HIDDEN_BYTES = 12;

// A picture record of the file (its offset 0: none).
struct sUmlPictureRecord {
  u32 offset;
  s16 x, y;
};
static_assert(sizeof(sUmlPictureRecord) == 8);

// A decoded picture: data is its 16-byte transfer header, then the pixels.
struct sUmlImage {
  s16 x, y;
  s16 w, h;
  u8 *data;  // null: none
  s32 size;  // pixels in 16-byte units
};

struct sUmlDisp {
  s16 page;  // -1 none
  s16 box_x, box_y;  // GS coordinates: screen + 1792, + 1824
  s16 box_w, box_h;
  s32 depth;
  s16 scroll_x, scroll_y;
  s16 page_w, page_h;  // the height is where the text ended when last drawn
  s32 loaded;  // -1 none
  s32 use;     // bytes of the buffer in use
  u8 anchor_count;
  u8 after_anchor_count;
  s16 anchor[UML_ANCHORS];
};
static_assert(offsetof(sUmlDisp, depth) == 12);
static_assert(offsetof(sUmlDisp, loaded) == 24);
static_assert(offsetof(sUmlDisp, anchor_count) == 32);
static_assert(offsetof(sUmlDisp, anchor) == 34);

extern "C" {
extern u8 *buffer;
extern sUmlImage image[UML_PICTURES];

void gefUmlDispInit(void);
u8 *gefUmlDispInit2(u8 *buffer);
void gefUmlDispParamReset(sUmlDisp *record);
s32 gefUmlDispMain(sUmlDisp *record);
void gefUmlDispLoad(sUmlDisp *record);
void gefUmlDispType3(sUmlDisp *record);
void gefUmlDispType3Sub0(sFontRender *state, u32 record);
void gefUmlDispType3Sub1(sFontRender *state, u32 record);
void mark(sFontRender *state, u32 record);
void tail(sFontRender *state, u32 record);
// The keyword browser's letter bar under the box; `current` is the letter
// group drawn highlighted (0-25).
void disp_index(sUmlDisp *record, s32 a, s32 current);
}

// What one conversion did.
struct sUmlConverted {
  u32 bytes;     // written, with the end call and the zero byte
  u32 read;      // input bytes consumed
  u32 anchors;
  bool cut;      // the output met its limit: the text ends early
  bool dropped;  // a code 23 of the data was left out
};
// Converts page text from `in` (at most `in_len` bytes, up to a zero byte)
// to `out`, whose writing must stay below `limit`; `in` may lie above `out`
// in the same area: the writer never passes the reader. `flags` is the
// terminal flag word; `record` the page record the anchors and the end call
// report to.
sUmlConverted uml_convert(const u8 *in, u32 in_len, u8 *out, const u8 *limit, u16 flags, u32 record);
