/*
 * Runs the screen on which one player picks a robot and then a weapon for each of three slots.
 * RgSelectVAVEPassTime drives a state machine in m_nState: 4 and 5 set up the robot and the weapon
 * page, 0 and 1 run them, 3 and 2 slide between them, and 6 and 7 are the two ends
 * RgSelectVAVEIsEnd reports. SelDat holds the live cursors (m_inChar, m_inType) beside the plain
 * saved data (m_inData); the _Load and _Save functions carry choices between them by character
 * number and weapon key. RgSelectVAVEDisp draws from that state and decides nothing about the
 * selection.
 */
#include "game1/robot/rg_select_vave.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_equip_type.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_font.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_piclist.h"
#include "game1/robot/rg_select_robot.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/zrg_font.h"
#include "game1/robot/zrg_pad.h"
#include "game1/robot/zrg_paint2d.h"
#include "game1/robot/zrg_sound.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

const char kFile[] = "../rg_select_vave.euc";
const char kFolder[] = "data\\pelorant\\";
constexpr f32 kPi = 3.14159265f;
// A slide covers kSlide in steps of kSlideStep, one per RgSelectVAVEPassTime, so it takes 256 / 32
// = 8 calls whatever time they are given. kRows is how many list rows show at once.
constexpr s32 kSlide = 256, kSlideStep = 32, kRows = 7;
constexpr s32 kListX = 568, kListY = 168, kRowH = 23;
constexpr u32 kExitBit = 1u << RG_SELECT_CURSOR_EXIT;

const char *const kListFiles[RG_SELECT_LISTS] = {"vaveseltop.r2d", "vavesel.r2d", "wepseltop.r2d", "wepsel.r2d"};

// Robot page positions: the character at each; 6 is the exit entry.
const s32 kCursorChar[RG_SELECT_CURSOR_EXIT] = {0, 4, 2, 5, 3, 1};

// The robot entries' pictures in vavesel, per character.
const s32 kCharPics[RG_SELECT_CHARS][6] = {
    {38, 45, 51, 60, 66, 72}, {43, 50, 56, 65, 71, 77}, {39, 47, 53, 62, 68, 74},
    {41, 49, 55, 64, 70, 76}, {40, 46, 52, 61, 67, 73}, {42, 48, 54, 63, 69, 75},
};
enum : s32 { PIC_EXIT_A = 44, PIC_EXIT_B = 57, PIC_MORE_UP = 58, PIC_MORE_DOWN = 59 };
enum : s32 { PIC_WEP_FRAME = 14, PIC_BACK_A = 15, PIC_BACK_B = 16, PIC_TOP_GLOW = 0, PIC_WEP_TOP_GLOW = 25 };
const s32 kWepHidden[4] = {17, 18, 4, 3};

constexpr s32 kWhite[4] = {128, 128, 128, 127};
constexpr s32 kGrey[4] = {80, 80, 80, 127};
constexpr s32 kRed[4] = {128, 32, 32, 127};
constexpr s32 kDarkRed[4] = {80, 16, 16, 127};
constexpr s32 kPlayerColor[2][4] = {{51, 124, 62, 127}, {123, 90, 64, 127}};

// Slot labels in EUC-JP.
const char *const kSlotLabel[RG_SELECT_SLOTS] = {"\xa3\xcc", "\xa3\xd2", "\xa3\xcc\xa3\xd2"};  // Ｌ Ｒ ＬＲ

// The list font on "fnt02on.bmp": space, A-Z, 0-9, "-", "?", "!", "@".
enum : s32 { FONT_GLYPHS = 41 };
// Filled at compile time. u moves on by each letter's width plus one column: A lies at 1 and is 13
// wide, so B starts at 15. The digits have a fixed pitch of 13 instead, which puts 9 at 118.
struct FontTable {
  RgFontGlyph g[FONT_GLYPHS];
  constexpr FontTable() : g() {
    const s16 letters[26] = {13, 12, 12, 13, 12, 11, 13, 13, 10, 10, 13, 11, 15,
                             13, 14, 12, 14, 13, 12, 12, 13, 12, 17, 12, 12, 12};
    g[0] = {' ', 0, 0, 0, 14, 0, 4};
    s16 u = 1;
    for (int i = 0; i < 26; ++i) {
      g[1 + i] = {(s16)('A' + i), u, 1, letters[i], 14, 0, -3};
      u = (s16)(u + letters[i] + 1);
    }
    for (int i = 0; i < 10; ++i) g[27 + i] = {(s16)('0' + i), (s16)(1 + 13 * i), 17, 12, 14, 0, -3};
    g[37] = {'-', 131, 17, 9, 14, 0, -3};
    g[38] = {'?', 141, 17, 11, 14, 0, -3};
    g[39] = {'!', 153, 17, 16, 14, 0, -3};
    g[40] = {'@', 170, 17, 16, 14, 0, -3};
  }
};
constexpr FontTable kFont;

// One phase for all selection screens, not one per screen: CreateRgSelectVAVE resets it and
// RgSelectVAVEDisp advances it.
struct SelectState {
  f32 phase;  // the shared bob animation
};
PC_OVL_BSS(12) SelectState s_sel;

// ---- The selection rules (tests may give their own weapons) and the preview.

RgSelectOfferFn s_offer_for_tests;

// The test function replaces both kinds of call, the count with a null list and the fill, so it
// has to report the same number for both.
u32 offered_weapons(const RgWeaponEss **apList, s32 eChar, s32 eSlot) {
  if (s_offer_for_tests) return s_offer_for_tests(apList, eChar, eSlot);
  return RgSelectWeapons(apList, eChar, eSlot);
}
// A missing preview is allowed: the screen then works without the model.
void preview_mode(RgSelectVAVE *s, s32 nSlot) {
  if (s->m_pPreview) RgSelectRobotSetMode(s->m_pPreview, nSlot);
}
void preview_screen_pos(RgSelectVAVE *s, f32 fPos) {
  if (s->m_pPreview) RgSelectRobotScreenPos(s->m_pPreview, fPos);
}

// ---- Cursors

s32 _CharIDToCharCursor(s32 eChar) {
  // A character that is not in the table, -1 included, becomes the exit position, and
  // _GetSelectChar turns exit back into -1. Character 4 gives position 1, and position 1 gives
  // character 4.
  for (s32 i = 0; i < RG_SELECT_CURSOR_EXIT; ++i)
    if (kCursorChar[i] == eChar) return i;
  return RG_SELECT_CURSOR_EXIT;
}

s32 _GetSelectChar(const SelChar *c) {
  return c->m_nCur >= 0 && c->m_nCur < RG_SELECT_CURSOR_EXIT ? kCursorChar[c->m_nCur] : -1;
}

bool sel_ok(const RgSelectVAVE *s, int line) {
  if (!s) {
    assert_prog("pSel != NIL", kFile, line);
    return false;
  }
  if (!s->m_pSelDat) {
    assert_prog("pSelDat != NIL", kFile, line);
    return false;
  }
  return true;
}

// The chosen weapon of a slot. An empty list gives null, which callers must expect; a cursor
// outside a filled list is reported and the first entry used instead.
const RgWeaponEss *current(const SelWep *w) {
  if (w->m_uSize == 0) return nullptr;
  if (w->nCur < 0 || (u32)w->nCur >= w->m_uSize) {
    assert_prog("0 <= nCur && nCur < pSelWep->m_uSize", kFile, __LINE__);
    return w->m_apWep[0];
  }
  return w->m_apWep[w->nCur];
}

const RgEquip *equip_of(const RgWeaponEss *w) { return w ? &w->m_inEquip : nullptr; }

const char *key_of(const RgWeaponEss *w) { return w ? w->m_szKey : ""; }
const char *display_name(const RgWeaponEss *w) { return w && w->m_szName[0] ? w->m_szName : key_of(w); }

// The -1 for the confirm and back entries is also the value that turns the preview to the front,
// so weapon_page can hand the result straight to preview_mode.
s32 type_to_slot(s32 nType) {
  if (nType >= 0 && nType < RG_SELECT_SLOTS) return nType;
  if (nType == RG_SELECT_TYPE_CONFIRM || nType == RG_SELECT_TYPE_BACK) return -1;
  RgError("unknown type select ID %d", kFile, __LINE__, (int)nType);
  return -1;
}

// Gives each slot a mask of the slots its weapon clashes with, where its own bit means the weapon
// is unusable by itself. The masks depend on all three cursors, so this has to run again after a
// cursor changes; an empty slot gets 0.
void _CheckConfrictSelType(SelType *t) {
  const RgEquip *eq[RG_SELECT_SLOTS];
  for (int s = 0; s < RG_SELECT_SLOTS; ++s) eq[s] = equip_of(current(&t->m_aWep[s]));
  for (int s = 0; s < RG_SELECT_SLOTS; ++s) t->m_auConfrict[s] = eq[s] ? RgEquipCheckConfrict(eq, s) : 0;
}

// Zeroing also puts m_nType at 0, so whenever the lists are rebuilt the weapon page starts at the
// first slot.
void reset_type(SelType *t) {
  memset(t, 0, sizeof *t);
  t->m_eChar = -1;
}

// The lists of a character: at most WEP_MAX entries kept, in database order.
void _InitByCharSelType(SelType *t, s32 eChar) {
  reset_type(t);
  if (eChar >= 0 && eChar < RG_SELECT_CHARS)
    for (int s = 0; s < RG_SELECT_SLOTS; ++s) {
      SelWep &w = t->m_aWep[s];
      // Asks for the number first, to know whether the fixed array can take the result. A slot
      // that offers nothing stays empty and the other slots are still filled.
      const u32 n = offered_weapons(nullptr, eChar, s);
      if (n == 0) {
        assert_prog("uSize > 0", kFile, __LINE__);
        continue;
      }
      if (n <= (u32)WEP_MAX) {
        w.m_uSize = offered_weapons(w.m_apWep, eChar, s) <= (u32)WEP_MAX ? n : 0;
        continue;
      }
      assert_prog("uSize <= WEP_MAX", kFile, __LINE__);
      // The temporary list has room for all n, so the offer function cannot write past it even if
      // it does not cap its output. The first WEP_MAX entries are then kept.
      auto *all = (const RgWeaponEss **)RgHeapAlloc(InstanceOfRgHeap(), (s32)(n * sizeof(void *)), kFile, __LINE__);
      if (!all) continue;
      // A different count on the second call means the list does not match the size it was made
      // for; the slot then stays empty.
      if (offered_weapons(all, eChar, s) == n) {
        memcpy(w.m_apWep, all, sizeof w.m_apWep);
        w.m_uSize = WEP_MAX;
      }
      RgHeapFree(InstanceOfRgHeap(), all, kFile, __LINE__);
    }
  t->m_eChar = eChar;
  _CheckConfrictSelType(t);
}

// Places the cursor by the mask as it was before the call, then rebuilds the mask from
// m_uPlayable. After creation the old mask holds just exit, so a first load of playable character
// 4 leaves the cursor at 6; the load in state 4 finds the rebuilt mask and moves it to position 1.
void _LoadCharSelectData(SelDat *d) {
  SelChar &c = d->m_inChar;
  const s32 pos = _CharIDToCharCursor(d->m_inData.m_nChar);
  if (c.m_uMask & (1u << pos)) {
    c.m_nCur = pos;
  } else if (c.m_uMask) {
    for (s32 i = RG_SELECT_CURSOR_EXIT; i >= 0; --i)
      if (c.m_uMask & (1u << i)) {
        c.m_nCur = i;
        break;
      }
  }
  // The exit bit goes in unconditionally, so the mask is never zero and the search below always
  // finds a position.
  c.m_uMask = kExitBit;
  for (s32 n = 0; n < RG_SELECT_CHARS; ++n)
    if (d->m_inData.m_uPlayable & (1u << n)) c.m_uMask |= 1u << _CharIDToCharCursor(n);
  // The cursor may stand on a robot that the new mask no longer has; it then goes to the lowest
  // position left.
  if (!(c.m_uMask & (1u << c.m_nCur)))
    for (s32 i = 0; i <= RG_SELECT_CURSOR_EXIT; ++i)
      if (c.m_uMask & (1u << i)) {
        c.m_nCur = i;
        break;
      }
}

// The inverse of the mask building in _LoadCharSelectData. The masks use different bit orders:
// positions 0 and 1 are characters 0 and 4, so 0x3 is saved as 0x11. The exit bit is dropped, and
// a cursor on exit saves character -1.
void _SaveCharSelectData(SelDat *d) {
  d->m_inData.m_nChar = _GetSelectChar(&d->m_inChar);
  u32 mask = 0;
  for (s32 i = 0; i < RG_SELECT_CURSOR_EXIT; ++i)
    if (d->m_inChar.m_uMask & (1u << i)) mask |= 1u << kCursorChar[i];
  d->m_inData.m_uPlayable = mask;
}

// Rebuilds the three lists for the robot under the cursor and looks up the remembered keys in
// them. A key that is no longer offered, or an empty one, leaves the slot at entry 0. The
// character cursor must be right before the call, since it selects both the lists and the names.
void _LoadWepSelectData(SelDat *d) {
  const s32 chr = _GetSelectChar(&d->m_inChar);
  SelType &t = d->m_inType;
  _InitByCharSelType(&t, chr);
  if (chr < 0) return;
  for (int s = 0; s < RG_SELECT_SLOTS; ++s) {
    SelWep &w = t.m_aWep[s];
    const char *want = d->m_inData.m_aaszWeapon[chr][s];
    w.nCur = 0;
    for (u32 i = 0; i < w.m_uSize; ++i)
      if (w.m_apWep[i] && strncmp(w.m_apWep[i]->m_szKey, want, RG_SELECT_WEAPON_NAME) == 0) {
        w.nCur = (s32)i;
        break;
      }
  }
  // The masks made while the lists were built were for entry 0 in all slots, so they are stale
  // once the cursors have been restored.
  _CheckConfrictSelType(&t);
}

// Each robot has its own three names, so changing robots and coming back restores the earlier
// choice. On the exit entry nothing is written, and an empty slot is saved as an empty name.
void _SaveWepSelectData(SelDat *d) {
  const s32 chr = _GetSelectChar(&d->m_inChar);
  if (chr < 0) return;
  for (int s = 0; s < RG_SELECT_SLOTS; ++s)
    snprintf(d->m_inData.m_aaszWeapon[chr][s], RG_SELECT_WEAPON_NAME, "%s", key_of(current(&d->m_inType.m_aWep[s])));
}

// What the player really gets. A slot with a conflict falls back to its first entry and its bit is
// returned: masks {4, 0, 1} give entry 0 for slots 0 and 2, the chosen weapon for slot 1, and the
// result 5.
u32 _GetWepSelection(const SelType *t, const RgWeaponEss *out[3]) {
  u32 replaced = 0;
  for (int s = 0; s < RG_SELECT_SLOTS; ++s) {
    const SelWep &w = t->m_aWep[s];
    if (t->m_auConfrict[s]) {
      out[s] = w.m_uSize ? w.m_apWep[0] : nullptr;
      replaced |= 1u << s;
    } else {
      out[s] = current(&w);
    }
  }
  return replaced;
}

// m_nOldType is where cancelling the confirmation returns to. Setting the same type again must do
// nothing, or the old type would be overwritten with the current one.
void set_type(SelType *t, s32 nType) {
  if (nType == t->m_nType) return;
  t->m_nOldType = t->m_nType;
  t->m_nType = nType;
}

void list_draw_enable(RgSelectVAVE *s, s32 nList, s32 bEnable) {
  if (s->m_apList[nList]) RgPicListSetDrawEnable(s->m_apList[nList], bEnable);
}

// Page mode 2 belongs to neither page, so move_cursors ignores the pad until the slide has ended.
void slide_to(RgSelectVAVE *s, s32 nState) {
  s->m_nState = nState;
  s->m_pSelDat->m_nPageMode = 2;
}

void robot_page(RgSelectVAVE *s) {
  SelDat *d = s->m_pSelDat;
  preview_screen_pos(s, 0.0f);
  preview_mode(s, -1);
  // Runs every frame the page is up. The lists are always those of the robot under the cursor,
  // ready for the preview and for the slide to the weapon page.
  _SaveCharSelectData(d);
  _LoadWepSelectData(d);
  const bool robot = _GetSelectChar(&d->m_inChar) >= 0;
  if (ZrgPadIsRight() && robot) {
    slide_to(s, 3);
    ZrgSoundSystemCursor();
  } else if (ZrgPadIsMaru()) {
    if (!robot) {
      s->m_nState = 7;
      ZrgSoundSystemCancel();
    } else {
      slide_to(s, 3);
      ZrgSoundSystemOk();
    }
  }
}

// Handles the buttons of the weapon page; up, down and the step between slots are left to
// move_cursors, which runs afterwards in the same frame. The choice is saved before the buttons
// are read, so leaving the page in any way keeps it.
void weapon_page(RgSelectVAVE *s) {
  SelDat *d = s->m_pSelDat;
  SelType &t = d->m_inType;
  const s32 slot = type_to_slot(t.m_nType);
  preview_mode(s, slot);
  preview_screen_pos(s, 1.0f);
  _SaveWepSelectData(d);
  const bool confirm = t.m_nType == RG_SELECT_TYPE_CONFIRM;
  // The confirmation shuts out the slot buttons, and among them the first match wins, so the test
  // for the third slot has to stay ahead of the two single ones.
  if (!confirm && ZrgPadIsLR()) {
    set_type(&t, 2);
    ZrgSoundSystemCursor();
  } else if (!confirm && ZrgPadIsL12()) {
    set_type(&t, 0);
    ZrgSoundSystemCursor();
  } else if (!confirm && ZrgPadIsR12()) {
    set_type(&t, 1);
    ZrgSoundSystemCursor();
  } else if (ZrgPadIsLeft()) {
    // Left leaves the page from the first slot alone; from the others it is the step that
    // move_cursors makes. slide_to changes the page mode, so the same press is not used twice.
    if (t.m_nType == 0) {
      slide_to(s, 2);
      ZrgSoundSystemCursor();
    }
  } else if (ZrgPadIsMaru()) {
    // The confirmation opens if the slot in view has no conflict. Two other slots may still clash
    // with each other, which _GetWepSelection settles.
    if (slot >= 0 && t.m_auConfrict[slot] == 0) {
      set_type(&t, RG_SELECT_TYPE_CONFIRM);
      ZrgSoundSystemOk();
      pc_log("robot: selection confirmation");
    } else if (slot >= 0) {
      // Instead of confirming, the slots named in the mask go back to entry 0. In slot 1 a mask of
      // 5 resets slots 0 and 2 and keeps the weapon in view; that one is reset too if its own bit
      // is set.
      const u32 mask = t.m_auConfrict[slot];
      for (int i = 0; i < RG_SELECT_SLOTS; ++i)
        if (mask & (1u << i)) t.m_aWep[i].nCur = 0;
      _CheckConfrictSelType(&t);
      ZrgSoundSystemNG();
    } else if (confirm) {
      s->m_nState = 6;
      ZrgSoundSystemOk();
    } else if (t.m_nType == RG_SELECT_TYPE_BACK) {
      slide_to(s, 2);
      ZrgSoundSystemCancel();
    }
  } else if (ZrgPadIsBatu()) {
    // Cancelling the confirmation returns to the slot it was opened from, while cancelling
    // elsewhere returns to the robot page.
    if (confirm) set_type(&t, t.m_nOldType);
    else slide_to(s, 2);
    ZrgSoundSystemCancel();
  }
}

void move_cursors(RgSelectVAVE *s) {
  SelDat *d = s->m_pSelDat;
  if (d->m_nPageMode == 0) {
    SelChar &c = d->m_inChar;
    const s32 step = ZrgPadIsUp() ? -1 : ZrgPadIsDown() ? 1 : 0;
    if (!step) return;
    // Steps over robots that may not be chosen and stops at the ends without wrapping. With the
    // mask 0x43, down from position 1 skips 2 to 5 and lands on exit at 6.
    for (s32 i = c.m_nCur + step; i >= 0 && i <= RG_SELECT_CURSOR_EXIT; i += step)
      if (c.m_uMask & (1u << i)) {
        c.m_nCur = i;
        ZrgSoundSystemCursor();
        // The lists and the preview's request follow the new robot this frame.
        _SaveCharSelectData(d);
        _LoadWepSelectData(d);
        break;
      }
  } else if (d->m_nPageMode == 1) {
    SelType &t = d->m_inType;
    if (t.m_nType >= 0 && t.m_nType < RG_SELECT_SLOTS) {
      SelWep &w = t.m_aWep[t.m_nType];
      const s32 before = w.nCur;
      // Both ends stop the cursor, and with an empty list neither test passes, so it stays at 0.
      if (ZrgPadIsUp()) {
        if (w.nCur > 0) --w.nCur;
      } else if (ZrgPadIsDown()) {
        if (w.nCur + 1 < (s32)w.m_uSize) ++w.nCur;
      }
      if (w.nCur != before) ZrgSoundSystemCursor();
    }
    if (t.m_nType != RG_SELECT_TYPE_CONFIRM) {
      s32 n = t.m_nType;
      // The order is slot 0, 1, 2, then back, and neither end wraps. The confirm entry is not part
      // of this row; it is reached through weapon_page.
      if (ZrgPadIsLeft()) n = n == 1 ? 0 : n == 2 ? 1 : n == RG_SELECT_TYPE_BACK ? 2 : n;
      if (ZrgPadIsRight()) n = n == 0 ? 1 : n == 1 ? 2 : n == 2 ? RG_SELECT_TYPE_BACK : n;
      if (n != t.m_nType) {
        set_type(&t, n);
        ZrgSoundSystemCursor();
      }
    }
    // Needed before the frame goes on, because the preview's request and the list's help line read
    // these masks.
    _CheckConfrictSelType(&t);
  }
}

// Null when the list could not be loaded; show and dark accept that, other uses have to test.
RgPic *pic(RgSelectVAVE *s, s32 nList, s32 nIndex) {
  return s->m_apList[nList] ? RgPicListGetPic(s->m_apList[nList], nIndex) : nullptr;
}

void show(RgPic *p, bool bShow) {
  if (p) RgPicNotDraw(p, bShow ? 0 : 1);
}
void dark(RgPic *p, bool bDark) {
  if (p) RgPicSetDark(p, bDark ? 1 : 0);
}

void draw_own(ZrgPaint2D *paint, const RgBxxPic *p, s32 x, s32 y, const s32 *color = kWhite) {
  if (!p) return;
  ZrgPaint2DAlpha(paint, 0);
  ZrgPaint2DUseTexture(paint, p);
  ZrgPaint2DColor(paint, color);
  ZrgPaint2DDrawXYWH(paint, ZRG_PAINT2D_OWN_SIZE, x, y, 0, 0);
}

s32 pic_w(const RgBxxPic *p) { return p ? p->m_nRight - p->m_nLeft : 0; }
s32 pic_h(const RgBxxPic *p) { return p ? p->m_nBottom - p->m_nTop : 0; }

// Sets the state of the pictures that RgPicListDraw draws later in the frame. A usable robot shows
// picture 1 and either 2 (under the cursor) or 3; one that is not usable shows 4 and 5 instead.
// Picture 0 stays in both cases, lit just under the cursor.
void robot_entries(RgSelectVAVE *s, s32 bob) {
  const SelChar &c = s->m_pSelDat->m_inChar;
  for (s32 n = 0; n < RG_SELECT_CHARS; ++n) {
    RgPic *p[6];
    for (int i = 0; i < 6; ++i) p[i] = pic(s, RG_SELECT_LIST_VAVESEL, kCharPics[n][i]);
    const s32 pos = _CharIDToCharCursor(n);
    const bool under = c.m_nCur == pos;
    if (c.m_uMask & (1u << pos)) {
      for (int i : {2, 3})
        if (p[i]) RgPicSetAlpha(p[i], 3);
      dark(p[2], false);
      dark(p[3], true);
      show(p[2], under);
      show(p[3], !under);
      show(p[4], false);
      show(p[5], false);
      show(p[1], true);
    } else {
      show(p[1], false);
      show(p[2], false);
      show(p[3], false);
      show(p[4], true);
      dark(p[4], false);
      show(p[5], true);
      dark(p[5], true);
    }
    dark(p[0], !under);
    dark(p[1], !under);
  }
  const bool exit = c.m_nCur == RG_SELECT_CURSOR_EXIT;
  dark(pic(s, RG_SELECT_LIST_VAVESEL, PIC_EXIT_A), !exit);
  dark(pic(s, RG_SELECT_LIST_VAVESEL, PIC_EXIT_B), !exit);
  // Usable positions on either side of the cursor, itself excluded. With the mask 0x43 and the
  // cursor at 1, above is 0x43 & 1 = 1 and below is 0x43 & ~3 = 0x40, so both arrows show.
  const u32 above = c.m_uMask & ((1u << c.m_nCur) - 1), below = c.m_uMask & ~((2u << c.m_nCur) - 1);
  RgPic *up = pic(s, RG_SELECT_LIST_VAVESEL, PIC_MORE_UP), *down = pic(s, RG_SELECT_LIST_VAVESEL, PIC_MORE_DOWN);
  show(up, above != 0);
  if (up) RgPicSetOfsXY(up, 0, -bob);
  show(down, below != 0);
  if (down) RgPicSetOfsXY(down, 0, bob);
}

// The pictures keep their state between frames, so everything is darkened first and the selected
// entry lit afterwards; otherwise the entry left behind would stay lit. Pictures 0 to 2 of this
// list are the slots, coloured red while their weapon has a conflict.
void weapon_decorations(RgSelectVAVE *s) {
  const SelType &t = s->m_pSelDat->m_inType;
  for (s32 i : kWepHidden) show(pic(s, RG_SELECT_LIST_WEPSEL, i), false);
  for (s32 i = 0; i < RG_SELECT_SLOTS; ++i)
    if (RgPic *p = pic(s, RG_SELECT_LIST_WEPSEL, i)) {
      dark(p, true);
      const s32 *col = t.m_auConfrict[i] ? kRed : kWhite;
      RgPicSetColor(p, col[0], col[1], col[2], col[3]);
    }
  RgPic *frame = pic(s, RG_SELECT_LIST_WEPSEL, PIC_WEP_FRAME);
  dark(pic(s, RG_SELECT_LIST_WEPSEL, PIC_BACK_A), true);
  dark(pic(s, RG_SELECT_LIST_WEPSEL, PIC_BACK_B), true);
  if (frame) RgPicSetAlpha(frame, 2);
  if (t.m_nType >= 0 && t.m_nType < RG_SELECT_SLOTS) {
    dark(frame, false);
    dark(pic(s, RG_SELECT_LIST_WEPSEL, t.m_nType), false);
  } else {
    dark(frame, true);
    if (t.m_nType == RG_SELECT_TYPE_BACK) {
      dark(pic(s, RG_SELECT_LIST_WEPSEL, PIC_BACK_A), false);
      dark(pic(s, RG_SELECT_LIST_WEPSEL, PIC_BACK_B), false);
    }
  }
}

// Draws the rows around the cursor for the slot in view. m_pSelType is null until state 5 first
// sets it, so nothing is drawn before the weapon page has been opened once. The slide is added by
// hand here because the paint offset is set to zero.
void weapon_list(RgSelectVAVE *s, s32 bob) {
  WepListDisp *disp = s->m_pDisp;
  if (!disp || !disp->m_pSelType) return;
  SelType &t = *disp->m_pSelType;
  const s32 slot = t.m_nType;
  if (slot < 0 || slot >= RG_SELECT_SLOTS) return;
  const SelWep &w = t.m_aWep[slot];
  // The address of the slot's list tells whether another slot has come into view; if so the window
  // starts again with the cursor in the middle row.
  if (disp->m_pLast != &w) {
    disp->m_nTop = w.nCur - 3;
    disp->m_pLast = &w;
  }
  const s32 size = (s32)w.m_uSize;
  s32 top = disp->m_nTop;
  // Scrolls just enough to keep the cursor in rows 2 to 4 of the seven, then stops at the ends of
  // the list. With 20 entries, cursor 10 and top 5, top becomes 6. With cursor 19 it would be 15,
  // but the last full window starts at 13, so the cursor is drawn in row 6.
  if (top > w.nCur - 2) top = w.nCur - 2;
  if (top < w.nCur - 4) top = w.nCur - 4;
  const s32 last = size - kRows > 0 ? size - kRows : 0;
  if (top > last) top = last;
  const s32 k = top > 0 ? top : 0;
  disp->m_nTop = k;
  const s32 x = disp->m_nX + s->m_nSlideX, y = disp->m_nY + s->m_nSlideY;
  ZrgPaint2D *paint = s->m_pPaint;
  ZrgPaint2DOffset2DDot(paint, 0, 0);
  const RgEquip *eq[RG_SELECT_SLOTS];
  for (int i = 0; i < RG_SELECT_SLOTS; ++i) eq[i] = equip_of(current(&t.m_aWep[i]));
  const s32 end = k + kRows < size ? k + kRows : size;
  for (s32 row = k; row < end; ++row) {
    const s32 ry = y + kRowH * (row - k);
    const RgWeaponEss *cand = w.m_apWep[row];
    // Tries each row's weapon against the weapons chosen in the other two slots, so a clash shows
    // in the row's colour before the cursor gets there.
    eq[slot] = equip_of(cand);
    const bool bad = eq[slot] && RgEquipCheckConfrict(eq, slot) != 0;
    const bool at = row == w.nCur;
    if (at) draw_own(paint, disp->m_pFrame, x - 9, ry - 8);
    if (disp->m_pFont) {
      RgFontSetColor(disp->m_pFont, bad ? (at ? kRed : kDarkRed) : (at ? kWhite : kGrey));
      RgFontStr(paint, disp->m_pFont, key_of(cand), x, ry, 0);
    }
  }
  if (w.nCur > k) draw_own(paint, disp->m_pUp, x + 108, y + 58 - bob);
  if (w.nCur < size - 1) draw_own(paint, disp->m_pDown, x + 108, y + 102 + bob);
  if (disp->m_pFont) {
    RgFontSetColor(disp->m_pFont, kWhite);
    if (top > 0) RgFontPut(paint, disp->m_pFont, '@', x + 32, y - 20, 1);
    if (k < size - kRows) RgFontPut(paint, disp->m_pFont, '!', x + 32, y + 156, 1);
  }
  if (const RgWeaponEss *cur = current(&w)) {
    const u32 m = t.m_auConfrict[slot];
    // The slot's own bit is tested first: such a weapon fails whatever the other slots hold.
    // Another bit means it clashes with a neighbour, and no bit shows the weapon's name.
    const char *help = m & (1u << slot) ? "Cannot equip for battle" : m ? "Cannot equip together" : display_name(cur);
    ZrgDispMainFont(x - 48, y + 192, help, 0);
  }
}

void confirm_window(RgSelectVAVE *s) {
  ZrgPaint2D *paint = s->m_pPaint;
  const SelWinInfo &win = s->m_inWin;
  const s32 ox = s->m_nSlideX, oy = s->m_nSlideY;
  // The caller has set the paint offset to the slide, so subtracting it here keeps the window
  // fixed on the screen: 167 + 256 - 256 = 167. The texts are not given the paint and use screen
  // positions directly.
  const s32 x0 = 167 - ox, y0 = 144 - oy;
  s32 y = y0;
  draw_own(paint, win.m_pTop[0], x0, y);
  draw_own(paint, win.m_pTop[1], x0 + pic_w(win.m_pTop[0]), y);
  y += pic_h(win.m_pTop[0]);
  for (int row = 0; row < 8; ++row) {
    s32 x = x0;
    for (const RgBxxPic *p : win.m_pCenter) {
      draw_own(paint, p, x, y);
      x += pic_w(p);
    }
    y += pic_h(win.m_pCenter[1]);
  }
  draw_own(paint, win.m_pBottom[0], x0, y);
  draw_own(paint, win.m_pBottom[1], x0 + pic_w(win.m_pBottom[0]), y);
  draw_own(paint, win.m_pMaru, 448 - ox, 274 - oy);
  draw_own(paint, win.m_pBatu, 448 - ox, 298 - oy);
  const RgWeaponEss *give[3];
  // Shows the weapons that will be handed out, not those under the cursors. A slot that fell back
  // to its first entry has its bit passed on to the text call.
  const u32 replaced = _GetWepSelection(&s->m_pSelDat->m_inType, give);
  for (int i = 0; i < RG_SELECT_SLOTS; ++i) {
    ZrgDispMainFont(184, 183 + 26 * i, kSlotLabel[i], 0);
    ZrgDispMainFont(232, 183 + 26 * i, display_name(give[i]), (replaced >> i) & 1);
  }
  ZrgDispMainFont(372, 273, "Confirm", 0);
  ZrgDispMainFont(372, 297, "Cancel", 0);
}

// A null check text marks a picture that may be missing without a report. Either way the caller
// gets null, which draw_own skips.
const RgBxxPic *find(RgBxx *b, const char *name, const char *check) {
  const RgBxxPic *p = b ? RgBxxGetPic(b, name) : nullptr;
  if (!p && check) assert_prog(check, kFile, __LINE__);
  return p;
}

}  // namespace

// Only character 0 is playable and the weapon names are empty, which later selects the first entry
// of each list.
void InitRgSelectVAVEData(RgSelectVAVEData *pData) {
  if (!pData) {
    assert_prog("pData != NIL", kFile, __LINE__);
    return;
  }
  memset(pData, 0, sizeof *pData);
  pData->m_nChar = 0;
  pData->m_uPlayable = 1;
}

// Returns null just when the screen or its SelDat cannot be allocated. Other failures are reported
// and leave a null pointer, which the update and drawing code tests for.
RgSelectVAVE *CreateRgSelectVAVE(void) {
  auto *s = (RgSelectVAVE *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgSelectVAVE), kFile, __LINE__);
  if (!s) {
    assert_prog("pSel != NIL", kFile, __LINE__);
    return nullptr;
  }
  memset(s, 0, sizeof *s);
  auto *d = (SelDat *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(SelDat), kFile, __LINE__);
  if (!d) {
    assert_prog("pSelDat != NIL", kFile, __LINE__);
    RgHeapFree(InstanceOfRgHeap(), s, kFile, __LINE__);
    return nullptr;
  }
  memset(d, 0, sizeof *d);
  s->m_pSelDat = d;
  // State 4 makes the first RgSelectVAVEPassTime set up the robot page, after the owner has had
  // the chance to give the data and the player.
  s->m_nState = 4;
  d->m_inChar.m_nCur = RG_SELECT_CURSOR_EXIT;
  d->m_inChar.m_uMask = kExitBit;
  _InitByCharSelType(&d->m_inType, _GetSelectChar(&d->m_inChar));
  InitRgSelectVAVEData(&d->m_inData);

  s->m_pStudio = RgDrawGetStudio(InstanceOfRgDraw(), 0);
  if (RgDrawView *v = s->m_pStudio ? RgDrawStudioGetView(s->m_pStudio) : nullptr) {
    RgDrawViewInit(v);
    const ZrgVector at = {0.0f, 1.0f, 4.0f, 1.0f};
    RgDrawViewSetPosition(v, &at);
    RgDrawViewSetRotateX(v, 0.0f);
    RgDrawViewSetRotateY(v, 0.0f);
    RgDrawViewSetRotateZ(v, 0.0f);
  } else {
    assert_prog("pView != NIL", kFile, __LINE__);
  }

  s->m_pBxx = LoadRgBxx_sub("select.bxx", kFile, __LINE__);
  if (!s->m_pBxx) RgError("cannot load select.bxx", kFile, __LINE__);
  // A list that fails leaves its place null and the others are still loaded.
  for (int i = 0; i < RG_SELECT_LISTS && s->m_pBxx; ++i) {
    RgFileSysData *f = RgFileSysRead(InstanceOfRgFileSys(), kListFiles[i], kFolder);
    if (!f) {
      RgError("cannot read %s", kFile, __LINE__, kListFiles[i]);
      continue;
    }
    s->m_apList[i] = CreateRgPicListFromBinary(s->m_pBxx, f->m_pBuf, f->m_uSize);
    DisposeRgFileSysData_sub(f, kFile, __LINE__);
    if (!s->m_apList[i]) continue;
    RgPicListSetOffset(s->m_apList[i], 0, 0);
    RgPicListSetDrawEnable(s->m_apList[i], i != RG_SELECT_LIST_WEPSELTOP);
  }

  s->m_nSlideX = s->m_nSlideY = 0;
  auto *disp = (WepListDisp *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(WepListDisp), kFile, __LINE__);
  if (disp) {
    memset(disp, 0, sizeof *disp);
    disp->m_pFont = CreateRgFont(kFont.g, FONT_GLYPHS, find(s->m_pBxx, "fnt02on.bmp", "pTex != NIL"));
    disp->m_pFrame = find(s->m_pBxx, "frm08on.bmp", "pDat->m_apPic[0] != NIL");
    disp->m_pUp = find(s->m_pBxx, "icon_uparrow.bmp", "pDat->m_apPic[1] != NIL");
    disp->m_pDown = find(s->m_pBxx, "icon_downarrow.bmp", "pDat->m_apPic[1] != NIL");
    disp->m_nX = kListX;
    disp->m_nY = kListY;
  } else {
    assert_prog("pDisp != NIL", kFile, __LINE__);
  }
  s->m_pDisp = disp;
  SelWinInfo &w = s->m_inWin;
  w.m_pTop[0] = find(s->m_pBxx, "frm11on_ul.bmp", "pWinInfo->m_pTop[0] != NIL");
  w.m_pTop[1] = find(s->m_pBxx, "frm11on_ur.bmp", "pWinInfo->m_pTop[1] != NIL");
  w.m_pCenter[0] = find(s->m_pBxx, "frm11on_cl.bmp", "pWinInfo->m_pCenter[0] != NIL");
  w.m_pCenter[1] = find(s->m_pBxx, "frm11on_cc.bmp", "pWinInfo->m_pCenter[1] != NIL");
  w.m_pCenter[2] = find(s->m_pBxx, "frm11on_cr.bmp", "pWinInfo->m_pCenter[2] != NIL");
  w.m_pBottom[0] = find(s->m_pBxx, "frm11on_bl.bmp", "pWinInfo->m_pBottom[0] != NIL");
  w.m_pBottom[1] = find(s->m_pBxx, "frm11on_br.bmp", "pWinInfo->m_pBottom[1] != NIL");
  w.m_pMaru = find(s->m_pBxx, "say_yes.bmp", "pWinInfo->m_pMaru != NIL");
  w.m_pBatu = find(s->m_pBxx, "say_no.bmp", "pWinInfo->m_pBatu != NIL");
  s->m_apFrame[0] = find(s->m_pBxx, "frm12_1p.bmp", nullptr);
  s->m_apFrame[1] = find(s->m_pBxx, "frm12_2p.bmp", nullptr);
  s->m_apArrow[0] = find(s->m_pBxx, "icon_leftarrow.bmp", nullptr);
  s->m_apArrow[1] = find(s->m_pBxx, "icon_rightarrow.bmp", nullptr);

  s->m_pPaint = CreateZrgPaint2D_sub(kFile, __LINE__);
  if (!s->m_pPaint) assert_prog("pPaint != NIL", kFile, __LINE__);
  s->m_pPreview = CreateRgSelectRobot(s->m_pStudio);
  s_sel.phase = 0.0f;
  return s;
}

// The lists, the font and the picture pointers were made from m_pBxx, so it is released after
// them, and the screen itself last.
void DisposeRgSelectVAVE(RgSelectVAVE *pSel) {
  if (!pSel) {
    assert_prog("pSel != NIL", kFile, __LINE__);
    return;
  }
  if (pSel->m_pPaint) DisposeZrgPaint2D_sub(pSel->m_pPaint, kFile, __LINE__);
  for (RgPicList *l : pSel->m_apList)
    if (l) DisposeRgPicList(l);
  if (pSel->m_pSelDat) RgHeapFree(InstanceOfRgHeap(), pSel->m_pSelDat, kFile, __LINE__);
  if (pSel->m_pDisp) {
    if (pSel->m_pDisp->m_pFont) DisposeRgFont(pSel->m_pDisp->m_pFont);
    RgHeapFree(InstanceOfRgHeap(), pSel->m_pDisp, kFile, __LINE__);
  }
  if (pSel->m_pPreview) DisposeRgSelectRobot(pSel->m_pPreview);
  if (pSel->m_pBxx) DisposeRgBxx_sub(pSel->m_pBxx, kFile, __LINE__);
  RgHeapFree(InstanceOfRgHeap(), pSel, kFile, __LINE__);
}

void RgSelectVAVESetMode(RgSelectVAVE *pSel, s32 nPlayer) {
  if (sel_ok(pSel, __LINE__)) pSel->m_pSelDat->m_nPlayer = nPlayer;
}

void RgSelectVAVESetSelectData(RgSelectVAVE *pSel, const RgSelectVAVEData *pData) {
  if (!sel_ok(pSel, __LINE__)) return;
  if (!pData) {
    assert_prog("pData != NIL", kFile, __LINE__);
    return;
  }
  SelDat *d = pSel->m_pSelDat;
  d->m_inData = *pData;
  // The names come from the caller; ending each one here makes them valid strings whatever was in
  // the last byte.
  for (auto &chr : d->m_inData.m_aaszWeapon)
    for (auto &name : chr) name[RG_SELECT_WEAPON_NAME - 1] = 0;
  // The robot has to be loaded first, since the weapon lists are built for the one under the
  // cursor.
  _LoadCharSelectData(d);
  _LoadWepSelectData(d);
}

void RgSelectVAVEGetSelectData(RgSelectVAVE *pSel, RgSelectVAVEData *pData) {
  if (!sel_ok(pSel, __LINE__)) return;
  if (!pData) {
    assert_prog("pData != NIL", kFile, __LINE__);
    return;
  }
  // Brings m_inData up to date, so the result includes choices made in the current frame. With the
  // cursor on exit the character is -1 and the weapon names stay as last saved.
  _SaveWepSelectData(pSel->m_pSelDat);
  _SaveCharSelectData(pSel->m_pSelDat);
  *pData = pSel->m_pSelDat->m_inData;
}

void RgSelectVAVEPassTime(RgSelectVAVE *pSel, f32 fTime) {
  if (!sel_ok(pSel, __LINE__)) return;
  SelDat *d = pSel->m_pSelDat;
  // The pad tests take no player, so the pad must be chosen before the pages read it. Player 0
  // uses pad 0, other values pad 1.
  ZrgPadSetID(d->m_nPlayer == 0 ? 0 : 1);
  switch (pSel->m_nState) {
    case 0: robot_page(pSel); break;
    case 1: weapon_page(pSel); break;
    case 2:
      // Goes from -256 back to 0 and then sets up the robot page. The preview follows in
      // proportion: at -128 it stands at 0.5, halfway between its two places.
      pSel->m_nSlideX += kSlideStep;
      if (pSel->m_nSlideX >= 0) {
        pSel->m_nSlideX = 0;
        pSel->m_nState = 4;
      }
      preview_screen_pos(pSel, -(f32)pSel->m_nSlideX / kSlide);
      break;
    case 3:
      pSel->m_nSlideX -= kSlideStep;
      if (pSel->m_nSlideX <= -kSlide) {
        // Arrived: the weapon page takes input from the next frame on.
        pSel->m_nSlideX = -kSlide;
        pSel->m_nState = 5;
        d->m_nPageMode = 1;
      }
      _SaveCharSelectData(d);
      _LoadWepSelectData(d);
      preview_screen_pos(pSel, -(f32)pSel->m_nSlideX / kSlide);
      break;
    case 4:
      pc_log("robot: selection robot page");
      pSel->m_nState = 0;
      list_draw_enable(pSel, RG_SELECT_LIST_VAVESELTOP, 1);
      list_draw_enable(pSel, RG_SELECT_LIST_WEPSELTOP, 0);
      // Saved while the cursor and the lists still belong to the same robot; loading first could
      // move the cursor and store these weapons under another character.
      _SaveWepSelectData(d);
      _LoadCharSelectData(d);
      d->m_nPageMode = 0;
      break;
    case 5:
      pc_log("robot: selection weapon page, character %d", (int)_GetSelectChar(&d->m_inChar));
      pSel->m_nState = 1;
      list_draw_enable(pSel, RG_SELECT_LIST_VAVESELTOP, 0);
      list_draw_enable(pSel, RG_SELECT_LIST_WEPSELTOP, 1);
      if (pSel->m_pDisp) {
        // Points into SelDat, whose address stays the same when the lists are rebuilt, so it is
        // not set again until the next visit. Clearing m_pLast makes the list centre on the cursor
        // anew.
        pSel->m_pDisp->m_pSelType = &d->m_inType;
        pSel->m_pDisp->m_pLast = nullptr;
        pSel->m_pDisp->m_nTop = 0;
      }
      break;
    case 6:
    case 7: break;
    default: RgError("unknown select mode %d", kFile, __LINE__, (int)pSel->m_nState); break;
  }
  // Comes after the state's own work and before the request, so the preview is asked for what the
  // cursors show now.
  move_cursors(pSel);
  if (pSel->m_pPreview) {
    RgSelectRobotPassTime(pSel->m_pPreview, fTime);
    RgSelectRobotReq req = {};
    req.m_nCharID = _GetSelectChar(&d->m_inChar);
    for (int i = 0; i < RG_SELECT_SLOTS; ++i) {
      req.m_apWeapon[i] = current(&d->m_inType.m_aWep[i]);
      req.m_auConfrict[i] = d->m_inType.m_auConfrict[i];
    }
    RgSelectRobotSet(pSel->m_pPreview, &req);
  }
}

void RgSelectVAVEDisp(RgSelectVAVE *pSel) {
  if (!sel_ok(pSel, __LINE__)) return;
  ZrgPaint2D *paint = pSel->m_pPaint;
  if (!paint) {
    assert_prog("pPaint != NIL", kFile, __LINE__);
    return;
  }
  SelDat *d = pSel->m_pSelDat;
  // Sixteen draws make one cycle, whatever the time between them. The phase is kept within about
  // -pi to pi, and bob swings by up to 4 pixels either way.
  s_sel.phase += kPi / 8;
  if (s_sel.phase > kPi) s_sel.phase -= 2 * kPi;
  const s32 bob = (s32)(4.0f * sinf(s_sel.phase));
  if (pSel->m_pPreview) RgSelectRobotDisp(pSel->m_pPreview);

  const s32 player = d->m_nPlayer == 0 ? 0 : 1;
  ZrgPaint2DOffset2DDot(paint, 0, 0);
  draw_own(paint, pSel->m_apFrame[player], 4, 44, kPlayerColor[player]);
  // These calls change picture states and must come before the lists are drawn below. The weapon
  // pictures are updated in page mode 1 alone, so during a slide they keep the look they last had.
  robot_entries(pSel, bob);
  if (d->m_nPageMode == 1) weapon_decorations(pSel);
  weapon_list(pSel, bob);

  if (RgPic *p = pic(pSel, RG_SELECT_LIST_VAVESELTOP, PIC_TOP_GLOW)) RgPicSetAlpha(p, 3);
  if (RgPic *p = pic(pSel, RG_SELECT_LIST_WEPSELTOP, PIC_WEP_TOP_GLOW)) RgPicSetAlpha(p, 3);
  for (s32 i : {RG_SELECT_LIST_VAVESELTOP, RG_SELECT_LIST_WEPSELTOP})
    if (RgPicList *l = pSel->m_apList[i]) {
      RgPicListSetOffset(l, 0, 0);
      RgPicListDraw(l, paint);
    }
  // These two lists move with the page, while the two above are headings that stay in place and
  // are switched on and off by the states.
  for (s32 i : {RG_SELECT_LIST_VAVESEL, RG_SELECT_LIST_WEPSEL})
    if (RgPicList *l = pSel->m_apList[i]) {
      RgPicListSetOffset(l, pSel->m_nSlideX, pSel->m_nSlideY);
      RgPicListDraw(l, paint);
    }

  // What follows lies on the sliding page.
  ZrgPaint2DOffset2DDot(paint, pSel->m_nSlideX, pSel->m_nSlideY);
  if (d->m_nPageMode == 1) {
    const s32 type = d->m_inType.m_nType;
    // With the page fully slid, 512 lands at 256 on the screen. The arrow of the back entry
    // subtracts the slide instead and so stays at its screen position.
    if (type >= 0 && type < RG_SELECT_SLOTS) {
      draw_own(paint, pSel->m_apArrow[0], 512 - bob, 103);
      draw_own(paint, pSel->m_apArrow[1], 719 + bob, 104);
    } else if (type == RG_SELECT_TYPE_BACK) {
      draw_own(paint, pSel->m_apArrow[0], 353 - pSel->m_nSlideX - bob, 411 - pSel->m_nSlideY);
    } else if (type == RG_SELECT_TYPE_CONFIRM) {
      confirm_window(pSel);
    }
  }
  ZrgPaint2DFlush(paint);
}

// 1 when the selection was confirmed, 2 when the player left through exit, 0 while it goes on.
s32 RgSelectVAVEIsEnd(const RgSelectVAVE *pSel) {
  if (!pSel) {
    assert_prog("pSel != NIL", kFile, __LINE__);
    return 0;
  }
  return pSel->m_nState == 6 ? 1 : pSel->m_nState == 7 ? 2 : 0;
}

// Returns the character, or -1 for exit or a null argument. The mask of replaced slots is lost
// this way; RgSelectVAVEGetWeapon gives it.
s32 RgSelectVAVEGetCollectData(const RgSelectVAVE *pSel, const RgWeaponEss *apCollects[3]) {
  if (!apCollects) {
    assert_prog("apCollects != NIL", kFile, __LINE__);
    return -1;
  }
  RgSelectVAVEGetWeapon(pSel, apCollects);
  return RgSelectVAVEGetCharacter(pSel);
}

s32 RgSelectVAVEGetCharacter(const RgSelectVAVE *pSel) {
  return sel_ok(pSel, __LINE__) ? _GetSelectChar(&pSel->m_pSelDat->m_inChar) : -1;
}

u32 RgSelectVAVEGetWeapon(const RgSelectVAVE *pSel, const RgWeaponEss *apCollects[3]) {
  if (!apCollects) {
    assert_prog("apCollects != NIL", kFile, __LINE__);
    return 0;
  }
  // Cleared first, so that the caller never reads stale pointers when the screen is unusable.
  for (int i = 0; i < RG_SELECT_SLOTS; ++i) apCollects[i] = nullptr;
  if (!sel_ok(pSel, __LINE__)) return 0;
  return _GetWepSelection(&pSel->m_pSelDat->m_inType, apCollects);
}

// Stays in force for all screens until it is set to null, which brings back RgSelectWeapons.
void rg_select_vave_offer_for_tests(RgSelectOfferFn fn) { s_offer_for_tests = fn; }
