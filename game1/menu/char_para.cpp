// Raising a member's parameters with T.Pts, and the totals every window of
// the Character page shows.
#include <cstdio>
#include <cstring>

#include "game1/menu/charactor_internal.h"
#include "game1/menu/battle_rules.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_list.h"
#include "game1/world/battle_data.h"
#include "game1/world/party.h"
#include "platform/console/types.h"

namespace {

// What one step adds: 10 for HP, 2 for EP and 1 for the rest. The order is that of the cases in
// set_now.
const u16 ParaPointTbl[CHAR_PARAMETERS] = {10, 2, 1, 1, 1, 1, 1, 1};
// Turns a parameter number into its word within a 16-byte row of the parameter file, where STR
// comes first and HP and EP are words 6 and 7.
const u8 ParaDataChangeTbl[CHAR_PARAMETERS] = {6, 7, 0, 1, 2, 3, 4, 5};
constexpr s32 HP = 0, EP = 1, STR = 2, VIT = 3, EDEF = 5;
constexpr s32 ACC_HP_OVER = 95, ACC_EP_OVER = 96;
const char kFull[] = "\x1F";

sCharWork &w() { return char_work(); }

bool para_type(s32 type) { return type >= 0 && type < CHAR_PARAMETERS; }

// Words are stored low byte first: 0x2C, 0x01 reads as 300. A missing buffer or an offset past the
// table gives 0.
u16 file_word(u32 at) {
  if (!ParaDataBuf || at + 2 > CHAR_PARA_ROWS * 16) return 0;
  return (u16)(ParaDataBuf[at] | ParaDataBuf[at + 1] << 8);
}

// The unit record's field of a parameter.
void set_now(UnitPara *u, s32 type, s32 v) {
  switch (type) {
    case 0: u->HPMAX = (s16)v; break;
    case 1: u->EPMAX = (s16)v; break;
    case 2: u->STR = (s16)v; break;
    case 3: u->VIT = (s16)v; break;
    case 4: u->EATK = (s16)v; break;
    case 5: u->EDEF = (s16)v; break;
    case 6: u->HIT = (u8)v; break;
    case 7: u->EVA = (u8)v; break;
  }
}

// The first six parameters are read as unsigned words and the last two as signed bytes, so a HIT
// byte of 0xFF counts as -1.
s32 total_of(const UnitPara &t, s32 type) {
  switch (type) {
    case 0: return (u16)t.HPMAX;
    case 1: return (u16)t.EPMAX;
    case 2: return (u16)t.STR;
    case 3: return (u16)t.VIT;
    case 4: return (u16)t.EATK;
    case 5: return (u16)t.EDEF;
    case 6: return (s8)t.HIT;
    case 7: return (s8)t.EVA;
  }
  return 0;
}

// A member without a record has no points.
s32 tpts(s32 member) {
  const PlChaData *p = dataPlChaGet(member);
  return p ? p->TPts : 0;
}

const char *full_name(s32 type) {
  const char *n = MenuParaNameGet(type);
  return n ? n : "";
}

s32 shown_position(s32 member) { return member >= 1 && member <= 8 ? setSlotTbl[member - 1] : 0; }

void list_make() {
  CharListMake_Para();
  sCharWork &s = w();
  s.list_row = 255;
}

void choose_step(u8 step) {
  sCharWork &s = w();
  if (step == CHAR_STEP_PARA) {
    list_make();
    MenuWork.ch = CHAR_STEP_PARA + 1;
  }
  // While waiting, the list still runs but is given no buttons, so the cursor holds still.
  const s32 row = char_list_select(s.wait ? 0 : char_repeat());
  if (row >= 0) {
    s.param = (u8)row;
    WindowSPKeepSelect(&char_shared().list, &MenuKeepSelect[CHAR_KEEP_PARA]);
    char_help("Improve %s.", full_name(row));
  } else {
    char_help("%s", "");
  }
  if (s.wait) return;
  const u16 press = char_pressed();
  if ((press & ZGL_PAD_CIRCLE) && row >= 0) {
    const s32 check = MenuParaUpCheck(s.selected, row);
    // Zero means the raise is possible. Any other result is kept in s.refusal, which picks the
    // message of the refused step.
    if (check) {
      s.refusal = (s8)check;
      MenuWork.ch = CHAR_STEP_REFUSED;
      char_sound(CHAR_SOUND_REFUSED);
    } else {
      char_go(CHAR_STEP_AMOUNT, 4);
      char_sound(CHAR_SOUND_ACCEPT);
    }
  } else if (press & ZGL_PAD_CROSS) {
    if (!MenuCursorKeepCheck()) s.row = 0;
    WindowSPKeepSelectCheck(&MenuKeepSelect[CHAR_KEEP_PARA]);
    char_go(CHAR_STEP_COMMAND + 1, 8);
    char_sound(CHAR_SOUND_BACK);
  }
}

// Chooses how many steps to buy. s.steps, s.cost and UpPara[t] must change together; nothing is
// written to the member until the confirm step.
void amount_step(u8 step) {
  sCharWork &s = w();
  const s32 m = s.selected, t = s.param, now = MenuParaPtNowGet(m, t), cap = MenuParaUpMaxGet(t);
  const s32 unit = ParaPointTbl[t % CHAR_PARAMETERS];
  if (step == CHAR_STEP_AMOUNT) {
    memset(UpPara, 0, sizeof UpPara);
    s.steps = 1;
    s.cost = (u16)MenuParaNextPointGet(m, t, 0);
    // The first step is cut at the cap: HP 95 with a cap of 100 is raised by 5, not 10.
    UpPara[t] = (u16)(now + unit > cap ? cap - now : unit);
    MenuWork.ch = CHAR_STEP_AMOUNT + 1;
  }
  // The cap is measured on the member's own values, so the equipment bonus is added to match the
  // totals on display.
  char_help("Please specify points. \nThe maximum for %s is %d.", full_name(t), cap + MenuCharEquipCalcPointGet(m));
  if (s.wait) return;
  const u16 rep = char_repeat(), press = char_pressed();
  if (rep == ZGL_PAD_DOWN) {
    if (s.steps <= 1) {
      char_sound(CHAR_SOUND_REFUSED);
    } else {
      --s.steps;
      // After the decrement, s.steps is the index of the step being given back, so its own price
      // is subtracted. Prices rise with the value, so one flat price would not do.
      s.cost = (u16)(s.cost - MenuParaNextPointGet(m, t, s.steps));
      UpPara[t] = (u16)(unit * s.steps);
      char_sound(CHAR_SOUND_CURSOR);
    }
  } else if (rep == ZGL_PAD_UP) {
    const s32 next = MenuParaNextPointGet(m, t, s.steps);
    // The reached value is rounded down to whole units before the cap test, so an uneven value may
    // take one last short step. HP 95 plus 10 chosen, cap 110: (10 + 10 + 95) / 10 * 10 = 110
    // passes, and the raise is then cut to 15. The next try gives 120 and is refused.
    if (unit * ((UpPara[t] + unit + now) / unit) > cap || tpts(m) < s.cost + next) {
      char_sound(CHAR_SOUND_REFUSED);
    } else {
      s.cost = (u16)(s.cost + next);
      ++s.steps;
      UpPara[t] = (u16)(unit * s.steps);
      if (now + UpPara[t] > cap) UpPara[t] = (u16)(cap - now);
      char_sound(CHAR_SOUND_CURSOR);
    }
  } else if (press & ZGL_PAD_CIRCLE) {
    char_go(CHAR_STEP_CONFIRM, 8);
    char_sound(CHAR_SOUND_ACCEPT);
  } else if (press & ZGL_PAD_CROSS) {
    char_go(CHAR_STEP_PARA + 1, 4);
    memset(UpPara, 0, sizeof UpPara);
    char_sound(CHAR_SOUND_BACK);
  }
}

void confirm_step(u8 step) {
  sCharWork &s = w();
  const s32 m = s.selected, t = s.param;
  if (step == CHAR_STEP_CONFIRM) {
    s.yes_no = 0;
    MenuWork.ch = CHAR_STEP_CONFIRM + 1;
  }
  const s32 bonus = MenuCharEquipCalcPointGet(m), now = MenuParaPtNowGet(m, t);
  char_help("%s will be increased from %d to %d.", full_name(t), now + bonus, now + bonus + UpPara[t]);
  if (s.wait) return;
  s.yes_no = (u8)MenuSelectMove(s.yes_no, 2, 0);
  const u16 press = char_pressed();
  if (((press & ZGL_PAD_CIRCLE) && s.yes_no == 1) || (press & ZGL_PAD_CROSS)) {
    // Returns to the running number of the amount step, so the chosen steps and cost are kept.
    MenuWork.ch = CHAR_STEP_AMOUNT + 1;
    char_sound(CHAR_SOUND_BACK);
  } else if (press & ZGL_PAD_CIRCLE) {
    // Each raise works out its price from the value the one before it left, so the payments add up
    // to the s.cost shown.
    for (s32 i = 0; i < s.steps; ++i) MenuParaUp(m, t);
    memset(UpPara, 0, sizeof UpPara);
    // The totals shown by the windows still hold the old value until they are made again here.
    MenuCharParaSet(m, 0);
    MenuWork.ch = CHAR_STEP_RAISED;
    char_sound(CHAR_SOUND_ACCEPT);
  }
}

}  // namespace

void char_para_step(u8 step) {
  sCharWork &s = w();
  switch (step) {
    case CHAR_STEP_PARA:
    case CHAR_STEP_PARA + 1: choose_step(step); break;
    case CHAR_STEP_AMOUNT:
    case CHAR_STEP_AMOUNT + 1: amount_step(step); break;
    case CHAR_STEP_CONFIRM:
    case CHAR_STEP_CONFIRM + 1: confirm_step(step); break;
    case CHAR_STEP_RAISED:
      char_help("%s has been increased. %s", full_name(s.param), kFull);
      // Back to the entry step, which rebuilds the list; the raise may have changed which rows can
      // still be chosen.
      if (!s.wait && (char_pressed() & ZGL_PAD_CIRCLE)) MenuWork.ch = CHAR_STEP_PARA;
      break;
    case CHAR_STEP_REFUSED:
      if (s.refusal == -1)
        char_help("You do not have enough T.Pts for further improvements.");
      else
        char_help("This is the maximum for %s.", full_name(s.param));
      if (char_pressed()) MenuWork.ch = CHAR_STEP_PARA + 1;
      break;
  }
}

extern "C" {

// Rates fill rows 0 to 6, one per member. Member 2's STR is at 16 * 1 + 2 * 0 = 16.
u16 MenuParaPtRateGet(s32 member, s32 type) {
  if (member < 1 || member > 7 || !para_type(type)) return 0;
  return file_word(16 * (member - 1) + 2 * ParaDataChangeTbl[type]);
}

// Base prices start eight rows after the rates: member 1 uses row 8, at byte 128.
u16 MenuParaPtBaseGet(s32 member, s32 type) {
  if (member < 1 || member > 7 || !para_type(type)) return 0;
  return file_word(16 * (member + 7) + 2 * ParaDataChangeTbl[type]);
}

// The member's own value without equipment, or 0 when the type or record is missing.
s32 MenuParaPtNowGet(s32 member, s32 type) {
  const UnitPara *u = para_type(type) ? dataUnitOrgGet(member) : nullptr;
  return u ? total_of(*u, type) : 0;
}

// The cap is the highest own value among the members the party check accepts, so the best of them
// cannot be raised further.
s32 MenuParaUpMaxGet(s32 type) {
  if (!para_type(type)) return 0;
  u16 top = 0;
  for (s32 c = 1; c <= 7; ++c) {
    // Character 4 is never measured against.
    if (c == 4 || !PartyFriendCheck(c)) continue;
    const u16 v = (u16)MenuParaPtNowGet(c, type);
    if (v > top) top = v;
  }
  // Rounded down to whole steps: a best HP of 347 gives a cap of 340, and a best EP of 53 gives
  // 52.
  if (type == HP) top = (u16)(top / 10 * 10);
  if (type == EP) top = (u16)(top & ~1u);
  return top;
}

// Price of the step that follows n steps already chosen. It grows with the value, with HP counted
// in tens: HP 200 and n = 1 give v = 21, and with base 10 and rate 198 the price is 10 + 198 * 21
// / 99 = 52.
s32 MenuParaNextPointGet(s32 member, s32 type, s32 n) {
  if (!para_type(type)) return 0;
  const s32 now = MenuParaPtNowGet(member, type);
  u16 v;
  if (type == HP)
    v = (u16)((u16)(now + 10 * n) / 10);
  else if (type == EP)
    v = (u16)(now + 2 * n);
  else
    v = (u16)(now + n);
  return MenuParaPtBaseGet(member, type) + (s32)MenuParaPtRateGet(member, type) * v / 99;
}

// The cap is tested before the points, so a parameter at its maximum is reported as such even when
// points are short too.
s32 MenuParaUpCheck(s32 member, s32 type) {
  if (!para_type(type) || !ParaDataBuf) return -2;
  if (MenuParaPtNowGet(member, type) >= MenuParaUpMaxGet(type)) return -2;
  if (tpts(member) < MenuParaNextPointGet(member, type, 0)) return -1;
  return 0;
}

void MenuParaUp(s32 member, s32 type) {
  UnitPara *u = para_type(type) ? dataUnitOrgGet(member) : nullptr;
  PlChaData *p = dataPlChaGet(member);
  if (!u || !p) return;
  // The price depends on the current value, so it has to be taken before the value is written.
  const s32 price = MenuParaNextPointGet(member, type, 0), now = MenuParaPtNowGet(member, type);
  s32 v = now + ParaPointTbl[type];
  // Only HP and EP move by more than 1 and can overshoot the cap. A shortened step still costs the
  // full price.
  if (type == HP || type == EP) {
    const s32 cap = MenuParaUpMaxGet(type);
    if (v > cap) v = cap;
  }
  set_now(u, type, v);
  // The points are not checked here; callers must have made sure they suffice.
  p->TPts -= price;
}

s32 MenuCharEquipCalcPointGet(s32 member) {
  if (member <= 0) return 0;
  const UnitPara *u = dataUnitOrgGet(member);
  s16 attack[3] = {}, defence[2] = {};
  const UnitPara *t = menu_total_para(member, attack, defence);
  if (!u || !t) return 0;
  // The parameter comes from the page's current choice, not from an argument, so s.param must be
  // set before this is called.
  const s32 type = w().param % CHAR_PARAMETERS;
  s32 total = total_of(*t, type);
  if (type == STR) total += attack[shown_position(member)];
  if (type == VIT) total += defence[0];
  if (type == EDEF) total += defence[1];
  // What equipment adds to the member's own value; it is negative when equipment lowers it.
  return total - total_of(*u, type);
}

// Fills paraUnit[1] with the member's full totals. Outside a preview paraUnit[0] gets the same
// values; in a preview it keeps the earlier ones, so the two can be compared.
void MenuCharParaSet(s32 member, s32 preview) {
  if (member < 1) return;
  CharShared &c = char_shared();
  UnitPara *u = dataUnitOrgGet(member);
  c.remembered_hp = c.remembered_ep = 0;
  if (u && member <= 7) {
    // HP or EP above its maximum is noted before the totals are made, so it can be put back
    // afterwards. Zero means there is nothing to put back.
    if (u->HP > u->HPMAX) c.remembered_hp = u->HP;
    if (u->EP > u->EPMAX) c.remembered_ep = u->EP;
  }
  memset(c.weapon_attack, 0, sizeof c.weapon_attack);
  memset(c.defence, 0, sizeof c.defence);
  const UnitPara *t = menu_total_para(member, c.weapon_attack, c.defence);
  if (!t) return;
  UnitPara &out = paraUnit[1];
  out = *t;
  out.STR = (s16)(out.STR + c.weapon_attack[shown_position(member)]);
  out.VIT = (s16)(out.VIT + c.defence[0]);
  out.EDEF = (s16)(out.EDEF + c.defence[1]);
  if (!u) return;
  // A preview puts the noted values back whatever is worn. Otherwise the matching accessory, 95
  // for HP or 96 for EP, must be worn.
  if (preview) {
    if (c.remembered_hp) u->HP = c.remembered_hp;
    if (c.remembered_ep) u->EP = c.remembered_ep;
    return;
  }
  paraUnit[0] = paraUnit[1];
  for (s16 a : u->accessory) {
    if (a == ACC_HP_OVER && c.remembered_hp) u->HP = c.remembered_hp;
    if (a == ACC_EP_OVER && c.remembered_ep) u->EP = c.remembered_ep;
  }
}

void CharListMake_Para(void) {
  // Static because the list rows keep pointers to these names after the function returns. Longer
  // names are cut to 11 characters.
  static u8 names[CHAR_PARAMETERS][12];
  sMenuListRow *rows = MenuListGet(0);
  if (!rows) return;
  const s32 m = w().selected;
  for (s32 i = 0; i < CHAR_PARAMETERS; ++i) {
    const char *n = MenuParaNameGet2(i);
    snprintf((char *)names[i], sizeof names[i], "%s", n ? n : "");
    rows[i] = {names[i], 0, (u8)(MenuParaUpCheck(m, i) ? 1 : 0), {}};
  }
  // Two rows follow the parameters, the second with a null text, so the list needs room for
  // CHAR_PARAMETERS + 2 rows.
  rows[CHAR_PARAMETERS] = {(const u8 *)"No data.", -1, 0, {}};
  rows[CHAR_PARAMETERS + 1] = {nullptr, 0, 0, {}};
  char_list_show(CHAR_LIST_PARA, CHAR_PARAMETERS, 160, 222, &MenuKeepSelect[CHAR_KEEP_PARA]);
}

}  // extern "C"
