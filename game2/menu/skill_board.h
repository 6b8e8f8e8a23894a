// Page 3 of the main menu, the skill board: class, slot and entry cursors
// over the member's board, slots opened with class points and entries taken
// with skill points after a choice box; and its tutorial, the lines of the
// disc's Tutorial.txd run one a frame as help-line texts or small commands
// over a copy of the member's board that is put back on every way out.
#pragma once
#include "game2/ui/panel.h"
#include "platform/console/types.h"

struct MenuSlotRecord;

constexpr s32 TUTORIAL_POINTS = 1000;
constexpr s32 SKILL_BOARD_MESSAGE_FRAMES = 300;

enum : s32 { TUTORIAL_HINT_PAGE_START = 0x1, TUTORIAL_HINT_WAIT = 0x2, TUTORIAL_HINT_WAIT_CIRCLE = 0x4 };

extern "C" {
extern s32 menuLicenseState;  // 4, 5 or 6: the cursor level the page was on
extern u8 menuTutorialActive;
extern s32 menuTutorialIndex;
extern const char *menuTutorialLine;
extern s32 menuTutorialStage, menuTutorialHintFlags, menuTutorialToggleFlags, menuTutorialRestartCount;
extern s32 menuTutorialPanelFlag, menuLayoutMode, menuTutorialTimer;
extern UiEasePair menuBandTrack;

s32 menuSkillChargeStep(MenuSlotRecord *slot);
// The second message after a slot that raised the class level (countdown 3).
void menuSkillBoardFollowUp(void);
void menuPromptSet(s32 mode);
const char *menuFormatNumber5(s32 n);
void menuTutorialSaveState(void);
void menuTutorialRestoreState(void);
void menuTutorialPageReset(void);
void menuTutorialStep(void);
void menuTutorialRewind(void);
}

// The tutorial ended without a sound, its member's board put back (the
// soft reset and every other way out of the menu).
void skill_board_tutorial_abandon(void);
// The prompt text of menuPromptSet (empty for mode 0).
const char *skill_board_prompt_text(void);
