// The target cursor: a battle object that hovers over the chosen unit or
// position, its lists of candidates (living units of a side, the valid
// targets of an action, free positions), and its drawing: an animated arrow
// over its screen point and a turning marker on the ground under it.
#include <cstdio>
#include <cstring>

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/battle_man.h"
#include "game1/battle/battle_proc.h"
#include "game1/battle/battle_sound.h"
#include "game1/battle/calc.h"
#include "game1/battle/presentation/gr.h"
#include "game1/battle/presentation/hud_kit.h"
#include "game1/battle/presentation/hud_stat.h"
#include "game1/battle/unit.h"
#include "game1/effect/sef_point.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/world/battle_data.h"
#include "platform/console/gif_tag.h"
#include "platform/console/program.h"

extern "C" {
PC_OVL_BSS(01) sTask *pTaskEnCur;
// The candidate list shared by the enemy, position and target modes. A ProcInit call refills it
// and sets sel, then the matching per-frame call moves sel through it, so changing mode without a
// new Init would leave the other mode's entries in use. The group in grp outlives the refills.
PC_OVL_BSS(01) sCurMove curMove;
// The group curTgtProcInit last built a list for. -1 equals neither group, so the next build
// starts from its default target and not from the remembered one.
s32 oldCurGrp = -1;
}

namespace {

constexpr s32 SE_MOVE = 10;
constexpr s32 CUR_TEX_FILE = 2;
constexpr s32 TEX_PARTY = 18, TEX_ENEMY = 16, CUR_PALETTE = 15;
// Packed with red in the lowest byte and alpha in the highest: 0x80B0D060 unpacks to r 0x60, g
// 0xD0, b 0xB0, a 0x80.
constexpr u32 COLOUR[3] = {0x80808080u, 0x80303030u, 0x80B0D060u};
constexpr f32 ARROW_Z = 16777212.0f;
constexpr f32 DEG = 3.1415927f / 180.0f;
// The positions of the party's characters and of its V.A.V.E.s.
constexpr s32 CHA_POS[] = {1, 2, 3, 4, 5, 6};
constexpr s32 VAVE_POS[] = {7, 8, 9};

sObjWork *cursor(void) { return pTaskEnCur ? obj_task(pTaskEnCur)->work : nullptr; }
const UnitPara *para_of(const sObjWork *u) { return u ? unit_para(u) : nullptr; }
bool is_vave(const sObjWork *u) {
  const UnitPara *p = para_of(u);
  return p && (p->INFO & UNIT_INFO_VAVE);
}
u16 pressed(void) { return dataPadRead(1); }

// The height over a unit's anchor by its size class.
f32 height_of(const sObjWork *u) {
  // Without a block the class counts as 0, which gives 1.0. Class 3 sits right on the anchor and
  // the classes above it get 2.5.
  const UnitPara *p = para_of(u);
  const s32 c = p ? p->bodyClass : 0;
  return c < 3 ? 1.0f : c == 3 ? 0.0f : 2.5f;
}

// A unit's anchor: its body's first null, or where it stands without one.
ZglVector anchor_of(const sObjWork *u) {
  // The standing position is loaded first so that it remains as the answer when there is no body;
  // w is forced to 1 on both paths.
  ZglVector v = u->pos;
  if (sActor *body = unit_body(u)) sefGetNullPosition(&v, body, 0);
  v.w = 1.0f;
  return v;
}

void cmd_set(sObjWork *c, s32 kind, s32 arg) {
  const s32 cmd[OBJ_CMD_WORDS] = {kind, arg, 0, 0, 0};
  curCmdSet(c, cmd);
}

bool stands_on(s32 pos) {
  for (sObjWork *u : unitTbl) {
    // Dead units and empty slots are passed over, so the position of a fallen unit counts as free.
    const UnitPara *p = u && !(u->flags & UNIT_F_DEAD) ? para_of(u) : nullptr;
    if (p && p->pos == pos) return true;
  }
  return false;
}

}  // namespace

extern "C" {

sTask *objEnCurCreate(f32 x, f32 y, f32 z) {
  // The task must be stored before cursor() is called, since cursor() finds the object through
  // this pointer.
  pTaskEnCur = objEntry2(objCur, objCurDraw);
  sObjWork *c = cursor();
  if (!c) return nullptr;
  objStdInit(c);
  c->pos = {x, y, z, 1.0f};
  c->flags |= CUR_F_DRAWN;
  c->cmd[0][0] = 0;
  c->work[CUR_W_NAME] = 0;
  // 0 is none of the listed positions 1 to 9, so the first curSel over positions sees a difference
  // and sends the cursor to its place even when no key was pressed.
  c->work[CUR_W_POS] = 0;
  return pTaskEnCur;
}

void cur_hide(s32 hide) {
  sObjWork *c = cursor();
  if (!c) return;
  if (hide) c->flags |= CUR_F_HIDDEN;
  else c->flags &= ~CUR_F_HIDDEN;
}

// Runs the current command. A move keeps the object busy until objStdMove reports arrival and then
// clears itself. Following and cycling drop the busy flag at once but leave the command standing,
// so the cursor stays on the unit's anchor as the unit moves. A hidden cursor is not carried
// along.
s32 objCur(sTask *task) {
  sObjWork *c = obj_task(task)->work;
  s32 *cmd = c ? objCmdPtrGet(c) : nullptr;
  if (!cmd) return 0;
  switch (cmd[0]) {
    case CUR_CMD_MOVE:
      objHatoVec(c, 2);
      if (objStdMove(c)) {
        c->flags &= ~OBJ_F_BUSY;
        cmd[0] = 0;
      }
      break;
    case CUR_CMD_FOLLOW:
    case CUR_CMD_CYCLE: {
      const sObjWork *u = (const sObjWork *)(uintptr_t)cmd[1];
      if (u && !(c->flags & CUR_F_HIDDEN)) c->pos = anchor_of(u);
      c->flags &= ~OBJ_F_BUSY;
      break;
    }
    default: break;
  }
  return 0;
}

// Writes the command over the tail entry and restarts its work words. The busy flag goes up for a
// nonzero command only, and objCur takes it down; the per-frame calls test that flag before they
// give a new command.
void curCmdSet(sObjWork *c, const s32 *cmd) {
  if (!c || !cmd) return;
  c->cmdWork[0] = c->cmdWork[1] = 0;
  s32 *t = objCmdTailGet(c);
  if (!t) return;
  memcpy(t, cmd, OBJ_CMD_WORDS * sizeof(s32));
  if (cmd[0]) c->flags |= OBJ_F_BUSY;
}

// Group 0 is the party, 1 the enemies. Any other value, such as -1, lets the action's flags decide
// and also forgets the last group, so that the next target list opens on its default unit.
s32 curSelGrpSet(s32 grp, s32 flags) {
  if (grp == 0 || grp == 1) {
    curMove.grp = grp;
  } else {
    curMove.grp = (flags & (TGT_SELF | TGT_OWN)) ? 0 : 1;
    oldCurGrp = -1;
  }
  return curMove.grp;
}

s32 curSelGrpGet(void) { return curMove.grp; }

// Both keys do the same thing, as there are two groups and the XOR swaps them. The list still
// holds the old group's units afterwards and has to be rebuilt.
s32 curGrpSel(sObjWork *, sCurMove *sel, s32 keyA, s32 keyB) {
  if (!(pressed() & (keyA | keyB))) return 0;
  sel->grp ^= 1;
  sndSysSePlay(SE_MOVE);
  return 1;
}

s32 curSel(sObjWork *c, sCurMove *sel, s32 keyNext, s32 keyPrev) {
  sel->oldSel = sel->sel;
  if (sel->num <= 0) return 0;
  const u16 p = pressed();
  // Steps with wrap at both ends: with three candidates, next from 2 gives 0 and previous from 0
  // gives 2. If both keys arrive together, next wins.
  if (p & keyNext) sel->sel = sel->sel + 1 >= sel->num ? 0 : sel->sel + 1;
  else if (p & keyPrev) sel->sel = sel->sel - 1 < 0 ? sel->num - 1 : sel->sel - 1;
  if (sel->sel < 0 || sel->sel >= sel->num) sel->sel = 0;
  // The test is on the position and not on the index, because a rebuilt list can put another place
  // under the same index. The cursor then moves silently; the sound needs a changed index as well.
  if (c && (s32)c->work[CUR_W_POS] != sel->pos[sel->sel]) {
    c->work[CUR_W_POS] = (u32)sel->pos[sel->sel];
    curMove2Pos(c, sel);
    if (sel->sel != sel->oldSel) sndSysSePlay(SE_MOVE);
  }
  return sel->sel != sel->oldSel;
}

void curMove2Pos(sObjWork *c, sCurMove *sel) {
  if (!c || sel->num <= 0) return;
  ZglVector to;
  if (sel->posMode) {
    BatPos p{};
    // A position without a point leaves the cursor where it was, with no command given.
    if (!data_pos_point(sel->pos[sel->sel], &p)) return;
    to = {p.x, p.y, p.z, 1.0f};
    c->posOfs.y = 0.0f;
  } else {
    const sObjWork *u = sel->unit[sel->sel];
    if (!u) return;
    to = anchor_of(u);
    c->posOfs.y = height_of(u);
  }
  c->target = to;
  // While hidden the cursor jumps straight to its goal, so it does not glide in from an old place
  // when it is shown again.
  if (c->flags & CUR_F_HIDDEN) c->pos = to;
  cmd_set(c, CUR_CMD_MOVE, 0);
}

// Lists the living units of one group without asking whether an action may hit them, which is
// where it differs from curTgtProcInit. The remembered target is preselected if it is still
// listed, otherwise entry 0. With nothing listed it returns 0 and leaves *proc untouched.
s32 curEnProcInit(sObjWork **proc, s32 grp) {
  sCurMove &m = curMove;
  sObjWork *remembered = tgtUnitGet();
  m.num = 0;
  sObjWork **tbl = nullptr;
  const s32 n = unitTblGet(grp, &tbl);
  for (s32 i = 0; tbl && i < n && m.num < CUR_CANDIDATES; ++i) {
    sObjWork *u = tbl[i];
    const UnitPara *p = u && !(u->flags & UNIT_F_DEAD) ? para_of(u) : nullptr;
    if (!p) continue;
    m.unit[m.num] = u;
    m.pos[m.num] = p->pos;
    ++m.num;
  }
  m.sel = 0;
  for (s32 i = 0; i < m.num; ++i)
    if (m.unit[i] == remembered) m.sel = i;
  if (!m.num) {
    printf("curEnProc: no Tgt\n");
    return 0;
  }
  if (sObjWork *c = cursor()) c->work[CUR_W_NAME] = 1;
  if (proc) *proc = m.unit[m.sel];
  return 1;
}

s32 curEnProc(sObjWork **proc) {
  sCurMove &m = curMove;
  sObjWork *c = cursor();
  // Has to be set before curSel, because curMove2Pos reads it to choose between a unit's anchor
  // and a bare position.
  m.posMode = 0;
  if (c) c->flags |= CUR_F_FOLLOW;
  if (m.num <= 0) return 0;
  const s32 changed = curSel(c, &m, ZGL_PAD_RIGHT, ZGL_PAD_LEFT);
  if (proc) *proc = m.unit[m.sel];
  // The follow command waits until the glide is over; given earlier it would set the position
  // directly and cut the movement short.
  if (c && !(c->flags & OBJ_F_BUSY)) cmd_set(c, CUR_CMD_FOLLOW, (s32)(uintptr_t)m.unit[m.sel]);
  return changed;
}

s32 curPosProcInit(sObjWork *unit, s32 kind) {
  sCurMove &m = curMove;
  const bool vave = is_vave(unit);
  // Kind 5 (boarding): the other kind's positions.
  const bool vave_pos = kind == 5 ? !vave : vave;
  const s32 *list = vave_pos ? VAVE_POS : CHA_POS;
  const s32 count = vave_pos ? 3 : 6;
  sObjWork *c = cursor();
  m.num = 0;
  m.sel = 0;
  for (s32 i = 0; i < count; ++i) {
    const s32 pos = list[i];
    // Boarding skips the move check but, like an ordinary move, still leaves out positions where a
    // living unit stands.
    if ((kind != 5 && !calcMoveChk(unit, pos)) || stands_on(pos)) continue;
    m.unit[m.num] = nullptr;
    // m.num is still the index this entry is about to get. With 2, 5 and 6 free and the cursor
    // last at 5, sel becomes 1.
    if (c && (s32)c->work[CUR_W_POS] == pos) m.sel = m.num;
    m.pos[m.num++] = pos;
  }
  if (c) c->work[CUR_W_NAME] = 0;
  if (!m.num) {
    printf("curPosProc: no Tgt\n");
    return 0;
  }
  return 1;
}

s32 curPosProc(s32 *pos) {
  sCurMove &m = curMove;
  sObjWork *c = cursor();
  m.posMode = 1;
  // Without the follow flag objDispCur skips its line check and keeps the normal colour.
  if (c) c->flags &= ~CUR_F_FOLLOW;
  if (m.num <= 0) return 0;
  const s32 changed = curSel(c, &m, ZGL_PAD_RIGHT, ZGL_PAD_LEFT);
  if (c && !(c->flags & OBJ_F_BUSY)) cmd_set(c, CUR_CMD_MOVE, m.pos[m.sel]);
  if (pos) *pos = m.pos[m.sel];
  return changed;
}

s32 curTgtProcInit(sObjWork **proc, sObjWork *unit, s32 flags) {
  sCurMove &m = curMove;
  sObjWork *c = cursor();
  // The group is flipped before the list is built, since the filter below keeps only units of the
  // current group. It takes an action that may aim at both sides.
  if ((flags & (TGT_OWN | TGT_OTHER)) == (TGT_OWN | TGT_OTHER)) curGrpSel(c, &m, ZGL_PAD_UP, ZGL_PAD_DOWN);
  sObjWork *valid[TGT_MAX] = {};
  const s32 n = calcTgtUnitTbl(unit, flags, valid);
  m.num = 0;
  for (s32 i = 0; i < n && i < TGT_MAX && m.num < CUR_CANDIDATES; ++i) {
    sObjWork *u = valid[i];
    const bool enemy = u && (u->flags & UNIT_F_ENEMY);
    if (!u || enemy != (m.grp == 1)) continue;
    const UnitPara *p = para_of(u);
    m.unit[m.num] = u;
    m.pos[m.num++] = p ? p->pos : 0;
  }
  // Within the same group the remembered target is kept. On entering the party the acting unit is
  // wanted, and on entering the enemies no one, which leaves entry 0.
  sObjWork *want = m.grp == oldCurGrp ? tgtUnitGet() : m.grp == 0 ? unit : nullptr;
  m.sel = 0;
  for (s32 i = 0; i < m.num; ++i)
    if (m.unit[i] == want) m.sel = i;
  oldCurGrp = m.grp;
  if (!m.num) {
    printf("curEnProc: no Tgt\n");
    return 0;
  }
  if (c) c->work[CUR_W_NAME] = 1;
  if (proc) *proc = m.unit[m.sel];
  return 1;
}

s32 curTgtProc(sObjWork **proc, s32 flags) {
  sCurMove &m = curMove;
  if (!(flags & TGT_ALL)) return curEnProc(proc);
  sObjWork *c = cursor();
  m.posMode = 0;
  if (m.num <= 0) return 0;
  // The whole group: the cursor goes round its members.
  if (c && frameCntGet() % 4 == 0) {
    s32 at = 0;
    for (s32 i = 0; i < m.num; ++i)
      if ((u32)(uintptr_t)m.unit[i] == c->work[CUR_W_UNIT]) at = i + 1 >= m.num ? 0 : i + 1;
    c->work[CUR_W_UNIT] = (u32)(uintptr_t)m.unit[at];
    c->flags |= CUR_F_FOLLOW;
    c->posOfs.y = height_of(m.unit[at]);
    cmd_set(c, CUR_CMD_CYCLE, (s32)(uintptr_t)m.unit[at]);
  }
  if (proc) *proc = m.unit[m.sel];
  return 0;
}

// ---- Drawing.

void objCurDraw(sTask *task) {
  sObjWork *c = obj_task(task)->work;
  if (!c || !(c->flags & CUR_F_DRAWN) || (c->flags & CUR_F_HIDDEN)) return;
  curTexTrans();
  objDispEnCur(task);
  menuStatTexTrans();
  sObjWork *t = tgtUnitGet();
  if (!t) return;
  const bool enemy = t->flags & UNIT_F_ENEMY;
  sGrGp gp;
  grGpInit(&gp);
  if (enemy) menuActCurPut(&gp, c, actUnitGet(), (frameCntGet() / 2) % 8);
  // A dead enemy's name is held back, a dead party member's is not.
  if (c->work[CUR_W_NAME] && battleCtrlHelpGet() != 2 && !(enemy && (t->flags & UNIT_F_DEAD)))
    monsNameDisp(&gp, t, 8, 92, enemy ? 1 : 0);
  grPacketSend(&gp);
}

void objDispEnCur(sTask *task) { objDispCur(task); }
void objDispPlCur(sTask *) {}
void objDispCurSubPl(sObjWork *) {}

void objDispCur(sTask *task) {
  sObjWork *c = obj_task(task)->work;
  if (!c) return;
  const sObjWork *t = tgtUnitGet();
  // Entry 1 is the darker colour, taken when the cursor follows units and calcLineChk gives 0 for
  // the target.
  const s32 index = (c->flags & CUR_F_FOLLOW) && t && calcLineChk(t) == 0 ? 1 : 0;
  const bool party = t && !(t->flags & UNIT_F_ENEMY);
  sGrGp gp;
  grGpInit(&gp);
  curEnvMake(&gp, party ? TEX_PARTY : TEX_ENEMY, CUR_PALETTE);
  objDispCurSubEn(&gp, c, COLOUR[index]);
  curPutSub(&gp, c, COLOUR[index]);
  grPacketSend(&gp);
}

void objDispCurSubEn(sGrGp *gp, sObjWork *c, u32 colour) {
  s32 x = 0, y = 0;
  if (!grBBCalc(c, &x, &y)) return;
  // Six pictures of four frames each, in two rows of three. At frame count 18 the picture is 4, so
  // u is 36 and v is 50.
  const s32 frame = (frameCntGet() / 4) % 6;
  const s16 u = (s16)((frame % 3) * 36), v = (s16)(frame < 3 ? 0 : 50);
  sGrSprt s{};
  s.v[0] = {(f32)(x - 18), (f32)(y - 50), ARROW_Z, 1.0f};
  s.v[1] = {(f32)(x + 18), (f32)y, ARROW_Z, 1.0f};
  s.r = (u8)colour, s.g = (u8)(colour >> 8), s.b = (u8)(colour >> 16), s.a = (u8)(colour >> 24);
  s.u[0] = u, s.u[1] = (s16)(u + 37);
  s.w[0] = v, s.w[1] = (s16)(v + 51);
  grOpenSpr(gp);
  grPutSpr(gp, &s, 0);
  grCloseSpr(gp);
}

void curPutSub(sGrGp *gp, sObjWork *c, u32 colour) {
  // The cursor object itself is lent to grCalcMatrix with the marker's placement and turn, one
  // degree a frame, and put back right after. Returning between the two copies would leave the
  // cursor lying on the ground.
  const sObjWork saved = *c;
  c->pos.y = 0.0f;
  c->posOfs = {0.0f, 0.01f, 0.0f, 0.0f};
  c->scale = {1.0f, 1.0f, 1.0f, 1.0f};
  c->rot = {0.0f, (f32)(frameCntGet() % 360) * DEG, 0.0f, 0.0f};
  ZglMatrix m;
  grCalcMatrix(c, &m);
  *c = saved;
  grGsRegSet(gp, GS_REG_TEX1_1, 96);  // bilinear
  grGsRegSet(gp, GS_REG_ALPHA_1, 0x44);
  constexpr f32 T0 = 0.7795f, T1 = 1.0f;
  sGrPolyFT4 q{};
  q.v[0] = {-0.5f, 0.0f, -0.5f, 1.0f};
  q.v[1] = {0.5f, 0.0f, -0.5f, 1.0f};
  q.v[2] = {-0.5f, 0.0f, 0.5f, 1.0f};
  q.v[3] = {0.5f, 0.0f, 0.5f, 1.0f};
  q.r = (u8)colour, q.g = (u8)(colour >> 8), q.b = (u8)(colour >> 16), q.a = (u8)(colour >> 24);
  // The corners run along x first and then along z, so s follows x and t follows z; the order has
  // to match q.v above.
  const f32 s[4] = {T0, T1, T0, T1}, t[4] = {T0, T0, T1, T1};
  for (int i = 0; i < 4; ++i) q.u[i] = s[i], q.w[i] = t[i];
  grOpenFT4STQ(gp);
  grPutFT4STQ(gp, &q, &m);
  grCloseFT4STQ(gp);
}

void curTexTrans(void) {
  const sXtxFile *f = dataXtxFileGet(CUR_TEX_FILE);
  if (!f || !f->address) return;
  zglPacketTextureTrans((const void *)(uintptr_t)f->address);
  sGrGp gp;
  grGpInit(&gp);
  // The GS may still hold texels of the previous texture in its buffer, so it is flushed after the
  // upload and before anything is drawn with the new one.
  grGsRegSet(&gp, GS_REG_TEXFLUSH, 0);
  grPacketSend(&gp);
}

void curEnvMake(sGrGp *gp, s32 tex, s32 palette) { menu_env_make(gp, tex, palette, 0x44); }

}  // extern "C"
