/*
 * Shows the robot game's round and result messages and the totals after a clear.
 * RgAnnounceDispInit picks a drawing function from a table, RgAnnouncePassTime runs its time down
 * and drops it, and RgAnnounceDisp calls it on each draw, adding whichever totals are switched on.
 * The two clear setters copy in their figures, switch one kind of total on and the other off, and
 * restart the fade that both share. The pictures are looked up once, at creation.
 */
#include "game1/robot/rg_announce.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game1/robot/rg_battle_common_data.h"
#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_font.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/zrg_paint2d.h"

namespace {

const char kFile[] = "../rg_announce.euc";
const char kIdFile[] = "../rg_announce_id.h";
// Marks a message without a time limit. It is stored and compared as the same constant, so the
// exact comparison in RgAnnouncePassTime is reliable.
const f32 kForever = 100000000.0f;
const s32 kY = 153;

// Each value is a position in kPicNames, so the two lists must change together. The jumps after
// count0_1 and count0_2 leave room for the ten digits, 13-22 and 28-37.
enum : s32 {
  ID_round1_1 = 0, ID_round2_1, ID_round3_1, ID_ready_1, ID_fight_1, ID_youwin_1, ID_youlos_1, ID_draw_1,
  ID_tmover_1, ID_gmover_1, ID_stcler_1, ID_gmcler_1, ID_cntinu_1,
  ID_count0_1 = 13,
  ID_total_1 = 23, ID_total_2a, ID_total_2b, ID_time_pt,
  ID_youwin_2 = 27,
  ID_count0_2 = 28,
  ID_draw_2 = 38, ID_fight_2, ID_gmcler_2, ID_gmover_2, ID_ready_2, ID_round1_2, ID_round2_2, ID_round3_2,
  ID_stcler_2, ID_tmover_2, ID_youlos_2, ID_cntinu_2,
};

// Ids 0-26 from the additive pack, 27-49 from the subtractive one.
const char *const kPicNames[RG_ANNOUNCE_PIC_NUM] = {
    "round1_1", "round2_1", "round3_1", "ready_1",  "fight_1",  "youwin_1", "youlos_1", "draw_1",   "tmover_1",
    "gmover_1", "stcler_1", "gmcler_1", "cntinu_1", "count0_1", "count1_1", "count2_1", "count3_1", "count4_1",
    "count5_1", "count6_1", "count7_1", "count8_1", "count9_1", "total_1",  "total_2a", "total_2b", "time_pt",
    "youwin_2", "count0_2", "count1_2", "count2_2", "count3_2", "count4_2", "count5_2", "count6_2", "count7_2",
    "count8_2", "count9_2", "draw_2",   "fight_2",  "gmcler_2", "gmover_2", "ready_2",  "round1_2", "round2_2",
    "round3_2", "stcler_2", "tmover_2", "youlos_2", "cntinu_2",
};
const s32 kFirstSubPic = 27;

// Takes the caller's line so that the report points at the function that received the null.
bool ann_ok(const RgAnnounce *a, int line) {
  if (a) return true;
  assert_prog("pAnn != NIL", kFile, line);
  return false;
}

RgBattleCommonData *env(void) { return InstanceOfRgBattleCommonData(); }

// One picture at (x, y) in its own size; a missing one is skipped.
void paint_pic(RgAnnounce *a, s32 id, s32 mode, s32 x, s32 y) {
  const RgBxxPic *pic = a->m_apPics[id];
  if (!pic) return;
  ZrgPaint2DUseTexture(a->m_pPaint, pic);
  ZrgPaint2DAlpha(a->m_pPaint, mode);
  ZrgPaint2DDrawXYWH(a->m_pPaint, ZRG_PAINT2D_OWN_SIZE, x, y, 0, 0);
}

// Both pictures land on the same spot, the subtractive one first and the additive one over it.
void pair(RgAnnounce *a, s32 sub, s32 add, s32 x) {
  paint_pic(a, sub, 2, x, a->m_nY);
  paint_pic(a, add, 1, x, a->m_nY);
}

void _round1(RgAnnounce *a) { pair(a, ID_round1_2, ID_round1_1, 0); }
void _round2(RgAnnounce *a) { pair(a, ID_round2_2, ID_round2_1, 0); }
void _round3(RgAnnounce *a) { pair(a, ID_round3_2, ID_round3_1, 0); }
void _ready(RgAnnounce *a) { pair(a, ID_ready_2, ID_ready_1, 0); }
void _fight(RgAnnounce *a) { pair(a, ID_fight_2, ID_fight_1, 0); }
void _youwin(RgAnnounce *a) { pair(a, ID_youwin_2, ID_youwin_1, 0); }
void _youlose(RgAnnounce *a) { pair(a, ID_youlos_2, ID_youlos_1, 0); }
void _draw(RgAnnounce *a) { pair(a, ID_draw_2, ID_draw_1, 0); }
void _gameover(RgAnnounce *a) { pair(a, ID_gmover_2, ID_gmover_1, 0); }
void _timeover(RgAnnounce *a) { pair(a, ID_tmover_2, ID_tmover_1, 0); }
void _stageclear(RgAnnounce *a) { pair(a, ID_stcler_2, ID_stcler_1, 0); }
void _gameclear(RgAnnounce *a) { pair(a, ID_gmcler_2, ID_gmcler_1, 0); }
void _you_win_you_lose(RgAnnounce *a) {
  pair(a, ID_youwin_2, ID_youwin_1, -128);
  pair(a, ID_youlos_2, ID_youlos_1, 128);
}
void _you_lose_you_win(RgAnnounce *a) {
  pair(a, ID_youwin_2, ID_youwin_1, 128);
  pair(a, ID_youlos_2, ID_youlos_1, -128);
}

// The order is the index that callers pass to RgAnnounceDispInit.
const RgAnnounceFunc s_apFuncs[RG_ANNOUNCE_NUM] = {
    _round1, _round2,    _round3,     _ready,     _fight,           _youwin,          _youlose,
    _draw,   _gameover,  _timeover,   _stageclear, _gameclear,      _you_win_you_lose, _you_lose_you_win,
};

void _paint_add(RgAnnounce *a, s32 id, s32 x, s32 y) { paint_pic(a, id, 1, x, y); }

// Both headings are strips of one picture: v is the strip's top row and h its height, so the time
// heading is rows 0-23 and the damage heading rows 56-73.
void title(RgAnnounce *a, s32 v, s32 h, s32 x, s32 y) {
  const RgBxxPic *pic = a->m_apPics[ID_total_1];
  if (!pic) return;
  ZrgPaint2DUseTexture(a->m_pPaint, pic);
  ZrgPaint2DAlpha(a->m_pPaint, 1);
  ZrgPaint2DSetUVOffset(a->m_pPaint, 0, v);
  ZrgPaint2DSetUVSize(a->m_pPaint, 512, h);
  ZrgPaint2DDrawXYWH(a->m_pPaint, 0, x, y, 512, h);
}

void _time_disp_title(RgAnnounce *a, s32 x, s32 y) { title(a, 0, 24, x, y); }
void _damage_disp_title(RgAnnounce *a, s32 x, s32 y) { title(a, 56, 18, x, y); }

void digits(RgAnnounce *a, u32 hi, u32 lo, s32 x, s32 y) {
  RgFont *font = RgBattleCommonDataAnnounceFont(env());
  if (!font) return;
  // Each value is cut to its last digit here, so callers can pass t / 6000 without removing the
  // tens.
  const char text[3] = {char('0' + hi % 10), char('0' + lo % 10), 0};
  RgFontStr(a->m_pPaint, font, text, x, y, 0);
}

void _time_disp(RgAnnounce *a, s32 x, s32 y, u32 t) {
  if (t > 599999) t = 599999;  // 99'59"99, the most two minute digits show
  // t is in hundredths of a second, 6000 to the minute. 12345 gives "02", then 345 is left over
  // for "03", and the last two digits give "45": 2 minutes 3.45 seconds.
  digits(a, t / 60000, t / 6000, x + 227, y);
  digits(a, (t % 6000) / 1000, (t % 6000) / 100, x + 256, y);
  digits(a, (t % 100) / 10, t % 10, x + 290, y);
  _paint_add(a, ID_total_2a, x, y - 8);
}

void _damage_disp(RgAnnounce *a, s32 x, s32 y, f32 d) {
  // The floor as an unsigned number; what the two digit places cannot show is clamped.
  f32 f = std::floor(d);
  // Written as a negated test so that a NaN also ends up as 0. 12.9 shows 12 and 150 shows 99.
  u32 n = !(f > 0.0f) ? 0u : f >= 99.0f ? 99u : (u32)f;
  char text[16];
  snprintf(text, sizeof text, "%u", n);
  if (RgFont *font = RgBattleCommonDataAnnounceFont(env())) RgFontStr(a->m_pPaint, font, text, x + 287, y, 1);
  _paint_add(a, ID_total_2b, x, y - 16);
}

// Counts the fade on and paints the band; 1 once it is full.
bool band(RgAnnounce *a, s32 y, s32 h) {
  ++a->m_nFade;
  // The fade advances by 8 per draw, not by time, and reaches its limit of 80 on the tenth.
  s32 alpha = 8 * a->m_nFade;
  if (alpha > 80) alpha = 80;
  if (alpha < 0) alpha = 0;
  const s32 colour[4] = {0, 0, 0, alpha};
  ZrgPaint2DColor(a->m_pPaint, colour);
  ZrgPaint2DAlpha(a->m_pPaint, 0);
  ZrgPaint2DDrawXYWH(a->m_pPaint, 0, 0, y, 512, h);
  return alpha >= 80;
}

void stage_totals(RgAnnounce *a) {
  // Nothing but the band is drawn until the fade is full; the figures appear with the tenth draw.
  if (!band(a, 218, 128)) return;
  _time_disp_title(a, 0, 232);
  _time_disp(a, 0, 263, a->m_uStageTime);
  _damage_disp_title(a, 0, 289);
  _damage_disp(a, 0, 313, a->m_fStageDamage);
}

void game_totals(RgAnnounce *a) {
  if (!band(a, 200, 150)) return;
  _time_disp_title(a, -128, 202);
  _damage_disp_title(a, 128, 206);
  u32 time = 0;
  f32 damage = 0.0f;
  // Stages are listed 20 apart, and the second limit keeps the loop inside the arrays whatever
  // m_uStage holds.
  for (u32 i = 0; i < a->m_uStage && i < RG_ANNOUNCE_STAGE_MAX; ++i) {
    _time_disp(a, -128, 232 + 20 * (s32)i, a->m_auTotalTime[i]);
    _damage_disp(a, 128, 232 + 20 * (s32)i, a->m_afTotalDamage[i]);
    time += a->m_auTotalTime[i];
    // The sum uses the unrounded damage, so the total can exceed the sum of the rows shown: 10.5
    // twice lists 10 and 10 but totals 21.
    damage += a->m_afTotalDamage[i];
  }
  // A line one unit high separates the stage rows from the totals below it.
  const s32 grey[4] = {128, 128, 128, 127};
  ZrgPaint2DColor(a->m_pPaint, grey);
  ZrgPaint2DAlpha(a->m_pPaint, 0);
  ZrgPaint2DDrawXYWH(a->m_pPaint, 0, 0, 316, 512, 1);
  _time_disp(a, -128, 322, time);
  _damage_disp(a, 128, 322, damage);
}

}  // namespace

RgAnnounce *CreateRgAnnounce(void) {
  auto *a = (RgAnnounce *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgAnnounce), kFile, __LINE__);
  if (!a) return nullptr;
  // Zero means no message function and both totals off, so a new object draws nothing until it is
  // told to.
  memset(a, 0, sizeof *a);
  RgBxx *add = RgBattleCommonDataAnnounceAdd(env());
  RgBxx *sub = RgBattleCommonDataAnnounceSub(env());
  for (s32 i = 0; i < RG_ANNOUNCE_PIC_NUM; ++i) {
    RgBxx *pack = i < kFirstSubPic ? add : sub;
    // A missing pack or picture is reported but does not stop the creation: its slot stays null,
    // and the drawing functions skip it.
    a->m_apPics[i] = pack ? RgBxxGetPic(pack, kPicNames[i]) : nullptr;
    if (!a->m_apPics[i]) {
      char check[64];
      snprintf(check, sizeof check, "pAnn->m_apPics[ID_%s] != NIL", kPicNames[i]);
      assert_prog(check, kIdFile, i + 1);
    }
  }
  // Set after the clearing, since a time of 0 would count as run out.
  a->m_fTime = kForever;
  a->m_pPaint = CreateZrgPaint2D_sub(kFile, __LINE__);
  if (a->m_pPaint) ZrgPaint2DSetDrawPrio(a->m_pPaint, 5);
  a->m_nY = a->m_nNextY = kY;
  return a;
}

void DisposeRgAnnounce(RgAnnounce *pAnn) {
  if (!ann_ok(pAnn, __LINE__)) return;
  if (pAnn->m_pPaint) DisposeZrgPaint2D_sub(pAnn->m_pPaint, kFile, __LINE__);
  RgHeapFree(InstanceOfRgHeap(), pAnn, kFile, __LINE__);
}

void RgAnnounceDispInit(RgAnnounce *pAnn, s32 nIndex) {
  if (!ann_ok(pAnn, __LINE__)) return;
  // A negative index clears as a large one does: it never indexes the table.
  if (nIndex >= 0 && nIndex < RG_ANNOUNCE_NUM) {
    pAnn->m_fTime = kForever;
    pAnn->m_pFunc = s_apFuncs[nIndex];
  } else {
    pAnn->m_pFunc = nullptr;
  }
  // m_nNextY serves one call: its height is taken for this message and then goes back to the
  // default, so it has to be set before each message that needs another place.
  pAnn->m_nY = pAnn->m_nNextY;
  pAnn->m_nNextY = kY;
}

void RgAnnounceDispInitTime(RgAnnounce *pAnn, s32 nIndex, f32 fTime) {
  if (!ann_ok(pAnn, __LINE__)) return;
  RgAnnounceDispInit(pAnn, nIndex);
  // Must follow RgAnnounceDispInit, which sets the time to unlimited. With an index outside the
  // table there is no function, and the time is left alone.
  if (pAnn->m_pFunc) pAnn->m_fTime = fTime;
}

void RgAnnounceDispOff(RgAnnounce *pAnn) {
  if (!ann_ok(pAnn, __LINE__)) return;
  pAnn->m_pFunc = nullptr;
  pAnn->m_bStageTotal = 0;
}

void RgAnnouncePassTime(RgAnnounce *pAnn, f32 fTime) {
  if (!ann_ok(pAnn, __LINE__) || pAnn->m_fTime == kForever) return;
  // Time that runs out exactly leaves 0 and keeps the message: with 1.0 left, a step of 1.0 still
  // shows it and the next positive step removes it.
  if (pAnn->m_fTime - fTime < 0.0f) {
    pAnn->m_fTime = 0.0f;
    pAnn->m_pFunc = nullptr;
  } else {
    pAnn->m_fTime -= fTime;
  }
}

void RgAnnounceDisp(RgAnnounce *pAnn) {
  if (!ann_ok(pAnn, __LINE__) || !pAnn->m_pPaint) return;
  // The message is drawn before the totals, so they go over it; the flush comes last, after
  // everything has been queued.
  if (pAnn->m_pFunc) pAnn->m_pFunc(pAnn);
  if (pAnn->m_bStageTotal) stage_totals(pAnn);
  if (pAnn->m_bGameTotal) game_totals(pAnn);
  ZrgPaint2DFlush(pAnn->m_pPaint);
}

void RgAnnounceSetStageClear(RgAnnounce *pAnn, u32 uTime, f32 fDamage) {
  if (!ann_ok(pAnn, __LINE__)) return;
  pAnn->m_uStageTime = uTime;
  pAnn->m_fStageDamage = fDamage;
  pAnn->m_bGameTotal = 0;
  pAnn->m_bStageTotal = 1;
  // Restarts the band from transparent, which also holds the figures back again.
  pAnn->m_nFade = 0;
}

void RgAnnounceSetGameClear(RgAnnounce *pAnn, const u32 *puTimes, const f32 *pfDamages, u32 uStage) {
  if (!ann_ok(pAnn, __LINE__)) return;
  // The limit itself is refused too, and the old figures stay as they were.
  if (!(uStage < RG_ANNOUNCE_STAGE_MAX)) {
    assert_prog("uStage < sizeof(pAnn->m_auTotalTime) / sizeof(pAnn->m_auTotalTime[0])", kFile, __LINE__);
    return;
  }
  // With no stages to copy, null arrays are accepted.
  if (uStage && (!puTimes || !pfDamages)) {
    assert_prog("puTimes != NIL && pfDamages != NIL", kFile, __LINE__);
    return;
  }
  // The figures are copied, so the caller's arrays need not outlive the call.
  for (u32 i = 0; i < uStage; ++i) {
    pAnn->m_auTotalTime[i] = puTimes[i];
    pAnn->m_afTotalDamage[i] = pfDamages[i];
  }
  pAnn->m_uStage = uStage;
  pAnn->m_bGameTotal = 1;
  pAnn->m_bStageTotal = 0;
  pAnn->m_nFade = 0;
}
