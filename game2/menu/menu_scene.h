// The second game's main menu: a scene of its own that the field opens
// with TRIANGLE. Eleven slots, one a page, each with a step (input), a
// draw, its list cursor and a slide; the card row (slot 0), the member
// list (slot 7) and one page at a time hold the focus. (The first game's
// main menu, game1/menu/top_menu.cpp and menu_work.cpp, is another design
// over its own renderer and print list.)
#pragma once
#include <cstddef>

#include "game2/ui/cursor.h"
#include "platform/console/types.h"

struct MenuSlotRecord;
typedef void (*MenuSlotDraw)(MenuSlotRecord *slot);
typedef s32 (*MenuSlotStep)(MenuSlotRecord *slot);

struct MenuSlotRecord {
  MenuSlotDraw draw;  // null: nothing drawn
  MenuSlotStep step;  // non-zero asks the scene to act: 1 close, 2 and 3 a field info menu
  CursorBuffer *cursor;
  u16 timer;  // 128 at the start of a slide, down to 0
  u8 pageState;  // 0: just focused
  u8 kind;       // MENU_SLIDE_*
  u8 flags;      // MENU_SLOT_*
};
static_assert(sizeof(MenuSlotRecord) == 20 || sizeof(void *) != 4);
static_assert(offsetof(MenuSlotRecord, timer) == 12 || sizeof(void *) != 4);

enum : s32 {
  MENU_SLOTS = 11,
  MENU_SLOT_CARDS = 0,
  MENU_SLOT_ITEMS = 1,
  MENU_SLOT_ETHERS = 2,
  MENU_SLOT_SKILLS = 3,
  MENU_SLOT_TECHNIQUES = 4,
  MENU_SLOT_EQUIPMENT = 5,
  MENU_SLOT_FORMATION = 6,
  MENU_SLOT_MEMBERS = 7,
  MENU_SLOT_KEY_ITEMS = 8,
  MENU_SLOT_CONFIG = 9,
  MENU_SLOT_MAP = 10,
};
enum : u8 { MENU_SLIDE_NONE = 0, MENU_SLIDE_IN_POS = 1, MENU_SLIDE_IN_NEG = 2, MENU_SLIDE_OUT_POS = 3, MENU_SLIDE_OUT_NEG = 4 };
enum : u8 { MENU_SLOT_FOCUSED = 0x1, MENU_SLOT_VISIBLE = 0x2, MENU_SLOT_FORCED = 0x4, MENU_SLOT_FIXED = 0x10 };
enum : u32 { MENU_SCENE_MEMBERS = 0x1, MENU_SCENE_CARD_PENDING = 0x2, MENU_SCENE_CARD_CHANGED = 0x4 };
enum : u32 { MENU_CARDS = 6, MENU_COMMANDS = 4, MENU_DESTINATIONS = 8 };
// Command kinds of the command row.
enum : u8 { MENU_COMMAND_MAP = 0, MENU_COMMAND_PATH = 1, MENU_COMMAND_TREASURE = 2, MENU_COMMAND_CONFIG = 3 };
constexpr u8 MENU_COMMAND_NONE = 255;
constexpr u16 MENU_SLIDE_START = 128;
// Sounds by number.
enum : u32 {
  MENU_SOUND_CURSOR = 0x1000001,
  MENU_SOUND_CONFIRM = 0x1000002,
  MENU_SOUND_REFUSED = 0x1000003,
  MENU_SOUND_PAGE = 0x1000006,
  MENU_SOUND_BACK = 0x1000007,
  MENU_SOUND_CLOSED = 0x1000008,
  MENU_SOUND_OPENED = 0x2000001,
};
// The list cursor's flag bit that shows its cursor (the linked list).
constexpr u32 MENU_LINK_ACTIVE = 0x1;

extern "C" {
extern MenuSlotRecord menuSlots[MENU_SLOTS];
extern s32 menuCurrentSlot;
extern CursorBuffer *menuCurrentLink;
extern u32 menuSceneFlags;
extern u8 menuCopilotModeFlag;
extern u8 menuCursorMemory, menuCursorMemoryAlt;
extern s32 menuPendingSelection, menuPreviousCardCursor, menuSavedCursor, menuCursorLatch;
extern s32 menuChoiceOpenFlag, countdownActive, menuChoiceAction;
extern u8 menuKeyCheckPending;
extern u32 menuCardAvailabilityBits;
extern u8 mainCommandKindTable[MENU_COMMANDS];
extern u32 menuItemCategoryMask, menuPartnerMask;
extern s32 menuEquipRowCount, menuExtraPageIndex;
extern s32 menuSavedSlotState;
extern s32 menuDestinationCount;
extern u8 menuMapChoiceDefaultTable[MENU_DESTINATIONS];
extern const u8 mapUnlockProgressTable[7];

// The cursors of the slot table: slot 0's page cards and commands, the
// items, ethers, skill board (class, slot, entry), techniques, equipment
// item and slot, key items, configuration, map; the tab cursor.
extern CursorBuffer mainCommandCursors[2];
extern CursorBuffer windowListCursor, learnedEtherCursor, skillBoardCursorTable[3], commandPageCursor,
    equipItemCursor, equipSlotCursor, recordItemCursor, menuConfigCursor, mapChoiceCursor, menuTabCursor;

// The menu's own frames until it closes; 0.
s32 menuSceneRunLoop(void);
// CIRCLE next to a key object: the menu with the map choice page.
s32 menuSceneRunKeyCheck(void);
// The menu with the party split into its copilot layout.
s32 menuSceneRunSplit(void);
// Once a game.
void menuSceneReset(void);
void menuSceneResetNoop(void);
// Page 1-10; any other value returns to the card row.
void menuSceneSetState(s32 page);
void menuFocusRootSlot(void);
void menuFocusSlot(s32 slot, s32 withMembers);
void menuFocusMainSlot(void);
void menuCancelToMainSlot(void);
void menuLinkSetCurrent(CursorBuffer *cursor);
void menuSlotSetDirection(s32 slot, s32 kind, s32 timer);
void menuSlotSetLeaveDirection(s32 slot, s32 towards);
void menuSlotSetEnterDirection(s32 slot, s32 from);
void menuRebuildCursorBuffers(void);
void menuMessageTextUpdate(void);
void cursorBufferTablesInit(void);
void cursorBuffersRewind(void);
// A cursor's stride and count; with cursor memory its place is kept
// (clamped), else it goes back to 0.
void cursorBufferSetOrInit(CursorBuffer *cursor, u32 count, u32 stride);
void menuSceneDraw(void);
void menuCountdownStart(void);
void textResetCharSpacing(void);
}

// The help line's text now (null before any).
const char *menu_help_text(void);
// How many commands the command row holds (bits 4-7 of the card bits).
s32 menu_command_count(void);

// What the scene calls around its frames, replaced by tests.
struct MenuSceneCalls {
  void (*fieldFrame)();    // the field's last frame before the menu
  void (*frameEnd)();      // ends a menu frame
  void (*loadAssets)();    // the disc reads of a visit
  void (*unloadAssets)();
  void (*enter)();         // the blank frames until the background is in
  void (*exitFade)();      // the frames back to the field
  void (*actors)();        // the actors updated and queued
  void (*queueDraw)();     // the drawing queued for the render step
};
void menu_scene_calls_for_tests(const MenuSceneCalls *calls);
const MenuSceneCalls &menu_scene_real_calls(void);
