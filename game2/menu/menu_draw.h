// The draw functions of the menu's pages, one per slot.
#pragma once
#include "game2/menu/menu_scene.h"

extern "C" {
void menuDrawMainCards(MenuSlotRecord *slot);
void menuDrawSlotItems(MenuSlotRecord *slot);
void menuDrawEtherPage(MenuSlotRecord *slot);
void menuDrawSkillPage(MenuSlotRecord *slot);
void menuDrawCommandPage(MenuSlotRecord *slot);
void menuDrawEquipPage(MenuSlotRecord *slot);
void menuPartyFormationDrawNone(MenuSlotRecord *slot);
void menuDrawPartyPage(MenuSlotRecord *slot);
void menuDrawKeyItemDetail(MenuSlotRecord *slot);
void menuDrawConfigPage(MenuSlotRecord *slot);
void menuMapDraw(MenuSlotRecord *slot);
}
