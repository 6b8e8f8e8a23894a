// The pages' steps: each acts only while its slot is focused; page state 0
// means just focused and becomes the page's first real state the next
// frame. Every refused action plays the refusal sound and leaves the state.
#include "game2/menu/menu_pages.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game2/battle/calc_item.h"
#include "game2/battle/calc_para.h"
#include "game2/battle/batdat.h"
#include "game2/battle/entry.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/sound.h"
#include "game2/field/vibration.h"
#include "game2/menu/display_setting.h"
#include "game2/menu/menu_block.h"
#include "game2/menu/menu_models.h"
#include "game2/menu/menu_scene_internal.h"
#include "game2/menu/party.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/save_data.h"
#include "game2/menu/selection.h"
#include "game2/menu/zmod.h"
#include "game2/ui/font_obj.h"
#include "game2/ui/msg_widgets.h"
#include "platform/console/log.h"

namespace {

const PadPort &pad() { return PadData[0]; }
bool pressed(u16 b) { return (pad().pressed & b) != 0; }
bool repeat(u16 b) { return (pad().repeat & b) != 0; }
// Used to hold off the left and right page jumps while a vertical direction is down, so a diagonal
// press does not both step and jump a list.
bool up_or_down_held() { return (pad().buttons & (ZGL_PAD_UP | ZGL_PAD_DOWN)) != 0; }

CursorBuffer &cards() { return mainCommandCursors[0]; }
CursorBuffer &commands() { return mainCommandCursors[1]; }

// Item pages' states.
enum : u8 { JUST_FOCUSED = 0, TABS = 1, TARGET = 2, MEMBERS_PICK = 3, LIST = 4, REPLACE = 5, REMOVE = 6, BACK = 7, MOD = 8 };

// The key item list jumps 9 entries with left and right and 18, two such columns, with L1 and R1;
// 10 is both the item list's stride and its left and right jump.
constexpr s32 ITEM_PAGE_ROWS = 10, KEY_ITEM_COLUMN = 9, KEY_ITEM_PAGE = 18;
// Both bounds are inclusive, so the range holds four codes, one for each entry of the table in
// instant_pair. Widening it means lengthening that table too.
constexpr s32 FIRST_INSTANT_ITEM = 37, LAST_INSTANT_ITEM = 40;
constexpr s32 INSTANT_TEXT = 403, INSTANT_FRAMES = 300;
constexpr s32 COUNTDOWN_FRAMES = 300;

u8 *save_bytes() { return (u8 *)&SaveData; }

void tab_move() {
  if (repeat(ZGL_PAD_LEFT)) cursorBufferMoveBy(&menuTabCursor, -1);
  if (repeat(ZGL_PAD_RIGHT)) cursorBufferMoveBy(&menuTabCursor, 1);
}

// CROSS on a member page: with the quick menu option the card row, else
// the member list.
void leave_member_page() {
  menu_sound(MENU_SOUND_BACK);
  if (menuCursorMemoryAlt)
    menuFocusRootSlot();
  else
    menuCancelToMainSlot();
}

// The page's list counted anew; its position kept within it.
void list_count(CursorBuffer *c, s32 n, u32 stride) {
  // The position is read before the init call so that it can be put back afterwards. Position 7 in
  // a list that shrank to 5 becomes 4, while position 2 stays 2. With n of 0 or less the buffer is
  // set up with a count of 0 and no offset is set. The wrap flag is dropped on every recount.
  const s32 at = c->position;
  cursorBufferInit(c, (u32)(n > 0 ? n : 0), stride, c->flags & ~CURSOR_WRAPS);
  if (n > 0) cursorBufferSetOffset(c, at < n ? at : n - 1);
}

// The member under the target block's cursor, or null when the cursor is outside the block's count
// or its item array, or when the item has no member entry. Callers must handle null; key_of turns
// it into 0.
PartyMember *target_member() {
  const s32 c = itemMenuBlock.cursor;
  if (c < 0 || c >= itemMenuBlock.count || c >= MENU_BLOCK_ITEMS) return nullptr;
  PartyMember **e = menuItemMemberEntry(&itemMenuBlock.items[c]);
  return e ? *e : nullptr;
}

// 0 stands for no member, and is what the calc functions receive when an item is used without a
// target.
s32 key_of(const PartyMember *m) { return m ? (s32)m->id : 0; }

// Undoes what the item list and ether steps set on entering TARGET: the values mode, the active
// flag and the whole-party flag. Each way back from TARGET to a list calls it, or the block would
// stay lit as a target chooser.
void target_off() {
  menuSetValuesMode(&itemMenuBlock, 0);
  itemMenuBlock.flags &= ~(MENU_BLOCK_ACTIVE | MENU_BLOCK_ALL_TARGETED);
}

// The item's pair slot for the instant items.
s32 instant_pair(s32 code) {
  // Indexed by code - 37: code 37 gives 8, 38 gives 7, 39 gives 16 and 40 gives 12. A code outside
  // the range gives 0 without touching the table.
  static const u8 PAIRS[4] = {8, 7, 16, 12};
  return code >= FIRST_INSTANT_ITEM && code <= LAST_INSTANT_ITEM ? PAIRS[code - FIRST_INSTANT_ITEM] : 0;
}

// Bit 0 is set whatever the record holds; bits of the pairs field of slot record 1 are added to
// it, up to bit 15. If that record is missing the mask is just 1.
void partner_mask_rebuild() {
  u32 mask = 1;
  for (s32 i = 0; i < 16; ++i)
    if (const SlotRecord *r = slotRecordByIndex(1); r && (r->pairs & (1u << i))) mask |= 1u << i;
  menuPartnerMask = mask;
}

// After an item is used: the list shrinks when none is left; true then.
bool item_used(s32 position) {
  // The count is compared before and after because a drop that removed nothing must not be taken
  // for a used-up item. While units are left the function returns false and the cursor is not
  // recounted.
  const s32 before = selectionWindowCount;
  if (selectionWindowListDropAt(position) > 0 || selectionWindowCount == before) return false;
  list_count(&windowListCursor, selectionWindowCount, ITEM_PAGE_ROWS);
  return true;
}

// Step for the item list. Codes below 37 go on to choose a target, while codes 37 to 40 take
// effect at once from here. A running countdown takes up one whole step: its flag is cleared and
// no button is read.
void item_list_step(MenuSlotRecord *slot) {
  CursorBuffer &list = windowListCursor;
  if (countdownActive) {
    countdownActive = 0;
    return;
  }
  if (padCrossPressedAlone()) {
    menu_sound(MENU_SOUND_CLOSED);
    slot->pageState = TABS;
    menuLinkSetCurrent(nullptr);
    return;
  }
  if (padCirclePressedAlone()) {
    if (selectionWindowCount <= 0) return;
    const s32 at = list.position;
    if (!selectionEntryIsEligible(at)) {
      menu_sound(MENU_SOUND_REFUSED);
      return;
    }
    menu_sound(MENU_SOUND_CONFIRM);
    const s32 code = selectionWindowEntryId(at);
    if (code < FIRST_INSTANT_ITEM) {
      // The block is prepared according to the item before TARGET takes over: values mode for
      // marked items, and the whole-party flag for items that act on everyone. target_off later
      // clears both.
      if (selectionWindowEntryMarkedFlags(at)) menuSetValuesMode(&itemMenuBlock, 1);
      if (selectionWindowEntryTargetsParty(at)) itemMenuBlock.flags |= MENU_BLOCK_ALL_TARGETED;
      slot->pageState = TARGET;
      itemMenuBlock.flags |= MENU_BLOCK_ACTIVE;
      // With no linked cursor the item list stays where it is while the target block moves;
      // item_target_step depends on this, since it reads the chosen item from the list's position
      // again.
      menuLinkSetCurrent(nullptr);
      return;
    }
    if (code <= LAST_INSTANT_ITEM) {
      // The message entry is the code plus 403, so code 37 shows entry 440 and code 40 shows entry
      // 443, for 300 frames.
      countdownInit(menuMainTxdEntry(code + INSTANT_TEXT), INSTANT_FRAMES);
      countdownActive = 1;
      calcUseItemMenu(key_of(target_member()), code);
      slotPairSet(instant_pair(code));
      // Comes after slotPairSet so that the mask is built from the pairs as they stand after that
      // call. In copilot mode the mask is left alone.
      if (!menuCopilotModeFlag) partner_mask_rebuild();
      item_used(at);
    }
    return;
  }
  // An empty list has nothing to jump in. Vertical moves are not made here; the list is the linked
  // cursor while this state lasts.
  if (up_or_down_held() || selectionWindowCount <= 0) return;
  if (repeat(ZGL_PAD_LEFT)) cursorBufferMoveBy(&list, -ITEM_PAGE_ROWS);
  if (repeat(ZGL_PAD_RIGHT)) cursorBufferMoveBy(&list, ITEM_PAGE_ROWS);
}

// Target choice for the item picked in the list. A successful use keeps the page in this state as
// long as the item is still in the list, so several units can be used in a row; when it runs out
// the page falls back to the list.
void item_target_step(MenuSlotRecord *slot) {
  if (padCrossPressedAlone()) {
    target_off();
    menu_sound(MENU_SOUND_CLOSED);
    slot->pageState = LIST;
    menuLinkSetCurrent(&windowListCursor);
    return;
  }
  if (repeat(ZGL_PAD_DOWN)) menuMoveCursor(&itemMenuBlock, 1);
  if (repeat(ZGL_PAD_UP)) menuMoveCursor(&itemMenuBlock, -1);
  if (!padCirclePressedAlone()) return;
  const s32 at = windowListCursor.position;
  const bool party = selectionWindowEntryTargetsParty(at) != 0;
  PartyMember *target = target_member();
  // A party item needs no single target, only some counted member lacking HP or EP. Other items
  // need a member under the cursor for whom the item would do something.
  const bool fits = party ? selectionCountedMemberNeedsHpEp() : target && selectionEntryIsUseful(at, key_of(target));
  // Eligibility is asked again on each press, although the list step has already asked it, because
  // the state is kept from one use to the next and the earlier use may have changed the answer.
  if (!fits || !selectionEntryIsEligible(at)) {
    menu_sound(MENU_SOUND_REFUSED);
    return;
  }
  menu_sound(MENU_SOUND_CONFIRM);
  calcUseItemMenu(key_of(target), selectionWindowEntryId(at));
  if (item_used(at)) {
    target_off();
    slot->pageState = LIST;
    menuLinkSetCurrent(&windowListCursor);
  }
}

// Equipment.
bool copilot() { return menuCopilotModeFlag != 0; }
// Copilot mode lists accessories 8 to a page, the other mode lists 4. The same number is the
// cursor's stride and the left and right jump, so the two stay in step.
u32 equip_page() { return copilot() ? 8 : 4; }

// Rebuilds both cursors for member m: the choosable list, which outside copilot mode depends on
// the current tab, and the member's own rows. It must run again whenever the member or the tab
// changes.
void equip_lists(PartyMember *m) {
  if (copilot()) {
    list_count(&equipItemCursor, selectionAccessoryListBuild(), equip_page());
  } else {
    list_count(&equipItemCursor, selectionEquipItemList(key_of(m), menuTabCursor.position), equip_page());
  }
  list_count(&equipSlotCursor, menu_member_row_count(m), MEMBER_EQUIPPED_ROWS);
}

// Reads whichever list the mode uses. A position outside that list gives 0, and the callers treat
// 0 as nothing to choose.
s32 list_entry(s32 position) {
  const u8 *list = copilot() ? selectionAccessoryList : equipItemList;
  const s32 n = copilot() ? selectionPlainCount : equipItemCount;
  return position >= 0 && position < n ? list[position] : 0;
}

// The first row holding this entry, or -1 when it is not equipped or the member has no rows. Only
// the counted rows are searched, so leftover bytes past the count never match.
s32 row_of(PartyMember *m, s32 entry) {
  const u8 *rows = menu_member_rows(m);
  const s32 n = menu_member_row_count(m);
  for (s32 r = 0; rows && r < n; ++r)
    if (rows[r] == entry) return r;
  return -1;
}

// A row's value applied to the battle record.
void apply_row(PartyMember *m, s32 row, s32 value) {
  // Accessory rows are passed on as they are, but a skill row holds a list entry that
  // selectionEntryAbility must turn into an ability first. A value of 0 is how the remove step
  // empties a row.
  if (copilot())
    calcAccEquipOrg(key_of(m), row, value);
  else
    calcSkillEquipOrg(key_of(m), row, selectionEntryAbility(value));
}

// Writes the count byte and fits the row cursor to it. The row bytes themselves must already be in
// place, and m->equipment must not be null; menuEquipAssignStep checks that before any of these
// steps run.
void set_count(PartyMember *m, s32 n) {
  m->equipment[MEMBER_EQUIPPED_COUNT_AT] = (u8)n;
  list_count(&equipSlotCursor, n, MEMBER_EQUIPPED_ROWS);
}

// Counterpart of to_rows: shows the members again and links the cursor back to the choosable list.
// It plays no sound, so callers pick their own, whereas to_rows plays the confirm sound itself.
void back_to_list(MenuSlotRecord *slot) {
  menuSceneFlags |= MENU_SCENE_MEMBERS;
  slot->pageState = LIST;
  menuLinkSetCurrent(&equipItemCursor);
}

void to_rows(MenuSlotRecord *slot, u8 state) {
  menuSceneFlags &= ~MENU_SCENE_MEMBERS;
  slot->pageState = state;
  menuLinkSetCurrent(&equipSlotCursor);
  menu_sound(MENU_SOUND_CONFIRM);
}

// A removed row's value goes back: the accessory into the item box.
void row_returned(s32 value) {
  // Value 0 is an empty row and gives nothing back. Skills are not counted in the box, so outside
  // copilot mode this does nothing.
  if (copilot() && value) dataBoxIncCategory2(value);
}

// Browsing the choosable list. Circle fills the next free row at once, or moves on to REPLACE when
// the rows are full; square moves on to REMOVE. Cross leaves the page in copilot mode, which has
// no tab row to go back to, and otherwise returns to the tabs.
void equip_list_step(MenuSlotRecord *slot, PartyMember *m) {
  if (padCrossPressedAlone()) {
    if (copilot()) {
      leave_member_page();
    } else {
      menu_sound(MENU_SOUND_CLOSED);
      slot->pageState = TABS;
      menuLinkSetCurrent(nullptr);
    }
    return;
  }
  // Changes are accepted on the first tab only. Copilot mode counts as that tab whatever the tab
  // cursor holds.
  const bool tab0 = copilot() || menuTabCursor.position == 0;
  if (padSquarePressedAlone()) {
    if (!tab0) return;
    if (menu_member_row_count(m) > 0)
      to_rows(slot, REMOVE);
    else
      menu_sound(MENU_SOUND_REFUSED);
    return;
  }
  if (padCirclePressedAlone()) {
    const s32 at = equipItemCursor.position;
    const s32 entry = list_entry(at);
    if (!tab0 || !entry) return;
    const s32 n = menu_member_row_count(m);
    // A free row must lie within both the current row limit and the size of the row array. With a
    // limit of 4 and 2 rows held, the entry goes into row 2 and the count becomes 3.
    if (n < menuEquipRowCount && n < (s32)MEMBER_EQUIPPED_ROWS) {
      if (row_of(m, entry) >= 0) {
        menu_sound(MENU_SOUND_REFUSED);
        return;
      }
      // The accessory call takes the list position because it also drops that entry from the list;
      // the skill call takes the entry's value. Both write the row only, so set_count has to
      // follow.
      if (copilot())
        menuTakePlainEntry(m, at, n);
      else
        menuPlaceKey(m, entry, n);
      set_count(m, n + 1);
      menu_sound(MENU_SOUND_CONFIRM);
      return;
    }
    // With full rows only copilot mode refuses an entry that is already equipped. A skill may go
    // on, because menuPlaceKey swaps the two rows instead of making a duplicate.
    if (copilot() && row_of(m, entry) >= 0) {
      menu_sound(MENU_SOUND_REFUSED);
      return;
    }
    to_rows(slot, REPLACE);
    return;
  }
  if (up_or_down_held()) return;
  if (repeat(ZGL_PAD_LEFT)) cursorBufferMoveBy(&equipItemCursor, -(s32)equip_page());
  if (repeat(ZGL_PAD_RIGHT)) cursorBufferMoveBy(&equipItemCursor, (s32)equip_page());
}

void equip_replace_step(MenuSlotRecord *slot, PartyMember *m) {
  if (padCrossPressedAlone()) {
    menu_sound(MENU_SOUND_CLOSED);
    back_to_list(slot);
    return;
  }
  if (!padCirclePressedAlone()) return;
  const s32 row = equipSlotCursor.position;
  const s32 at = equipItemCursor.position;
  const s32 entry = list_entry(at);
  if (!entry || row < 0 || row >= menu_member_row_count(m)) {
    menu_sound(MENU_SOUND_REFUSED);
    return;
  }
  if (copilot()) {
    // The old accessory must go back to the box before its row is overwritten, or its value would
    // be lost. The list is rebuilt only after the new one is taken, because the position still
    // refers to the list as it was shown; the rebuild then picks up the returned accessory.
    row_returned(menu_member_rows(m)[row]);
    menuTakePlainEntry(m, at, row);
    list_count(&equipItemCursor, selectionAccessoryListBuild(), equip_page());
  } else {
    menuPlaceKey(m, entry, row);
  }
  back_to_list(slot);
  menu_sound(MENU_SOUND_CONFIRM);
}

void equip_remove_step(MenuSlotRecord *slot, PartyMember *m) {
  u8 *rows = menu_member_rows(m);
  const s32 n = menu_member_row_count(m);
  if (padCrossPressedAlone()) {
    menu_sound(MENU_SOUND_CLOSED);
    back_to_list(slot);
    return;
  }
  // Square empties the whole set. The loop runs over the full row array, not just the counted
  // rows, so stale bytes past the count are zeroed too, but only counted rows are given back to
  // the box. In copilot mode just rows 0 to 2 are applied to the battle record.
  if (padSquarePressedAlone()) {
    for (s32 r = 0; r < (s32)MEMBER_EQUIPPED_ROWS; ++r) {
      if (r < n) row_returned(rows[r]);
      if (!copilot() || r < 3) apply_row(m, r, 0);
      rows[r] = 0;
    }
    if (copilot()) list_count(&equipItemCursor, selectionAccessoryListBuild(), equip_page());
    set_count(m, 0);
    menu_sound(MENU_SOUND_CONFIRM);
    back_to_list(slot);
    return;
  }
  if (!padCirclePressedAlone()) return;
  const s32 row = equipSlotCursor.position;
  if (row < 0 || row >= n) return;
  menu_sound(MENU_SOUND_CONFIRM);
  // The value is returned before the shift below overwrites it.
  row_returned(rows[row]);
  // Closes the gap so the counted rows stay contiguous. Removing row 1 of {a, b, c, d} leaves {a,
  // c, d, 0} with a count of 3. Each moved row is applied again, since the battle record is kept
  // row by row.
  for (s32 r = row; r + 1 < n; ++r) {
    rows[r] = rows[r + 1];
    apply_row(m, r, rows[r]);
  }
  rows[n - 1] = 0;
  apply_row(m, n - 1, 0);
  if (copilot()) list_count(&equipItemCursor, selectionAccessoryListBuild(), equip_page());
  set_count(m, n - 1);
  // With no rows left there is nothing more to remove, so the page returns to the list by itself.
  if (n - 1 == 0) back_to_list(slot);
}

// The configuration rows.
u8 flipped(u32 at) { return menu_option_byte(at) ? 0 : 1; }

// The stored byte means off, so 1 disables vibration. The save byte and both pads' flags are set
// together. Turning it off also stops a vibration in progress, while turning it on starts a weak
// and a strong one.
void vibration_set(u8 off) {
  save_bytes()[SAVE_VIBRATION_OFF] = off;
  PadData[0].vibrationOff = PadData[1].vibrationOff = off;
  if (off) {
    Vibration_Stop();
  } else {
    Vibration_Set_Weak(15);
    Vibration_Set_Strong(200, 60, 30);
  }
}

void config_change(s32 kind, bool right) {
  u8 *b = save_bytes();
  // The kind comes from menuConfigRowKindTable. Kinds that left and right do not change, and -1
  // for no row, return without the cursor sound.
  switch (kind) {
    case 0:
      // The menu reads its own variable during play, so the save byte and that variable are
      // written together and must not drift apart.
      b[SAVE_MENU_MEMORY] = menuCursorMemory = flipped(SAVE_MENU_MEMORY);
      break;
    case 1:
      b[SAVE_MENU_MEMORY_ALT] = menuCursorMemoryAlt = flipped(SAVE_MENU_MEMORY_ALT);
      break;
    case 2: {
      const u8 v = menu_option_byte(SAVE_SOUND_OUTPUT);
      // Cycles through 0, 1 and 2. Left adds 2 instead of subtracting 1, so the remainder never
      // goes negative: left from 0 gives 2 % 3 = 2, and left from 2 gives 4 % 3 = 1.
      b[SAVE_SOUND_OUTPUT] = (u8)((v + (right ? 1 : 2)) % 3);
      soundStereoSet(b[SAVE_SOUND_OUTPUT] ? 1 : 0);
      pc_log("menu: sound output %u", (unsigned)b[SAVE_SOUND_OUTPUT]);
      break;
    }
    case 3: vibration_set(flipped(SAVE_VIBRATION_OFF)); break;
    case 4: {
      const u8 v = menu_option_byte(SAVE_CAPTION_SETTING);
      // Swaps between the table's two values, 0 and 2. A stored byte that is neither has already
      // been read as 0, so it becomes 2.
      b[SAVE_CAPTION_SETTING] = v == menuConfigButtonIndexTable[0] ? menuConfigButtonIndexTable[1] : menuConfigButtonIndexTable[0];
      break;
    }
    case 7: b[SAVE_MOVIE_OPTION] = flipped(SAVE_MOVIE_OPTION); break;
    default: return;
  }
  menu_sound(MENU_SOUND_CURSOR);
}

s16 save_i16(u32 at) {
  s16 v;
  // Copied byte by byte, so the offset does not have to be aligned for a 16-bit read.
  memcpy(&v, save_bytes() + at, sizeof v);
  return v;
}

// Resetting the save data alone would leave the running settings as they were, so the pads, the
// sound output, the display offset and the two cursor memory variables are brought in line with
// the new bytes. It does not go through vibration_set, so no vibration starts.
void config_defaults() {
  saveDataSetDefaults();
  const u8 *b = save_bytes();
  PadData[0].vibrationOff = PadData[1].vibrationOff = b[SAVE_VIBRATION_OFF] ? 1 : 0;
  soundStereoSet(b[SAVE_SOUND_OUTPUT] ? 1 : 0);
  gefSetDisplayOffset(save_i16(SAVE_DISPLAY_X), save_i16(SAVE_DISPLAY_Y));
  menuCursorMemory = b[SAVE_MENU_MEMORY] ? 1 : 0;
  menuCursorMemoryAlt = b[SAVE_MENU_MEMORY_ALT] ? 1 : 0;
}

// Borrows 1 MiB of the disc read buffer for the display screen. The rewinds give up whatever the
// buffer held, including the menu models kept there, which leave_to_cards reads again. If the
// reservation fails the screen is skipped, but the rewind and the loading of font sets 8 and 9
// still happen.
void config_display_screen() {
  zglCdBufferRewind();
  void *buffer = zglCdBufferReserve(0x100000);
  zglSleep();
  if (buffer) gefDisplaySetting((uintptr_t)buffer);
  zglCdBufferRewind();
  for (s32 set : {8, 9}) fontObjLoadTexture(set);
}

// Back to the card row from the configuration and map pages.
void leave_to_cards() {
  menu_sound(MENU_SOUND_BACK);
  // The buffer is rewound before the models are given new places in it. Without the reload, models
  // 4-10 would be missing or overwritten when the card row returns.
  zglCdBufferRewind();
  menuSkillModelTailLoad();
  menuFocusRootSlot();
}

// A choice box opened once; its answer (0, 1, 2) when given, else -1.
s32 choice_answer(const char *prompt, s32 highlighted, const char *first, const char *second, s32 row) {
  // Meant to be called again each frame. Flag 0 opens the box and sets the flag to 1, 2 means an
  // answer is waiting, and other values mean the player has not answered yet. The texts and the
  // row matter only on the call that opens the box.
  if (menuChoiceOpenFlag == 0) {
    choiceInit(prompt, highlighted);
    if (first) choiceSetFirstOptionText(first);
    if (second) choiceSetSecondOptionText(second);
    if (row) choiceSetRow(row);
    menuChoiceOpenFlag = 1;
    return -1;
  }
  if (menuChoiceOpenFlag != 2) return -1;
  // Clearing the flag means the next call would open a new box, so a caller that gets an answer
  // has to move to another state or stop calling.
  menuChoiceOpenFlag = 0;
  return choiceGetResult();
}

// A missing text becomes an empty string, so the result can be handed to snprintf's %s.
const char *txd(s32 n) {
  const char *t = menuMainTxdEntry(n);
  return t ? t : "";
}

// Acts on a command by its kind. Only the path and treasure commands write *result, 2 and 3, which
// menuMainCommandStep returns; the others leave it as the caller set it.
void open_command(MenuSlotRecord *slot, s32 kind, s32 *result) {
  switch (kind) {
    case MENU_COMMAND_MAP:
      if (menuDestinationCount <= 0) {
        menu_sound(MENU_SOUND_REFUSED);
      } else if (!ptState.progress || ptState.progress->returnScene < 0) {
        menuSceneSetState(MENU_SLOT_MAP);
        menu_sound(MENU_SOUND_PAGE);
      } else {
        menu_sound(MENU_SOUND_CONFIRM);
        (void)slot;
        // Only opens the box, so the -1 it returns is ignored. The answer is picked up by
        // menuMainCommandStep on a later frame.
        choice_answer(txd(446), 1, nullptr, nullptr, 240);
      }
      break;
    case MENU_COMMAND_PATH:
    case MENU_COMMAND_TREASURE:
      menu_sound(MENU_SOUND_PAGE);
      *result = kind == MENU_COMMAND_PATH ? 2 : 3;
      break;
    case MENU_COMMAND_CONFIG:
      menuSceneSetState(MENU_SLOT_CONFIG);
      menu_sound(MENU_SOUND_PAGE);
      break;
    default: menu_sound(MENU_SOUND_REFUSED); break;
  }
}

// The member's learned ethers 1-3.
void learned_ethers(s32 key) {
  // Ether e is known when bit e - 1 is set, and the known ones are packed to the front. Bits 0 and
  // 2 give {1, 3, 0} with a count of 2. The clearing makes unused places read as 0, which the
  // ether page takes as no ether; a missing record gives an empty list.
  memset(learnedEtherList, 0, sizeof learnedEtherList);
  const SlotRecord *r = slotRecordByIndex(key);
  s32 n = 0;
  for (s32 e = 1; r && e <= MENU_ETHERS; ++e)
    if (r->ethers[0] & (1u << (e - 1))) learnedEtherList[n++] = (u8)e;
  list_count(&learnedEtherCursor, n, MENU_ETHERS + 1);
}

// The tab row the item and key item pages share: the other page's tab
// opens it, this page's goes down to its list.
void item_tabs(MenuSlotRecord *slot, CursorBuffer *list, s32 otherTab, s32 otherPage) {
  // The tab moves before the buttons are read, so circle pressed in the same frame acts on the new
  // tab.
  tab_move();
  if (padCrossPressedAlone()) {
    menu_sound(MENU_SOUND_BACK);
    menuFocusRootSlot();
  } else if (padCirclePressedAlone()) {
    if (menuTabCursor.position == otherTab) {
      menuSceneSetState(otherPage);
    } else {
      menu_sound(MENU_SOUND_CONFIRM);
      slot->pageState = LIST;
      menuLinkSetCurrent(list);
    }
  }
}

bool start_pressed() {
  if (!pressed(ZGL_PAD_START)) return false;
  menuAdvanceSlotCursor();
  return true;
}

}  // namespace

void menu_equip_apply(PartyMember *m, s32 row, s32 entry) { apply_row(m, row, entry); }

// Tells which row a change would touch and with what. Entry 0 with row -1 means no change, entry 0
// with a row means that row would be removed, and an entry with a row means it would be placed
// there.
void menu_equip_preview(const MenuSlotRecord *slot, PartyMember *m, s32 *entry, s32 *row) {
  *entry = 0, *row = -1;
  if (!slot || !m || (!copilot() && menuTabCursor.position != 0)) return;
  const s32 n = menu_member_row_count(m);
  if (slot->pageState == REMOVE) {
    if (equipSlotCursor.position < n) *row = equipSlotCursor.position;
    return;
  }
  if (slot->pageState != LIST && slot->pageState != REPLACE) return;
  // Without an active cursor on either list nothing is being pointed at, so there is nothing to
  // preview.
  if (!((equipItemCursor.flags | equipSlotCursor.flags) & MENU_LINK_ACTIVE)) return;
  const s32 e = list_entry(equipItemCursor.position);
  // An entry already equipped shows no change. Otherwise the row is the next free one, or the row
  // under the cursor when the rows are full, matching where equip_list_step and equip_replace_step
  // would put it.
  if (!e || row_of(m, e) >= 0) return;
  *entry = e;
  *row = n < menuEquipRowCount && n < (s32)MEMBER_EQUIPPED_ROWS ? n : equipSlotCursor.position;
}

u8 *menu_member_rows(PartyMember *member) {
  return member && member->equipment ? member->equipment + MEMBER_EQUIPPED_AT : nullptr;
}

s32 menu_member_row_count(PartyMember *member) {
  if (!member || !member->equipment) return 0;
  const u8 n = member->equipment[MEMBER_EQUIPPED_COUNT_AT];
  // A count larger than the row array would send the row loops past its end. Such a count is
  // logged, stored as 0 and returned as 0, so later calls see the repaired value.
  if (n <= MEMBER_EQUIPPED_ROWS) return n;
  PC_LOG_ONCE("menu: member %u holds %u equipped rows: taken as none", (unsigned)member->id, (unsigned)n);
  member->equipment[MEMBER_EQUIPPED_COUNT_AT] = 0;
  return 0;
}

// Reads an option byte with its allowed range enforced: 0 to 2 for the sound output, 0 or 2 for
// the caption setting, and 0 or 1 for the rest. Anything else reads as 0, but the stored byte is
// not rewritten here.
u8 menu_option_byte(u32 at) {
  const u8 v = save_bytes()[at];
  const bool ok = at == SAVE_SOUND_OUTPUT ? v <= 2 : at == SAVE_CAPTION_SETTING ? (v == 0 || v == 2) : v <= 1;
  if (ok) return v;
  PC_LOG_ONCE("menu: save option byte %u holds %u: taken as 0", (unsigned)at, (unsigned)v);
  return 0;
}

extern "C" {

// Maps a displayed row to the kind that config_change and menuConfigSlotStep switch on: row 0 is
// kind 2, the sound output, and row 6 is kind 5. Reordering the rows means changing this table,
// not the switches.
const u8 menuConfigRowKindTable[MENU_CONFIG_ROWS] = {2, 7, 4, 3, 1, 0, 5, 6, 8, 9};
const u8 menuConfigButtonIndexTable[2] = {0, 2};
s32 menuMapChoice;
u8 learnedEtherList[MENU_ETHERS];
// The block index picked in the formation page's LIST state, kept for the swap that its TARGET
// state makes on a later frame.
s32 partyFormationSourceIndex;

// Makes the next occupied slot current. In copilot mode it switches between the first two mechs;
// otherwise it walks round the front slots starting after the current one. If there is no other
// candidate it returns without a sound.
void menuAdvanceSlotCursor(void) {
  if (copilot()) {
    const s32 cur = ptState.currentMechPosition, other = cur ? 0 : 1;
    if (cur > 1 || !ptState.slots[PARTY_FIRST_MECH + other]) return;
    ptSetCurrentSlot(PARTY_FIRST_MECH + other);
  } else {
    const s32 cur = ptState.currentCharacterSlot;
    s32 next = -1;
    for (s32 k = 1; k < PARTY_FRONT && next < 0; ++k)
      if (ptState.slots[(cur + k) % PARTY_FRONT]) next = (cur + k) % PARTY_FRONT;
    if (next < 0) return;
    ptSetCurrentSlot(next);
  }
  menu_sound(MENU_SOUND_CURSOR);
}

// Puts a skill entry into a row, keeping it unique. If it already sits in another row the two rows
// trade: placing 12 in row 0 of {5, 9, 12} gives {12, 9, 5}. Both changed rows are applied to the
// battle record. The count byte is left to the caller.
void menuPlaceKey(PartyMember *m, s32 entry, s32 row) {
  u8 *rows = menu_member_rows(m);
  if (!rows || row < 0 || row >= (s32)MEMBER_EQUIPPED_ROWS) return;
  const s32 k = row_of(m, entry);
  if (k >= 0 && k != row) {
    rows[k] = rows[row];
    calcSkillEquipOrg(key_of(m), k, selectionEntryAbility(rows[k]));
  }
  rows[row] = (u8)entry;
  calcSkillEquipOrg(key_of(m), row, selectionEntryAbility(entry));
}

// Moves one accessory from the shown list to a row, taking one out of the box. Whatever the row
// held is overwritten, so the caller must return it first. The value is read before the list entry
// is dropped, because afterwards the position no longer refers to it.
void menuTakePlainEntry(PartyMember *m, s32 position, s32 row) {
  u8 *rows = menu_member_rows(m);
  if (!rows || row < 0 || row >= (s32)MEMBER_EQUIPPED_ROWS || position < 0 || position >= selectionPlainCount) return;
  const u8 a = selectionAccessoryList[position];
  rows[row] = a;
  calcAccEquipOrg(key_of(m), row, a);
  dataBoxDecCategory2(a);
  selectionListDropAt(selectionAccessoryList, &selectionPlainCount, position);
  list_count(&equipItemCursor, selectionPlainCount, equip_page());
}

// Step for the card row (page state 0) and the command row (page state 1). It returns 0 to stay in
// the menu, 1 for cross or a confirmed question, and 2 or 3 as set by open_command.
s32 menuMainCommandStep(MenuSlotRecord *slot) {
  if (!(slot->flags & MENU_SLOT_FOCUSED)) return 0;
  // While this is pending no button is read. The step waits for the disc reads to finish, opens
  // the map page if there are destinations, and then clears the flag so it happens once.
  if (menuKeyCheckPending) {
    if (zglCdPendingReads > 0) return 0;
    if (menuDestinationCount > 0) menuSceneSetState(MENU_SLOT_MAP);
    menuKeyCheckPending = 0;
    return 0;
  }
  CursorBuffer &row = slot->pageState == 1 ? commands() : cards();
  if (repeat(ZGL_PAD_LEFT | ZGL_PAD_L2)) cursorBufferMoveBy(&row, -1);
  if (repeat(ZGL_PAD_RIGHT | ZGL_PAD_R2)) cursorBufferMoveBy(&row, 1);
  start_pressed();
  if (padCrossPressedAlone()) return 1;
  // At least 1, because n is a divisor when going back up to the cards.
  const s32 n = menu_command_count() > 0 ? menu_command_count() : 1;
  if (slot->pageState != 1) {
    if (padCirclePressedAlone()) {
      menuSceneSetState(cards().position + 1);
    } else if (pressed(ZGL_PAD_DOWN)) {
      slot->pageState = 1;
      // Scales the card position to the command row. With 8 cards and 4 commands, for instance,
      // card 5 leads to command 5 * 4 / 8 = 2.
      cursorBufferSetOffset(&commands(), cards().position * n / (s32)MENU_CARDS);
      menu_sound(MENU_SOUND_CURSOR);
    }
    return 0;
  }
  // The flag is tested first because choice_answer would otherwise open a box with these null
  // texts. Only answer 0 goes ahead, setting the action and leaving with 1.
  if (menuChoiceOpenFlag == 2) {
    if (choice_answer(nullptr, 0, nullptr, nullptr, 0) == 0) {
      menuChoiceAction = 2;
      return 1;
    }
    return 0;
  }
  s32 result = 0;
  // Commands are not opened while disc reads are still pending.
  if (padCirclePressedAlone() && zglCdPendingReads <= 0) {
    const s32 at = commands().position;
    open_command(slot, at >= 0 && at < (s32)MENU_COMMANDS ? mainCommandKindTable[at] : MENU_COMMAND_NONE, &result);
  } else if (pressed(ZGL_PAD_UP)) {
    slot->pageState = 0;
    const s32 c = commands().position;
    // The span of cards above this command. With 8 cards and 4 commands, command 2 covers cards 4
    // to 5. A card already inside the span keeps its place, so going down and up again returns to
    // the same card.
    const s32 first = c * (s32)MENU_CARDS / n, last = (c + 1) * (s32)MENU_CARDS / n - 1;
    if (cards().position < first || cards().position > last) cursorBufferSetOffset(&cards(), first);
    menu_sound(MENU_SOUND_CURSOR);
  }
  return result;
}

s32 menuPartyChoiceStep(MenuSlotRecord *slot) {
  if (!(slot->flags & MENU_SLOT_FOCUSED)) return 0;
  // Just focused: the press that focused it is not taken again.
  if (slot->pageState == 0) {
    slot->pageState = MEMBERS_PICK;
    return 0;
  }
  static const u16 arrows[4] = {ZGL_PAD_UP, ZGL_PAD_RIGHT, ZGL_PAD_DOWN, ZGL_PAD_LEFT};
  for (s32 d = 0; d < 4; ++d)
    if (repeat(arrows[d])) menuNavigate(&mainMenuBlock, d);
  if (padCrossPressedAlone()) {
    menu_sound(MENU_SOUND_CLOSED);
    menuFocusRootSlot();
  } else if (padCirclePressedAlone()) {
    // The chosen member is stored before the page is switched. Card positions start at 0 and the
    // page states they open start at 1.
    menuPendingSelection = mainMenuBlock.cursor;
    menuSceneSetState(cards().position + 1);
  } else {
    start_pressed();
  }
  return 0;
}

s32 menuItemListStep(MenuSlotRecord *slot) {
  if (!(slot->flags & MENU_SLOT_FOCUSED)) return 0;
  switch (slot->pageState) {
    case JUST_FOCUSED:
      // The list is built again on each focus, since items may have been used or gained meanwhile.
      // With the quick option the page starts in the list; otherwise it starts on the tabs with no
      // linked cursor.
      list_count(&windowListCursor, selectionUsableItemList(), ITEM_PAGE_ROWS);
      slot->pageState = menuCursorMemoryAlt ? LIST : TABS;
      menuLinkSetCurrent(menuCursorMemoryAlt ? &windowListCursor : nullptr);
      return 0;
    case BACK:
      list_count(&windowListCursor, selectionUsableItemList(), ITEM_PAGE_ROWS);
      slot->pageState = LIST;
      menuLinkSetCurrent(&windowListCursor);
      return 0;
    case TABS: item_tabs(slot, &windowListCursor, 1, MENU_SLOT_KEY_ITEMS); return 0;
    case LIST: item_list_step(slot); return 0;
    case TARGET: item_target_step(slot); return 0;
    default:
      // A state this page has not: from a save or a stray write.
      PC_LOG_ONCE("menu: item page state %u: back to its list", (unsigned)slot->pageState);
      slot->pageState = LIST;
      return 0;
  }
}

s32 menuKeyItemStep(MenuSlotRecord *slot) {
  if (!(slot->flags & MENU_SLOT_FOCUSED)) return 0;
  CursorBuffer &list = recordItemCursor;
  switch (slot->pageState) {
    case JUST_FOCUSED:
      slot->pageState = LIST;
      menuLinkSetCurrent(&list);
      return 0;
    case TABS: item_tabs(slot, &list, 0, MENU_SLOT_ITEMS); return 0;
    case LIST:
      if (padCrossPressedAlone()) {
        menu_sound(MENU_SOUND_CLOSED);
        menuLinkSetCurrent(nullptr);
        slot->pageState = TABS;
        // This page opens straight in its list, so the tab cursor is set up here with two tabs and
        // placed on 1, this page's own tab, before the tab row takes over.
        cursorBufferInit(&menuTabCursor, 2, 2, 0);
        cursorBufferSetOffset(&menuTabCursor, 1);
        return 0;
      }
      if (up_or_down_held()) return 0;
      if (repeat(ZGL_PAD_LEFT)) cursorBufferMoveBy(&list, -KEY_ITEM_COLUMN);
      if (repeat(ZGL_PAD_RIGHT)) cursorBufferMoveBy(&list, KEY_ITEM_COLUMN);
      if (repeat(ZGL_PAD_L1)) cursorBufferMoveBy(&list, -KEY_ITEM_PAGE);
      if (repeat(ZGL_PAD_R1)) cursorBufferMoveBy(&list, KEY_ITEM_PAGE);
      return 0;
    default:
      PC_LOG_ONCE("menu: key item page state %u: back to its list", (unsigned)slot->pageState);
      slot->pageState = LIST;
      return 0;
  }
}

// Ether page: LIST picks one of the caster's learned ethers and TARGET picks who receives it. The
// EP cost is checked before targeting and again after each use.
s32 menuEtherPlaceStep(MenuSlotRecord *slot) {
  if (!(slot->flags & MENU_SLOT_FOCUSED)) return 0;
  PartyMember *caster = ptGetMenuMember();
  const s32 key = key_of(caster);
  switch (slot->pageState) {
    case JUST_FOCUSED:
      learned_ethers(key);
      slot->pageState = LIST;
      return 0;
    case LIST: {
      if (padCrossPressedAlone()) {
        leave_member_page();
        return 0;
      }
      if (padCirclePressedAlone()) {
        const s32 at = learnedEtherCursor.position;
        const s32 ether = at >= 0 && at < MENU_ETHERS ? learnedEtherList[at] : 0;
        if (!ether) return 0;
        const BattleEntry *e = battleSlotGet(key);
        if (!e || e->ep < calcTakeEpGetMenu(key, ether)) {
          menu_sound(MENU_SOUND_REFUSED);
          return 0;
        }
        menu_sound(MENU_SOUND_CONFIRM);
        menuSceneFlags &= ~MENU_SCENE_MEMBERS;
        slot->pageState = TARGET;
        itemMenuBlock.flags |= MENU_BLOCK_ACTIVE;
        // Ether 3 acts on the whole party, so all targets are marked; the need test in TARGET
        // treats it the same way.
        if (ether == 3) itemMenuBlock.flags |= MENU_BLOCK_ALL_TARGETED;
        menuLinkSetCurrent(nullptr);
        return 0;
      }
      // With the quick option left and right change the caster without leaving the page, so the
      // cursor buffers are rebuilt for the new member.
      if (menuCursorMemoryAlt && (repeat(ZGL_PAD_LEFT) || repeat(ZGL_PAD_RIGHT))) {
        menuMoveCursor(&mainMenuBlock, repeat(ZGL_PAD_LEFT) ? -1 : 1);
        menuRebuildCursorBuffers();
      }
      return 0;
    }
    case TARGET: {
      if (padCrossPressedAlone()) {
        menu_sound(MENU_SOUND_CLOSED);
        menuSceneFlags |= MENU_SCENE_MEMBERS;
        target_off();
        slot->pageState = LIST;
        menuLinkSetCurrent(&learnedEtherCursor);
        return 0;
      }
      if (repeat(ZGL_PAD_DOWN)) menuMoveCursor(&itemMenuBlock, 1);
      if (repeat(ZGL_PAD_UP)) menuMoveCursor(&itemMenuBlock, -1);
      if (!padCirclePressedAlone()) return 0;
      const s32 at = learnedEtherCursor.position;
      const s32 ether = at >= 0 && at < MENU_ETHERS ? learnedEtherList[at] : 0;
      const s32 target = key_of(target_member());
      const BattleEntry *t = battleSlotGet(target);
      const BattleEntry *full = t ? calcTotalParaMenu(target) : nullptr;
      // Ether 3 needs some counted member lacking HP or EP. The others need this target's HP to be
      // below the maximum in its computed totals; a target with no battle record counts as needing
      // nothing and is refused.
      const bool lacks = ether == 3 ? selectionCountedMemberNeedsHpEp() != 0 : full && t->hp < full->record.maxHp;
      if (!ether || !lacks) {
        menu_sound(MENU_SOUND_REFUSED);
        return 0;
      }
      menu_sound(MENU_SOUND_CONFIRM);
      calcUseEtherMenu(key, target, ether);
      // The caster's EP is read again after the use. If another cast is affordable the page stays
      // on the target, otherwise it goes back to the list.
      const BattleEntry *e = battleSlotGet(key);
      if (!e || e->ep < calcTakeEpGetMenu(key, ether)) {
        menuSceneFlags |= MENU_SCENE_MEMBERS;
        target_off();
        slot->pageState = LIST;
        menuLinkSetCurrent(&learnedEtherCursor);
      }
      return 0;
    }
    default:
      PC_LOG_ONCE("menu: ether page state %u: back to its list", (unsigned)slot->pageState);
      slot->pageState = LIST;
      return 0;
  }
}

s32 menuTechPageStep(MenuSlotRecord *slot) {
  if (!(slot->flags & MENU_SLOT_FOCUSED)) return 0;
  // This page uses just two states, LIST for tab 0 and REPLACE for tab 1. Anything outside them,
  // including a fresh focus, is brought to LIST and the frame's buttons are ignored.
  if (slot->pageState == JUST_FOCUSED || slot->pageState > REPLACE || slot->pageState < LIST) {
    slot->pageState = LIST;
    return 0;
  }
  if (padCrossPressedAlone()) {
    leave_member_page();
    return 0;
  }
  if (up_or_down_held() || !(repeat(ZGL_PAD_LEFT) || repeat(ZGL_PAD_RIGHT))) return 0;
  slot->pageState = slot->pageState == LIST ? REPLACE : LIST;
  cursorBufferSetOffset(&menuTabCursor, slot->pageState == LIST ? 0 : 1);
  menuRebuildCursorBuffers();
  menu_sound(MENU_SOUND_CURSOR);
  return 0;
}

s32 menuEquipAssignStep(MenuSlotRecord *slot) {
  if (!(slot->flags & MENU_SLOT_FOCUSED)) return 0;
  PartyMember *m = ptGetMenuMember();
  // The steps below write to the equipment rows without checking them, so they rely on this test.
  // Without a member or equipment the page ignores all input.
  if (!m || !m->equipment) return 0;
  switch (slot->pageState) {
    case JUST_FOCUSED:
      equip_lists(m);
      if (copilot() || menuCursorMemoryAlt) {
        back_to_list(slot);
      } else {
        slot->pageState = TABS;
        menuLinkSetCurrent(nullptr);
      }
      return 0;
    case TABS: {
      const s32 tab = menuTabCursor.position;
      tab_move();
      // The choosable list depends on the tab, so it is rebuilt when the tab has really moved; at
      // the end of the row a press leaves the position unchanged and costs nothing.
      if (menuTabCursor.position != tab) equip_lists(m);
      if (padCrossPressedAlone()) {
        leave_member_page();
      } else if (padCirclePressedAlone()) {
        menu_sound(MENU_SOUND_CONFIRM);
        back_to_list(slot);
      }
      return 0;
    }
    case LIST: equip_list_step(slot, m); return 0;
    case REPLACE: equip_replace_step(slot, m); return 0;
    case REMOVE: equip_remove_step(slot, m); return 0;
    default:
      PC_LOG_ONCE("menu: equipment page state %u: back to its list", (unsigned)slot->pageState);
      back_to_list(slot);
      return 0;
  }
}

// Formation page: TABS chooses between swapping and setting the current member. Swapping picks the
// first place in LIST and the second in TARGET; REPLACE sets the current member.
s32 menuPartyFormationStep(MenuSlotRecord *slot) {
  if (!(slot->flags & MENU_SLOT_FOCUSED)) return 0;
  static const u16 arrows[4] = {ZGL_PAD_UP, ZGL_PAD_RIGHT, ZGL_PAD_DOWN, ZGL_PAD_LEFT};
  auto navigate = [] {
    for (s32 d = 0; d < 4; ++d)
      if (repeat(arrows[d])) menuNavigate(&mainMenuBlock, d);
    // Stored on each call, even without a move, so the menu's member follows the block cursor in
    // all three picking states.
    ptState.menuMember = (u8)mainMenuBlock.cursor;
  };
  auto members_on = [] {
    mainMenuBlock.flags |= MENU_BLOCK_ACTIVE;
    menuSceneFlags |= MENU_SCENE_MEMBERS;
  };
  auto members_off = [] {
    mainMenuBlock.flags &= ~MENU_BLOCK_ACTIVE;
    menuSceneFlags &= ~MENU_SCENE_MEMBERS;
  };
  auto all_enabled = [] {
    if (copilot()) menuEnableItems(&mainMenuBlock, 3855);
  };
  switch (slot->pageState) {
    case JUST_FOCUSED:
      if (menuCursorMemoryAlt) {
        members_on();
        slot->pageState = LIST;
      } else {
        slot->pageState = TABS;
      }
      return 0;
    case TABS:
      tab_move();
      if (padCrossPressedAlone()) {
        menu_sound(MENU_SOUND_CLOSED);
        menuFocusRootSlot();
      } else if (padCirclePressedAlone()) {
        members_on();
        if (menuTabCursor.position == 1) {
          slot->pageState = REPLACE;
          // The cursor starts on whoever is current now, so confirming at once changes nothing.
          menuSetCursor(&mainMenuBlock, copilot() ? ptState.currentMechPosition : ptState.currentCharacterSlot);
          menuSetMode(&mainMenuBlock, mainMenuBlock.mode);
          menuEnableItems(&mainMenuBlock, 1280);
        } else {
          slot->pageState = LIST;
        }
        menu_sound(MENU_SOUND_CONFIRM);
      } else {
        start_pressed();
      }
      return 0;
    case LIST:
      navigate();
      if (padCrossPressedAlone()) {
        // In copilot mode the page cannot be left while a copilot is unassigned; a countdown
        // starts and the state stays as it is.
        if (copilot() && !ptAllCopilotsAssigned()) {
          menuCountdownStart();
          return 0;
        }
        slot->pageState = TABS;
        members_off();
        menu_sound(MENU_SOUND_CLOSED);
      } else if (padCirclePressedAlone()) {
        const s32 c = mainMenuBlock.cursor;
        menuSetSelected(&mainMenuBlock, c);
        partyFormationSourceIndex = c;
        slot->pageState = TARGET;
        // Which places may be chosen second depends on the group the first came from: 0 to 2, 3 to
        // 5, or 6 and up. all_enabled lifts the limit once the swap is made or cancelled.
        if (copilot()) menuEnableItems(&mainMenuBlock, c <= 2 ? 1025 : c >= 6 ? 2060 : 3074);
        menu_sound(MENU_SOUND_CONFIRM);
      } else if (copilot() && padSquarePressedAlone()) {
        menu_sound(MENU_SOUND_CLOSED);
        ptResetSplitReserve();
        menuEnableItems(&mainMenuBlock, 3855);
        menuSetCursor(&mainMenuBlock, mainMenuBlock.cursor);
      } else {
        start_pressed();
      }
      return 0;
    case TARGET:
      navigate();
      if (padCrossPressedAlone()) {
        menu_sound(MENU_SOUND_CLOSED);
        menuSetSelected(&mainMenuBlock, -1);
        slot->pageState = LIST;
        all_enabled();
      } else if (padCirclePressedAlone()) {
        const s32 from = partyFormationSourceIndex, to = mainMenuBlock.cursor;
        const bool listB = from >= 0 && from < MENU_BLOCK_ITEMS && (mainMenuBlock.items[from].flags & MENU_ITEM_LIST_B);
        // Both ends must be valid slot indexes before any swap. A refusal stays in TARGET with the
        // first pick kept.
        if (from < 0 || from >= PARTY_SLOTS || to < 0 || to >= PARTY_SLOTS) {
          menu_sound(MENU_SOUND_REFUSED);
          return 0;
        }
        // Places in list B above 2 are roster entries and are swapped as such. Places 0 to 2 there
        // are mech slots, so the offset is added: 1 and 2 become PARTY_FIRST_MECH + 1 and
        // PARTY_FIRST_MECH + 2. Everything else swaps character slots directly.
        if (listB && from > 2)
          ptSwapRosterEntries(from, to);
        else if (listB)
          ptSwapSlots(from + PARTY_FIRST_MECH, to + PARTY_FIRST_MECH);
        else
          ptSwapSlots(from, to);
        menuSetSelected(&mainMenuBlock, -1);
        slot->pageState = LIST;
        all_enabled();
        menu_sound(MENU_SOUND_CONFIRM);
        ptLoadPartyModels();
      }
      return 0;
    case REPLACE:
      navigate();
      if (padCrossPressedAlone()) {
        menu_sound(MENU_SOUND_CLOSED);
        menuSetSelected(&mainMenuBlock, -1);
        slot->pageState = TABS;
        members_off();
        menuEnableItems(&mainMenuBlock, 3855);
      } else if (padCirclePressedAlone()) {
        // The block index counts from 0 in either mode, so mechs need the offset to become slot
        // numbers.
        ptSetCurrentSlot(mainMenuBlock.cursor + (copilot() ? PARTY_FIRST_MECH : 0));
        menu_sound(MENU_SOUND_CONFIRM);
      } else {
        start_pressed();
      }
      return 0;
    default:
      PC_LOG_ONCE("menu: formation page state %u: back to its tabs", (unsigned)slot->pageState);
      slot->pageState = TABS;
      return 0;
  }
}

// Configuration page: LIST changes the rows, BACK waits for circle or cross to close what kind 8
// opened, and MOD hands the frames to zmodConfigStep until it reports that it is done.
s32 menuConfigSlotStep(MenuSlotRecord *slot) {
  if (!(slot->flags & MENU_SLOT_FOCUSED)) return 0;
  switch (slot->pageState) {
    case JUST_FOCUSED: slot->pageState = LIST; return 0;
    case LIST: {
      if (padCrossPressedAlone()) {
        leave_to_cards();
        return 0;
      }
      if (pressed(ZGL_PAD_SQUARE)) {
        menu_sound(MENU_SOUND_CONFIRM);
        zmodConfigOpen();
        slot->pageState = MOD;
        menuLinkSetCurrent(nullptr);
        return 0;
      }
      const s32 row = menuConfigCursor.position;
      const s32 kind = row >= 0 && row < MENU_CONFIG_ROWS ? menuConfigRowKindTable[row] : -1;
      // Uses the fresh press rather than the repeat, so holding a direction changes an option
      // once. If both are pressed in one frame it counts as right.
      if (pressed(ZGL_PAD_LEFT) || pressed(ZGL_PAD_RIGHT)) config_change(kind, pressed(ZGL_PAD_RIGHT));
      if (!padCirclePressedAlone()) return 0;
      if (kind == 6) {
        config_defaults();
        menu_sound(MENU_SOUND_CONFIRM);
      } else if (kind == 8) {
        slot->pageState = BACK;
        menuLinkSetCurrent(nullptr);
        menu_sound(MENU_SOUND_PAGE);
      } else if (kind == 5) {
        menu_sound(MENU_SOUND_CONFIRM);
        config_display_screen();
      }
      return 0;
    }
    case BACK:
      if (padCirclePressedAlone() || padCrossPressedAlone()) {
        slot->pageState = LIST;
        menuLinkSetCurrent(&menuConfigCursor);
        menu_sound(MENU_SOUND_BACK);
      }
      return 0;
    case MOD:
      if (zmodConfigStep()) {
        slot->pageState = LIST;
        menuLinkSetCurrent(&menuConfigCursor);
      }
      return 0;
    default:
      PC_LOG_ONCE("menu: configuration page state %u: back to its rows", (unsigned)slot->pageState);
      slot->pageState = LIST;
      return 0;
  }
}

// Map page: LIST picks a destination, REPLACE asks which of two options to use when the
// destination allows both, and REMOVE asks for confirmation. It returns 1 only when the
// confirmation is accepted.
s32 menuMapChoiceStep(MenuSlotRecord *slot) {
  if (!(slot->flags & MENU_SLOT_FOCUSED)) return 0;
  const s32 at = mapChoiceCursor.position;
  // The cursor must be within both the table size and the number of open destinations, else dest
  // is -1, which the states below refuse or answer by returning to the list.
  const s32 dest = at >= 0 && at < (s32)MENU_DESTINATIONS && at < menuDestinationCount ? at : -1;
  // Static so the prompt outlives the call, as the choice box stays open over many frames.
  static char text[512];
  switch (slot->pageState) {
    case JUST_FOCUSED: slot->pageState = LIST; return 0;
    case LIST:
      if (padCrossPressedAlone()) {
        leave_to_cards();
      } else if (padCirclePressedAlone() && !slot->timer && dest >= 0) {
        menu_sound(MENU_SOUND_CONFIRM);
        // Table value 2 means the player has to choose, so the option question comes first. Any
        // other value is taken as the option itself and goes straight to the confirmation.
        const u8 option = menuMapChoiceDefaultTable[dest];
        if (option == 2) {
          slot->pageState = REPLACE;
        } else {
          menuMapChoice = option;
          slot->pageState = REMOVE;
        }
      }
      return 0;
    case REPLACE: {
      if (dest < 0) {
        slot->pageState = LIST;
        return 0;
      }
      snprintf(text, sizeof text, "%s\n\n%s", txd(470 + dest), txd(490));
      const s32 a = choice_answer(text, menuCopilotModeFlag ? 1 : 0, txd(491), txd(492), 0);
      // Answers 0 and 1 are the option itself. choice_answer has already cleared its flag, so the
      // confirmation state opens its own box on the next frame. Any other answer returns to the
      // list.
      if (a == 0 || a == 1) {
        menuMapChoice = a;
        slot->pageState = REMOVE;
      } else if (a >= 0) {
        slot->pageState = LIST;
      }
      return 0;
    }
    case REMOVE: {
      const s32 option = menuMapChoice == 1 ? 1 : 0;
      if (dest < 0) {
        slot->pageState = LIST;
        return 0;
      }
      // The texts run in opposite directions: option 0 uses 495 in the prompt and 494 as the first
      // answer, option 1 uses 496 and 493.
      snprintf(text, sizeof text, "%s\n%s\n ", txd(470 + dest), txd(495 + option));
      const s32 a = choice_answer(text, 0, txd(494 - option), txd(451), 240);
      if (a == 0) {
        // The action value tells this exit apart from the command row's question, which sets 2 and
        // also returns 1.
        menuChoiceAction = 1;
        return 1;
      }
      if (a >= 0) slot->pageState = LIST;
      return 0;
    }
    default:
      PC_LOG_ONCE("menu: map page state %u: back to its list", (unsigned)slot->pageState);
      slot->pageState = LIST;
      return 0;
  }
}

}
