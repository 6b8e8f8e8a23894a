/*
 * Runs a title menu from cursor choice through a short hold and a fade to an end state, then turns
 * the chosen entry into a result code. PassTime reads pad 0 and moves the state and its timer,
 * Disp draws the picture for the present state, and GetResult answers 0 until the end is reached.
 * Pictures are looked up once at creation inside archives the title owns. Colour, glow phase,
 * blink counter and sound counts are static, so they carry over from one title to the next.
 */
#include "game1/robot/rg_title.h"

#include <cmath>

#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/zrg_event.h"
#include "game1/robot/zrg_paint2d.h"
#include "game1/robot/zrg_pad.h"
#include "game1/robot/zrg_sound.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

const char kFile[] = "../rg_title.euc";
constexpr f32 kPi = 3.14159265358979f;
constexpr f32 kChosenTime = 1.0f, kFadeTime = 0.5f;
constexpr s32 kMenuY = 176;

// These values index both kPic and the title's picture array, so the enum and the kPic table must
// keep the same order.
enum : s32 {
  PIC_BG,
  PIC_BG_AG02,
  PIC_BG_VX10,
  PIC_BLUE_E,
  PIC_RED_ECPT,
  PIC_SEL_BTN,
  PIC_SEL_E1P,
  PIC_SEL_EHLP,
  PIC_SEL_ESM,
  PIC_SEL_EEXT,
  PIC_RED_1P,
  PIC_RED_EXIT,
  PIC_RED_HELP,
  PIC_RED_VS,
};

const char *const kBxx[RG_TITLE_BXX_NUM] = {
    "top_base.bxx", "top_base_ag02.bxx", "top_base_vx01.bxx", "top_title.bxx",  "top_red.bxx",
    "top_b1h.bxx",  "top_ve.bxx",        "top_cur_1e.bxx",    "top_cur_vh.bxx",
};

struct PicSource {
  // An index into kBxx. Several pictures can share one archive, as the three pictures with index 5
  // do.
  s32 bxx;
  const char *name;
};
const PicSource kPic[RG_TITLE_PIC_NUM] = {
    {0, "bg.bmp"},       {1, "bg_ag02.bmp"},  {2, "bg_vx10.bmp"},  {3, "blue_e.bmp"},  {4, "red_ecpt.bmp"},
    {5, "sel_btn.bmp"},  {5, "sel_e1p.bmp"},  {5, "sel_ehlp.bmp"}, {6, "sel_esm.bmp"}, {6, "sel_eext.bmp"},
    {7, "red_1p.bmp"},   {7, "red_exit.bmp"}, {8, "red_help.bmp"}, {8, "red_vs.bmp"},
};

// The menu picture and highlight of each entry.
const s32 kMenuPic[RG_TITLE_ENTRY_NUM] = {PIC_SEL_E1P, PIC_SEL_ESM, PIC_SEL_EHLP, PIC_SEL_EEXT};
// Both menu tables are indexed by the cursor, so they must follow the order of the title entries.
const s32 kMenuRed[RG_TITLE_ENTRY_NUM] = {PIC_RED_1P, PIC_RED_VS, PIC_RED_HELP, PIC_RED_EXIT};

// Program-wide: kept across titles.
struct TitleShared {
  // Red, green, blue and alpha, rewritten by each drawing before the end state.
  s32 anColor[4];
  s32 bColorSet;
  f32 fPhase;
  u32 uBlink;
  RgTitleSounds sounds;
};
PC_OVL_BSS(12) TitleShared s_title;

s32 *colour() {
  if (!s_title.bColorSet) {
    s_title.anColor[0] = s_title.anColor[1] = s_title.anColor[2] = 128;
    s_title.anColor[3] = 127;
    s_title.bColorSet = 1;
  }
  return s_title.anColor;
}

void draw_pic(ZrgPaint2D *p, const RgBxxPic *pic, const s32 *c, s32 alpha, s32 y) {
  if (!pic) {
    assert_prog("pPic != NIL", kFile, __LINE__);
    return;
  }
  ZrgPaint2DUseTexture(p, pic);
  ZrgPaint2DColor(p, c);
  // A negative alpha leaves the painter's blend setting as it is; the background is drawn that
  // way.
  if (alpha >= 0) ZrgPaint2DAlpha(p, alpha);
  ZrgPaint2DDrawXYWH(p, ZRG_PAINT2D_OWN_SIZE, 0, y, 0, 0);
}

f32 clamp01(f32 f) { return f < 0 ? 0 : f > 1 ? 1 : f; }

// Brings an angle back to the range from -pi to pi, so the phase stays small and keeps its
// precision however long the title runs.
f32 wrap(f32 a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

}  // namespace

RgTitle *CreateRgTitle(s32 nVariant) {
  auto *t = (RgTitle *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgTitle), kFile, __LINE__);
  if (!t) {
    assert_prog("pTitle != NIL", kFile, __LINE__);
    return nullptr;
  }
  *t = {};
  t->m_nVariant = nVariant;
  t->m_pPaint = CreateZrgPaint2D_sub(kFile, __LINE__);
  if (!t->m_pPaint) assert_prog("pPaint != NIL", kFile, __LINE__);
  for (s32 i = 0; i < RG_TITLE_BXX_NUM; ++i) t->m_apBxx[i] = LoadRgBxx_sub(kBxx[i], kFile, __LINE__);
  for (s32 i = 0; i < RG_TITLE_PIC_NUM; ++i) {
    RgBxx *b = t->m_apBxx[kPic[i].bxx];
    // A missing archive or picture leaves a null slot and a report; the title is still created,
    // and drawing passes over that picture.
    t->m_apPic[i] = b ? RgBxxGetPic(b, kPic[i].name) : nullptr;
    if (!t->m_apPic[i]) RgError("cannot find %d pic", kFile, __LINE__, (int)i);
  }
  return t;
}

void DisposeRgTitle(RgTitle *pTitle) {
  if (!pTitle) {
    assert_prog("pTitle != NIL", kFile, __LINE__);
    return;
  }
  if (pTitle->m_pPaint) DisposeZrgPaint2D_sub(pTitle->m_pPaint, kFile, __LINE__);
  // Only the archives are disposed. The picture pointers were obtained from them and must not be
  // used afterwards.
  for (RgBxx *b : pTitle->m_apBxx)
    if (b) DisposeRgBxx_sub(b, kFile, __LINE__);
  RgHeapFree(InstanceOfRgHeap(), pTitle, kFile, __LINE__);
}

void RgTitlePassTime(RgTitle *pTitle, f32 fTime) {
  if (!pTitle) {
    assert_prog("pTitle != NIL", kFile, __LINE__);
    return;
  }
  // The pad calls below take no pad number, so the pad has to be selected before they are asked.
  ZrgPadSetID(0);
  switch (pTitle->m_nState) {
    case RG_TITLE_MENU:
      // The cursor stops at both ends instead of wrapping, and no sound plays there. Up wins if
      // both directions are reported.
      if (ZrgPadIsUp() && pTitle->m_nCursor > 0) {
        --pTitle->m_nCursor;
        ZrgSoundSystemCursor();
        ++s_title.sounds.cursor;
        pc_log("robot: title cursor %d", (int)pTitle->m_nCursor);
      } else if (ZrgPadIsDown() && pTitle->m_nCursor < RG_TITLE_ENTRY_NUM - 1) {
        ++pTitle->m_nCursor;
        ZrgSoundSystemCursor();
        ++s_title.sounds.cursor;
        pc_log("robot: title cursor %d", (int)pTitle->m_nCursor);
      }
      // The cursor has already moved at this point, so a direction and a confirm in the same pass
      // choose the new entry.
      if (ZrgPadIsMaru() || ZrgPadIsStart()) {
        pTitle->m_nState = RG_TITLE_CHOSEN;
        pTitle->m_fTimer = kChosenTime;
        if (pTitle->m_nCursor == RG_TITLE_EXIT) {
          ZrgSoundSystemCancel();
          ++s_title.sounds.cancel;
        } else {
          ZrgSoundSystemOk();
          ++s_title.sounds.ok;
        }
      }
      break;
    case RG_TITLE_CHOSEN:
      pTitle->m_fTimer -= fTime;
      // The test is strict, so a timer at exactly 0 waits one more pass. With steps of 0.25 the
      // hold of 1.0 ends on the fifth pass and the fade of 0.5 on the third after it. Time beyond
      // zero is not carried into the fade.
      if (pTitle->m_fTimer < 0) {
        pTitle->m_nState = RG_TITLE_FADE;
        pTitle->m_fTimer = kFadeTime;
      }
      break;
    case RG_TITLE_FADE:
      pTitle->m_fTimer -= fTime;
      if (pTitle->m_fTimer < 0) pTitle->m_nState = RG_TITLE_END;
      break;
    default: break;
  }
}

void RgTitleDisp(RgTitle *pTitle) {
  if (!pTitle) {
    assert_prog("pTitle != NIL", kFile, __LINE__);
    return;
  }
  ZrgPaint2D *p = pTitle->m_pPaint;
  if (!p) {
    assert_prog("pPaint != NIL", kFile, __LINE__);
    return;
  }
  if (pTitle->m_nState == RG_TITLE_END) return;
  s32 *c = colour();
  s32 b = 128;
  // The factor 2 is 1 / kFadeTime and must change with it. A timer of 0.5 gives 128, 0.25 gives 64
  // and 0 gives black.
  if (pTitle->m_nState == RG_TITLE_FADE) b = (s32)(128.0f * clamp01(2.0f * pTitle->m_fTimer));
  c[0] = c[1] = c[2] = b;
  c[3] = 127;

  // An odd variant takes PIC_BG_AG02 and an even one PIC_BG_VX10. The background goes first
  // because the other pictures are laid over it.
  draw_pic(p, pTitle->m_apPic[pTitle->m_nVariant % 2 ? PIC_BG_AG02 : PIC_BG_VX10], c, -1, 0);

  // The sine swings the glow between 0 and 128, and the shift by 7 treats 128 as one. At phase 0
  // the level is 64, so a colour of 128 becomes 64 and the alpha of 127 becomes 63. Scaling from
  // the faded colour makes the glow darken with the rest.
  s32 g = (s32)(64.0f * sinf(s_title.fPhase)) + 64;
  g = g < 0 ? 0 : g > 128 ? 128 : g;
  const s32 glow[4] = {(c[0] * g) >> 7, (c[1] * g) >> 7, (c[2] * g) >> 7, (c[3] * g) >> 7};
  draw_pic(p, pTitle->m_apPic[PIC_RED_ECPT], glow, 1, 0);
  // The phase moves by drawing, not by time: pi / 32 a call gives a full pulse every 64 drawings.
  s_title.fPhase = wrap(s_title.fPhase + kPi / 32.0f);

  draw_pic(p, pTitle->m_apPic[PIC_BLUE_E], c, 1, 0);

  const s32 k = pTitle->m_nCursor;
  if (k < 0 || k >= RG_TITLE_ENTRY_NUM) {
    RgError("unknown title cursor id %d", kFile, __LINE__, (int)k);
  } else {
    draw_pic(p, pTitle->m_apPic[kMenuPic[k]], c, 0, kMenuY);
    bool lit = true;
    // Once an entry is chosen, its highlight shows on every other drawing. In the menu state it
    // stays lit and the counter rests.
    if (pTitle->m_nState == RG_TITLE_CHOSEN || pTitle->m_nState == RG_TITLE_FADE) lit = (++s_title.uBlink & 1) != 0;
    if (lit) draw_pic(p, pTitle->m_apPic[kMenuRed[k]], c, 1, kMenuY);
  }
  ZrgPaint2DFlush(p);
}

s32 RgTitleGetResult(const RgTitle *pTitle) {
  if (!pTitle) {
    assert_prog("pTitle != NIL", kFile, __LINE__);
    return 0;
  }
  if (pTitle->m_nState != RG_TITLE_END) return 0;
  switch (pTitle->m_nCursor) {
    case RG_TITLE_1P:
      ZrgPadSetID(0);
      // The pad is read when the result is asked for, not when the entry was chosen. Code 2 needs
      // both the select and shoulder button check and an event level of at least 2; otherwise the
      // entry gives 1.
      return ZrgPadIsSelectLevelLR() && ZrgEventGetLevel() >= 2 ? 2 : 1;
    case RG_TITLE_VS: return 3;
    case RG_TITLE_HELP: return 4;
    case RG_TITLE_EXIT: return 5;
    default: RgError("unknown title cursor id %d", kFile, __LINE__, (int)pTitle->m_nCursor); return 0;
  }
}

RgTitleSounds rg_title_sounds_for_tests(void) { return s_title.sounds; }
// Clears the sound counts together with the glow phase, the blink counter and the colour flag, so
// each test starts from the same picture.
void rg_title_reset_for_tests(void) { s_title = {}; }
