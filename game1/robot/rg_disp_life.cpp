/*
 * Draws the battle's top board from values that others push in: robots, clock, win counts and
 * mode. Creation looks up the pictures and makes the two gauges and the paint; the time pass feeds
 * each robot's life to its gauge and runs the blink; the display only reads that state and ends
 * with one flush. Missing pictures, gauges or paint do not stop creation, so later steps test for
 * them.
 */
#include "game1/robot/rg_disp_life.h"

#include <cmath>
#include <cstring>

#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_font.h"
#include "game1/robot/rg_gauge.h"
#include "game1/robot/rg_gauge_disp.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_robot_stats.h"
#include "game1/robot/zrg_paint2d.h"

namespace {

const char kFile[] = "../rg_disp_life.euc";

bool disp_ok(const RgDispLife *d, int line) {
  if (d) return true;
  assert_prog("pDisp != NIL", kFile, line);
  return false;
}

// A missing pack yields null pictures, which paint_pic skips, so the board can exist without its
// textures.
const RgBxxPic *pic_of(RgBxx *tex, const char *name) { return tex ? RgBxxGetPic(tex, name) : nullptr; }

// Name plates in "vavename.bmp" by character number.
struct NameWindow {
  s32 nChar, u, v, w, h;
};
// Rows are not in character order, so they are searched by nChar and never indexed. A number
// without a row gets no plate.
const NameWindow kNames[6] = {
    {0, 0, 0, 88, 16}, {2, 168, 0, 80, 16}, {4, 88, 0, 80, 16}, {5, 0, 32, 88, 16}, {3, 88, 32, 80, 16}, {1, 168, 32, 80, 16},
};

void paint_pic(ZrgPaint2D *p, const RgBxxPic *pic, s32 x, s32 y) {
  if (!pic) return;
  ZrgPaint2DUseTexture(p, pic);
  ZrgPaint2DAlpha(p, 0);
  ZrgPaint2DDrawXYWH(p, ZRG_PAINT2D_OWN_SIZE, x, y, 0, 0);
}

// The limit matches the three win pictures per side, as the result is used as their index.
s32 clamp_win(s32 n) { return n < 0 ? 0 : n > 2 ? 2 : n; }

// win is the bar's window in its texture, as u, v, width and height, and has nothing to do with
// the win marks. x and y place the gauge on screen.
RgGauge *life_gauge(RgBxx *tex, const char *bar, const s32 *win, s32 x, s32 y) {
  RgGauge *g = CreateRgGauge();
  if (!g) return nullptr;
  RgGaugeDisp *d = RgGaugeGetDisp(g);
  RgGaugeDispSetTex(d, pic_of(tex, bar), pic_of(tex, "bar_topd.bmp"));
  RgGaugeDispSetBarUVWH(d, win[0], win[1], win[2], win[3]);
  RgGaugeDispSetRestUVWH(d, 0, 0, 0, 12);
  RgGaugeDispSetAlpha(d, 1);
  RgGaugeDispSetPos(d, x, y);
  return g;
}

// Must run again whenever m_bVsMode changes, since the display uses the stored pictures and does
// not look at the mode.
void set_boards(RgDispLife *d) {
  d->m_pUpper = pic_of(d->m_pTex, d->m_bVsMode ? "board_nc.bmp" : "board_na.bmp");
  d->m_pLower = pic_of(d->m_pTex, d->m_bVsMode ? "board_nd.bmp" : "board_nb.bmp");
}

void name_plate(RgDispLife *d, const RgRobot *r, s32 x, s32 y) {
  const RgRobotSpec *robot_spec = RgRobotGetSpec(r);
  if (!robot_spec) return;
  for (const NameWindow &n : kNames) {
    if (n.nChar != robot_spec->m_nCharID) continue;
    ZrgPaint2DUseTexture(d->m_pPaint, d->m_pNameSheet);
    ZrgPaint2DAlpha(d->m_pPaint, 0);
    ZrgPaint2DSetUVOffset(d->m_pPaint, n.u, n.v);
    ZrgPaint2DSetUVSize(d->m_pPaint, n.w, n.h);
    ZrgPaint2DDrawXYWH(d->m_pPaint, 0, x, y, n.w, n.h);
    return;
  }
}

}  // namespace

RgDispLife *CreateRgDispLife(RgBxx *pTex, RgFont *pTimeFont) {
  auto *d = (RgDispLife *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgDispLife), kFile, __LINE__);
  if (!d) return nullptr;
  memset(d, 0, sizeof *d);
  d->m_pTex = pTex;
  d->m_pTimeFont = pTimeFont;
  set_boards(d);
  d->m_pNameSheet = pic_of(pTex, "vavename.bmp");
  static const char *const kWin[2][3] = {{"l_a_0win.bmp", "l_a_1win.bmp", "l_a_2win.bmp"},
                                         {"r_a_0win.bmp", "r_a_1win.bmp", "r_a_2win.bmp"}};
  for (int s = 0; s < 2; ++s)
    for (int n = 0; n < 3; ++n) d->m_apWin[s][n] = pic_of(pTex, kWin[s][n]);
  d->m_apWinFrame[0] = pic_of(pTex, "left_b.bmp");
  d->m_apWinFrame[1] = pic_of(pTex, "right_b.bmp");
  static const s32 kBar1[4] = {14, 8, 183, 12}, kBar2[4] = {11, 15, 183, 12};
  d->m_apLife[0] = life_gauge(pTex, "bar_top1.bmp", kBar1, 142, 24);
  d->m_apLife[1] = life_gauge(pTex, "bar_top2.bmp", kBar2, 187, 47);
  d->m_pPaint = CreateZrgPaint2D_sub(kFile, __LINE__);
  if (d->m_pPaint) ZrgPaint2DSetDrawPrio(d->m_pPaint, 4);
  return d;
}

// Frees the gauges, the paint and the record. The texture pack, the font and the robots are
// borrowed and stay with their owners.
void DisposeRgDispLife(RgDispLife *pDisp) {
  if (!disp_ok(pDisp, __LINE__)) return;
  for (RgGauge *g : pDisp->m_apLife)
    if (g) DisposeRgGauge(g);
  if (pDisp->m_pPaint) DisposeZrgPaint2D_sub(pDisp->m_pPaint, kFile, __LINE__);
  RgHeapFree(InstanceOfRgHeap(), pDisp, kFile, __LINE__);
}

void RgDispLifeSetRobot(RgDispLife *pDisp, RgRobot *pRobot1, RgRobot *pRobot2) {
  if (!disp_ok(pDisp, __LINE__)) return;
  pDisp->m_apRobot[0] = pRobot1;
  pDisp->m_apRobot[1] = pRobot2;
}

void RgDispLifeSetTimer(RgDispLife *pDisp, f32 fSec) {
  // The comparison also refuses NaN, so the clock keeps its last good value.
  if (disp_ok(pDisp, __LINE__) && fSec >= 0.0f) pDisp->m_fClock = fSec;
}

// Counts past 2 are shown as 2. Bit 0 of uBlink stands for the first robot's side, bit 1 for the
// second's.
void RgDispLifeSetWin(RgDispLife *pDisp, s32 nWin1, s32 nWin2, u32 uBlink) {
  if (!disp_ok(pDisp, __LINE__)) return;
  pDisp->m_anWin[0] = clamp_win(nWin1);
  pDisp->m_anWin[1] = clamp_win(nWin2);
  pDisp->m_uBlink = uBlink;
}

void RgDispLifeSetVsMode(RgDispLife *pDisp, s32 bVs) {
  if (!disp_ok(pDisp, __LINE__)) return;
  pDisp->m_bVsMode = bVs ? 1 : 0;
  set_boards(pDisp);
}

void RgDispLifePassTime(RgDispLife *pDisp, f32 fTime) {
  if (!disp_ok(pDisp, __LINE__)) return;
  for (int s = 0; s < 2; ++s) {
    if (!pDisp->m_apLife[s]) continue;
    // The value goes in before the gauge is stepped, so the step works with this frame's life. A
    // side without a robot keeps its last value, and its gauge still runs.
    if (pDisp->m_apRobot[s]) RgGaugeSetValue(pDisp->m_apLife[s], RgRobotGetLife(pDisp->m_apRobot[s]));
    RgGaugePassTime(pDisp->m_apLife[s], fTime);
  }
  pDisp->m_fBlinkTime += fTime;
  // Restarts from zero and drops the remainder; the display splits the cycle at 0.5.
  if (pDisp->m_fBlinkTime > 1.0f) pDisp->m_fBlinkTime = 0.0f;
}

void RgDispLifeDisp(RgDispLife *pDisp) {
  if (!disp_ok(pDisp, __LINE__) || !pDisp->m_pPaint) return;
  ZrgPaint2D *p = pDisp->m_pPaint;
  paint_pic(p, pDisp->m_pLower, 0, 16);
  paint_pic(p, pDisp->m_pUpper, 0, 0);

  // Hundredths, at most 99'59"99: the two minute digits show no more.
  const f32 hundredths = floorf(100.0f * pDisp->m_fClock);
  // The limits are applied while the value is still a float, because converting one out of range
  // to u32 is undefined. The negated test turns NaN into 0 as well.
  const u32 c = !(hundredths > 0.0f) ? 0u : hundredths >= 599999.0f ? 599999u : (u32)hundredths;
  // The part below a minute, in hundredths. A clock of 83.5 gives c = 8350 and s = 2350, written
  // as 01'23"50.
  const u32 s = c % 6000;
  const char clock[9] = {char('0' + (c / 60000) % 10), char('0' + (c / 6000) % 10), '\'',
                         char('0' + (s / 1000) % 10),  char('0' + (s / 100) % 10),  '"',
                         char('0' + (s / 10) % 10),    char('0' + s % 10),          0};
  if (pDisp->m_pTimeFont) RgFontStr(p, pDisp->m_pTimeFont, clock, 62, 61, 0);

  if (pDisp->m_apRobot[0] || pDisp->m_apRobot[1]) {
    // The sheet is demanded only once a robot is set; without it the plates are left out and the
    // rest is still drawn.
    if (!pDisp->m_pNameSheet) {
      assert_prog("pPic != NIL", kFile, __LINE__);
    } else {
      if (pDisp->m_apRobot[0]) name_plate(pDisp, pDisp->m_apRobot[0], 26, 20);
      if (pDisp->m_apRobot[1]) name_plate(pDisp, pDisp->m_apRobot[1], 406, 46);
    }
  }
  for (RgGauge *g : pDisp->m_apLife)
    if (g) RgGaugeDraw(g, p);

  for (int side = 0; side < 2; ++side) {
    const s32 x = side ? 464 : 0;
    paint_pic(p, pDisp->m_apWinFrame[side], x, 64);
    s32 n = clamp_win(pDisp->m_anWin[side]);
    // In the second half of the blink cycle one mark fewer is shown, so only the newest flickers:
    // with 2 wins, time 0.3 shows two and 0.7 shows one. Testing n > 0 keeps the index from going
    // negative.
    if ((pDisp->m_uBlink >> side & 1) && pDisp->m_fBlinkTime > 0.5f && n > 0) --n;
    paint_pic(p, pDisp->m_apWin[side][n], x, 64);
  }
  ZrgPaint2DFlush(p);
}
