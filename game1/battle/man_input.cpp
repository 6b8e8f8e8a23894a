// The player's choice for the acting party unit: the input states, the key
// buffer matched against the key command tables (each key an attack that
// costs AP, the combo going on while AP lasts), the battle menu's commands,
// and the battle command the choice becomes.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/battle_man.h"
#include "game1/battle/battle_sound.h"
#include "game1/battle/calc.h"
#include "game1/battle/presentation/cmd_menu.h"
#include "game1/battle/presentation/hud.h"
#include "game1/battle/think.h"
#include "game1/battle/unit.h"
#include "game1/battle/unit_cmd.h"
#include "game1/engine/pad.h"
#include "game1/world/battle_data.h"
#include "game1/world/items.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

// Turns pad input into one battle command at a time for the party unit whose turn it is.
// battleCtrlMan is the entry: it keeps the enemy cursor going, calls manInput, and converts the
// resulting type into command words, weapon use and an AP charge. manInput is a state machine kept
// in the caller's sManWork; it gets the type either from the key buffer through keyCmdGet or from
// the battle menu, its lists and the cursors. The key buffer and the last target are shared file
// state, so one player's turn is handled at a time. The buffer must survive between calls for a
// combo to grow, and it is cleared when the turn ends.
constexpr u16 SQ = ZGL_PAD_SQUARE, TR = ZGL_PAD_TRIANGLE, CI = ZGL_PAD_CIRCLE;

// System sounds of the input.
enum : s32 { SE_OK = 1, SE_CANCEL = 2, SE_BUZZ = 5 };

// The type is the number the rest of the file works with: keyCmd2wno, keyCmd2tid and keyCmdChk all
// switch on it, so a renumbered row has to be changed there too.
struct KeyRow {
  u16 keys[3];
  s32 len, ap, type;
};
// Searched in order: the first row of the buffer's length and keys wins.
const KeyRow keyCmdTblCha[] = {
    {{SQ, CI, CI}, 3, 2, 17}, {{TR, CI, CI}, 3, 2, 18}, {{SQ, CI}, 2, 2, 11},     {{TR, CI}, 2, 2, 12},
    {{SQ, SQ, CI}, 3, 2, 13}, {{SQ, TR, CI}, 3, 2, 14}, {{TR, TR, CI}, 3, 2, 15}, {{TR, SQ, CI}, 3, 2, 16},
    {{SQ, SQ}, 2, 2, 3},      {{SQ, TR}, 2, 2, 4},      {{TR, TR}, 2, 2, 5},      {{TR, SQ}, 2, 2, 6},
    {{SQ}, 1, 2, 1},          {{TR}, 1, 2, 2},          {{CI}, 1, 6, 7},
};
// A V.A.V.E.'s costs are its weapons'.
const KeyRow keyCmdTblVave[] = {
    {{SQ, SQ}, 2, 0, 3}, {{SQ, TR}, 2, 0, 4}, {{SQ, CI}, 2, 0, 11}, {{TR, TR}, 2, 0, 5},
    {{TR, SQ}, 2, 0, 6}, {{TR, CI}, 2, 0, 12}, {{CI, SQ}, 2, 0, 8}, {{CI, TR}, 2, 0, 9},
    {{CI, CI}, 2, 0, 10}, {{SQ}, 1, 0, 1},     {{TR}, 1, 0, 2},     {{CI}, 1, 0, 7},
};
const u16 keyItemTblCha[] = {SQ, TR, CI};
const u16 keyItemTblVave[] = {SQ, TR, CI};

// keyBuffIdx is both the number of keys held and the next free slot. Slots at and above it are
// kept zero.
struct ManState {
  u16 keyBuff[KEY_BUFF_KEYS];
  s32 keyBuffIdx;
  sObjWork *target;  // the target of the last choice, whichever slot keeps it
};
PC_OVL_BSS(01) ManState ms;
PC_OVL_BSS(01) sManWork man;

// A null unit gives null parameters, and is_vave(nullptr) is false, so such a unit is handled with
// the character tables.
const UnitPara *para_of(const sObjWork *u) { return u ? unit_para(u) : nullptr; }
bool is_vave(const UnitPara *p) { return p && (p->INFO & UNIT_INFO_VAVE); }
// Record fields are read as signed 16-bit values through memcpy, because a byte pointer into a
// record promises no alignment.
s32 rd16(const u8 *r, u32 at) {
  s16 v;
  memcpy(&v, r + at, 2);
  return v;
}
// Null covers a bad slot as well as an empty one (weapon id 0 or less), so callers can pass
// keyCmd2wno's -1 straight in.
const u8 *weapon_of(const UnitPara *p, s32 slot) {
  return p && slot >= 0 && slot < 3 && p->weapon[slot] > 0 ? dataWpnGet(p->weapon[slot]) : nullptr;
}
bool in(s32 t, std::initializer_list<s32> set) {
  for (s32 s : set)
    if (s == t) return true;
  return false;
}

void cam(s32 kind, sObjWork *unit, sObjWork *target, s32 param = 0) {
  const sCamEvent ev = {kind, param, unit, target};
  camEventExec(&ev);
}
// The target is kept twice: keyCmdGet checks attacks against tgtUnitGet(), while battleCtrlMan
// builds the command from ms.target. Setting both here keeps the check and the command on the same
// unit.
void remember(sObjWork *t) {
  tgtUnitSet(t);
  ms.target = t;
}

// The tech's target flags, 0 without one.
s32 tec_flags(s32 tech) {
  const u8 *t = tech > 0 ? dataTecGet(tech) : nullptr;
  return t ? t[0] : 0;
}
s32 ether_tech(s32 ether) {
  const u8 *e = ether > 0 ? dataEthGet(ether) : nullptr;
  return e ? rd16(e, 6) : 0;
}
s32 item_flags(s32 item) {
  const u8 *r = item > 0 ? dataItmGet(item) : nullptr;
  return r ? r[8] : 0;
}

// Choosing a target among the candidates of `flags`; CIRCLE confirms, CROSS
// goes back. An empty candidate list confirms nothing: a buzz.
enum Pick { P_NONE, P_OK, P_BACK };
// CIRCLE is tested first, so it wins when both buttons arrive together. With no candidates the
// result is P_NONE, which leaves the caller in its state with CROSS still available.
Pick confirm(bool any, u16 pressed) {
  if (pressed & ZGL_PAD_CIRCLE) {
    sndSysSePlay(any ? SE_OK : SE_BUZZ);
    return any ? P_OK : P_NONE;
  }
  if (pressed & ZGL_PAD_CROSS) {
    sndSysSePlay(SE_CANCEL);
    return P_BACK;
  }
  return P_NONE;
}
// Runs once a call while a target is being chosen. The camera is moved only when curTgtProc
// reports a change, and the target is stored before the buttons are looked at, so on P_OK
// ms.target is already the unit under the cursor.
Pick pick_target(sObjWork *unit, s32 flags, s32 cam_kind, u16 pressed) {
  sObjWork *t = nullptr;
  const s32 any = curTgtProcInit(&t, unit, flags);
  if (any && curTgtProc(&t, flags)) cam(cam_kind, unit, t);
  if (any) remember(t);
  cur_hide(0);
  return confirm(any, pressed);
}

// A position of `kind`: CIRCLE confirms (with a position), CROSS goes back.
Pick pick_position(sObjWork *unit, sManWork *w, s32 kind, s32 cam_kind, u16 pressed) {
  curMove.grp = 0;
  s32 pos = 0;
  const s32 any = curPosProcInit(unit, kind);
  if (any && curPosProc(&pos)) cam(cam_kind, unit, nullptr, pos);
  // The position goes into w->sel, the same field that holds an ether or item id in other states;
  // convKey2unit reads it according to the type.
  if (any) w->sel = pos;
  cur_hide(0);
  return confirm(any, pressed);
}

// Takes back a key that made no usable attack, so that the buffer still holds the combo as it was
// before the press.
void drop_last_key(void) {
  if (ms.keyBuffIdx > 0) ms.keyBuff[--ms.keyBuffIdx] = 0;
}

}  // namespace

extern "C" {

sManWork *manWorkGet(void) { return &man; }

void keyBuffClear(void) {
  memset(ms.keyBuff, 0, sizeof ms.keyBuff);
  ms.keyBuffIdx = 0;
}

s32 keyBuffIdxGet(void) { return ms.keyBuffIdx; }

s32 keyBuffSet(sObjWork *unit, s32 key) {
  const u16 *valid = is_vave(para_of(unit)) ? keyItemTblVave : keyItemTblCha;
  bool ok = false;
  // The comparison is with the whole pressed word, so two buttons pressed in the same frame match
  // nothing and are ignored.
  for (s32 i = 0; i < 3; ++i) ok = ok || key == valid[i];
  if (!ok) return 0;
  if (ms.keyBuffIdx >= KEY_BUFF_KEYS) {
    printf("** keyBuffSet: error\n");
    return 0;
  }
  ms.keyBuff[ms.keyBuffIdx++] = (u16)key;
  return 1;
}

// Returns 0 for an empty buffer, MAN_INVALID for keys without a row or a V.A.V.E. weapon that is
// missing, and otherwise the attack type. With SQUARE, TRIANGLE held, a character gets type 4 at 2
// AP; a V.A.V.E. gets type 4 too, but at the cost in byte 15 of its slot 1 weapon's record.
s32 keyBuffChk(sObjWork *unit, s32 *ap) {
  if (ap) *ap = 0;
  if (ms.keyBuffIdx <= 0) return 0;
  const UnitPara *p = para_of(unit);
  const bool vave = is_vave(p);
  const KeyRow *tbl = vave ? keyCmdTblVave : keyCmdTblCha;
  const size_t rows = vave ? sizeof keyCmdTblVave / sizeof *tbl : sizeof keyCmdTblCha / sizeof *tbl;
  for (size_t r = 0; r < rows; ++r) {
    const KeyRow &k = tbl[r];
    // The length must match exactly, so SQUARE alone is type 1 and does not match the longer rows
    // that begin with SQUARE.
    if (k.len != ms.keyBuffIdx || memcmp(k.keys, ms.keyBuff, (size_t)k.len * sizeof(u16)) != 0) continue;
    if (!vave) {
      if (ap) *ap = k.ap;
      return k.type;
    }
    const u8 *w = weapon_of(p, keyCmd2wno(unit, k.type));
    if (!w) return MAN_INVALID;
    if (ap) *ap = (s8)w[15];
    return k.type;
  }
  return MAN_INVALID;
}

// Returns 0 for nothing to do, MAN_INVALID for a refused key, MAN_END to finish the turn, or an
// attack type. A key stays in the buffer only if the whole buffer forms an attack that passes
// keyCmdChk. For a character, SQUARE, TRIANGLE, SQUARE has no row, so the last key is dropped and
// SQUARE, TRIANGLE remains to be continued.
s32 keyCmdGet(sObjWork *unit) {
  const UnitPara *p = para_of(unit);
  if (!p) return 0;
  // The turn ends without any press once AP is under 3 for a V.A.V.E. or under 2 for a character.
  // A character flagged UNIT_F_SPECIAL also ends when calcTuigekiChk fails.
  if (is_vave(p) ? p->AP < 3 : p->AP < 2 || ((unit->flags & UNIT_F_SPECIAL) && !calcTuigekiChk(unit))) return MAN_END;
  if (dataPadRead(0) & (ZGL_PAD_R1 | ZGL_PAD_R2)) return 0;  // the boost's buttons
  const u16 pressed = dataPadRead(1);
  if (!pressed) return 0;
  if (pressed == ZGL_PAD_CROSS) {
    keyBuffClear();
    return MAN_END;
  }
  if (!keyBuffSet(unit, pressed)) return 0;
  s32 ap = 0;
  const s32 t = keyBuffChk(unit, &ap);
  if (t == MAN_INVALID || t == 0) {
    drop_last_key();
    return MAN_INVALID;
  }
  const s32 c = keyCmdChk(unit, tgtUnitGet(), t);
  if (c == 0) return t;
  drop_last_key();
  // Only result 1 buzzes; result 2 is dropped silently.
  if (c == 1) sndSysSePlay(SE_BUZZ);
  return MAN_INVALID;
}

// Returns 0 when the attack can be made, 1 when it exists but is refused for now, and 2 when there
// is nothing to attempt, such as no target, technique or weapon. The order matters: the cheap
// existence tests come first, and AP and calcAtkChk are tested last.
s32 keyCmdChk(sObjWork *unit, sObjWork *target, s32 type) {
  if (type == 0 || type == MAN_INVALID) return 2;
  if (!target) {
    printf("** pTGT NULL\n");
    return 2;
  }
  const s32 tech = keyCmd2tid(unit, type);
  if (!tech) return 2;
  const UnitPara *p = para_of(unit);
  if (is_vave(p)) {
    const s32 slot = keyCmd2wno(unit, type);
    if (slot < 0) return 2;
    if (!calcWpnEnableChk(unit, slot)) return 1;
    const bool st4 = calcStatGet(unit, 4, 0x4), st2 = calcStatGet(unit, 4, 0x2), st1 = calcStatGet(unit, 4, 0x1);
    // Each status bit blocks a button. The types listed for 0x4 are the V.A.V.E. rows containing
    // SQUARE, those for 0x2 the rows containing TRIANGLE, and 7 to 12 for 0x1 the rows containing
    // CIRCLE. Type 4 (SQUARE, TRIANGLE) is therefore stopped by either of the first two bits.
    if (st4 && in(type, {1, 3, 4, 6, 8, 11})) return 1;
    if (st2 && in(type, {2, 4, 5, 6, 9, 12})) return 1;
    if (st1 && type >= 7 && type <= 12) return 1;
  } else if (type >= 17 && type <= 19) {
    if (!calcTuigekiChk(unit)) return 2;
    if (!calcSpecChk(unit, tech)) return 1;
  } else if (type >= 11 && type <= 16) {
    if (calcStatGet(unit, 0, 0x1) || !calcSpecChk(unit, tech)) return 1;
  } else if (type == 7) {
    if (calcStatGet(unit, 0, 0x1) || !calcWpnEnableChk(unit, 1)) return 1;
  } else {
    // The same button rule for a character's plain attacks: 0x4 stops the rows with SQUARE and 0x2
    // those with TRIANGLE. Bit 0x1 is tested above, for type 7 and types 11 to 16, which use
    // CIRCLE.
    if (calcStatGet(unit, 0, 0x4) && in(type, {1, 3, 4, 6})) return 1;
    if (calcStatGet(unit, 0, 0x2) && in(type, {2, 4, 5, 6})) return 1;
  }
  if (!p || p->AP < keyCmdApGet(unit, type) || !calcAtkChk(unit, target, tech)) return 1;
  return 0;
}

// Commands with a fixed price are settled first; what remains is an attack, priced from the weapon
// for a V.A.V.E. and from the key table for a character. An unknown type or missing weapon costs
// 0, so a zero does not prove that the attack exists.
s32 keyCmdApGet(sObjWork *unit, s32 type) {
  switch (type) {
    case 0:
    case MAN_END:
    case MAN_INVALID: return 0;
    case MAN_ETHER:
    case MAN_VAVE: return 4;
    case MAN_ITEM: return 3;
    case MAN_GUARD:
    case MAN_MOVE: return 2;
    case MAN_ITEM2: return 6;
    default: break;
  }
  const UnitPara *p = para_of(unit);
  if (is_vave(p)) {
    if (type == MAN_SPECIAL) return 6;
    const u8 *w = type >= 1 && type <= 18 ? weapon_of(p, keyCmd2wno(unit, type)) : nullptr;
    return w ? (s8)w[15] : 0;
  }
  for (const KeyRow &k : keyCmdTblCha)
    if (k.type == type) return k.ap;
  return 0;
}

s32 keyCmd2wno(sObjWork *unit, s32 type) {
  const UnitPara *p = para_of(unit);
  if (!p) return -1;
  s32 slot = -1;
  if (is_vave(p)) {
    // For the key attacks, the slot follows the last key pressed: SQUARE is slot 0, TRIANGLE slot
    // 1, CIRCLE slot 2. Type 6 (TRIANGLE, SQUARE) thus uses slot 0, and type 11 (SQUARE, CIRCLE)
    // slot 2.
    if (in(type, {7, 10, 11, 12})) slot = 2;
    else if (in(type, {2, 4, 5, 9})) slot = 1;
    else if (in(type, {1, 3, 6, 8})) slot = 0;
    else if (type == MAN_SPECIAL) slot = calcSameWpnChk(unit);
  } else {
    slot = type == 7 ? 1 : 0;
  }
  // An empty slot becomes -1 as well, so any result of 0 or more has a weapon id behind it.
  return slot >= 0 && slot < 3 && p->weapon[slot] > 0 ? slot : -1;
}

s32 keyCmd2tid(sObjWork *unit, s32 type) {
  const UnitPara *p = para_of(unit);
  if (!p || type <= 0) return 0;
  if (is_vave(p)) {
    const u8 *w = weapon_of(p, keyCmd2wno(unit, type));
    if (!w) return 0;
    if (type == MAN_SPECIAL) return rd16(w, calcDblActChk(unit) ? 24 : 20);
    // Types 3, 5 and 10 are the same key pressed twice, and take the weapon's second technique at
    // offset 22; the other pairs and single keys take the one at 20.
    return rd16(w, in(type, {3, 5, 10}) ? 22 : 20);
  }
  // The three-key finishers share a technique with another attack: type 17 uses special[2], as
  // type 13 does, and type 18 uses special[4], as type 15 does.
  if (type == 17 || type == 19) return p->special[2];
  if (type == 18) return p->special[4];
  if (type == 7) {
    const u8 *w = (p->INFO & 0x10) ? weapon_of(p, 1) : nullptr;
    return w ? rd16(w, 20) : 0;
  }
  if (type >= 1 && type <= 6) return p->normal[type - 1];
  if (type >= 11 && type <= 16) return p->special[type - 11];
  return 0;
}

// Fills the command words for w->type: the command, then its technique, position or item mode, the
// target, and the weapon slot or the ether or item id. Unused words stay zero.
void convKey2unit(sObjWork *unit, s32 *cmd, const sManWork *w, sObjWork *target) {
  for (s32 i = 0; i < OBJ_CMD_WORDS; ++i) cmd[i] = 0;
  const s32 type = w->type;
  const s32 tgt = (s32)(uintptr_t)target;
  if (type >= 1 && type <= MAN_SPECIAL) {
    const s32 tech = keyCmd2tid(unit, type);
    if (!tech) printf("** CMD ERR -> %d\n", type);
    cmd[0] = UNIT_CMD_ATK, cmd[1] = tech, cmd[2] = tgt, cmd[3] = keyCmd2wno(unit, type);
    return;
  }
  switch (type) {
    case MAN_END: cmd[0] = UNIT_CMD_END; break;
    case MAN_ETHER: cmd[0] = UNIT_CMD_ETHER, cmd[1] = ether_tech(w->sel), cmd[2] = tgt, cmd[3] = w->sel; break;
    case MAN_ITEM:
      cmd[0] = UNIT_CMD_ITEM, cmd[1] = 0, cmd[2] = tgt, cmd[3] = w->sel;
      // The item leaves the box here, as the command is built, and a double use takes two. Calling
      // this function twice for one choice would use the items up twice.
      dataItmBoxDec(w->sel);
      break;
    case MAN_ITEM2:
      cmd[0] = UNIT_CMD_ITEM, cmd[1] = 2, cmd[2] = tgt, cmd[3] = w->sel;
      dataItmBoxDec(w->sel);
      dataItmBoxDec(w->sel);
      break;
    case MAN_GUARD: cmd[0] = UNIT_CMD_GUARD; break;
    case MAN_VAVE: cmd[0] = UNIT_CMD_VAVE, cmd[1] = w->sel; break;
    case MAN_MOVE: cmd[0] = UNIT_CMD_MOVE, cmd[1] = w->sel; break;
    default: break;
  }
}

// Advances the input by one step, leaves the result in w->type and returns its AP cost. State 0
// waits, 1 is a running combo, 2 and 3 the battle menu, 5 to 7 ether, 8 to 11 items, 12 guard, 13
// and 14 positions, 15 the special attack, and 4 ends the turn after a menu command.
s32 manInput(sObjWork *unit, sManWork *w) {
  if (w->unit == unit) {
    // w->type still holds the previous call's result here, so turn remembers the unit's last
    // accepted choice; a different unit starts again from 0.
    if (w->type != 0 && w->type != MAN_INVALID) w->turn = w->type;
  } else {
    w->turn = 0;
  }
  const u16 pressed = dataPadRead(1);
  const bool circle = pressed & ZGL_PAD_CIRCLE, cross = pressed & ZGL_PAD_CROSS, triangle = pressed & ZGL_PAD_TRIANGLE;
  s32 type = 0, cost = 0;
  switch (w->state) {
    case 0:
      menuMapHSet(0);
      cur_hide(0);
      menuFlag = 0;
      // CROSS has to be caught before keyCmdGet, which would read it as the end of the turn.
      // Before the first attack it opens the menu; during a combo, in state 1, it ends the turn.
      if (cross) {
        cur_hide(1);
        w->state = 2;
        menuFlag = 1;
        break;
      }
      type = keyCmdGet(unit);
      if (type != 0 && type != MAN_INVALID) {
        menuMapHSet(1);
        cur_hide(1);
        w->state = 1;
        cost = keyCmdApGet(unit, type);
      }
      break;
    case 1:
      type = keyCmdGet(unit);
      cost = keyCmdApGet(unit, type);
      break;
    case 2:
      cur_hide(1);
      menuOpenBat(unit);
      w->state = 3;
      cam(18, unit, nullptr);
      break;
    case 3: {
      if (cross) {
        menuCloseBat();
        w->state = 0;
        camEventTurnStartSet();
        break;
      }
      static const struct {
        s32 state, cam;
      } next[7] = {{0, 0}, {5, 13}, {8, 14}, {12, 15}, {13, 16}, {14, 17}, {15, 22}};
      // r indexes the table above by the menu's command type, for example 1 for ether goes to
      // state 5 with camera event 13. It is read before menuCloseBat, which zeroes the result.
      const s32 r = menuResultBat();
      if (r <= 0 || r > 6) break;
      menuCloseBat();
      if (r == 1) menuOpenEth(unit);
      if (r == 2) menuOpenItm(unit);
      w->state = next[r].state;
      cam(next[r].cam, unit, nullptr);
      break;
    }
    case 4:
      printf("** MENU_EXIT\n");
      w->state = 0;
      menuFlag = 0;
      menuMapHSet(1);
      cur_hide(1);
      // States that confirm a menu command return its type and move here, so the next call yields
      // MAN_END: a menu command is the last act of the turn.
      type = MAN_END;
      break;
    case 5:
      // The list reports -1 until a row is selected. The call also runs the list window, so it is
      // needed on every step, not just for its answer.
      if (menuResultEth() != -1) w->state = 6;
      break;
    case 6:
      w->sel = menuResultEth();
      // A greyed row has id 0, so confirming it leaves the list open.
      if (circle && w->sel > 0) {
        menuCloseEth();
        cam(9, unit, tgtUnitGet());
        curSelGrpSet(-1, tec_flags(ether_tech(w->sel)));
        w->state = 7;
      } else if (cross) {
        menuCloseEth();
        w->state = 2;
      }
      break;
    case 7:
      switch (pick_target(unit, tec_flags(ether_tech(w->sel)), 9, pressed)) {
        case P_OK:
          type = MAN_ETHER;
          cost = keyCmdApGet(unit, MAN_ETHER);
          w->state = 4;
          cur_hide(1);
          break;
        case P_BACK:
          w->state = 5;
          menuOpenEth(unit);
          cam(13, unit, nullptr);
          cur_hide(1);
          break;
        default: break;
      }
      break;
    case 8:
      if (menuResultItm() != -1) w->state = 9;
      break;
    case 9:
      w->sel = menuResultItm();
      if ((circle || triangle) && w->sel > 0) {
        // CIRCLE uses one item and TRIANGLE two; if both are pressed, CIRCLE wins.
        const bool twice = !circle;
        if (twice && !calcDItemChk(unit, w->sel)) {
          sndSysSePlay(SE_BUZZ);
          break;
        }
        menuCloseItm();
        cam(10, unit, tgtUnitGet());
        const s32 f = item_flags(w->sel);
        // A double use clears bit 0x80 of the item's target flags and sets 0x40 and 0x10, so 0x81
        // becomes 0x51. State 11 repeats the same expression so that the cursor works with the
        // same candidates.
        curSelGrpSet(-1, twice ? (f & 0x7F) | 0x50 : f);
        w->state = twice ? 11 : 10;
        // list_result sounds for its confirm and cancel buttons only, so TRIANGLE needs its own
        // sound.
        if (twice) sndSysSePlay(SE_OK);
      } else if (cross) {
        menuCloseItm();
        w->state = 2;
      }
      break;
    case 10:
    case 11: {
      const s32 f = item_flags(w->sel);
      const bool twice = w->state == 11;
      switch (pick_target(unit, twice ? (f & 0x7F) | 0x50 : f, 10, pressed)) {
        case P_OK:
          type = twice ? MAN_ITEM2 : MAN_ITEM;
          cost = keyCmdApGet(unit, type);
          w->state = 4;
          break;
        case P_BACK:
          w->state = 8;
          menuOpenItm(unit);
          cam(14, unit, nullptr);
          break;
        default: break;
      }
      break;
    }
    case 12:
      type = MAN_GUARD;
      cost = keyCmdApGet(unit, MAN_GUARD);
      w->state = 4;
      break;
    case 13:
    case 14: {
      const bool vave = w->state == 13;
      switch (pick_position(unit, w, vave ? 5 : 6, vave ? 11 : 12, pressed)) {
        case P_OK:
          type = vave ? MAN_VAVE : MAN_MOVE;
          cost = keyCmdApGet(unit, type);
          w->state = 4;
          if (vave) cam(24, unit, nullptr, w->sel);
          break;
        case P_BACK: w->state = 2; break;
        default: break;
      }
      break;
    }
    case 15: {
      curMove.grp = 1;
      sObjWork *t = nullptr;
      const s32 any = curEnProcInit(&t, 1);
      if (any && curEnProc(&t)) cam(21, unit, t);
      if (any) remember(t);
      cur_hide(0);
      if (circle) {
        // t is checked only when a candidate was found; a refusal keeps this state, so another
        // enemy can be tried.
        if (!any || keyCmdChk(unit, t, MAN_SPECIAL) != 0) {
          sndSysSePlay(SE_BUZZ);
        } else {
          type = MAN_SPECIAL;
          cost = keyCmdApGet(unit, MAN_SPECIAL);
          w->state = 4;
          sndSysSePlay(SE_OK);
        }
      } else if (cross) {
        w->state = 2;
        sndSysSePlay(SE_CANCEL);
      }
      break;
    }
    default:
      pc_log("battle: manual input state %d unknown: back to the start", w->state);
      w->state = 0;
      break;
  }
  w->type = type;
  w->unit = unit;
  return cost;
}

// Returns 1 while the turn goes on and 0 when it has ended or an argument is null.
s32 battleCtrlMan(sObjWork *unit, sManWork *w) {
  if (!unit || !w) return 0;
  // Once a combo runs (state 1) this cursor is skipped, so the following attacks stay on the
  // target of the first.
  if (w->state != 1 && !menuChk()) {
    curMove.grp = 1;
    sObjWork *t = nullptr;
    const s32 any = curEnProcInit(&t, (unit->flags & UNIT_F_ENEMY) ? 0 : 1);
    if (any && curEnProc(&t)) cam(8, unit, t);
    // Stored even when null: without an enemy, keyCmdChk then finds no target and refuses the
    // attack keys.
    remember(t);
    cur_hide(0);
  }
  const s32 cost = manInput(unit, w);
  const s32 type = w->type;
  if (type == 0 || type == MAN_INVALID) return 1;
  s32 cmd[OBJ_CMD_WORDS];
  if (type == MAN_END) {
    convKey2unit(unit, cmd, w, nullptr);
    unitCmdListSet(unit, cmd);
    // This is what ends a combo; without it the next unit's first key would be appended to the old
    // keys.
    keyBuffClear();
    w->state = 0;
    w->turn = MAN_END;
    return 0;
  }
  // The buffer is left alone after an attack so that the next key extends it. A character pressing
  // SQUARE, CIRCLE, CIRCLE makes types 1, 11 and 17 in turn, each costing 2; starting from 6 AP
  // that leaves none, and the next keyCmdGet ends the turn.
  convKey2unit(unit, cmd, w, ms.target);
  unitCmdListSet(unit, cmd);
  if (type <= MAN_SPECIAL) calcWpnUse(unit, cmd[3]);
  calcAp(unit, -cost);
  return 1;
}

}  // extern "C"
