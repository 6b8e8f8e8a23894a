// The step functions of the menu's pages, one per slot.
#pragma once
#include "game2/menu/menu_scene.h"

extern "C" {
s32 menuMainCommandStep(MenuSlotRecord *slot);
s32 menuItemListStep(MenuSlotRecord *slot);
s32 menuEtherPlaceStep(MenuSlotRecord *slot);
s32 menuSkillChargeStep(MenuSlotRecord *slot);
s32 menuTechPageStep(MenuSlotRecord *slot);
s32 menuEquipAssignStep(MenuSlotRecord *slot);
s32 menuPartyFormationStep(MenuSlotRecord *slot);
s32 menuPartyChoiceStep(MenuSlotRecord *slot);
s32 menuKeyItemStep(MenuSlotRecord *slot);
s32 menuConfigSlotStep(MenuSlotRecord *slot);
s32 menuMapChoiceStep(MenuSlotRecord *slot);
}
