/*
 * Runs the menu as a blocking loop: menuSceneRunLoop sets up a visit, calls frame() until it
 * returns false, then tears the visit down. Pages live in menuSlots, each entry with a step, a
 * draw, a slide timer and a cursor, and menuCurrentSlot names the focused one. A frame applies a
 * waiting page change, advances the slides, reads the pad and queues the drawing for the render
 * hook. A step's result waits in sc.result and is acted on one frame later. menuSceneReset
 * installs that hook, so it has to run before the first visit.
 */
#include "game2/menu/menu_scene.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game2/engine/cd_read.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/services.h"
#include "game2/engine/sound.h"
#include "game2/engine/studio.h"
#include "game2/field/game_loop.h"
#include "game2/field/game_work.h"
#include "game2/field/uwamono_interact.h"
#include "game2/field/vibration.h"
#include "game2/menu/menu_bg.h"
#include "game2/menu/menu_block.h"
#include "game2/menu/menu_draw.h"
#include "game2/menu/menu_models.h"
#include "game2/menu/menu_pages.h"
#include "game2/menu/menu_scene_internal.h"
#include "game2/menu/party.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/quest_path.h"
#include "game2/menu/save_data.h"
#include "game2/menu/selection.h"
#include "game2/menu/skill_board.h"
#include "game2/menu/treasure_list.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/fade.h"
#include "game2/render/gs_queue.h"
#include "game2/ui/font_obj.h"
#include "game2/ui/msg_widgets.h"
#include "game2/ui/text_draw.h"
#include "platform/console/log.h"
#include "platform/console/env.h"

namespace {

// All five must be held at the moment START is newly pressed; with four of them nothing happens.
constexpr u32 SOFT_RESET_HELD = ZGL_PAD_L1 | ZGL_PAD_L2 | ZGL_PAD_R1 | ZGL_PAD_R2 | ZGL_PAD_SELECT;
// Triangle closes the menu only while none of these is held, so a press made during a direction or
// shoulder input is ignored.
constexpr u16 NOT_ALONE = ZGL_PAD_UP | ZGL_PAD_RIGHT | ZGL_PAD_DOWN | ZGL_PAD_LEFT | ZGL_PAD_L1 | ZGL_PAD_L2 |
                          ZGL_PAD_R1 | ZGL_PAD_R2;
constexpr u32 CARD_BITS_CONFIG_ONLY = 0x18;  // command 3, one command
constexpr u32 SAVE_CURSOR_MEMORY = 70, SAVE_CURSOR_MEMORY_ALT = 71;
constexpr u32 FLAG_COMMAND_TREASURE = 231, FLAG_COMMAND_PATH = 232, FLAG_PROGRESS = 401;
constexpr s32 VEHICLE_SCENES_FIRST = 5510, VEHICLE_SCENES_LAST = 6110;
constexpr s32 UNIT_KEY = 9;  // the field unit type whose key check opens the map
constexpr s32 WARNING_FRAMES = 300, CLOSE_FADE_FRAMES = 30;
constexpr u32 MENU_CALLBACK_HOOK_SLOT = 9;  // the render step's slot of the queued menu draws

// The render step runs the menus' queued draws in its frame.
void menuCallbackHook(ZglPacket *) { zglCallbackQueueRun(); }

// What the loop keeps between frames. scene_init restarts firstSlides, result and help for each
// visit; tick is zeroed in menuSceneReset instead, so it counts on from visit to visit.
struct SceneState {
  bool reset;          // menuSceneReset has run this game
  bool firstSlides;    // the visit's first slide is still on
  s32 result;          // the steps' last non-zero result, acted on the next frame
  u32 tick;
  const char *help;    // the help line's text
};
SceneState sc;

void field_frame() {
  ZorvActorDoit();
  ZorvActorDisp();
  zglSleep();
  grCopyFrame(1, 0);
}
void frame_end() {
  zglTickAdvance();
  zglSleep();
}
void load_assets();
void unload_assets();
void enter();
void exit_fade();
void actors() {
  ZorvActorDoit();
  ZorvActorDisp();
}
void queue_draw() { zglCallbackQueueAdd(menuSceneDraw); }

// Filled by position, so the order here must follow the members of MenuSceneCalls.
const MenuSceneCalls REAL = {field_frame, frame_end, load_assets, unload_assets, enter, exit_fade, actors, queue_draw};
const MenuSceneCalls *calls = &REAL;
const MenuSceneCalls &C() { return *calls; }

const PadPort &pad() { return PadData[0]; }
bool triangle_alone() { return (pad().pressedA & ZGL_PAD_TRIANGLE) && !(pad().buttonsA & NOT_ALONE); }
bool soft_reset() { return (pad().pressed & ZGL_PAD_START) && (pad().buttons & SOFT_RESET_HELD) == SOFT_RESET_HELD; }
bool leaving_to_title() { return (gameWork.flags & GAME_FLAG_TO_TITLE) != 0; }
u8 save_byte(u32 at) { return ((const u8 *)&SaveData)[at]; }

// The state that holds the player on the formation page: both frame() and page_cards() answer it
// with the warning instead of leaving.
bool copilots_missing() { return menuCopilotModeFlag && !ptAllCopilotsAssigned(); }

void load_assets() {
  zglCdWaitIdle();
  // Without the arena nothing below is loaded, yet the visit goes on; the wait in enter() is
  // bounded for such cases.
  if (!zglCdArenaOpen(nullptr, 0)) return;
  zglCdBufferAlloc(0x140000);
  menuOxaImageReset();
  menuSkillModelBuffersAlloc();
  bgLayerLoadAll();
  for (s32 set : {2, 3, 0}) fontObjLoadTexture(set);
}

void unload_assets() {
  zglCdBufferClear();
  bgLayerResetState();
  fontObjClearSlots();
  zglCdArenaClose();
}

void enter() {
  // Blank frames until the background is in: while its reads are on, and
  // for a bounded wait (a layer whose files are not on the disc never is).
  for (s32 n = 0; n < 600 && zglCdPendingReads > 0 && !(bgLayerReady(0) && bgLayerReady(1) && bgLayerReady(2));
       ++n)
    frame_end();
  bgLayerCameraApply(zglStudioSelectGetActiveCamera(0));
  bgLayerCameraSetup();
  // The loop above may stop with reads still on, either at 600 frames or once the three layers are
  // ready. They are finished here before the models are loaded.
  zglCdWaitIdle();
  for (s32 i = 0; i < MENU_MODELS; ++i) menuSkillModelLoadOnce(i);
}

void exit_fade() {
  for (s32 n = 0; n < 18; ++n) frame_end();
  ptRefreshCurrent();
}

// The command row: a bit and one more in the count for each command.
void add_command(u8 kind) {
  // A second request for the same kind must stop here, or the count would grow without a new bit.
  // Example: 0x18 holds bit 3 and a count of 1; adding kind 0 gives 0x19, then 0x29, a count of 2.
  if (menuCardAvailabilityBits & (1u << kind)) return;
  menuCardAvailabilityBits |= 1u << kind;
  menuCardAvailabilityBits += 0x10;
}

void log_card_row(const char *what) {
  if (!pc_env_flag("ZORV_PC_FIELD_LOG")) return;
  char line[400];
  int n = snprintf(line, sizeof line, "menu: %s: cards", what);
  for (s32 i = 0; i < (s32)MENU_CARDS && n > 0 && (size_t)n < sizeof line; ++i) {
    char name[MENU_NAME_BYTES];
    menu_text_name(menuMainTxdEntry(MENU_HELP_CARD + i), name, sizeof name);
    // snprintf returns the length it wanted to write, so n can pass the buffer's end. The checks
    // of n against sizeof line keep the remaining size from wrapping round to a huge value.
    n += snprintf(line + n, sizeof line - (size_t)n, "%s %s", i ? "," : "", name);
  }
  if (n > 0 && (size_t)n < sizeof line) {
    n += snprintf(line + n, sizeof line - (size_t)n, "; commands");
    for (s32 j = 0; j < menu_command_count() && (size_t)n < sizeof line; ++j) {
      char name[MENU_NAME_BYTES];
      menu_text_name(menuMainTxdEntry(MENU_HELP_COMMAND + mainCommandKindTable[j]), name, sizeof name);
      n += snprintf(line + n, sizeof line - (size_t)n, "%s %s", j ? "," : "", name);
    }
  }
  pc_log("%s", line);
}

// The row's place in TABLE is its slot number, so the order must match the MENU_SLOT constants.
// The memset also wipes flags and page states, which is why scene_init calls this after
// menuFocusRootSlot and before it picks the command row for a key check.
void fill_slots() {
  static const struct {
    MenuSlotStep step;
    MenuSlotDraw draw;
    CursorBuffer *cursor;
  } TABLE[MENU_SLOTS] = {
      {menuMainCommandStep, menuDrawMainCards, mainCommandCursors},
      {menuItemListStep, menuDrawSlotItems, &windowListCursor},
      {menuEtherPlaceStep, menuDrawEtherPage, &learnedEtherCursor},
      {menuSkillChargeStep, menuDrawSkillPage, skillBoardCursorTable},
      {menuTechPageStep, menuDrawCommandPage, &commandPageCursor},
      {menuEquipAssignStep, menuDrawEquipPage, &equipItemCursor},
      {menuPartyFormationStep, menuPartyFormationDrawNone, nullptr},
      {menuPartyChoiceStep, menuDrawPartyPage, nullptr},
      {menuKeyItemStep, menuDrawKeyItemDetail, &recordItemCursor},
      {menuConfigSlotStep, menuDrawConfigPage, &menuConfigCursor},
      {menuMapChoiceStep, menuMapDraw, &mapChoiceCursor},
  };
  memset(menuSlots, 0, sizeof menuSlots);
  for (s32 i = 0; i < MENU_SLOTS; ++i) {
    menuSlots[i].step = TABLE[i].step;
    menuSlots[i].draw = TABLE[i].draw;
    menuSlots[i].cursor = TABLE[i].cursor;
  }
  MenuSlotRecord &cards = menuSlots[MENU_SLOT_CARDS], &members = menuSlots[MENU_SLOT_MEMBERS];
  cards.timer = members.timer = MENU_SLIDE_START;
  cards.kind = members.kind = MENU_SLIDE_IN_POS;
  // MENU_SLOT_FIXED makes menuSlotSetLeaveDirection pass the card row over, so it stays on screen
  // while the pages come and go.
  cards.flags = MENU_SLOT_FOCUSED | MENU_SLOT_VISIBLE | MENU_SLOT_FIXED;
  members.flags = MENU_SLOT_VISIBLE;
  // A saved state from an older visit (or the save) is taken only when it
  // is one of the card row's: the card row (0) or the command row (1).
  if (menuCursorMemory && (menuSavedSlotState == 0 || menuSavedSlotState == 1))
    cards.pageState = (u8)menuSavedSlotState;
}

// Reads the command, equipment row and destination counts, so scene_init works those out first.
// Whether a cursor keeps its place or starts again is settled by menuCursorMemory inside
// cursorBufferSetOrInit.
void set_counts() {
  const s32 commands = menu_command_count();
  cursorBufferSetOrInit(&mainCommandCursors[0], MENU_CARDS, MENU_CARDS);
  // The command cursor gets at least one entry, even with no command in the row.
  cursorBufferSetOrInit(&mainCommandCursors[1], commands > 0 ? (u32)commands : 1, MENU_COMMANDS);
  cursorBufferSetOrInit(&windowListCursor, 0, 10);
  cursorBufferSetOrInit(&learnedEtherCursor, 3, 4);
  cursorBufferSetOrInit(&skillBoardCursorTable[0], 4, 4);
  cursorBufferSetOrInit(&skillBoardCursorTable[1], 8, 8);
  cursorBufferSetOrInit(&skillBoardCursorTable[2], 4, 4);
  cursorBufferSetOrInit(&commandPageCursor, 7, 7);
  cursorBufferSetOrInit(&equipItemCursor, 8, 8);
  cursorBufferSetOrInit(&equipSlotCursor, (u32)menuEquipRowCount, 4);
  cursorBufferSetOrInit(&recordItemCursor, 107, 18);
  cursorBufferSetOrInit(&menuConfigCursor, 9, 10);
  cursorBufferSetOrInit(&mapChoiceCursor, (u32)menuDestinationCount, 8);
}

void scene_init() {
  ptRefresh();
  ptState.nearbyUnitType = (s8)uwamonoGetNearbyUnitType();
  C().loadAssets();
  // Both memory options are copied from the save before set_counts and fill_slots, which branch on
  // menuCursorMemory.
  menuCursorMemory = save_byte(SAVE_CURSOR_MEMORY) ? 1 : 0;
  menuCursorMemoryAlt = save_byte(SAVE_CURSOR_MEMORY_ALT) ? 1 : 0;
  menuCardAvailabilityBits = CARD_BITS_CONFIG_ONLY;
  menuCurrentSlot = MENU_SLOT_CARDS;
  // In these three, -1 means none; 0 is a real member position.
  menuPendingSelection = menuSavedCursor = menuCursorLatch = -1;
  menuChoiceOpenFlag = countdownActive = menuChoiceAction = 0;
  if (zglFlagsGet(FLAG_COMMAND_TREASURE, 1)) add_command(MENU_COMMAND_TREASURE);
  if (zglFlagsGet(FLAG_COMMAND_PATH, 1)) add_command(MENU_COMMAND_PATH);
  const bool inVehicle = ptState.progress && ptState.progress->returnScene >= 0;
  const s32 scene = gameWork.currentSceneId;
  // The map command comes from a nearby unit of type 9, or from being in a vehicle outside scenes
  // 5510 to 6110. In a vehicle, scene 6110 alone does not add it, while 6111 does.
  if (ptState.nearbyUnitType == UNIT_KEY ||
      (inVehicle && (scene < VEHICLE_SCENES_FIRST || scene > VEHICLE_SCENES_LAST)))
    add_command(MENU_COMMAND_MAP);
  // The item box and battle data are not built: bit 0 of each mask only.
  menuItemCategoryMask = 1;
  menuPartnerMask = 1;
  menuEquipRowCount = 3;
  menuFocusRootSlot();
  // Packs the available kinds to the front in rising bit order. With bits 1 and 3 set the table
  // begins 1, 3 and the rest is MENU_COMMAND_NONE, so the command cursor's position can index it
  // directly.
  for (s32 i = 0, k = 0; i < (s32)MENU_COMMANDS; ++i) {
    while (k < (s32)MENU_COMMANDS && !(menuCardAvailabilityBits & (1u << k))) ++k;
    mainCommandKindTable[i] = k < (s32)MENU_COMMANDS ? (u8)k++ : MENU_COMMAND_NONE;
  }
  menuResetItems(&mainMenuBlock, menuCopilotModeFlag);
  menuResetItems(&itemMenuBlock, 0);
  // The cards and members stand in their places from the first frame: an
  // instant layout, the block itself shown under the card row.
  menuHide(&mainMenuBlock, 0);
  menuHide(&itemMenuBlock, 4);
  const u32 p = zglFlagsGet(FLAG_PROGRESS, 8);
  // Ranges are inclusive: progress 11 gives 1 and 12 gives 0; 57 gives 2 and 58 gives 0; 102 to
  // 105 give 1 again.
  menuExtraPageIndex = p <= 11 ? 1 : (p >= 102 && p <= 105) ? 1 : (p >= 50 && p <= 57) ? 2 : (p >= 79 && p <= 87) ? 2 : 0;
  s32 destinations = 0;
  // Counts the thresholds already reached. Progress 83 passes 12, 59, 73 and 83 and gives 4;
  // progress 109 gives 7, as the last two open together. A clear mark opens the whole list
  // whatever the progress.
  for (u8 v : mapUnlockProgressTable) destinations += v <= p ? 1 : 0;
  if (ptState.progress && ptState.progress->clearMark) destinations = MENU_DESTINATIONS;
  menuDestinationCount = destinations;
  menuMapChoiceDefaultTable[0] = p < 91 ? 0 : 2;
  set_counts();
  menuSceneFlags = 0;
  fill_slots();
  msgRangeReset(&menuHelpRange);
  sc.help = nullptr;
  menuTutorialActive = 0;
  sc.firstSlides = true;
  sc.result = 0;
  // These repeat values hold for the visit; scene_exit sets 8 and 1 in place of 6 and 2.
  zglPadSetRepeat(0, 0xF00C, 6, 2);
  menuRingTilt = menuRingTiltPrev = 0.4712389f;
  // Radians: -30, -20, -10 and 0 degrees. menuRebuildCursorBuffers sets the same four while the
  // skill page is current, so a change here belongs there too.
  const f32 columns[4] = {-0.5235988f, -0.3490659f, -0.1745329f, 0.0f};
  memcpy(menuRingColumnAngle, columns, sizeof columns);
  yg2PathInit();
  ysegfResetSelection();
  menuRebuildCursorBuffers();
  menuMessageTextUpdate();
  // A key check opens straight on the command row, but only when the map is its first command;
  // otherwise the mark is dropped and the visit starts as usual. This needs the packed kind table
  // and the freshly filled slots.
  if (menuKeyCheckPending) {
    if (mainCommandKindTable[0] == MENU_COMMAND_MAP) {
      menuSlots[MENU_SLOT_CARDS].pageState = 1;
      cursorBufferSetOffset(&mainCommandCursors[1], 0);
    } else {
      menuKeyCheckPending = 0;
    }
  }
}

// Step 5: the slides of the frame.
void run_slides() {
  bool any = false;
  for (MenuSlotRecord &s : menuSlots) {
    if (!s.timer) continue;
    const bool in = s.kind == MENU_SLIDE_IN_POS || s.kind == MENU_SLIDE_IN_NEG;
    // The opening slides take precedence over the remembered-cursor speed. After that an ordinary
    // slide in runs at 12 a frame and a slide out at 8.
    const u16 by = sc.firstSlides ? 32 : menuCursorMemoryAlt ? 128 : in ? 12 : 8;
    // The timer is unsigned, so the last step is cut to zero instead of wrapping: at 12 a frame,
    // 20 goes to 8 and then to 0.
    s.timer = s.timer > by ? (u16)(s.timer - by) : 0;
    if (s.timer) {
      any = true;
      continue;
    }
    // A page sliding out stays visible, and so is still drawn, until its timer runs out. Its step
    // function does not depend on this flag.
    if (s.kind == MENU_SLIDE_OUT_POS || s.kind == MENU_SLIDE_OUT_NEG) s.flags &= ~MENU_SLOT_VISIBLE;
    s.kind = MENU_SLIDE_NONE;
  }
  // The opening speed lasts until a frame ends with no slide running, so both starting slots
  // finish at the same pace.
  if (!any) sc.firstSlides = false;
}

bool countdown_or_choice() { return countdownActive != 0 || menuChoiceOpenFlag == 1; }

// Step 4: a page card change asked for last frame, or L2/R2 now.
void page_cards() {
  // A card change takes two frames. The first moves the card cursor and sets
  // MENU_SCENE_CARD_PENDING; the next opens the page and sets MENU_SCENE_CARD_CHANGED. frame_input
  // skips the steps while either is set, so no page acts on a half-made change.
  CursorBuffer &cards = mainCommandCursors[0];
  if (menuSceneFlags & MENU_SCENE_CARD_PENDING) {
    // The cursor is back where it began, so the page stays and its list cursor, switched off when
    // the change was asked for, is switched on again.
    if (cards.position == menuPreviousCardCursor) {
      if (menuCurrentLink) menuCurrentLink->flags |= MENU_LINK_ACTIVE;
    } else {
      // Without the second memory option the chosen member is forgotten and the new page asks for
      // one; with it the page opens at once for the same member.
      if (!menuCursorMemoryAlt) menuPendingSelection = -1;
      // Page slots follow the card row by one: card 0 opens slot 1.
      menuSceneSetState(cards.position + 1);
    }
    menuSceneFlags &= ~MENU_SCENE_CARD_PENDING;
    menuSceneFlags |= MENU_SCENE_CARD_CHANGED;
    return;
  }
  if (menuTutorialActive || menuCurrentSlot < MENU_SLOT_ITEMS || menuCurrentSlot > MENU_SLOT_MEMBERS) return;
  const u16 r = pad().repeat;
  if (!(r & (ZGL_PAD_L2 | ZGL_PAD_R2)) || mainMenuBlock.count <= 0 || countdown_or_choice()) return;
  if (menuCurrentSlot == MENU_SLOT_FORMATION && copilots_missing()) {
    menuCountdownStart();
    return;
  }
  menuPreviousCardCursor = cards.position;
  const s32 n = (s32)MENU_CARDS;
  // Adding n before the second remainder keeps a step left from card 0 from going negative: -1
  // becomes n - 1. L2 wins when both buttons come in the same frame.
  cursorBufferSetOffset(&cards, ((cards.position + ((r & ZGL_PAD_L2) ? -1 : 1)) % n + n) % n);
  if (menuCurrentLink) menuCurrentLink->flags &= ~MENU_LINK_ACTIVE;
  menuSceneFlags |= MENU_SCENE_CARD_PENDING;
}

// Step 6: the frame's input; the steps' result.
s32 frame_input() {
  // Countdown, choice box and tutorial are tried in this order, and each returns before the pages'
  // own input, so nothing beneath them moves or steps.
  if (countdownActive) {
    if (countdownTick() <= 0) {
      // A countdown started with 3 hands over to the skill board when it ends, so countdownActive
      // is left to that call; other values simply end.
      if (countdownActive == 3)
        menuSkillBoardFollowUp();
      else
        countdownActive = 0;
    }
    return 0;
  }
  if (menuChoiceOpenFlag == 1) {
    // 2 means answered. The box is no longer drawn or fed with input, and the page steps run again
    // and can read the answer.
    if (choiceUpdate()) menuChoiceOpenFlag = 2;
    return 0;
  }
  if (menuTutorialActive) {
    menuTutorialStep();
    if (pad().pressed & ZGL_PAD_TRIANGLE) menuTutorialRestoreState();
    return 0;
  }
  const MenuSlotRecord &focused = menuSlots[menuCurrentSlot];
  const u16 r = pad().repeat;
  // Changing the member waits until the focused page has stopped sliding.
  if ((menuSceneFlags & MENU_SCENE_MEMBERS) && !focused.timer && (r & (ZGL_PAD_L1 | ZGL_PAD_R1))) {
    menuMoveCursor(&mainMenuBlock, (r & ZGL_PAD_L1) ? -1 : 1);
    menuRebuildCursorBuffers();
  }
  if (menuCurrentLink && (r & (ZGL_PAD_UP | ZGL_PAD_DOWN))) {
    const s32 before = menuCurrentLink->position;
    cursorBufferMoveBy(menuCurrentLink, (r & ZGL_PAD_UP) ? -1 : 1);
    // Sounds only when the place really changed, so a press in a one-entry list is silent.
    if (menuCurrentLink->position != before) menu_sound(MENU_SOUND_CURSOR);
  }
  if (menuSceneFlags & (MENU_SCENE_CARD_PENDING | MENU_SCENE_CARD_CHANGED)) return 0;
  s32 result = 0;
  // Steps run for all slots, focused or not, so a step has to check its own state. When several
  // return a result in one frame, the highest slot's wins.
  for (MenuSlotRecord &s : menuSlots)
    if (s.step)
      if (const s32 got = s.step(&s)) result = got;
  return result;
}

// Runs one of the two information menus inside the frame: result 2 the path, 3 the other. Each
// needs its own font sets, so the read buffer is rewound first. Afterwards the skill models' tail,
// the slides and the background camera are set up again for the menu.
void field_info_menu(s32 result) {
  menu_sound(MENU_SOUND_CONFIRM);
  zglCdBufferRewind();
  if (result == 2) {
    for (s32 set : {4, 5}) fontObjLoadTexture(set);
    yg2PathRun();
  } else {
    fontObjLoadTexture(6);
    ysegfRunMenu();
  }
  menuSkillModelTailLoad();
  selectionRingOpacity = 0.0f;
  for (s32 i : {MENU_SLOT_CARDS, MENU_SLOT_MEMBERS}) menuSlotSetDirection(i, MENU_SLIDE_IN_POS, MENU_SLIDE_START);
  bgLayerCameraApply(zglStudioSelectGetActiveCamera(0));
}

// One frame; false when the loop ends.
bool frame() {
  // The ways out are checked before any page work, so a closing frame neither steps nor draws. The
  // title flag comes before the close, which makes a soft reset win over Triangle.
  bool close = false;
  if (!menuTutorialActive && triangle_alone()) {
    if (menuCurrentSlot == MENU_SLOT_FORMATION && copilots_missing())
      menuCountdownStart();
    else
      close = true;
  }
  if (soft_reset()) gameWork.flags |= GAME_FLAG_TO_TITLE;
  if (leaving_to_title()) {
    // The tutorial's sample board never leaves with the menu.
    skill_board_tutorial_abandon();
    return false;
  }
  if (close) {
    // A choice box shown is dropped with the menu.
    if (menuChoiceOpenFlag) menuChoiceOpenFlag = 0, menuChoiceAction = 0;
    countdownActive = 0;
    return false;
  }
  // The result is taken and cleared first, so it is acted on once. 1 closes the menu; 2 and 3 open
  // the information menus.
  const s32 result = sc.result;
  sc.result = 0;
  if (result == 1) return false;
  if (result == 2 || result == 3) field_info_menu(result);
  page_cards();
  run_slides();
  sc.result = frame_input();
  // Cleared only after frame_input has seen it, which gives the new page one frame before its step
  // reads the pad.
  menuSceneFlags &= ~MENU_SCENE_CARD_CHANGED;
  menuMessageTextUpdate();
  menuDrawObject(&mainMenuBlock);
  menuDrawObject(&itemMenuBlock);
  ZorvActorSetFlagAll(ZORV_DRAW_SKIP_ONCE);
  bgLayerClearAllFlags();
  const MenuSlotRecord &skills = menuSlots[MENU_SLOT_SKILLS];
  MenuModelView view;
  view.skillPageShown = (skills.flags & MENU_SLOT_VISIBLE) != 0;
  const bool in = skills.kind == MENU_SLIDE_IN_POS || skills.kind == MENU_SLIDE_IN_NEG;
  // The sign carries the direction: a timer of 40 is passed as 40 while sliding in and as -40
  // while sliding out; 0 means at rest.
  view.slideTimer = skills.kind ? (in ? skills.timer : -(s32)skills.timer) : 0;
  const MenuSlotRecord &members = menuSlots[MENU_SLOT_MEMBERS];
  const u8 m = mainMenuBlock.mode;
  // Party models are wanted only once the member slot has come to rest, and only in four of the
  // block's modes.
  view.partyModelsWanted = (members.flags & MENU_SLOT_VISIBLE) && !members.timer && !(mainMenuBlock.flags & MENU_BLOCK_HIDDEN) &&
                           (m == 0 || m == 1 || m == 5 || m == 6);
  view.tick = sc.tick;
  menu_models_set_view(view);
  menuSelectionRingDraw(0);
  // A step may have raised the title flag during this frame. Then nothing more is queued, though
  // the frame is still ended; the next call returns false.
  if (!leaving_to_title()) {
    C().queueDraw();
    C().actors();
  }
  ++sc.tick;
  C().frameEnd();
  return true;
}

void scene_exit() {
  zglPadSetRepeat(0, 0xF00C, 8, 1);
  ptRefresh();
  C().unloadAssets();
  bgLayerRelease();
  Vibration_Stop();
  menuKeyCheckPending = 0;
  // Kept for the next visit, where fill_slots uses it only with cursor memory on and only if it is
  // 0 or 1.
  menuSavedSlotState = menuSlots[MENU_SLOT_CARDS].pageState;
  // On the way to the title the closing sound, the fade and the choice's action are all skipped;
  // the unloading above and the flag below are not.
  if (!leaving_to_title()) {
    if (!menuChoiceAction) menu_sound(MENU_SOUND_CLOSED);
    C().exitFade();
    if (menuChoiceAction == 1) {
      pc_stub_hit("menu", "uwamonoAttachCurrent: no vehicles yet", nullptr);
    } else if (menuChoiceAction == 2) {
      pc_stub_hit("menu", "uwamonoDetachCurrent: no vehicles yet", nullptr);
    } else {
      fadeReset();
      fadeStartIn(CLOSE_FADE_FRAMES);
    }
  }
  gameWork.flags &= ~GAME_FLAG_MENU_OPEN;
}

void help(s32 entry) { menu_help_line(menuMainTxdEntry(entry)); }

}  // namespace

void menu_help_line(const char *text) {
  // Compares pointers, not words. menuMessageTextUpdate asks for the line every frame, and without
  // this test the text would be set again each time. A caller that rewrites its buffer in place
  // would not be shown, and the pointer must stay valid because menu_help_text returns it.
  if (text == sc.help) return;
  sc.help = text;
  static char shown[256];
  // The shown copy is cut at 255 characters, and null shows as an empty line.
  snprintf(shown, sizeof shown, "%s", text ? text : "");
  msgRangeSetText(&menuHelpRange, shown);
}

namespace {

s32 card_help(s32 card) {
  return menuCopilotModeFlag && card == 4 ? MENU_HELP_COPILOT_CARD4 : MENU_HELP_CARD + card;
}

}  // namespace

extern "C" {

MenuSlotRecord menuSlots[MENU_SLOTS];
s32 menuCurrentSlot;
CursorBuffer *menuCurrentLink;
u32 menuSceneFlags;
u8 menuCopilotModeFlag;
u8 menuCursorMemory, menuCursorMemoryAlt;
// menuPendingSelection is the member a page opens for. menuSavedCursor is a member cursor that
// menuSceneSetState puts back on the next page other than the skills.
s32 menuPendingSelection = -1, menuPreviousCardCursor, menuSavedCursor = -1, menuCursorLatch = -1;
// menuChoiceOpenFlag runs 0 closed, 1 open, 2 answered. countdownActive is 0 when idle, 1 for the
// copilot warning and 3 when the skill board follows.
s32 menuChoiceOpenFlag, countdownActive, menuChoiceAction;
u8 menuKeyCheckPending;
u32 menuCardAvailabilityBits = CARD_BITS_CONFIG_ONLY;
// Matches the starting availability bits above: one command, the configuration.
u8 mainCommandKindTable[MENU_COMMANDS] = {MENU_COMMAND_CONFIG, MENU_COMMAND_NONE, MENU_COMMAND_NONE, MENU_COMMAND_NONE};
u32 menuItemCategoryMask = 1, menuPartnerMask = 1;
s32 menuEquipRowCount = 3, menuExtraPageIndex;
s32 menuSavedSlotState;
s32 menuDestinationCount;
// The first entry is rewritten on each visit: 0 below progress 91, 2 from there on.
u8 menuMapChoiceDefaultTable[MENU_DESTINATIONS] = {2, 0, 0, 0, 1, 1, 0, 2};
const u8 mapUnlockProgressTable[7] = {12, 59, 73, 83, 92, 109, 109};
RevealRange menuHelpRange;

CursorBuffer mainCommandCursors[2];
CursorBuffer windowListCursor, learnedEtherCursor, skillBoardCursorTable[3], commandPageCursor, equipItemCursor,
    equipSlotCursor, recordItemCursor, menuConfigCursor, mapChoiceCursor, menuTabCursor;

s32 menuSceneRunLoop(void) {
  // The title resets the menu once a game; until it does, the first visit
  // does, once the field's reads are in (the reset forgets pending ones),
  // and with it the roster the check below reads.
  if (!sc.reset) {
    zglCdWaitIdle();
    menuSceneReset();
  }
  const PartyState &p = ptState;
  // An empty party, or one with nobody of the current mode's kind, returns before the open flag,
  // the sound or any loading, so there is nothing to undo.
  if (!p.memberCount || !(p.mode ? p.mechCount : p.characterCount)) return 0;
  menuCopilotModeFlag = p.mode ? 1 : 0;
  // One last field frame runs before the open flag is set.
  C().fieldFrame();
  gameWork.flags |= GAME_FLAG_MENU_OPEN;
  menu_sound(MENU_SOUND_OPENED);
  pc_log("menu: opened");
  scene_init();
  log_card_row("opened");
  C().enter();
  while (frame()) {
  }
  scene_exit();
  pc_log("menu: closed%s", leaving_to_title() ? " (to the title)" : "");
  // The configuration's option bytes the save record keeps.
  const u8 *save = (const u8 *)&SaveData;
  pc_log("menu: options kept: sound output %u, vibration %s", (unsigned)save[SAVE_SOUND_OUTPUT],
         save[SAVE_VIBRATION_OFF] ? "off" : "on");
  return 0;
}

s32 menuSceneRunKeyCheck(void) {
  // Only a return scene of exactly -1 arms the key check; scene_init then decides whether it
  // stands.
  if (ptState.progress && ptState.progress->returnScene == -1) menuKeyCheckPending = 1;
  return menuSceneRunLoop();
}

s32 menuSceneRunSplit(void) {
  if (ptState.mode) return menuSceneRunLoop();
  // Enter and leave are a pair around the loop, which returns normally even when the title was
  // asked for, so the split is undone on each way out. Outside mode 0 no split is needed.
  ptEnterSplit();
  const s32 r = menuSceneRunLoop();
  ptLeaveSplit();
  return r;
}

void menuSceneReset(void) {
  zglCdPendingReadsClear();
  ptReset();
  commandRecordTextsBind();
  sc.tick = 0;
  cursorBufferInit(&mainCommandCursors[0], MENU_CARDS, MENU_CARDS, CURSOR_WRAPS);
  cursorBufferInit(&mainCommandCursors[1], MENU_COMMANDS, MENU_COMMANDS, CURSOR_WRAPS);
  cursorBufferInit(&menuTabCursor, 0, 0, 0);
  menuSceneFlags = 0;
  menuCopilotModeFlag = 0;
  menuSkillModelReset();
  bgLayerInit();
  // Draws queued during a frame are run from this hook; before it is installed, queueing
  // menuSceneDraw would show nothing.
  sRender.renderHooks[MENU_CALLBACK_HOOK_SLOT] = menuCallbackHook;
  cursorBufferTablesInit();
  sc.reset = true;
}

void menuSceneResetNoop(void) {}

void cursorBufferSetOrInit(CursorBuffer *c, u32 count, u32 stride) {
  if (!c) return;
  if (!menuCursorMemory) {
    // Without memory the cursor starts again, but the flags it already had are kept and wrapping
    // is added.
    cursorBufferInit(c, count, stride, c->flags | CURSOR_WRAPS);
    return;
  }
  // Kept between visits: only the place is brought inside the new count.
  c->count = count;
  c->stride = stride;
  // A list may have shrunk since the last visit: place 6 with a new count of 4 becomes 3, and an
  // empty list gives 0.
  if (c->position >= (s32)count) c->position = count ? (s32)count - 1 : 0;
  if (c->position < 0) c->position = 0;
}

void cursorBufferTablesInit(void) {
  const bool memory = menuCursorMemory;
  // Memory is switched off for the moment so that set_counts really initialises the cursors
  // instead of keeping their old places; the option is put back below.
  menuCursorMemory = 0;
  set_counts();
  cursorBufferSetOrInit(&menuConfigCursor, 10, 10);
  menuCursorMemory = memory;
  menuSavedSlotState = 0;
  menuKeyCheckPending = 0;
}

// Resets places only; counts and flags stay. The card, command and tab cursors are not in the
// list, so the card row keeps its place when a page changes.
void cursorBuffersRewind(void) {
  for (CursorBuffer *c : {&windowListCursor, &recordItemCursor, &learnedEtherCursor, &commandPageCursor,
                          &equipSlotCursor, &equipItemCursor, &skillBoardCursorTable[0], &skillBoardCursorTable[1],
                          &skillBoardCursorTable[2], &mapChoiceCursor, &menuConfigCursor})
    c->position = c->previous = 0;
  menuSavedSlotState = 0;
}

// Keeps one linked cursor active at a time. The old mark is cleared before the new one is set, so
// passing the same cursor again leaves it active. Null leaves up and down without a target.
void menuLinkSetCurrent(CursorBuffer *cursor) {
  if (menuCurrentLink) menuCurrentLink->flags &= ~MENU_LINK_ACTIVE;
  menuCurrentLink = cursor;
  if (cursor) cursor->flags |= MENU_LINK_ACTIVE;
}

void menuSlotSetDirection(s32 slot, s32 kind, s32 timer) {
  if ((u32)slot >= (u32)MENU_SLOTS) return;
  MenuSlotRecord &s = menuSlots[slot];
  // Kind 0 stops the slide but leaves the timer as it was.
  if (kind) s.timer = (u16)timer;
  s.kind = (u8)kind;
  s.flags |= MENU_SLOT_VISIBLE;
}

void menuSlotSetLeaveDirection(s32 slot, s32 towards) {
  if ((u32)slot >= (u32)MENU_SLOTS) return;
  MenuSlotRecord &s = menuSlots[slot];
  if (!(s.flags & MENU_SLOT_VISIBLE) || (s.flags & MENU_SLOT_FIXED)) return;
  s.timer = MENU_SLIDE_START;
  // The direction follows slot order and pairs with the entering page. From slot 1 to slot 6, the
  // old page goes OUT_POS and the new one IN_NEG; on the way back it is OUT_NEG and IN_POS.
  s.kind = slot < towards ? MENU_SLIDE_OUT_POS : MENU_SLIDE_OUT_NEG;
}

void menuSlotSetEnterDirection(s32 slot, s32 from) {
  if ((u32)slot >= (u32)MENU_SLOTS) return;
  MenuSlotRecord &s = menuSlots[slot];
  // A page already standing or coming in is left alone, so a repeated call does not restart its
  // slide. One on its way out is turned round.
  if (!(s.flags & MENU_SLOT_VISIBLE) || s.kind == MENU_SLIDE_OUT_POS || s.kind == MENU_SLIDE_OUT_NEG) {
    s.kind = slot < from ? MENU_SLIDE_IN_POS : slot > from ? MENU_SLIDE_IN_NEG : MENU_SLIDE_NONE;
    s.timer = slot == from ? 0 : MENU_SLIDE_START;
  }
  s.flags |= MENU_SLOT_VISIBLE;
}

// Focuses a page and starts both slides. menuCurrentSlot must keep the old slot until the last
// call, since the directions are worked out from it. The old slot's focus flag is not touched
// here; menuSceneSetState clears it beforehand.
void menuFocusSlot(s32 slot, s32 withMembers) {
  if ((u32)slot >= (u32)MENU_SLOTS) return;
  MenuSlotRecord &s = menuSlots[slot];
  s.pageState = 0;
  s.flags |= MENU_SLOT_FOCUSED;
  menuLinkSetCurrent(s.cursor);
  // If the member slot is current and stays shown, this starts it leaving, but the enter call
  // below sees equal slots and stops it in place with timer 0.
  if (menuCurrentSlot != slot) menuSlotSetLeaveDirection(menuCurrentSlot, slot);
  if (withMembers)
    menuSlotSetEnterDirection(MENU_SLOT_MEMBERS, menuCurrentSlot);
  else
    menuSlotSetLeaveDirection(MENU_SLOT_MEMBERS, slot);
  menuSlotSetEnterDirection(slot, menuCurrentSlot);
  menuCurrentSlot = slot;
}

// Gives the member list the input, for choosing whom a page is for. As in menuFocusSlot, the
// caller takes the focus flag off the old slot first.
void menuFocusMainSlot(void) {
  menuSceneFlags |= MENU_SCENE_MEMBERS;
  menuSetMode(&mainMenuBlock, 1);
  if (menuCopilotModeFlag) menuEnableItems(&mainMenuBlock, 1025);
  MenuSlotRecord &m = menuSlots[MENU_SLOT_MEMBERS];
  m.pageState = 0;
  m.flags |= MENU_SLOT_FOCUSED;
  mainMenuBlock.flags |= MENU_BLOCK_ACTIVE;
  menuLinkSetCurrent(m.cursor);
  if (menuCurrentSlot != MENU_SLOT_MEMBERS) menuSlotSetLeaveDirection(menuCurrentSlot, MENU_SLOT_MEMBERS);
  menuSlotSetEnterDirection(MENU_SLOT_MEMBERS, menuCurrentSlot);
  menuCurrentSlot = MENU_SLOT_MEMBERS;
}

void menuCancelToMainSlot(void) {
  // Dropping the chosen member makes the page ask again instead of reopening at once.
  menuPendingSelection = -1;
  menuSlots[menuCurrentSlot].flags &= ~MENU_SLOT_FOCUSED;
  menuFocusMainSlot();
}

// Returns to the card row from whatever slot is current, and also sets the starting state of a
// visit. The cards need no slide in because they never left; the members are shown beside them
// without focus.
void menuFocusRootSlot(void) {
  MenuSlotRecord &cur = menuSlots[menuCurrentSlot];
  cur.flags &= ~MENU_SLOT_FOCUSED;
  menuSlotSetLeaveDirection(menuCurrentSlot, MENU_SLOT_CARDS);
  menuSlotSetEnterDirection(MENU_SLOT_MEMBERS, menuCurrentSlot);
  menuSlots[MENU_SLOT_CARDS].flags |= MENU_SLOT_FOCUSED;
  menuSlots[MENU_SLOT_MEMBERS].flags &= ~MENU_SLOT_FOCUSED;
  menuSceneFlags &= ~MENU_SCENE_MEMBERS;
  menuPendingSelection = -1;
  mainMenuBlock.flags &= ~(MENU_BLOCK_ACTIVE | MENU_BLOCK_HIDDEN);
  menuSetMode(&mainMenuBlock, 0);
  menuSetSelected(&mainMenuBlock, -1);
  itemMenuBlock.flags &= ~MENU_BLOCK_ACTIVE;
  menuLinkSetCurrent(nullptr);
  cursorBufferInit(&menuTabCursor, 0, 0, 0);
  menuCurrentSlot = MENU_SLOT_CARDS;
}

// Opens a page by its slot number; an unknown number goes back to the card row. The shared marks
// are cleared first, then the page sets its block mode, its focus and its tab count.
void menuSceneSetState(s32 page) {
  mainMenuBlock.flags &= ~MENU_BLOCK_HIDDEN;
  menuSlots[menuCurrentSlot].flags &= ~MENU_SLOT_FOCUSED;
  menuSetValuesMode(&itemMenuBlock, 0);
  itemMenuBlock.flags &= ~(MENU_BLOCK_ACTIVE | MENU_BLOCK_ALL_TARGETED);
  menuSetSelected(&mainMenuBlock, -1);
  // The saved member cursor waits through the skill page and is restored on the first other page,
  // then forgotten.
  if (menuSavedCursor >= 0 && page != MENU_SLOT_SKILLS) {
    menuEnableItems(&mainMenuBlock, 3855);
    menuSetCursor(&mainMenuBlock, menuSavedCursor);
    menuSavedCursor = -1;
  }
  const bool pending = menuPendingSelection >= 0;
  if (!pending) menuCursorLatch = -1;
  // Only a real page change rewinds the lists; opening the current page again keeps its places.
  if (!menuCursorMemory && page != menuCurrentSlot) cursorBuffersRewind();
  // Taken now because the focus calls below overwrite menuCurrentSlot.
  const s32 from = menuCurrentSlot;
  // Pages 2-5 ask for a member first, unless one was chosen.
  auto open_page = [&](s32 slot, s32 tab) {
    // With no member chosen, only the member list gets the focus. The page itself opens on a later
    // call, once menuPendingSelection is 0 or more.
    if (!pending) {
      if (from == MENU_SLOT_CARDS) menu_sound(MENU_SOUND_CONFIRM);
      menuFocusMainSlot();
      return;
    }
    menu_sound(MENU_SOUND_PAGE);
    menuSceneFlags |= MENU_SCENE_MEMBERS;
    mainMenuBlock.flags &= ~MENU_BLOCK_ACTIVE;
    menuSetCursor(&mainMenuBlock, menuPendingSelection);
    menuSetMode(&mainMenuBlock, 3);
    menuFocusSlot(slot, 1);
    cursorBufferInit(&menuTabCursor, (u32)tab, (u32)tab, 0);
  };
  switch (page) {
    case MENU_SLOT_ITEMS:
      menu_sound(MENU_SOUND_PAGE);
      menuSceneFlags &= ~MENU_SCENE_MEMBERS;
      mainMenuBlock.flags &= ~MENU_BLOCK_ACTIVE;
      menuSetMode(&mainMenuBlock, 9);
      cursorBufferInit(&menuTabCursor, 2, 2, 0);
      menuFocusSlot(MENU_SLOT_ITEMS, 0);
      // Has to come after menuFocusSlot, which sets the page state to 0.
      if (from == MENU_SLOT_KEY_ITEMS && !menuCursorMemoryAlt) menuSlots[MENU_SLOT_ITEMS].pageState = 7;
      break;
    case MENU_SLOT_ETHERS: open_page(MENU_SLOT_ETHERS, 0); break;
    case MENU_SLOT_SKILLS: open_page(MENU_SLOT_SKILLS, 2); break;
    case MENU_SLOT_TECHNIQUES: open_page(MENU_SLOT_TECHNIQUES, 2); break;
    case MENU_SLOT_EQUIPMENT:
      ptState.menuMember = (u8)mainMenuBlock.cursor;
      open_page(MENU_SLOT_EQUIPMENT, 4);
      break;
    case MENU_SLOT_FORMATION:
      if (from == MENU_SLOT_CARDS) menu_sound(MENU_SOUND_CONFIRM);
      menuSceneFlags &= ~MENU_SCENE_MEMBERS;
      mainMenuBlock.flags &= ~MENU_BLOCK_ACTIVE;
      menuSetMode(&mainMenuBlock, 1);
      menuFocusSlot(MENU_SLOT_FORMATION, 1);
      cursorBufferInit(&menuTabCursor, 2, 2, 0);
      break;
    case MENU_SLOT_KEY_ITEMS:
      menu_sound(MENU_SOUND_PAGE);
      menuSceneFlags &= ~MENU_SCENE_MEMBERS;
      menuFocusSlot(MENU_SLOT_KEY_ITEMS, 0);
      break;
    case MENU_SLOT_CONFIG:
      menuSceneFlags &= ~MENU_SCENE_MEMBERS;
      menuFocusSlot(MENU_SLOT_CONFIG, 0);
      cursorBufferInit(&menuTabCursor, 0, 0, 0);
      zglCdBufferRewind();
      for (s32 set : {8, 9}) fontObjLoadTexture(set);
      break;
    case MENU_SLOT_MAP:
      menuSceneFlags &= ~MENU_SCENE_MEMBERS;
      menuFocusSlot(MENU_SLOT_MAP, 0);
      cursorBufferInit(&menuTabCursor, 0, 0, 0);
      zglCdBufferRewind();
      menuOxaImageLoad(menuDestinationCount);
      break;
    default: menuFocusRootSlot(); return;
  }
  ptState.menuMember = (u8)mainMenuBlock.cursor;
  menuRebuildCursorBuffers();
}

void menuRebuildCursorBuffers(void) {
  // The member block's cursor is the source; ptState.menuMember is a copy, refreshed here after
  // the cursor moves.
  ptState.menuMember = (u8)mainMenuBlock.cursor;
  if (menuCurrentSlot == MENU_SLOT_SKILLS) {
    const f32 columns[4] = {-0.5235988f, -0.3490659f, -0.1745329f, 0.0f};
    memcpy(menuRingColumnAngle, columns, sizeof columns);
  }
}

// Picks the help line from the current slot, its page state and the tab. It runs each frame, and
// menu_help_line drops the repeats. Positions outside a table fall back to entry 0.
void menuMessageTextUpdate(void) {
  const MenuSlotRecord &s = menuSlots[menuCurrentSlot];
  const s32 tab = menuTabCursor.position;
  const bool copilot = menuCopilotModeFlag != 0;
  switch (menuCurrentSlot) {
    case MENU_SLOT_CARDS:
      if (s.pageState == 1) {
        const s32 at = mainCommandCursors[1].position;
        help(MENU_HELP_COMMAND + (at >= 0 && at < (s32)MENU_COMMANDS ? mainCommandKindTable[at] : 0));
      } else {
        help(card_help(mainCommandCursors[0].position));
      }
      return;
    case MENU_SLOT_ITEMS: help(s.pageState == 1 && tab == 1 ? 420 : 402); return;
    case MENU_SLOT_ETHERS: help(411); return;
    case MENU_SLOT_SKILLS:
      // During the tutorial the skill page's line is left as it stands.
      if (menuTutorialActive) return;
      help(s.pageState == 1 && tab == 1 ? 437 : 435);
      return;
    case MENU_SLOT_TECHNIQUES: help(413); return;
    case MENU_SLOT_EQUIPMENT: {
      static const s32 BY_TAB[4] = {424, 425, 426, 427};
      help(copilot ? 434 : BY_TAB[tab >= 0 && tab < 4 ? tab : 0]);
      return;
    }
    case MENU_SLOT_FORMATION: help(tab == 1 ? (copilot ? 432 : 429) : (copilot ? 431 : 428)); return;
    case MENU_SLOT_MEMBERS:
      // While a card change waits, the line already describes the new card instead of the member
      // choice.
      if (menuSceneFlags & MENU_SCENE_CARD_PENDING)
        help(card_help(mainCommandCursors[0].position));
      else
        help(403);
      return;
    case MENU_SLOT_KEY_ITEMS: help(s.pageState == 1 ? (tab == 1 ? 420 : 402) : 400); return;
    case MENU_SLOT_CONFIG: {
      const s32 row = menuConfigCursor.position;
      help(378 + menuConfigRowKindTable[row >= 0 && row < MENU_CONFIG_ROWS ? row : 0]);
      return;
    }
    default: return;
  }
}

void menuCountdownStart(void) {
  // The text is static, so it outlasts this call while the countdown is shown.
  static char text[256];
  const char *a = menuMainTxdEntry(73), *b = menuMainTxdEntry(74);
  snprintf(text, sizeof text, "%s\n%s", a ? a : "", b ? b : "");
  countdownInit(text, WARNING_FRAMES);
  menu_sound(MENU_SOUND_REFUSED);
  countdownActive = 1;
}

void menuSceneDraw(void) {
  for (MenuSlotRecord &s : menuSlots) {
    if (!s.draw || !(s.flags & MENU_SLOT_VISIBLE)) continue;
    const bool in = s.kind == MENU_SLIDE_IN_POS || s.kind == MENU_SLIDE_IN_NEG;
    // A slide may start with a timer above MENU_SLIDE_START; the page then stays undrawn until
    // run_slides has brought it down, which works as a delay.
    if (in && s.timer > MENU_SLIDE_START) continue;
    fontObjResetAndBuild();
    s.draw(&s);
    zglFontFlush();
  }
  ptState.menuMember = (u8)mainMenuBlock.cursor;
  fontObjResetAndBuild();
  // The choice box and the countdown are drawn after the pages, with a font pass of their own. The
  // tutorial borrows both: layout modes 1 and 2 use the box, 3 and 4 the countdown.
  if (menuChoiceOpenFlag == 1 || (menuTutorialActive && (menuLayoutMode == 1 || menuLayoutMode == 2))) choiceDraw();
  if (countdownActive || (menuTutorialActive && (menuLayoutMode == 3 || menuLayoutMode == 4))) countdownDraw();
  zglFontFlush();
}

void textResetCharSpacing(void) { textSetCharSpacing(4); }
}

const char *menu_help_text(void) { return sc.help; }

void menu_text_name(const char *text, char *out, size_t room) {
  if (!out || !room) return;
  if (!text) {
    snprintf(out, room, "(none)");
    return;
  }
  size_t k = 0;
  // The name ends at the first colon, so "Items: use them" gives "Items". Stopping one short of
  // room leaves space for the closing zero.
  for (; text[k] && text[k] != ':' && k + 1 < room; ++k) out[k] = text[k];
  out[k] = 0;
}

void menu_sound(u32 code) {
  pc_log("menu: sound %#x", (unsigned)code);
  seVoiceStartDefault(code);
}
// The count sits in bits 4 to 7, above the command bits: 0x39 gives 3.
s32 menu_command_count(void) { return (s32)(menuCardAvailabilityBits >> 4 & 0xF); }

// Null puts the real calls back. Only the pointer is kept, so the table passed in must live as
// long as it is in use.
void menu_scene_calls_for_tests(const MenuSceneCalls *c) { calls = c ? c : &REAL; }
const MenuSceneCalls &menu_scene_real_calls(void) { return REAL; }
