// The 2D print list of the menus, message windows, terminal and battle
// windows: widgets queue {primitive, record} pairs during the frame, and the
// list runs once, where a flush marker stands in the engine font's print
// stream, between the upload of the menu texture and that of the glyphs; so
// it lands under the text that follows the marker. A few calls draw straight
// into the current frame packet instead.
//
// The kit's screen is 512 x 448 pixels from the top left; a point (x, y) is
// the GS vertex ((x + 1792) x 16 - 8, (y + 1824) x 16 - 8). Depth is tested
// greater-or-equal: a higher z stays in front. Colours are r, g, b, a with 128
// full intensity and alpha 128 opaque.
#pragma once
#include <cstddef>

#include "common/formats/jpeg.h"
#include "platform/console/types.h"

struct sFontRender;
struct ZglPacket;

// ---- Menu texture cells: a UV index is group x 256 + cell.
struct sUvCell {
  s16 u, v, w, h;  // texels
};
static_assert(sizeof(sUvCell) == 8);

struct sUvGroup {
  sUvCell *cells;
  u32 palette;  // GS word address of its 256 colours; 0: the direct-colour thumbnail
  u32 count;    // cells in the table
};

constexpr u32 PRINT_UV_GROUPS = 26;
enum : u32 {
  UV_CUR = 0,
  UV_OTHERS = 1,
  UV_PAD = 2,
  UV_ICOM = 3,
  UV_FACE_PUTI = 4,
  UV_TAG = 5,
  UV_WIN = 6,
  UV_NUM = 7,
  UV_PAD2 = 8,
  UV_FACE_VAVE = 9,
  UV_NAME = 10,
  UV_OTHERS2 = 11,
  UV_FACE00 = 12,
  UV_THUMNAIL = 17,
  UV_ETHER = 18,
  UV_SEG = 19,
  UV_OXA = 20,
  UV_BTL_MSG = 21,
  UV_BTL_MSG2 = 22,
  UV_BTL_MSG3 = 23,
  UV_OXA2 = 24,
  UV_OXA3 = 25,
};
constexpr u16 uv_index(u32 group, u32 cell) { return (u16)(group << 8 | cell); }

// ---- Records queued with the primitives; each belongs to its widget and
// must stay unchanged until the frame's flush.
struct sPrintSprite {
  s16 x, y;
  u32 z;
  s16 w, h;  // drawn size
  u8 r, g, b, a;
  u16 uv;             // UV index
  u8 frame_x, frame_y;  // whole cells right and down
};
static_assert(sizeof(sPrintSprite) == 20);
static_assert(offsetof(sPrintSprite, uv) == 16);

// A point of a strip; a strip ends at a point (after the first) whose z is 0.
struct sPrintPoint {
  s16 x, y;
  u32 z;
  u8 r, g, b, a;
};
static_assert(sizeof(sPrintPoint) == 12);

// A point in GS units; a strip ends at a point (after the first) whose
// continuation word is 0.
struct sPrintGsPoint {
  u32 X, Y, Z;
  u32 more;
  u8 r, g, b, a;
};
static_assert(sizeof(sPrintGsPoint) == 20);

struct sPrintRect {
  s16 x, y;
  u32 z;
  s16 w, h;
  const u32 *pixels;  // thumbnails: the decoded picture, read as 3,586 quadwords
};
static_assert(offsetof(sPrintRect, w) == 8);
static_assert(offsetof(sPrintRect, pixels) == 12);

// A window or frame; its colour bytes are red, blue, green, alpha.
struct sPrintFrame {
  s16 x, y;
  u32 z;
  u16 w, h;
  u8 r, b, g, a;
};
static_assert(sizeof(sPrintFrame) == 16);

enum : u16 {
  PRINT_NUMBER_STRIP = 0x0F,  // `num_uv` cell of the digit strip
  PRINT_NUMBER_RIGHT = 0x10,  // x is the right edge
};
struct sPrintNumber {
  s16 x, y;
  u32 z;
  u8 r, g, b, a;
  s32 value;
  u16 count;  // digits drawn, zero-padded
  u16 style;
};
static_assert(sizeof(sPrintNumber) == 20);

// A tag-font label: capitals, small letters, digits (the first one ends it),
// "-", ".", "/", ":", spaces, 3 n (advance n pixels); a leading 1 draws it
// with its right edge at x.
struct sPrintTag {
  s16 x, y;
  u32 z;
  u8 r, g, b, a;
  const u8 *text;
};
static_assert(sizeof(sPrintTag) == 16);

struct sPrintCorner {
  s32 x, y, z;
};
enum : u8 { PRINT_QUAD_WHITE = 1 };  // flags: the corner colours become 128
// A free textured quad: mode 0 derives the other corners from corner 0 and
// the cell, modes 0 and 1 give pixels (converted in place), others GS units.
struct sPrintQuad {
  u8 flags, mode;
  u16 uv;
  sPrintCorner corner[4];  // top-left, bottom-left, top-right, bottom-right
  u8 colour[4][4];
};
static_assert(sizeof(sPrintQuad) == 68);

struct sPrintCircle {
  s16 x, y;
  u32 z;
  u8 r, g, b, a;  // centre
  s32 radius;
  s32 segments;  // rim points, the last on the first
  u8 rim_r, rim_g, rim_b, rim_a;
};
static_assert(sizeof(sPrintCircle) == 24);

struct sPrintEtherLine {
  f32 x0, y0, z0;
  u8 r0, g0, b0, a0;
  f32 x1, y1, z1;
  u8 r1, g1, b1, a1;
};
static_assert(sizeof(sPrintEtherLine) == 32);

struct sPrintJpeg {
  s16 x, y;
  u32 z;
  s16 w, h;
  s16 ox, oy;  // picture offset
  sJpegInfo decode;
  const u8 *data;
  u32 size;
  u32 *pixels;  // 512 x 448 32-bit pixels
};
static_assert(offsetof(sPrintJpeg, decode) == 16);
static_assert(sizeof(sPrintJpeg) == 60);

// A texture pack to upload over the menu texture: images at 0xF0000 words.
struct sPrintTexPack {
  const void *pack;
  u32 bytes;  // the pack's size: every image must lie inside it
};

// Rows 21 and 22: parts of the back picture.
struct sPrintBackQuad {
  struct {
    u32 X, Y, Z, word;
  } corner[4];  // GS units, in strip order
  f32 s0, t0, s1, t1;
};
static_assert(sizeof(sPrintBackQuad) == 80);
struct sPrintBackSprite {
  s16 x, y;
  u32 z;
  u8 r, g, b, a;
  s16 w, h;
  s16 src_w, src_h;
};
static_assert(sizeof(sPrintBackSprite) == 20);

// ---- The list.
typedef void (*PrintPrim)(sFontRender *context, void *record);
struct sPrintEntry {
  PrintPrim func;
  void *record;
};
constexpr u32 PRINT_ENTRIES = 512;  // the last one always ends the list

enum : s32 {
  PRINT_LINE = 0,
  PRINT_WINDOW = 1,
  PRINT_SPRITE = 2,
  PRINT_RIBBON = 3,
  PRINT_POINT = 4,
  PRINT_SCISSOR_SET = 5,
  PRINT_SCISSOR_RESET = 6,
  PRINT_TAG_FONT = 7,
  PRINT_QUAD = 8,
  PRINT_FRAME = 9,
  PRINT_NUMBER = 10,
  PRINT_LINE2 = 11,
  PRINT_Z_SCISSOR = 12,
  PRINT_THUMBNAIL = 13,
  PRINT_TEX_CHANGE = 14,
  PRINT_TEX_RELOAD = 15,
  PRINT_ETHER_LINE = 16,
  PRINT_CIRCLE = 17,
  // Font stream calls.
  PRINT_FLUSH = 100,
  PRINT_IN_SCISSOR_SET = 101,
  PRINT_IN_SCISSOR_RESET = 102,
  PRINT_IN_TEX_CHANGE = 103,
  PRINT_IN_TEX_RELOAD = 104,
  PRINT_IN_Z_SCISSOR = 105,
};

enum : u32 {
  SPRITE_SET_SIZE = 1,    // drawn size from the cell
  SPRITE_SET_WHITE = 2,   // colour 128, 128, 128, 128
  SPRITE_SET_FRAME0 = 4,  // both frames 0
};

extern "C" {
extern sPrintEntry PrintFunc[PRINT_ENTRIES];
extern sPrintEntry *pPrintFuncTop;
extern sUvGroup uv_clut[PRINT_UV_GROUPS];
// The groups' cells (group number in the enum above).
extern sUvCell cur_uv[4], others_uv[25], pad_uv[8], icom_uv[47], face_puti_uv[10], tag_uv[52], win_uv[12], num_uv[10],
    pad2_uv[22], face_vave_uv[14], name_uv[1], others2_uv[3], face00_uv[2], face01_uv[2], face02_uv[2], face03_uv[2],
    face04_uv[2], thumnail_uv[1], ether_uv[5], seg_uv[24], oxa_uv[12], btl_msg_uv[23], btl_msg_uv2[8], btl_msg_uv3[6],
    oxa2_uv[4], oxa3_uv[4];
extern const PrintPrim PrintPrimTable[23];

void endPrintInit(void);
// 0-17: queue primitive `index` with the record. 100-105: a call in the
// font's print stream at layer word `layer` (bits 24-27 the font layer).
// Anything else: nothing.
void endPrintExtFunc(u32 layer, s32 index, void *record);
// The new top; a full list (511 entries) refuses the entry, logged once a frame.
sPrintEntry *endPrintExtFuncPack(PrintPrim func, void *record);
// Runs the list: the menu texture up, every entry, the list emptied, the
// glyph texture back.
void PrintFlush(sFontRender *context, void *record);
sPrintSprite *endSpriteSet(sPrintSprite *sprite, u32 flags);

void PrintLine(sFontRender *context, void *points);
void PrintWindow(sFontRender *context, void *frame);
void PrintSprite00(sFontRender *context, void *sprite);
void PrintRibbon(sFontRender *context, void *points);
void PrintPoint(sFontRender *context, void *point);
void ScissorSet(sFontRender *context, void *rect);
void ScissorReset(sFontRender *context, void *record);
void PrintTagFont(sFontRender *context, void *tag);
void PrintSprite01(sFontRender *context, void *quad);
void PrintFrame(sFontRender *context, void *frame);
void PrintNumber(sFontRender *context, void *number);
void PrintLine2(sFontRender *context, void *points);
void ZScissor(sFontRender *context, void *rect);
void PrintThumbnail(sFontRender *context, void *rect);
void FontTexChange(sFontRender *context, void *pack);
void FontTexReload(sFontRender *context, void *record);
void PrintEtherLine(sFontRender *context, void *line);
void PrintCircle(sFontRender *context, void *circle);
void DrawBackSet(sFontRender *context, void *record);
void DrawBackReset(sFontRender *context, void *record);
void ScreenClear(sFontRender *context, void *record);
void PrintBackSprite(sFontRender *context, void *quad);
void PrintBackSprite2(sFontRender *context, void *sprite);

// Straight into the current frame packet.
void endPrintDirectRibbon(const sPrintPoint *points);
void endPrintDirectLine(const sPrintGsPoint *points);
void endPrintDirectCircle(const sPrintCircle *circle);
// Copies the 512 x 448 picture from block `from` to block `to` (pages << 5);
// the packet, or null for none.
ZglPacket *endPrintDirectFrameCopy(ZglPacket *packet, u32 from, u32 to);
// The images of window texture 0.
void endPrintWinTexLoad(ZglPacket *packet);
s32 endDecodeJpeg(sPrintJpeg *picture);
void endPrintJpeg(sPrintJpeg *picture);
void *ePrintWHGet(void);
}

// The cell of a UV index, or null outside the tables.
const sUvCell *print_uv_cell(u32 uv);
// The GS vertex of a pixel coordinate.
constexpr u32 print_gs_x(s32 x) { return (u32)((x + 1792) * 16 - 8); }
constexpr u32 print_gs_y(s32 y) { return (u32)((y + 1824) * 16 - 8); }
// The UV tables as the program starts (tests install cells of their own).
void print_uv_reset(void);
