// The Skill page: skilldat.bin's tables, the extraction and Set lists, the
// skill level counter and the step machine. Its buttons count only when
// pressed alone.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/menu/charactor.h"
#include "game1/menu/ether_internal.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_list.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/message.h"
#include "game1/menu/pages.h"
#include "game1/menu/skill.h"
#include "game1/menu/widget.h"
#include "game1/menu/window.h"
#include "game1/world/battle_data.h"
#include "game1/world/party.h"
#include "platform/console/types.h"

extern "C" {
s16 MenuSkillParty[SKILL_PARTY_MAX];
// Points into the free memory behind the menu's own work area, not at a separate allocation, so
// the page has nothing to release. It stays null until setup() has run, and the table readers
// below test for that.
u8 *SkillDataBuf;
}

namespace {

constexpr s32 SOUND_ACCEPT = 1, SOUND_BACK = 2, SOUND_CURSOR = 3, SOUND_REFUSED = 5, SOUND_EXTRACTED = 22;
// The Set list's slot in MenuKeepSelect. Slots 0 to 2 belong to the three accessory categories and
// are indexed by category directly, so this number must stay clear of them.
constexpr s32 KEEP_SET = 4;
constexpr u32 ACC_CATEGORY = 10, ACC_SKILL = 14;

constexpr s32 Z = 0xfffff0;

struct SkillWindows {
  bool set;
  sMemberColumn members;
  WindowDX pas;
  eMessage label[2];
  WindowDX info;
  sMenuInfo help;
  WindowDX menu, select;
  sMenuSelect menu_rows, yes_no;
  sMenuPointRibbon level, points;
  sMenuTextWindow hint, set_box;
  sMenuArrows arrows;
  eSprite bar_arrow[2], bar_icon[3];
  // Counts up by one a frame while the extraction steps run and down otherwise. bar_main() derives
  // both the alpha and the arrows' slide from it.
  s8 bar_fade;      // 0-8
  s8 arrow_out[2];  // pixels out on left and right
};

struct SkillPage {
  bool read;
  sMemberPage page;
  SkillWindows v;
};
SkillPage sp;

// The page's state lives in MenuWork's raw page area, and head() views the same bytes as the
// member pages' common head. Fields the shared helpers use must keep their offsets; the assert
// below pins wait.
sSkillWork &w() { return *(sSkillWork *)MenuWork.work; }
u16 pressed() { return PadData[0].word2.pressed; }
u16 repeat() { return PadData[0].word2.repeat; }
// A button counts only as the frame's one press.
bool alone(u16 button) { return pressed() == button; }

sMemberPageHead *head() { return (sMemberPageHead *)MenuWork.work; }
static_assert(offsetof(sSkillWork, wait) == offsetof(sMemberPageHead, wait));
void sound(s32 n) { member_page_sound(&sp.page, n); }
void go(u8 step, u8 wait) { member_page_go(head(), step, wait); }
template <typename... A>
void help(const char *format, A... a) {
  member_page_help(&sp.page, format, a...);
}

// Reads a little-endian 16-bit value, so bytes 2C 01 give 300. It does not check the offset
// against the buffer's end; callers limit their index first. Without a loaded file the result is
// 0.
s32 u16_at(u32 at) { return SkillDataBuf && sp.read ? SkillDataBuf[at] | SkillDataBuf[at + 1] << 8 : 0; }

// Accessory ids run from 1 to 128. An id of 0, which row_id() gives for no selection, yields skill
// 0, meaning nothing to extract.
s32 acc_skill(s32 accessory) {
  const u8 *a = accessory >= 1 && accessory <= 128 ? dataAccGet(accessory) : nullptr;
  return a ? menu_rd16(a, ACC_SKILL) : 0;
}
s32 spts(s32 member) {
  const PlChaData *c = dataPlChaGet(member);
  return c ? c->SPts : 0;
}
sPartySkill *needed_of(s32 member) {
  return member >= 1 && member <= SKILL_PARTY_MAX ? &PartyDataGet()->skill[member - 1] : nullptr;
}
// The counter is a signed 64-bit number kept in the bytes of an sPartySkill, so it is copied with
// memcpy here and in skill_points_needed() instead of being accessed through a cast pointer. A
// member outside 1 to 8 is ignored.
void needed_set(s32 member, s64 v) {
  if (sPartySkill *p = needed_of(member)) memcpy(p, &v, sizeof v);
}
const char *skill_name(s32 skill, s32 line) {
  const char *const *n = skill >= 1 && skill <= SKILL_COUNT ? dataSklNameGet(skill) : nullptr;
  return n && n[line] ? n[line] : "";
}

// Why the accessory's skill cannot be extracted: 0 it can.
s32 refusal(s32 member, s32 accessory) {
  const s32 skill = acc_skill(accessory);
  // The load must be tested before the costs: without the file both tables read as 0, and the
  // level and points tests below would let a skill through for free.
  if (!sp.read || !skill) return 1;
  if (dataSkillLearnGet(member, skill)) return 2;
  if (SkillCharSkillLvGet(member) < SkillSetLvGet(accessory)) return 3;
  if (spts(member) < SkillGetPtGet(accessory)) return 4;
  return 0;
}

void list_show(s32 rows, s32 width, s32 height) { member_page_list(&sp.page, 0, rows, 160, width, height); }

s32 list_select(s32 keep) { return member_page_select(&sp.page, w().wait, &MenuKeepSelect[keep]); }

// The sort entry's low 16 bits hold the id. A negative row means no selection and gives 0, which
// is not a valid id for the lookups above.
s32 row_id(s32 row) { return row < 0 ? 0 : (s32)(MenuSortGet(0, row) & 0xFFFF); }

void setup() {
  sSkillWork &s = w();
  memset(&s, 0, sizeof s);
  // Clearing the page also clears v.set, so windows_main() sets the windows up afresh on each
  // entry.
  memset(&sp, 0, sizeof sp);
  u8 *end = MainMenuWorkEnd ? MainMenuWorkEnd : (u8 *)MenuWorkEndGet();
  // Rounds the end of the menu's work up to the next multiple of 2048. An end at 0x1234 becomes
  // 0x1800, and one already on a boundary stays put.
  SkillDataBuf = (u8 *)(((uintptr_t)end + SKILL_FILE_BYTES - 1) & ~(uintptr_t)(SKILL_FILE_BYTES - 1));
  memset(SkillDataBuf, 0, SKILL_FILE_BYTES);
  // A missing file or one past 2048 bytes refuses every extraction.
  sp.read = menu_load_within("data\\velkard\\skill\\skilldat.bin", SkillDataBuf, SKILL_FILE_BYTES, 0) == 0;
  if (!sp.read) memset(SkillDataBuf, 0, SKILL_FILE_BYTES);
  s.select = -1;
  MenuKeepSelectReset();
  s.count = (s8)ether_member_list(MenuSkillParty, SKILL_PARTY_MAX);
  go(SKILL_STEP_MEMBER, 12);
  // Leaves 15 as the current step. It is not 0, so MenuSkill() does not run setup again, and it
  // matches no case in steps().
  MenuWork.ch = SKILL_STEP_MEMBER - 1;
}

void step_member(bool first) {
  sSkillWork &s = w();
  if (first) {
    s.row = 0;
    s.member = s.count ? (s8)MenuSkillParty[s.index] : 0;
  }
  help("Select a character.");
  // Replaces the prompt set just above, so the order of these two calls matters.
  if (s.explain && s.help) help("%s cannot be selected.", MenuCharNameGet(s.member));
  if (!s.wait)
    member_page_choose(&sp.page, head(),
                       {MenuSkillParty, s.count, &s.index, &s.member, &s.help, SKILL_STEP_COMMAND, SKILL_STEP_LEAVE});
}

void step_command() {
  sSkillWork &s = w();
  static const char *const kRows[3] = {"Extract skills from accessories.", "Allocate skills.", "Cancel."};
  help("%s", kRows[s.row >= 0 && s.row < 3 ? s.row : 0]);
  if (s.wait) return;
  if (alone(ZGL_PAD_L1) || alone(ZGL_PAD_R1)) {
    member_page_l1r1(MenuSkillParty, s.count, alone(ZGL_PAD_L1) ? -1 : 1, &s.index, &s.member);
    sound(SOUND_CURSOR);
    // Kept list positions belong to the member they were made with, so they are dropped when L1 or
    // R1 changes the member.
    MenuKeepSelectReset();
    return;
  }
  const s32 before = s.row;
  s.row = (s8)MenuSelectMove(s.row, 3, 0);
  // A frame in which the cursor moved ends here, so the same press cannot also confirm or cancel.
  // step_confirm() does the same with its Yes/No rows.
  if (s.row != before) return;
  if (alone(ZGL_PAD_CIRCLE)) {
    static const u8 kSteps[3] = {SKILL_STEP_EXTRACT, SKILL_STEP_SET, SKILL_STEP_MEMBER};
    s.select = -1;
    if (s.row < 2) {
      go(kSteps[s.row], 8), sound(SOUND_ACCEPT);
    } else {
      go(SKILL_STEP_MEMBER, 12), sound(SOUND_BACK), MenuKeepSelectReset();
    }
  } else if (alone(ZGL_PAD_CROSS)) {
    go(SKILL_STEP_MEMBER, 12), MenuKeepSelectReset(), sound(SOUND_BACK);
  }
}

void extract_help() {
  sSkillWork &s = w();
  const s32 skill = acc_skill(s.accessory);
  if (s.select < 0) {
    help("%s", "");
    return;
  }
  help("Skill: %s\nEffect: %s", skill_name(skill, 0), skill_name(skill, 1));
  if (s.explain && s.accessory) {
    if (!skill)
      help("Skill cannot be extracted from the selected item.");
    else if (dataSkillLearnGet(s.member, skill))
      help("Skill has already been extracted.");
  }
}

void step_extract(bool first) {
  sSkillWork &s = w();
  if (first) {
    s.accessory = 0;
    // The list has to be built before list_select() below reads a row from it. Returning from the
    // confirmation steps comes through here too, which refreshes the dimmed rows after an
    // extraction.
    MenuSkillListChange00();
  }
  s.select = list_select(s.category);
  s.accessory = (s8)row_id(s.select);
  extract_help();
  if (s.wait) return;
  const u16 r = repeat();
  if (r == ZGL_PAD_LEFT || r == ZGL_PAD_RIGHT) {
    // Left adds 2 instead of subtracting 1 so the remainder never goes negative: from category 0,
    // (0 + 2) % 3 is 2. Right from 2 gives 0.
    s.category = (s8)((s.category + (r == ZGL_PAD_LEFT ? 2 : 1)) % 3);
    // Must come before the list is rebuilt, because the rebuild takes its cursor from this slot.
    // When the cursor is not to be kept, the new category therefore starts from a zeroed position.
    if (!MenuCursorKeepCheck()) memset(&MenuKeepSelect[s.category], 0, sizeof MenuKeepSelect[0]);
    MenuSkillListChange00();
    sound(SOUND_CURSOR);
  } else if (alone(ZGL_PAD_CIRCLE) && s.select >= 0) {
    // The same test that dims the rows decides here, so a dimmed row can be selected and read
    // about but not extracted.
    if (refusal(s.member, s.accessory)) {
      sound(SOUND_REFUSED);
    } else {
      sound(SOUND_ACCEPT);
      go(SKILL_STEP_CONFIRM, 8);
    }
    MenuSkillListChange00();
  } else if (alone(ZGL_PAD_CROSS)) {
    go(SKILL_STEP_COMMAND, 8);
    if (!MenuCursorKeepCheck()) s.row = 0;
    sound(SOUND_BACK);
  }
}

void step_confirm(bool first) {
  sSkillWork &s = w();
  // Row 0 is Yes and row 1 is No, so the question opens on Yes. Circle on No and Cross both return
  // to the list without spending anything.
  if (first) s.yes_no = 0;
  extract_help();
  if (s.wait) return;
  const s32 before = s.yes_no;
  s.yes_no = (s8)MenuSelectMove(s.yes_no, 2, 0);
  if (s.yes_no != before) return;
  if ((alone(ZGL_PAD_CIRCLE) && s.yes_no == 1) || alone(ZGL_PAD_CROSS)) {
    sound(SOUND_BACK), go(SKILL_STEP_EXTRACT, 0);
  } else if (alone(ZGL_PAD_CIRCLE)) {
    sound(SOUND_ACCEPT), go(SKILL_STEP_EXTRACTED, 0);
  }
}

void step_extracted(bool first) {
  sSkillWork &s = w();
  // Learning and paying happen on the step's first frame alone; later frames just wait for Circle.
  // Moving them out of this block would charge the member again on each frame.
  if (first) {
    const s32 skill = acc_skill(s.accessory);
    dataSkillLearnSet(s.member, skill);
    SkillCharPointPlus(s.member, SkillGetPtGet(s.accessory));
    sound(SOUND_EXTRACTED);
    help("Skill: %s has been extracted. \x1F", skill_name(skill, 0));
  }
  if (!s.wait && alone(ZGL_PAD_CIRCLE)) go(SKILL_STEP_EXTRACT, 0);
}

void step_set(bool first) {
  sSkillWork &s = w();
  if (first) MenuSkillListChange01();
  s.select = list_select(KEEP_SET);
  const s32 skill = row_id(s.select);
  help("%s", s.select >= 0 ? skill_name(skill, 1) : "");
  if (s.wait) return;
  const s32 count = sp.page.list.count;
  if (alone(ZGL_PAD_SQUARE) && count > 0) {
    // Searches for the next set skill from the row after the cursor and wraps round, testing the
    // current row last. With 5 rows and the cursor on 3 the order is 4, 0, 1, 2, 3. The count test
    // above keeps the remainder from dividing by zero.
    for (s32 i = 1; i <= count; ++i) {
      const s32 r = ((s.select < 0 ? 0 : s.select) + i) % count;
      if (MenuSkillEquipCheck(s.member, row_id(r))) {
        WindowSPSelectJump(&sp.page.list, r);
        break;
      }
    }
    sound(SOUND_ACCEPT);
  } else if (alone(ZGL_PAD_CIRCLE) && s.select >= 0) {
    // The check gives the slot number plus one, or 0 when the skill is not set. Circle thus
    // toggles: a set skill has its slot overwritten with skill 0, another is passed on with -1 in
    // place of a slot.
    const s32 slot = MenuSkillEquipCheck(s.member, skill);
    if (slot)
      MenuSkillEquip(s.member, 0, slot - 1);
    else
      MenuSkillEquip(s.member, skill, -1);
    sound(SOUND_ACCEPT);
    MenuSkillListChange01();
  } else if (alone(ZGL_PAD_CROSS)) {
    sound(SOUND_BACK);
    go(SKILL_STEP_COMMAND, 8);
    // The comma makes both assignments depend on the condition, so with cursor keeping on, the
    // command row stays as it was too.
    if (!MenuCursorKeepCheck()) memset(&MenuKeepSelect[KEEP_SET], 0, sizeof MenuKeepSelect[0]), s.row = 0;
  }
}

void steps() {
  sSkillWork &s = w();
  // This runs ahead of the dispatch because it tells whether the step is on its first frame, which
  // the handlers rely on to build lists and reset rows.
  const bool first = member_page_advance(head());
  member_page_explain(&s.explain, first);
  switch (MenuWork.ch) {
    case SKILL_STEP_MEMBER: step_member(first); break;
    case SKILL_STEP_COMMAND: step_command(); break;
    case SKILL_STEP_EXTRACT: step_extract(first); break;
    case SKILL_STEP_CONFIRM: step_confirm(first); break;
    case SKILL_STEP_EXTRACTED: step_extracted(first); break;
    case SKILL_STEP_SET: step_set(first); break;
    case SKILL_STEP_LEAVE:
    case SKILL_STEP_SWITCH: member_page_leave(head(), first, SKILL_STEP_SWITCH); break;
    default: break;
  }
}

// Both ends are inclusive, and step numbers are compared by value. Renumbering a step, or adding
// one between two others, changes which windows show.
bool in(u8 step, u8 first, u8 last) { return step >= first && step <= last; }

void windows_set_up() {
  SkillWindows &v = sp.v;
  member_page_frames_set(&v.pas, v.label, 2, &v.info, &v.help);
  menu_list_set(&v.menu, &v.menu_rows, {"Extract", "Set", "Cancel"}, 528, 176, Z + 16, 129, 78, (const u8 *)"Menu");
  menu_yes_no_set(&v.select, &v.yes_no, (const u8 *)" Extract skill?", -182, 160, Z + 16, 169, (const u8 *)"Menu");
  eSpriteSet(&v.bar_arrow[0], 265);
  eSpriteSet(&v.bar_arrow[1], 266);
  for (s32 i = 0; i < 3; ++i) eSpriteSet(&v.bar_icon[i], (u16)(772 + i));
  v.set = true;
}

void pas_main(u8 step) {
  SkillWindows &v = sp.v;
  const bool on = in(step, SKILL_STEP_MEMBER, SKILL_STEP_SET);
  // Windows are moved toward a target each frame instead of being switched on and off; leaving the
  // step range simply aims them off screen.
  v.pas.x = MoveSlide(v.pas.x, on ? -16 : -288, 3.0f);
  WindowDXMain(&v.pas);
  const char *sub = in(step, SKILL_STEP_EXTRACT, SKILL_STEP_EXTRACTED) ? "/Extract" : step == SKILL_STEP_SET ? "/Set" : nullptr;
  member_page_title(v.label, "Skills", sub, on);
}

void bar_main(u8 step) {
  SkillWindows &v = sp.v;
  const sSkillWork &s = w();
  const bool on = in(step, SKILL_STEP_EXTRACT, SKILL_STEP_EXTRACTED);
  if (on && v.bar_fade < 8) ++v.bar_fade;
  if (!on && v.bar_fade > 0) --v.bar_fade;
  if (step == SKILL_STEP_EXTRACT && !s.wait) {
    if (repeat() == ZGL_PAD_LEFT) v.arrow_out[0] = 6;
    if (repeat() == ZGL_PAD_RIGHT) v.arrow_out[1] = 6;
  }
  if (!v.bar_fade) return;
  const s32 remaining = 8 - v.bar_fade;
  // At fade 3, remaining is 5, so alpha is 128 - 80 = 48 and the arrows stand 10 pixels outside
  // their resting places. At fade 8 alpha is 128 and the offset is 0.
  const u8 alpha = (u8)(128 - 16 * remaining);
  for (s32 i = 0; i < 2; ++i) {
    // A press sets the offset to 6 and it drops by one before drawing, so the arrow first appears
    // 5 pixels out and then settles back a pixel a frame.
    if (v.arrow_out[i] > 0) --v.arrow_out[i];
    eSprite &e = v.bar_arrow[i];
    e.x = (s16)(i == 0 ? 288 - v.arrow_out[0] - 2 * remaining : 398 + v.arrow_out[1] + 2 * remaining);
    e.y = 120, e.z = Z;
    e.r = e.g = e.b = 128, e.a = alpha;
    eSpriteMain(&e);
  }
  for (s32 i = 0; i < 3; ++i) {
    eSprite &e = v.bar_icon[i];
    e.x = (s16)(324 + 24 * i), e.y = 119, e.z = Z;
    e.r = e.g = e.b = i == s.category ? 128 : 64, e.a = alpha;
    eSpriteMain(&e);
  }
}

void windows_main() {
  SkillWindows &v = sp.v;
  if (!v.set) windows_set_up();
  const sSkillWork &s = w();
  const u8 step = MenuWork.ch;
  const u8 mode = step == SKILL_STEP_MEMBER ? MEMBER_COLUMN_ALL
                  : in(step, SKILL_STEP_COMMAND, SKILL_STEP_SET) ? MEMBER_COLUMN_MEMBER
                                                                 : MEMBER_COLUMN_HIDDEN;
  member_column_main(&v.members, MenuSkillParty, s.count, s.index, mode, -1);
  pas_main(step);
  v.help.text = (const u8 *)sp.page.help;
  v.info.y = MoveSlide(v.info.y, in(step, SKILL_STEP_MEMBER, SKILL_STEP_SET) ? 386 : 512, 3.0f);
  WindowDXMain(&v.info);
  v.menu_rows.row = s.row;
  v.menu.x = MoveSlide(v.menu.x, step == SKILL_STEP_COMMAND ? 272 : 528, 3.0f);
  WindowDXMain(&v.menu);
  v.yes_no.row = s.yes_no;
  v.select.x = MoveSlide(v.select.x, step == SKILL_STEP_CONFIRM ? 36 : -182, 3.0f);
  WindowDXMain(&v.select);
  const bool points_on = step == SKILL_STEP_COMMAND || in(step, SKILL_STEP_EXTRACT, SKILL_STEP_SET);
  menu_point_ribbon(&v.level, (const u8 *)"\x01S.Lv", -272, 0, 48, Z, points_on, SkillCharSkillLvGet(s.member), 1);
  menu_point_ribbon(&v.points, (const u8 *)"\x01S.Pts", -272, 0, 80, Z, points_on, spts(s.member), 4);
  // Dim without a selection or a set skill; full again once there is one.
  const UnitPara *u = dataUnitOrgGet(s.member);
  const bool any_set = u && (u->skill[0] || u->skill[1] || u->skill[2]);
  const u8 level = s.select >= 0 && any_set ? 128 : 64;
  // The three bytes after the control code are raw values inside a C string. Both 64 and 128 are
  // nonzero, so they do not end the text early.
  snprintf(v.hint.text, sizeof v.hint.text, "\x0C%c%c%c:%s", level, level, level, " Set Search");
  menu_text_window(&v.hint, 528, 288, 120, Z, 160, 24, nullptr, step == SKILL_STEP_SET);
  const bool arrows = step == SKILL_STEP_COMMAND;
  menu_l1r1_arrows(&v.arrows, arrows ? 8 : -45, arrows ? 475 : 528, 214, Z, arrows, pressed());
  s32 at = 0;
  for (s32 i = 0; i < 3; ++i) {
    const s32 skill = u ? u->skill[i] : 0;
    // snprintf returns the length it wanted to write, so at can pass the buffer's size when text
    // is cut off. The break below stops the loop then; otherwise the size subtraction would wrap
    // to a huge value.
    at += snprintf(v.set_box.text + at, sizeof v.set_box.text - (size_t)at, " %d\xA1\xA6%s\n", i + 1,
                   skill >= 1 && skill <= SKILL_COUNT ? skill_name(skill, 0) : "");
    if (at >= (s32)sizeof v.set_box.text) break;
  }
  menu_text_window(&v.set_box, -222, 16, 280, Z, 209, 78, (const u8 *)"Set Skills",
                   step == SKILL_STEP_COMMAND || step == SKILL_STEP_SET);
  bar_main(step);
  // The list window is left alone until a list has been opened. Afterwards it keeps being drawn,
  // sliding to 528 on steps that have no list.
  if (sp.page.list_open) {
    const s16 tx = in(step, SKILL_STEP_EXTRACT, SKILL_STEP_EXTRACTED) ? 220 : step == SKILL_STEP_SET ? 240 : 528;
    sp.page.list.x = MoveSlide(sp.page.list.x, tx, 3);
    WindowSPMain(&sp.page.list);
  }
}

}  // namespace

sSkillWork &skill_work(void) { return w(); }
const char *skill_help_text(void) { return sp.page.help; }
s32 skill_last_sound(void) { return sp.page.last_sound; }

s64 skill_points_needed(s32 member) {
  s64 v = 0;
  if (const sPartySkill *p = needed_of(member)) memcpy(&v, p, sizeof v);
  return v;
}

extern "C" {

// The file starts with 128 single bytes, one required level per accessory, and accessory n uses
// byte n - 1.
s32 SkillSetLvGet(s32 n) { return n >= 1 && n <= 128 && SkillDataBuf && sp.read ? SkillDataBuf[n - 1] : 0; }
// The costs follow as 128 two-byte values. Accessory 3 is read from 128 + 4 = 132, and accessory
// 128 from 382.
s32 SkillGetPtGet(s32 n) { return n >= 1 && n <= 128 ? u16_at(128 + 2 * (u32)(n - 1)) : 0; }
// The points for the next level come last: level 1 reads offset 384 and level 4 reads 390. Level 5
// has no next level and gives 0.
s32 SkillNextLvGet(s32 level) { return level >= 1 && level <= 4 ? u16_at(382 + 2 * (u32)level) : 0; }
s32 SkillCharSkillLvGet(s32 member) {
  return member >= 1 && member <= SKILL_PARTY_MAX ? PartyDataGet()->skillLevel[member - 1] : 0;
}

s32 SkillCharPointPlus(s32 member, s32 points) {
  if (member < 1 || member > SKILL_PARTY_MAX) return 0;
  // The payment stops at 0 instead of going below it. It comes before the level test, so a member
  // at the top level still pays; that case then returns 1 and leaves the counter untouched.
  if (PlChaData *c = dataPlChaGet(member)) c->SPts = c->SPts > points ? c->SPts - points : 0;
  u8 &level = PartyDataGet()->skillLevel[member - 1];
  if (level > 4) return 1;
  // With 30 points needed and 50 paid, remaining is -20: the level rises and the surplus counts
  // toward the next one, so a need of 100 is stored as 80. An exact payment also raises the level.
  const s64 remaining = skill_points_needed(member) - points;
  if (remaining > 0) {
    needed_set(member, remaining);
    return 0;
  }
  sound(SOUND_ACCEPT);
  ++level;
  if (level > 4)
    needed_set(member, 0);
  else
    needed_set(member, SkillNextLvGet(level) + (remaining < 0 ? remaining : 0));
  return 0;
}

s32 MenuSkillListChange00(void) {
  sSkillWork &s = w();
  // Sorting fills the list that MenuListMake() and row_id() work from, so it comes first. The rows
  // then get their cost and dimming before the window is opened on them.
  MenuSortSet(0, MENU_SORT_ACCESSORIES, s.category + 256);
  const s32 n = MenuListMake(0, 0);
  sMenuListRow *rows = MenuListGet(0);
  for (s32 i = 0; rows && i < n; ++i) {
    const s32 a = row_id(i);
    rows[i].value = SkillGetPtGet(a);
    rows[i].dim = refusal(s.member, a) ? 1 : 0;
  }
  list_show(8, 276, 198);
  // Puts the cursor back where this category last had it, which is why callers clear the slot
  // beforehand when they want a fresh start.
  WindowSPSetSelect(&sp.page.list, &MenuKeepSelect[s.category]);
  return sp.page.list.select;
}

s32 MenuSkillListChange01(void) {
  sSkillWork &s = w();
  MenuSortSet(0, MENU_SORT_SKILLS, s.member);
  const s32 n = MenuListMake(0, 0);
  sMenuListRow *rows = MenuListGet(0);
  for (s32 i = 0; rows && i < n; ++i) rows[i].value = SkillSetLvGet(row_id(i)), rows[i].dim = 0;
  list_show(8, 256, 198);
  WindowSPSetSelect(&sp.page.list, &MenuKeepSelect[KEEP_SET]);
  return sp.page.list.select;
}

void MenuSkill(void) {
  if (MenuWork.ch == 0) setup();
  // Input is handled before drawing, so the windows show this frame's state. A step may also leave
  // the page, and the type test below then skips drawing it.
  steps();
  if (MenuWork.type != MENU_SKILL) return;
  windows_main();
  zglFontDebugPrintf(0, 64, "\vskill");
}

}  // extern "C"
