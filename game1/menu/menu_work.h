// The main-menu framework: `MainMenu`'s own frame loop over the page
// functions, the menu state `MenuWork`, the memory a visit borrows, and the
// services every page, the save screen and the shop share: cursor moves
// with wrap rules, slides, menu loads with a pending counter, the window
// textures, vibration pulses and the field's render callbacks kept aside.
#pragma once
#include <cstddef>

#include "game1/engine/render.h"
#include "common/engine/task.h"
#include "game1/menu/window.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/types.h"

constexpr u32 MENU_WORK_END_BYTES = 0x10000;
// The window textures: the area given to WindowTexLoad holds this much, and
// so does the second texture's.
constexpr u32 MENU_WIN_TEX_BYTES = 264192;
// What a visit borrows of the scene arena; the first part is the model pool.
constexpr u32 MAIN_MENU_WORK_BYTES = 0x500000, MENU_MODEL_POOL_BYTES = 0x480000;

struct sMenuWork {
  u8 sub;   // free for the page; reset by ChangeTopLevel
  u8 type;  // the page; 255 ends the menu
  u8 wait;  // frames input is blocked
  u8 ch;    // the page step: 0 set-up, 32/33 input, 240/241 leaving, 255 switch
  u8 byte4;
  s8 top_row;  // the top menu's row, kept across pages
  u8 free[10];
  u8 work[112];  // the page's, zeroed by ChangeTopLevel
};
static_assert(sizeof(sMenuWork) == 128);
static_assert(offsetof(sMenuWork, top_row) == 5);
static_assert(offsetof(sMenuWork, work) == 16);

// Page types.
enum : u8 {
  MENU_TOP = 0,
  MENU_ITEM = 1,
  MENU_ETHER = 2,
  MENU_CHARACTER = 3,
  MENU_VAVE = 4,
  MENU_FORMATION = 5,
  MENU_TERMINAL = 6,
  MENU_SYSTEM = 7,
  MENU_TEC = 9,
  MENU_SKILL = 10,
  MENU_LEAVE = 12,
  MENU_END = 255,
};

// Mini-game numbers of an ending menu.
enum : s32 { MINI_GAME_ROBOT = 12, MINI_GAME_CARD = 13, MINI_GAME_CASINO = 14, MINI_GAME_DRILL = 15 };

// The terminal's enemy database record, of enemy ids 34-62.
constexpr u32 OXA_ZOVU_RECORDS = 29, OXA_ZOVU_SPACE = 32, OXA_ZOVU_FIRST = 34;
struct sOxaZovuData {
  char name[32];
  u16 hp, hp_max;
  u16 weak;  // the initial record's value at byte 24
  u16 pad;
  u32 gain6, gain7, gain8;  // bytes 6-8 of the reward record
  u32 gain0, gain4;         // its 32-bit values at bytes 0 and 4
  u32 zero;
  char drop1[18];
  char drop2[22];
};
static_assert(sizeof(sOxaZovuData) == 104);
static_assert(offsetof(sOxaZovuData, gain6) == 40);
static_assert(offsetof(sOxaZovuData, drop1) == 64);

constexpr u32 MENU_KEEP_SELECTS = 12, MENU_CF_TAIKI = 8, OXA_SPECIAL_SLOTS = 4;

extern "C" {
extern sMenuWork MenuWork;
extern s32 mini_game_no;
extern s32 MenuScenarioNo;
extern u8 *MenuModelWorkTop;
extern u8 *MainMenuWorkEnd;
extern sTaskList *MenuTask;
extern sTaskList *MenuTask_XMX;
extern sOxaZovuData *OxaZovuDataBaseTop;
extern sWindowSPKeep MenuKeepSelect[MENU_KEEP_SELECTS];
// Pending menu loads.
extern s32 MenuLoadCount;
extern ZglRenderCallback MenuCfTaiki[MENU_CF_TAIKI];
extern u8 *MenuWorkEndTop;
extern void *MenuWinAddr;
extern u8 Menu02Tex[MENU_WIN_TEX_BYTES];
extern u8 MenuBibrationPad, MenuBibrationAct, MenuBibrationSpeed, MenuBibrationCount;
extern u8 MenuBgRgba[3];
extern u16 OxaSpecialBox[OXA_SPECIAL_SLOTS];

// Runs the menu to its end.
s32 MainMenu(void);
s32 ChangeTopLevel(s32 type);
s32 MenuSelectMove(s32 row, s32 count, s32 wrap);
s32 MenuSelectMove2(s32 pos, s32 count, s32 ignored);
s16 MoveSlide(s16 value, s16 target, f32 divisor);
s16 MoveSlide2(s16 value, s16 target, s16 speed);
// A window still opening holds back the page's "in place" line, as a slide does.
void MenuPageMoving(void);
// Once a frame, by whichever loop runs the page: says "menu: page N in place"
// for a scripted run at the page's first still frame.
void MenuTellPageInPlace(void);
void MenuKeepSelectReset(void);
// The 64 KiB menu scratch area, zeroed, for temporary files.
void *MenuWorkEndGet(void);
// Takes the end of the used scratch area.
void MenuWorkEndCheck(void *end);

// The completion callback of menu loads.
s32 menuCallback(s32 event, s32 value);
s32 MenuLoadFile(const char *path, void *dest);
void MenuLoadInit(void);
s32 MenuLoadSync(void);
void MenuLoadCancel(void);
void MenuLoadEnd(void);
void MenuFontLoad(s32 load, s32 async);
// Area non-zero: the window texture area (MENU_WIN_TEX_BYTES). Low 16 bits
// of mode: 1 menu01 into it, 2 menu02 into Menu02Tex, 0 the field's cfwin;
// high 16 bits: 1 and 2 load through the menu loader.
void WindowTexLoad(void *area, s32 mode);
// 0 and 1 the window area, 2 the second texture; null for others.
void *WindowTexAddrGet(s32 n);

void MenuBibrationSet(s32 pad, s32 actuator, s32 speed, s32 frames);
void MenuBibrationInit(void);
void MenuBibrationMain(void);
void MenuCfTaikiPush(void);
void MenuCfTaikiPop(void);
// The captured-frame background: its task list and block carved at `area`
// (the next free address returned), on backdrop camera `camera`.
u8 *MenuBgTaskInit(u8 *area, s32 camera);
void MenuBgTaskMain(void);
void MenuBgTaskBreak(void);
u8 *MenuTairetuLoad(u8 *area, s32 ignored);
s32 CharactorAllRecovery(void);
s32 VaveAllRecovery(void);
void OxaInterface(void);
void OxaSpecialInit(void);
void OxaSpecialSet(void);
void hen(void);
}

// A menu load of a file of at most `room` bytes into `dest` (queued through
// menuCallback when `async`): 0 when started or done; -1, logged and kept as
// the visit's failed load, when it is missing, too large or refused.
s32 menu_load_within(const char *path, void *dest, u32 room, s32 async);
// Studio 0's lights as the menus set them.
void menu_studio_lights(void);
// The field's resources, player model and state back after a visit.
void menu_field_restore(void);
// The formation models' files as MenuTairetuLoad placed them: 0 tai00.ztx,
// 1 tai01.ztx, 2 tai01.lex, 3 tai00.lex; null before a load.
enum : s32 { MENU_TAI00_ZTX = 0, MENU_TAI01_ZTX = 1, MENU_TAI01_LEX = 2, MENU_TAI00_LEX = 3 };
u8 *menu_tai_files(s32 file);
// The file of the visit's first failed load, or null.
const char *menu_load_failed(void);

// Tests put a page function of their own at a type (null: the real one).
typedef s32 (*MenuPageFunc)(void);
void menu_page_for_tests(u8 type, MenuPageFunc page);
