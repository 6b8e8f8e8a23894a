/*
 * Runs a paged help screen. CreateRgHelp loads the picture packs and resolves the picture table to
 * pointers once; after that RgHelpPassTime moves the cursor, the blink clock and the fade, and
 * RgHelpDisp draws the page the cursor selects. Tables tie it together: the cursor indexes the
 * moves and the pages, and the pages hold indexes into the pictures. A pack or picture that fails
 * to load leaves a null slot that drawing skips. The caller polls RgHelpIsEnd and then disposes of
 * the screen.
 */
#include "game1/robot/rg_help.h"

#include <cstring>

#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/zrg_pad.h"
#include "game1/robot/zrg_paint2d.h"
#include "game1/robot/zrg_sound.h"

namespace {

const char kFile[] = "../rg_help.euc";

// The names here must match the pack names in the picture table exactly, since pack_of compares
// them with strcmp.
const char *const kPacks[RG_HELP_PACKS] = {
    "help_01_01.bxx",      "help_01_02.bxx",      "help_01_03_high2.bxx", "help_01_03_high.bxx",
    "help_01_03_low.bxx",  "help_01_03_mid.bxx",  "help_02_03_high.bxx",  "help_02_03_low.bxx",
    "help_02_03_low2.bxx", "help_02_03_09.bxx",   "help_02_03_mid.bxx",   "help_02_03_mid2.bxx",
    "help_03_01.bxx",      "help_03_02.bxx",      "help_03_03_high.bxx",  "help_03_03_high2.bxx",
    "help_03_03_low.bxx",  "help_bg_grad.bxx",    "help_bg_pad.bxx",
};

struct PicRow {
  const char *pack, *name;
};
// Row numbers are what the page table and the PIC_ constants refer to, so inserting or moving a
// row means renumbering both. Row 46, for instance, is "03_02_01", drawn on every page.
const PicRow kPics[RG_HELP_PICS] = {
    {"help_01_01.bxx", "01_01_01"},       {"help_01_01.bxx", "01_01_02"},
    {"help_01_02.bxx", "01_02_01"},       {"help_01_02.bxx", "01_02_02"},
    {"help_01_03_high.bxx", "01_03_11"},  {"help_01_03_high.bxx", "01_03_12"},
    {"help_01_03_high.bxx", "01_03_14"},  {"help_01_03_high.bxx", "01_03_16"},
    {"help_01_03_high.bxx", "01_03_18"},  {"help_01_03_high2.bxx", "01_03_19"},
    {"help_01_03_high2.bxx", "01_03_20"}, {"help_01_03_high2.bxx", "01_03_21"},
    {"help_01_03_high2.bxx", "01_03_22"}, {"help_01_03_low.bxx", "01_03_01"},
    {"help_01_03_low.bxx", "01_03_02"},   {"help_01_03_low.bxx", "01_03_03"},
    {"help_01_03_low.bxx", "01_03_04"},   {"help_01_03_mid.bxx", "01_03_05"},
    {"help_01_03_mid.bxx", "01_03_06"},   {"help_01_03_mid.bxx", "01_03_07"},
    {"help_01_03_mid.bxx", "01_03_08"},   {"help_01_03_mid.bxx", "01_03_09"},
    {"help_02_03_high.bxx", "02_03_20"},  {"help_02_03_high.bxx", "02_03_21"},
    {"help_02_03_high.bxx", "02_03_22"},  {"help_02_03_low.bxx", "02_03_01"},
    {"help_02_03_low.bxx", "02_03_02"},   {"help_02_03_low.bxx", "02_03_03"},
    {"help_02_03_low.bxx", "02_03_04"},   {"help_02_03_low2.bxx", "02_03_05"},
    {"help_02_03_low2.bxx", "02_03_06"},  {"help_02_03_low2.bxx", "02_03_07"},
    {"help_02_03_low2.bxx", "02_03_08"},  {"help_02_03_09.bxx", "02_03_09_"},
    {"help_02_03_mid.bxx", "02_03_10"},   {"help_02_03_mid.bxx", "02_03_11"},
    {"help_02_03_mid.bxx", "02_03_12"},   {"help_02_03_mid.bxx", "02_03_13"},
    {"help_02_03_mid.bxx", "02_03_14"},   {"help_02_03_mid.bxx", "02_03_15"},
    {"help_02_03_mid2.bxx", "02_03_16"},  {"help_02_03_mid2.bxx", "02_03_17"},
    {"help_03_01.bxx", "03_01_01"},       {"help_03_01.bxx", "03_01_02"},
    {"help_03_01.bxx", "03_01_03"},       {"help_03_01.bxx", "03_01_04"},
    {"help_03_02.bxx", "03_02_01"},       {"help_03_03_high.bxx", "03_03_10"},
    {"help_03_03_high.bxx", "03_03_11"},  {"help_03_03_high.bxx", "03_03_12"},
    {"help_03_03_high.bxx", "03_03_13"},  {"help_03_03_high.bxx", "03_03_14"},
    {"help_03_03_high.bxx", "03_03_15"},  {"help_03_03_high.bxx", "03_03_16"},
    {"help_03_03_high.bxx", "03_03_17"},  {"help_03_03_high2.bxx", "03_03_20"},
    {"help_03_03_high2.bxx", "03_03_21"}, {"help_03_03_high2.bxx", "03_03_22"},
    {"help_03_03_low.bxx", "03_03_01"},   {"help_03_03_low.bxx", "03_03_09"},
    {"help_bg_grad.bxx", "bg_grad"},      {"help_bg_pad.bxx", "bg_ctrlr"},
};
enum { PIC_CAPTION_ALL = 46, PIC_BG_GRAD = 60, PIC_BG_PAD = 61, PIC_TOPIC10_EXTRA = 50 };

// Targets for up, down, left, right; -1 stays.
const s8 kMove[RG_HELP_TOPICS][4] = {
    {-1, 4, -1, 1}, {-1, 5, 0, 2},  {-1, 6, 1, 3},   {-1, 7, 2, 4},   {0, 8, 3, 5},   {1, 8, 4, 6},
    {2, 9, 5, 7},   {3, 9, 6, 8},   {4, 10, 7, 9},   {7, 12, 8, 10},  {8, 13, 9, 11}, {8, 14, 10, 12},
    {9, 15, 11, 13}, {10, -1, 12, 14}, {11, -1, 13, 15}, {12, -1, 14, -1},
};

// A picture, or the pair a (blink below 1 s) / b.
struct Alt {
  s8 a, b;
};
// All members are row numbers of the picture table, the largest being 61, which fits an s8.
struct Page {
  s8 label;
  Alt desc, illus;
  s8 caption;
};
// One row for each cursor value. Equal numbers in a pair mean a still picture; row 8 with {33, 34}
// shows picture 33 for the first second and 34 after it.
const Page kPages[RG_HELP_TOPICS] = {
    {13, {25, 25}, {58, 58}, 45}, {14, {26, 26}, {58, 58}, 45}, {15, {27, 27}, {58, 58}, 45},
    {16, {28, 28}, {58, 58}, 45}, {17, {29, 29}, {58, 58}, 45}, {18, {31, 31}, {58, 58}, 45},
    {19, {30, 30}, {58, 58}, 45}, {20, {32, 32}, {58, 58}, 45}, {21, {33, 34}, {59, 47}, 43},
    {4, {35, 35}, {48, 48}, 45},  {5, {36, 37}, {49, 50}, 42},  {6, {38, 39}, {51, 52}, 44},
    {7, {40, 41}, {53, 54}, 43},  {10, {22, 22}, {55, 55}, 45}, {11, {23, 23}, {56, 56}, 45},
    {12, {24, 24}, {57, 57}, 45},
};

bool help_ok(const RgHelp *h, int line) {
  if (h) return true;
  assert_prog("pHelp != NIL", kFile, line);
  return false;
}

// Null means either that no pack has this name or that the pack failed to load.
RgBxx *pack_of(const RgHelp *h, const char *name) {
  for (s32 i = 0; i < h->m_nPackNum; ++i)
    if (strcmp(h->m_aPack[i].m_szName, name) == 0) return h->m_aPack[i].m_pBxx;
  return nullptr;
}

// A picture at (x, y) in its own size; level -1 draws at the multiplier.
void draw_pic(RgHelp *h, s32 index, s32 x, s32 y, s32 level = -1, s32 blend = 0) {
  // The slot is null when the picture was not found at creation; the page is then drawn without
  // it.
  const RgBxxPic *pic = h->m_apPic[index];
  if (!pic) return;
  const s32 *m = h->m_anColor;
  s32 c[4];
  if (level < 0) {
    // Alpha peaks at 127 while the colours reach 128. At multiplier 64 the colours come out as 64
    // and alpha as 63.
    c[0] = (m[0] * 128) >> 7, c[1] = (m[1] * 128) >> 7, c[2] = (m[2] * 128) >> 7, c[3] = (m[3] * 127) >> 7;
  } else {
    // Capped at 128, which gives the same result as level -1. Level 100 at full multiplier gives
    // colours of 100 and alpha 99.
    const s32 l = level > 128 ? 128 : level;
    c[0] = (l * m[0]) >> 7, c[1] = (l * m[1]) >> 7, c[2] = (l * m[2]) >> 7, c[3] = (((l * 127) >> 7) * m[3]) >> 7;
  }
  ZrgPaint2DUseTexture(h->m_pPaint, pic);
  // Colour and alpha are set anew for each picture, so nothing carries over from the one drawn
  // before.
  ZrgPaint2DColor(h->m_pPaint, c);
  ZrgPaint2DAlpha(h->m_pPaint, blend);
  ZrgPaint2DDrawXYWH(h->m_pPaint, ZRG_PAINT2D_OWN_SIZE, x, y, 0, 0);
}

// A header picture through the window (u, v, w, h) of its texture.
void draw_window(RgHelp *h, s32 index, s32 u, s32 v, s32 w, s32 hgt, s32 x, s32 y) {
  const RgBxxPic *pic = h->m_apPic[index];
  if (!pic) return;
  const s32 *m = h->m_anColor;
  const s32 c[4] = {(m[0] * 128) >> 7, (m[1] * 128) >> 7, (m[2] * 128) >> 7, (m[3] * 127) >> 7};
  ZrgPaint2DUseTexture(h->m_pPaint, pic);
  ZrgPaint2DColor(h->m_pPaint, c);
  ZrgPaint2DAlpha(h->m_pPaint, 0);
  ZrgPaint2DSetUVOffset(h->m_pPaint, u, v);
  ZrgPaint2DSetUVSize(h->m_pPaint, w, hgt);
  // The same width and height serve the texture window and the screen rectangle, so the cut-out is
  // not scaled.
  ZrgPaint2DDrawXYWH(h->m_pPaint, 0, x, y, w, hgt);
}

}  // namespace

RgHelp *CreateRgHelp(void) {
  auto *h = (RgHelp *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgHelp), kFile, __LINE__);
  if (!h) return nullptr;
  // Zeroing gives the starting state: browsing, topic 0, and null in each pack and picture slot.
  memset(h, 0, sizeof *h);
  for (s32 &c : h->m_anColor) c = 128;
  h->m_pPaint = CreateZrgPaint2D_sub(kFile, __LINE__);
  for (const char *name : kPacks) {
    RgHelpPack &p = h->m_aPack[h->m_nPackNum++];
    // One byte less than the array is copied; the zeroing above supplies the terminator.
    strncpy(p.m_szName, name, sizeof p.m_szName - 1);
    p.m_pBxx = LoadRgBxx_sub(name, kFile, __LINE__);
  }
  for (s32 i = 0; i < RG_HELP_PICS; ++i) {
    RgBxx *b = pack_of(h, kPics[i].pack);
    // A missing pack costs a warning for each of its pictures but does not stop the screen from
    // being made.
    if (!b || !b->m_pLink) {
      RgWarn("'%s' bxx is not loaded", kFile, __LINE__, kPics[i].pack);
      continue;
    }
    h->m_apPic[i] = RgBxxGetPic(b, kPics[i].name);
    if (!h->m_apPic[i]) RgWarn("'%s' pic is not exist in '%s'", kFile, __LINE__, kPics[i].name, kPics[i].pack);
  }
  return h;
}

void DisposeRgHelp(RgHelp *pHelp) {
  if (!help_ok(pHelp, __LINE__)) return;
  if (pHelp->m_pPaint) DisposeZrgPaint2D_sub(pHelp->m_pPaint, kFile, __LINE__);
  // Pictures are not released one by one; the packs they were looked up in are. The record goes
  // last because this loop still reads it.
  for (s32 i = 0; i < pHelp->m_nPackNum; ++i)
    if (pHelp->m_aPack[i].m_pBxx) DisposeRgBxx_sub(pHelp->m_aPack[i].m_pBxx, kFile, __LINE__);
  RgHeapFree(InstanceOfRgHeap(), pHelp, kFile, __LINE__);
}

void RgHelpPassTime(RgHelp *pHelp, f32 fTime) {
  if (!help_ok(pHelp, __LINE__)) return;
  // Runs in every state but is reset only while browsing, so during a fade a page may still change
  // to its second picture and then stays there.
  pHelp->m_fBlink += fTime;
  switch (pHelp->m_nState) {
    case 1: {
      pHelp->m_fFade -= fTime;
      // Half a second of fade maps to the full 128: 0.5 gives 128, 0.25 gives 64. The clamp
      // catches the last step, which may go below zero.
      s32 c = (s32)(pHelp->m_fFade * 2.0f * 128.0f);
      c = c < 0 ? 0 : c > 128 ? 128 : c;
      for (s32 &m : pHelp->m_anColor) m = c;
      if (pHelp->m_fFade <= 0.0f) pHelp->m_nState = 2;
      break;
    }
    // The end is flagged one call after the fade runs out; in between RgHelpDisp draws no
    // pictures.
    case 2: pHelp->m_bEnd = 1; break;
    case 0: {
      for (s32 &m : pHelp->m_anColor) m = 128;
      ZrgPadSetID(0);
      // Every target in the move table is -1 or 0 to 15, which keeps the cursor a valid index here
      // and in the page table.
      const s8 *move = kMove[pHelp->m_nCursor];
      s32 target = ZrgPadIsUp() ? move[0] : -1;
      // A later test overrides an earlier one, even with -1. On topic 5, up and left together give
      // first 1, then 4, so the cursor goes left.
      if (ZrgPadIsDown()) target = move[1];
      if (ZrgPadIsLeft()) target = move[2];
      if (ZrgPadIsRight() || ZrgPadIsMaru()) target = move[3];
      if (target >= 0) {
        if (target != pHelp->m_nCursor) ZrgSoundSystemCursor();
        // The blink clock is not restarted, so a new page may open on its second picture.
        pHelp->m_nCursor = target;
      }
      if (pHelp->m_fBlink > 2.0f) pHelp->m_fBlink = 0.0f;
      if (ZrgPadIsBatu() || ZrgPadIsStart()) {
        pHelp->m_nState = 1;
        // The fade starts counting on the next call, since this one has already chosen its branch.
        pHelp->m_fFade = 0.5f;
        ZrgSoundSystemCancel();
      }
      break;
    }
    default: break;
  }
}

void RgHelpDisp(RgHelp *pHelp) {
  if (!help_ok(pHelp, __LINE__)) return;
  if (pHelp->m_nState == 0 || pHelp->m_nState == 1) {
    // Drawing goes from back to front: gradient, pad, label, the topic's pictures, headers, then
    // the common caption.
    draw_pic(pHelp, PIC_BG_GRAD, 0, 16, -1, 4);
    if (const RgBxxPic *pad = pHelp->m_apPic[PIC_BG_PAD]) draw_pic(pHelp, PIC_BG_PAD, 0, 464 - pad->m_nBottom);
    const s32 topic = pHelp->m_nCursor;
    const Page &pg = kPages[topic];
    const bool second = pHelp->m_fBlink >= 1.0f;
    // The first thirteen topics have their label at the upper header position, the last three at
    // the lower one.
    if (topic <= 12)
      draw_pic(pHelp, pg.label, 8, -16, 100);
    else
      draw_pic(pHelp, pg.label, -8, 18, 100);
    draw_pic(pHelp, second ? pg.desc.b : pg.desc.a, 0, 176);
    // This is also topic 10's second illustration, so it is drawn here at full level and again
    // below at level 100.
    if (topic == 10 && second) draw_pic(pHelp, PIC_TOPIC10_EXTRA, 0, 360);
    draw_pic(pHelp, second ? pg.illus.b : pg.illus.a, 0, 360, 100);
    draw_pic(pHelp, pg.caption, 0, 360);
    draw_window(pHelp, 0, 0, 0, 432, 160, 8, -16);
    draw_window(pHelp, 2, 0, 0, 432, 160, 8, -16);
    // Skipping the first 80 texture columns and moving x right by 80 leaves the rest where it
    // would lie if the whole picture started at -8.
    draw_window(pHelp, 1, 80, 0, 432, 160, -8 + 80, 18);
    draw_window(pHelp, 3, 80, 0, 432, 160, -8 + 80, 18);
    draw_pic(pHelp, PIC_CAPTION_ALL, 0, 360);
  }
  // Outside the state test, so the flush also happens once the fade is over.
  if (pHelp->m_pPaint) ZrgPaint2DFlush(pHelp->m_pPaint);
}

// A null screen counts as ended, so a caller waiting for the end does not wait forever.
int RgHelpIsEnd(const RgHelp *pHelp) { return !pHelp || pHelp->m_bEnd; }
