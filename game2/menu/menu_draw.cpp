// Least forms until the pages' drawing is built: the card row draws its
// six card names and the command row as plain texts, the member list its
// members' names, the help line as the messages draw it; the other pages
// draw nothing.
#include "game2/menu/menu_draw.h"

#include <cstdio>

#include "game2/menu/menu_block.h"
#include "game2/menu/menu_models.h"
#include "game2/menu/menu_scene_internal.h"
#include "game2/menu/party.h"
#include "game2/menu/party_natives.h"
#include "game2/ui/msg_widgets.h"
#include "game2/ui/text_draw.h"
#include "platform/console/log.h"

namespace {

// The style every list text run begins with.
constexpr char LIST_STYLE[] = "$init;$bg2;$shadow+1,+3,000000;$zoom13;$han1;$prop1;$xx0,21;$colc0c0c0;";

// The card's name from its help line, as a stand-in for its picture.
void draw_name(s32 x, s32 y, const char *text, bool lit) {
  char name[MENU_NAME_BYTES];
  menu_text_name(text, name, sizeof name);
  char styled[sizeof LIST_STYLE + MENU_NAME_BYTES];
  snprintf(styled, sizeof styled, "%s%s", LIST_STYLE, name);
  textDrawSegment(x, y, styled, lit ? 1 : 0);
}

void least_draw(const char *name, u32 *said) { pc_stub_hit("menu_draw", name, said); }

}  // namespace

extern "C" {

void menuDrawMainCards(MenuSlotRecord *) {
  static u32 said;
  least_draw("menuDrawMainCards: the cards' names as texts", &said);
  const s32 y = menu_block_y();
  for (s32 i = 0; i < (s32)MENU_CARDS; ++i)
    draw_name(9 + 83 * i, y + 24, menuMainTxdEntry(MENU_HELP_CARD + i), i == mainCommandCursors[0].position);
  if (menuCurrentSlot == MENU_SLOT_CARDS || menuCurrentSlot == MENU_SLOT_CONFIG || menuCurrentSlot == MENU_SLOT_MAP) {
    const s32 n = menu_command_count() > 0 ? menu_command_count() : 1;
    const s32 w = 496 / n;
    for (s32 j = 0; j < n; ++j) {
      const u8 kind = mainCommandKindTable[j];
      if (kind == MENU_COMMAND_NONE) continue;
      draw_name(10 + j * w + 8, y + 62, menuMainTxdEntry(MENU_HELP_COMMAND + kind),
                menuSlots[0].pageState == 1 && j == mainCommandCursors[1].position);
    }
  }
  msgRangeDrawRevealed(&menuHelpRange, 24, 392);
}

void menuMapDraw(MenuSlotRecord *slot) {
  static u32 said;
  least_draw("menuMapDraw: the destination images only", &said);
  const s32 n = menuDestinationCount;
  for (s32 i = 0; i < n && i < MENU_IMAGES; ++i)
    menuOxaImageDraw(32, 167 - 7 * n + 32 * i, i, slot && slot->cursor && slot->cursor->position == i ? 128 : 0);
}

#define LEAST_DRAW(fn)            \
  void fn(MenuSlotRecord *) {     \
    static u32 said;              \
    least_draw(#fn, &said);       \
  }
LEAST_DRAW(menuDrawSlotItems)
LEAST_DRAW(menuDrawEtherPage)
LEAST_DRAW(menuDrawSkillPage)
LEAST_DRAW(menuDrawCommandPage)
LEAST_DRAW(menuDrawEquipPage)
LEAST_DRAW(menuDrawKeyItemDetail)
LEAST_DRAW(menuDrawConfigPage)
#undef LEAST_DRAW

// The block's members by their names, in its order, the one under the
// cursor lit: a stand-in for their panels.
void menuDrawPartyPage(MenuSlotRecord *) {
  static u32 said;
  least_draw("menuDrawPartyPage: the members' names as texts", &said);
  PartyMember *const *list = menuCopilotModeFlag ? ptState.pilots : ptState.slots;
  for (s32 n = 0; n < mainMenuBlock.count && n < PARTY_FRONT; ++n) {
    const PartyMember *m = list[n];
    if (!m || !m->status) continue;
    draw_name(24 + 160 * n, 296, m->status->name, n == mainMenuBlock.cursor);
  }
}

void menuPartyFormationDrawNone(MenuSlotRecord *) {}
}

// The member panels and the block cursor's frame are not drawn yet.
extern "C" {
void menuDrawPartyPanel(MenuBlockItem *, s32, s32, s32) {
  static u32 said;
  least_draw("menuDrawPartyPanel", &said);
}
void menuDrawEmptyPartySlot(MenuBlockItem *, s32, s32) {
  static u32 said;
  least_draw("menuDrawEmptyPartySlot", &said);
}
void menuDrawTrackPanel(const UiEasePair *, const UiEasePair *, const UiEasePair *, s32) {
  static u32 said;
  least_draw("menuDrawTrackPanel", &said);
}
void menuDrawTargetBand(const UiEasePair *) {
  static u32 said;
  least_draw("menuDrawTargetBand", &said);
}
}
