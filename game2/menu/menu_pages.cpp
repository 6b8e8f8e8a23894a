// The card and command row and the member list; the other pages' steps
// are least forms until the pages are built: CROSS leaves them.
#include "game2/menu/menu_pages.h"

#include "game2/engine/cd_read.h"
#include "game2/engine/pad.h"
#include "game2/engine/sound.h"
#include "game2/menu/menu_block.h"
#include "game2/menu/menu_scene_internal.h"
#include "game2/menu/party.h"
#include "platform/console/log.h"

namespace {

const PadPort &pad() { return PadData[0]; }
bool pressed(u16 b) { return (pad().pressed & b) != 0; }
bool repeat(u16 b) { return (pad().repeat & b) != 0; }

CursorBuffer &cards() { return mainCommandCursors[0]; }
CursorBuffer &commands() { return mainCommandCursors[1]; }

// A page not built yet: CROSS goes back the way the built pages go.
s32 least_page(MenuSlotRecord *slot, const char *name, u32 *said) {
  pc_stub_hit("menu_pages", name, said);
  if (!(slot->flags & MENU_SLOT_FOCUSED)) return 0;
  if (slot->pageState == 0) {
    slot->pageState = 4;
    return 0;
  }
  if (padCrossPressedAlone()) {
    menu_sound(MENU_SOUND_BACK);
    if (menuCursorMemoryAlt || menuCurrentSlot >= MENU_SLOT_KEY_ITEMS)
      menuFocusRootSlot();
    else
      menuCancelToMainSlot();
  }
  return 0;
}

void open_command(s32 kind, s32 *result) {
  switch (kind) {
    case MENU_COMMAND_MAP:
      if (menuDestinationCount <= 0) {
        menu_sound(MENU_SOUND_REFUSED);
      } else if (ptState.progress && ptState.progress->returnScene < 0) {
        menuSceneSetState(MENU_SLOT_MAP);
        menu_sound(MENU_SOUND_PAGE);
      } else {
        // Leaving the vehicle needs the choice box of the messages.
        menu_sound(MENU_SOUND_REFUSED);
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

}  // namespace

extern "C" {

s32 menuMainCommandStep(MenuSlotRecord *slot) {
  if (!(slot->flags & MENU_SLOT_FOCUSED)) return 0;
  if (menuKeyCheckPending) {
    if (zglCdPendingReads > 0) return 0;
    if (menuDestinationCount > 0) menuSceneSetState(MENU_SLOT_MAP);
    menuKeyCheckPending = 0;
    return 0;
  }
  CursorBuffer &row = slot->pageState == 1 ? commands() : cards();
  if (repeat(ZGL_PAD_LEFT | ZGL_PAD_L2)) cursorBufferMoveBy(&row, -1);
  if (repeat(ZGL_PAD_RIGHT | ZGL_PAD_R2)) cursorBufferMoveBy(&row, 1);
  if (padCrossPressedAlone()) return 1;
  const s32 n = menu_command_count() > 0 ? menu_command_count() : 1;
  if (slot->pageState != 1) {
    if (padCirclePressedAlone()) {
      menuSceneSetState(cards().position + 1);
    } else if (pressed(ZGL_PAD_DOWN)) {
      slot->pageState = 1;
      cursorBufferSetOffset(&commands(), cards().position * n / (s32)MENU_CARDS);
      menu_sound(MENU_SOUND_CURSOR);
    }
    return 0;
  }
  s32 result = 0;
  if (padCirclePressedAlone() && zglCdPendingReads <= 0) {
    const s32 at = commands().position;
    open_command(at >= 0 && at < (s32)MENU_COMMANDS ? mainCommandKindTable[at] : MENU_COMMAND_NONE, &result);
  } else if (pressed(ZGL_PAD_UP)) {
    slot->pageState = 0;
    const s32 c = commands().position;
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
    slot->pageState = 3;
    return 0;
  }
  static const u16 arrows[4] = {ZGL_PAD_UP, ZGL_PAD_RIGHT, ZGL_PAD_DOWN, ZGL_PAD_LEFT};
  for (s32 d = 0; d < 4; ++d)
    if (repeat(arrows[d])) menuNavigate(&mainMenuBlock, d);
  if (padCrossPressedAlone()) {
    menu_sound(MENU_SOUND_CLOSED);
    menuFocusRootSlot();
  } else if (padCirclePressedAlone()) {
    menuPendingSelection = mainMenuBlock.cursor;
    menuSceneSetState(cards().position + 1);
  }
  return 0;
}

#define LEAST_PAGE(fn)                     \
  s32 fn(MenuSlotRecord *slot) {           \
    static u32 said;                       \
    return least_page(slot, #fn, &said);   \
  }
LEAST_PAGE(menuItemListStep)
LEAST_PAGE(menuEtherPlaceStep)
LEAST_PAGE(menuSkillChargeStep)
LEAST_PAGE(menuTechPageStep)
LEAST_PAGE(menuEquipAssignStep)
LEAST_PAGE(menuPartyFormationStep)
LEAST_PAGE(menuKeyItemStep)
LEAST_PAGE(menuConfigSlotStep)
LEAST_PAGE(menuMapChoiceStep)
#undef LEAST_PAGE
}
