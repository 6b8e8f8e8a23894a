/*
 * Runs one visit to the menu. MainMenu keeps the shown picture, pushes the game data, splits one
 * borrowed block into pools, task lists and file areas, queues the reads and then calls one page
 * each frame. MenuWork.type picks the page, and ChangeTopLevel is how pages hand over to each
 * other or end the loop. Asynchronous reads report to menuCallback, which keeps MenuLoadCount and
 * the failure state in `mw` that the set-up wait polls. tear_down takes the set-up apart and then
 * runs a mini-game or, except for a drill simulation, restores the field.
 */
#include "game1/menu/menu_work.h"

#include <cmath>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/cardgame/card_game.h"
#include "game1/casino/casino.h"
#include "game1/engine/cd.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/engine/thread.h"
#include "game1/field/field_sound.h"
#include "game1/field/game_state.h"
#include "game1/field/player.h"
#include "game1/field/scene.h"
#include "game1/field/snapshot.h"
#include "game1/menu/battle_rules.h"
#include "game1/menu/file.h"
#include "game1/menu/menu_bg.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_model.h"
#include "game1/menu/mod_options.h"
#include "game1/menu/pages.h"
#include "game1/menu/print.h"
#include "game1/menu/terminal/oxa_main.h"
#include "game1/nml/culling.h"
#include "game1/nml/nml_fade.h"
#include "game1/robot/rg_main.h"
#include "game1/stage/resource.h"
#include "game1/world/battle_data.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"

extern "C" {
sMenuWork MenuWork;
s32 mini_game_no;
s32 MenuScenarioNo;
u8 *MenuModelWorkTop;
u8 *MainMenuWorkEnd;
sTaskList *MenuTask;
sTaskList *MenuTask_XMX;
sOxaZovuData *OxaZovuDataBaseTop;
sWindowSPKeep MenuKeepSelect[MENU_KEEP_SELECTS];
// Reads that have started and not yet finished. A failed read leaves its count standing, so a wait
// on it has to look at the failure flag too.
s32 MenuLoadCount;
ZglRenderCallback MenuCfTaiki[MENU_CF_TAIKI];
u8 *MenuWorkEndTop;
// Null until WindowTexLoad or WindowTexAddrGet first runs; from then on the built-in `mw.win_tex`,
// or the last area a caller gave.
void *MenuWinAddr;
alignas(16) u8 Menu02Tex[MENU_WIN_TEX_BYTES];
u8 MenuBibrationPad, MenuBibrationAct, MenuBibrationSpeed, MenuBibrationCount;
u8 MenuBgRgba[3];
u16 OxaSpecialBox[OXA_SPECIAL_SLOTS];
}

namespace {

constexpr s32 SOUND_ACCEPT = 1, SOUND_CURSOR = 3;
constexpr u32 PAGE_TASKS = 32, BACK_MODEL_TASKS = 16, BG_TASKS = MENU_BG_PANELS;
constexpr s32 BG_CAMERA = 3;
constexpr u8 BG_FADE_STEP = 8;  // the kept picture is black 16 frames after it was kept
constexpr u32 OVERLAY_FIELD = 1, OVERLAY_TERMINAL = 2, OVERLAY_CARD = 10, OVERLAY_CASINO = 11, OVERLAY_ROBOT = 12;

// The formation models' files and the room each has at the area.
struct TaiFile {
  const char *path;
  u32 at, room;
};
// Each room ends where the next file begins: 0x3000 + 0x0800 = 0x3800, + 0x1000 = 0x4800, + 0x0800
// = 0x5000, which is TAI_BYTES. Changing one room means moving the later offsets and the total.
// menu_tai_files takes its index from this order.
const TaiFile kTai[] = {
    {"data\\velkard\\poly\\tai00.ztx", 0x0000, 0x3000},
    {"data\\velkard\\poly\\tai01.ztx", 0x3000, 0x0800},
    {"data\\velkard\\poly\\tai01.lex", 0x3800, 0x1000},
    {"data\\velkard\\poly\\tai00.lex", 0x4800, 0x0800},
};
constexpr u32 TAI_BYTES = 0x5000;

// An enemy's drops in its reward record: {type byte, number byte}. The
// record's layout there is the release data's and not known here, so no
// drop is read (OXA_DROP_UNKNOWN).
constexpr u32 OXA_DROP_UNKNOWN = ~0u;
struct DropField {
  u32 type_at, number_at;
};
const DropField kDrops[2] = {{OXA_DROP_UNKNOWN, OXA_DROP_UNKNOWN}, {OXA_DROP_UNKNOWN, OXA_DROP_UNKNOWN}};
constexpr u32 GAIN_BYTES = 20;

// The menu kind of a drop type (items 0, weapons 1, bullets 2, accessories
// 3, event items 10), 0 for none.
s32 drop_kind(u32 type) {
  switch (type) {
    case 0: return MENU_KIND_ITEM;
    case 1: return MENU_KIND_WEAPON;
    case 2: return MENU_KIND_BULLET;
    case 3: return MENU_KIND_ACCESSORY;
    case 10: return MENU_KIND_EVENT;
    default: return 0;
  }
}

struct MenuWorkState {
  alignas(16) u8 end_top[MENU_WORK_END_BYTES];  // MenuWorkEndTop
  alignas(16) u8 win_tex[MENU_WIN_TEX_BYTES];   // the window area until one is given
  s32 font = -1;                                // the font to load back
  bool load_failed = false;
  char load_name[ZGL_CD_NAME_MAX] = {};  // the failed (or last looked-up) load
  sTaskList *bg_list = nullptr;
  u8 *bg_block = nullptr;
  u8 *tai = nullptr;  // the formation models' files
  MenuPageFunc page_override[MENU_LEAVE + 1] = {};
  // For a scripted run: a page is told in place at its first frame in
  // which nothing slides, once something of it has slid.
  bool slid_frame = false, page_slid = false, page_told = false, page_new = false;
};
MenuWorkState mw;

// Rounds up to a multiple of `to`, which must be a power of two for the mask to work: 0x1001 to 16
// gives 0x1010, and 0x1010 stays as it is.
u8 *align(u8 *p, uintptr_t to) { return (u8 *)(((uintptr_t)p + to - 1) & ~(to - 1)); }

void sound(s32 n) { zglSoundEffectNormalID(n, 0); }

// Keeps the first failure only; later ones change nothing until MenuLoadInit clears the flag.
// menuCallback passes `mw.load_name` itself, and the pointer test keeps strncpy from copying that
// buffer onto itself.
void note_failure(const char *name) {
  if (mw.load_failed) return;
  mw.load_failed = true;
  if (name && name != mw.load_name) {
    strncpy(mw.load_name, name, sizeof mw.load_name - 1);
    mw.load_name[sizeof mw.load_name - 1] = 0;
  }
}

// The frame's print list marker, the background, and a frame.
void background_frame() {
  endPrintExtFunc(0, PRINT_FLUSH, nullptr);
  MenuBgTaskMain();
  zglSleep();
}

void copy_frame(u32 from_page, u32 to_page) { endPrintDirectFrameCopy(zglPacketGetCurrent(), from_page << 5, to_page << 5); }

void menu_lights() {
  // Studio 0 stays the current one afterwards, even when it has no light set to fill.
  zglStudioChange(0);
  sLightSet *set = zglStudioGetLight2();
  if (!set) return;
  const ZglVector ambient = {0.3f, 0.3f, 0.3f, 1.0f}, intensity = {0.5f, 0.5f, 0.5f, 1.0f};
  const ZglVector dirs[3] = {{1, 1, 0.5f, 0}, {-1, 1, 0.5f, 0}, {0, 1, 0.5f, 0}};
  zglLightIntensityAmbient(set, &ambient);
  for (int i = 0; i < 3; ++i) {
    zglLightIntensityParallel(set, i, &intensity);
    zglLightDirection(set, i, &dirs[i]);
  }
}

// A text cut at a character boundary into `size` bytes with its zero byte.
void copy_name(char *out, u32 size, const char *text) {
  memset(out, 0, size);
  if (!text) return;
  u32 n = 0;
  for (const u8 *p = (const u8 *)text; *p;) {
    // A byte from 0x80 up takes its follower with it, unless the text ends there. With a size of
    // 5, three two-byte characters give two: after 4 bytes the next would need 6, and only 4 are
    // free beside the zero byte.
    const u32 unit = *p >= 0x80 && p[1] ? 2 : 1;
    if (n + unit > size - 1) break;
    memcpy(out + n, p, unit);
    n += unit;
    p += unit;
  }
}

void fill_database() {
  if (!OxaZovuDataBaseTop) return;
  for (u32 i = 0; i < OXA_ZOVU_RECORDS; ++i) {
    const s32 enemy = (s32)(OXA_ZOVU_FIRST + i);
    sOxaZovuData &r = OxaZovuDataBaseTop[i];
    // An enemy without unit or gain data keeps zeros and empty texts from here on.
    memset(&r, 0, sizeof r);
    copy_name(r.name, sizeof r.name, dataEnemyNameGet(enemy));
    if (const u8 *init = dataUnitInitGet(enemy)) {
      // The record is a plain byte pointer, so its 16-bit fields are copied out and not read
      // through a cast that would need alignment.
      u16 hp, weak;
      memcpy(&hp, init, 2);
      memcpy(&weak, init + 24, 2);
      r.hp = r.hp_max = hp;
      r.weak = weak;
    }
    const u8 *gain = dataGainGet(enemy);
    if (!gain) continue;
    r.gain6 = gain[6], r.gain7 = gain[7], r.gain8 = gain[8];
    memcpy(&r.gain0, gain, 4);
    memcpy(&r.gain4, gain + 4, 4);
    char *drops[2] = {r.drop1, r.drop2};
    const u32 sizes[2] = {sizeof r.drop1, sizeof r.drop2};
    for (u32 d = 0; d < 2; ++d) {
      const DropField &f = kDrops[d];
      // An unknown offset is ~0u, far above GAIN_BYTES, so it is skipped here before it can index
      // `gain`, and the drop's name stays empty.
      if (f.type_at >= GAIN_BYTES || f.number_at >= GAIN_BYTES) continue;
      const s32 kind = drop_kind(gain[f.type_at]);
      // A number of 0 or a type without a menu kind means no drop; copy_name turns the null text
      // into an empty one.
      const sMenuText *t = kind && gain[f.number_at] ? MenuTextGet(menu_item_id(kind, gain[f.number_at])) : nullptr;
      copy_name(drops[d], sizes[d], t ? t->text1 : nullptr);
    }
  }
}

// A page that never starts a mini-game.
template <void (*page)()>
s32 run() {
  page();
  return 0;
}
template <s32 mode>
s32 run_character() {
  MenuCharactor(mode);
  return 0;
}
// OxaInterface holds control until the terminal is left, so the page change comes after the whole
// terminal session.
s32 run_terminal() {
  OxaInterface();
  ChangeTopLevel(MENU_TOP);
  return 0;
}
s32 run_back() {
  ChangeTopLevel(MENU_TOP);
  return 0;
}
s32 run_leave() {
  ChangeTopLevel(MENU_END);
  return 0;
}

// The page of each type; a non-zero result of a page is a mini-game.
const MenuPageFunc kPages[MENU_LEAVE + 1] = {
    run<TopMenu>,    MenuItem, run<MenuEther>, run_character<0>, run<MenuVave>,  run_character<1>, run_terminal,
    run<MenuSystem>, run_back, run<MenuTec>,   run<MenuSkill>,   run_back,       run_leave,
};

// A type past the table goes back to the top page instead of indexing beyond it, and an override
// wins over the built-in page. A non-zero result is only noted here: the loop finishes this frame,
// stops at MENU_END, and tear_down starts the mini-game.
void dispatch() {
  const u8 type = MenuWork.type;
  if (type > MENU_LEAVE) {
    ChangeTopLevel(MENU_TOP);
    return;
  }
  const MenuPageFunc page = mw.page_override[type] ? mw.page_override[type] : kPages[type];
  const s32 r = page();
  if (r) {
    mini_game_no = r;
    ChangeTopLevel(MENU_END);
  }
}

void mini_game(s32 number) {
  zglCullingIgnoreOff();
  nmlModelSendMenuEnd();
  GameStateRestoreCameraLight();
  Game_Data_Push();
  ACT_init();
  // MenuCfTaiki holds a single set of callbacks. This push relies on tear_down having already
  // popped the one MainMenu made.
  MenuCfTaikiPush();
  switch (number) {
    case MINI_GAME_ROBOT:
      zglCdLoadOverlay(OVERLAY_ROBOT);
      RobotGameMain();
      break;
    case MINI_GAME_CARD:
      zglCdLoadOverlay(OVERLAY_CARD);
      CardGameRoot();
      break;
    default:
      zglCdLoadOverlay(OVERLAY_CASINO);
      func_00A00070();
      break;
  }
  MenuCfTaikiPop();
  zglRenderClearDepth();
  hen();
  // The field's overlay comes back before the actors are set up again and the pushed game data is
  // popped.
  zglCdLoadOverlay(OVERLAY_FIELD);
  ACT_init();
  Game_Data_Pop();
}

void restore_field() {
  // The flag is up only while the resources, the player and the game data are put back, the data
  // last. The pop answers the push at the start of MainMenu.
  GameLoopState.flags |= GAME_FLAG_RESTORING;
  GameResourceWorkReload();
  GameCfPlayerLoadResource(1);
  MenuGameDataPop();
  GameLoopState.flags &= ~GAME_FLAG_RESTORING;
}

// The end of a visit: what the menu set up is taken down, and the field
// restored or a mini-game run.
void tear_down() {
  // Reads still under way write into the borrowed block, so they are cancelled before anything
  // living in it is taken down.
  MenuLoadCancel();
  MenuBgTaskBreak();
  if (MenuTask_XMX) zglTaskExecute(MenuTask_XMX);
  if (MenuTask) zglTaskExecute(MenuTask);
  MenuModelAllBreak();
  zglPadSetRepeat(0, 0xF00C, 8, 1);
  MenuCfTaikiPop();
  // Neither of these two loads is asked for asynchronously: the earlier font and window texture
  // are asked for before a mini-game or the field goes on.
  MenuFontLoad(0, 0);
  WindowTexLoad(nullptr, 0);
  switch (mini_game_no) {
    case MINI_GAME_ROBOT:
    case MINI_GAME_CARD:
    case MINI_GAME_CASINO: mini_game(mini_game_no); break;
    case MINI_GAME_DRILL: MenuDrillCall = 1; [[fallthrough]];
    default:
      // A drill with a simulation chosen leaves the field unrestored. A drill with OxaSimulationNo
      // at 0 still restores it, as does an ordinary exit.
      if (!(MenuDrillCall && OxaSimulationNo)) restore_field();
      break;
  }
  GameLoopState.flags &= ~GAME_FLAG_MENU_OPEN;
}

// HP and EP of units first-last back to their totals.
void recover(s32 first, s32 last) {
  // Both ends are included. A unit without a record or without totals is passed over.
  for (s32 id = first; id <= last; ++id) {
    UnitPara *u = dataUnitOrgGet(id);
    const UnitPara *t = menu_total_para(id, nullptr, nullptr);
    if (u && t) u->HP = t->HPMAX, u->EP = t->EPMAX;
  }
}

// The visit's carves of the borrowed area after the model pool; false when
// they pass its end.
struct Carve {
  u8 *mapex, *tai;
};
// Each initialiser returns the first byte after its own data, and the next carve starts there,
// rounded up. The order of the calls is therefore the layout of the block, and a new carve has to
// go into this chain and before the final size test.
bool carve(u8 *work, Carve &c) {
  MenuModelWorkTop = work;
  MenuModelMemoryInit(work, MENU_MODEL_POOL_BYTES);
  u8 *p = MenuModelInit(work + MENU_MODEL_POOL_BYTES);
  p = MenuBgTaskInit(p, BG_CAMERA);
  MenuTask = (sTaskList *)align(p, 16);
  p = (u8 *)zglTaskInitial(MenuTask, PAGE_TASKS, nullptr);
  MenuTask_XMX = (sTaskList *)align(p, 16);
  p = (u8 *)zglTaskInitial(MenuTask_XMX, BACK_MODEL_TASKS, nullptr);
  OxaZovuDataBaseTop = (sOxaZovuData *)align(p, 16);
  // The room set aside is OXA_ZOVU_SPACE records, while fill_database writes OXA_ZOVU_RECORDS of
  // them; the first must not be the smaller.
  p = (u8 *)(OxaZovuDataBaseTop + OXA_ZOVU_SPACE);
  p = MenuBackModelSet(p);
  c.mapex = align(p, 16);
  // Aligned to 128 as MenuTairetuLoad aligns its area, so its own rounding moves nothing and the
  // files end exactly at TAI_BYTES.
  c.tai = align(c.mapex + MAPEX_BYTES, 128);
  MainMenuWorkEnd = c.tai + TAI_BYTES;
  return MainMenuWorkEnd <= work + MAIN_MENU_WORK_BYTES;
}

}  // namespace

extern "C" {

s32 MainMenu(void) {
  // The picture on display goes to the spare page, from which MenuBgTaskMain draws it beneath the
  // menu.
  copy_frame(sRender.disp_page, sRender.spare_page);
  GameLoopState.flags |= GAME_FLAG_MENU_OPEN;
  zglSleep();
  mini_game_no = OxaSimulationNo = MenuDrillCall = 0;
  copy_frame(sRender.disp_page, sRender.draw_page);
  MenuGameDataPush();
  GameCFSoundMenuPurge(0);
  MenuLoadInit();
  MenuBibrationInit();
  menu_lights();

  u8 *work = (u8 *)(uintptr_t)GameResourceWorkAlloc((s32)MAIN_MENU_WORK_BYTES);
  Carve c{};
  // Here the lists and callbacks are not set up yet, so tear_down is not used: only the data push
  // and the open flag are undone.
  if (!work || !carve(work, c)) {
    pc_log("menu: the scene arena has no room for the menu");
    MenuTask = MenuTask_XMX = nullptr;
    MenuGameDataPop();
    GameLoopState.flags &= ~GAME_FLAG_MENU_OPEN;
    return 0;
  }
  memset(MenuModelOut, 0, sizeof MenuModelOut);
  MenuCfTaikiPush();
  // Type 0 is the first entry of kPages, so a visit opens on the top page.
  memset(&MenuWork, 0, sizeof MenuWork);
  background_frame();

  MenuMapExTextLoad(c.mapex, 1);
  MenuFontLoad(1, 1);
  WindowTexLoad(nullptr, 0x10001);
  WindowTexLoad(nullptr, 0x10002);
  MenuTairetuLoad(c.tai, 0);
  sound(SOUND_ACCEPT);
  while (MenuLoadSync() && !mw.load_failed) background_frame();
  // The wait ends at a count of zero or at the first failure. A failed read never lowers the
  // count, so waiting for the count alone would not end.
  if (mw.load_failed) {
    pc_log("menu: cannot load %s", mw.load_name);
    tear_down();
    return 0;
  }
  MenuScenarioNo = MenuScenarioNoGet();
  MenuEquipStealMaskCheck();

  while (MenuWork.type != MENU_END) {
    GameSnapShotCheck();
    dispatch();
    // A chosen simulation leaves at once, without drawing another menu frame.
    if (OxaSimulationNo) {
      ChangeTopLevel(MENU_END);
      break;
    }
    // A pending action waits until the top page is reached, so it does not cut into another page.
    if (zmodPendingAction() && MenuWork.type == MENU_TOP) {
      ChangeTopLevel(MENU_END);
      GameLoopState.flags |= GAME_FLAG_LEAVE;
    }
    endPrintExtFunc(0, PRINT_FLUSH, nullptr);
    // The background comes before the lists and the models because its kept picture covers
    // whatever was drawn earlier.
    MenuBgTaskMain();
    zglTaskExecute(MenuTask_XMX);
    zglTaskExecute(MenuTask);
    MenuModelMain();
    MenuBibrationMain();
    // Comes after the page and its tasks, which may still mark this frame as sliding.
    MenuTellPageInPlace();
    zglSleep();
  }
  tear_down();
  return 0;
}

// Clears the sub state, the wait and the page's work area, even when the type stays the same, so
// the next page call starts from its first step. State that has to outlive a page change cannot be
// kept there.
s32 ChangeTopLevel(s32 type) {
  // The page a scripted run waits on before it looks or presses.
  if (pc_timing_log_on() && type != MenuWork.type) {
    pc_log("menu: page %d", type);
    mw.page_slid = mw.page_told = false;
    mw.page_new = true;
  }
  MenuWork.type = (u8)type;
  MenuWork.sub = MenuWork.wait = MenuWork.ch = 0;
  memset(MenuWork.work, 0, sizeof MenuWork.work);
  return type;
}

// A held button stops at the ends unless `wrap` is set, while a fresh press goes round. With 5
// rows and the cursor on 4, holding down leaves it at 4 without a sound; letting go and pressing
// again gives 0. The pad word is compared whole, so two directions together move nothing.
s32 MenuSelectMove(s32 row, s32 count, s32 wrap) {
  if (count < 2) return row;
  const u16 rep = PadData[0].word2.repeat, fresh = PadData[0].word2.pressed;
  const s32 before = row;
  if (rep == ZGL_PAD_UP) {
    if (row >= 1)
      --row;
    else if (wrap || fresh == ZGL_PAD_UP)
      row = count - 1;
  } else if (rep == ZGL_PAD_DOWN) {
    if (row < count - 1)
      ++row;
    else if (wrap || fresh == ZGL_PAD_DOWN)
      row = 0;
  }
  if (row != before) sound(SOUND_CURSOR);
  return row;
}

// Moves in a grid of two columns: up and down step by 2, left and right by 1. Running off an end
// lands on the last or first entry, not in the same column: of 5 entries, down from 4 gives 6 and
// so 0, and up from 1 gives -1 and so 4. The last argument is not used, and the sound plays even
// if the cursor lands where it was.
s32 MenuSelectMove2(s32 pos, s32 count, s32) {
  if (count < 2) return pos;
  s32 step = 0;
  switch (PadData[0].word2.repeat) {
    case ZGL_PAD_UP: step = -2; break;
    case ZGL_PAD_DOWN: step = 2; break;
    case ZGL_PAD_RIGHT: step = 1; break;
    case ZGL_PAD_LEFT: step = -1; break;
    default: return pos;
  }
  s32 next = pos + step;
  if (next < 0) next = count - 1;
  if (next > count - 1) next = 0;
  sound(SOUND_CURSOR);
  return next;
}

// Sets the mark MoveSlide sets by itself, for movement done another way; MoveSlide2 does not set
// it.
void MenuPageMoving(void) { mw.slid_frame = true; }

// Logs once per page: a frame with a slide arms it, and the first later frame without one is
// reported. A page on which nothing slides is never reported.
void MenuTellPageInPlace(void) {
  if (!pc_timing_log_on() || mw.page_told) return;
  // The frame the page changed on slides the last page's windows.
  if (mw.page_new) mw.slid_frame = mw.page_new = false;
  if (mw.slid_frame) mw.page_slid = true;
  else if (mw.page_slid) pc_log("menu: page %d in place", MenuWork.type), mw.page_told = true;
  mw.slid_frame = false;
}

// Moves by a share of the distance plus a rounding of 1.5, so a positive divisor always steps by
// at least 1 and the slide ends. From 0 to 100 with divisor 4: 25 + 1.5 is cut to 26. With 2 left,
// 0.5 + 1.5 gives 2, which reaches the target. An infinite or NaN divisor goes straight to the
// target.
s16 MoveSlide(s16 value, s16 target, f32 divisor) {
  if (value == target) return value;
  mw.slid_frame = true;
  const s32 diff = target - value;
  // A divisor of 0 (or one that would step past the target) lands on it.
  if (!(divisor != 0.0f) || !std::isfinite(divisor)) return target;
  const f32 f = (f32)diff / divisor;
  const s32 step = (s32)(diff > 0 ? f + 1.5f : f - 1.5f);
  if (step == 0 || (diff > 0 ? step >= diff : step <= diff)) return target;
  return (s16)(value + step);
}

// Moves by a fixed step whose sign is ignored and never passes the target: 10 to 25 at speed 10
// gives 20, then 25. A speed of 0 stays where it is.
s16 MoveSlide2(s16 value, s16 target, s16 speed) {
  const s32 diff = target - value, s = speed < 0 ? -speed : speed;
  if (diff > s) return (s16)(value + s);
  if (diff < -s) return (s16)(value - s);
  return target;
}

void MenuKeepSelectReset(void) { memset(MenuKeepSelect, 0, sizeof MenuKeepSelect); }

// Hands out the same static block at every call and clears it, so an earlier caller's contents are
// gone.
void *MenuWorkEndGet(void) {
  MenuWorkEndTop = mw.end_top;
  memset(mw.end_top, 0, sizeof mw.end_top);
  return mw.end_top;
}

void MenuWorkEndCheck(void *) {}

// Told of each step of an asynchronous read. A lookup records the name, so that a later failure
// can say which file it was; once a failure is kept, that name is no longer overwritten.
s32 menuCallback(s32 event, s32 value) {
  switch (event) {
    case ZGL_CD_EV_LOOKUP:
      if (value && !mw.load_failed) {
        // The event's value carries the name's address. Going through u32 keeps an address with
        // its top bit set from being sign-extended where pointers are 64 bits wide.
        strncpy(mw.load_name, (const char *)(uintptr_t)(u32)value, sizeof mw.load_name - 1);
        mw.load_name[sizeof mw.load_name - 1] = 0;
      }
      break;
    case ZGL_CD_EV_START: ++MenuLoadCount; break;
    case ZGL_CD_EV_DONE:
      // A failed read, or a queued one that could not start, ends with the
      // failure kept: the set-up stops waiting for it.
      if (value < 0 || MenuLoadCount <= 0)
        note_failure(mw.load_name);
      else
        --MenuLoadCount;
      break;
    case -1: note_failure(mw.load_name); break;
    default: break;
  }
  return 0;
}

// A room of 0 means no size limit: the caller must know that the file fits.
s32 MenuLoadFile(const char *path, void *dest) { return menu_load_within(path, dest, 0, 1); }

void MenuLoadInit(void) {
  MenuLoadCount = 0;
  mw.load_failed = false;
  mw.load_name[0] = 0;
}

s32 MenuLoadSync(void) { return MenuLoadCount; }

void MenuLoadCancel(void) {
  if (!MenuLoadCount) return;
  MenuLoadCount = 0;
  zglCdReadCancel();
}

void MenuLoadEnd(void) {}

// Loading keeps what zglFontLoad returns as the font to go back to; calling with `load` 0 loads
// that one, or does nothing if none was kept.
void MenuFontLoad(s32 load, s32 async) {
  if (load) {
    mw.font = zglFontLoad(1, async ? (s32)(intptr_t)menuCallback : 0);
  } else if (mw.font >= 0) {
    zglFontLoad(mw.font, 0);
  }
}

// The low half of `mode` picks the file and the high half asks for an asynchronous read: 0x10001
// is file 1, queued. Files 0 and 1 share MenuWinAddr, so each replaces the other, while file 2 has
// its own buffer. An area given here stays in use for later calls.
void WindowTexLoad(void *area, s32 mode) {
  if (!MenuWinAddr) MenuWinAddr = mw.win_tex;
  print_uv_stand_in_rows();
  if (area) {
    MenuWinAddr = area;
    endPrintInit();
  }
  const s32 async = (u32)mode >> 16;
  const char *path = nullptr;
  void *dest = MenuWinAddr;
  switch (mode & 0xFFFF) {
    case 0: path = "data\\velkard\\cfwin.ztx", dest = MenuWinAddr; break;
    case 1: path = "data\\velkard\\menu01.ztx"; break;
    case 2: path = "data\\velkard\\menu02.ztx", dest = Menu02Tex; break;
    default: return;
  }
  // File 0 is read at once whatever the high half says. Only failures known immediately arrive
  // here; one during a queued read goes to menuCallback.
  if (menu_load_within(path, dest, MENU_WIN_TEX_BYTES, (mode & 0xFFFF) == 0 ? 0 : async) < 0)
    memset(dest, 0, 16);  // an empty pack: nothing is uploaded from it
}

void *WindowTexAddrGet(s32 n) {
  if (!MenuWinAddr) MenuWinAddr = mw.win_tex;
  if (n == 0 || n == 1) return MenuWinAddr;
  return n == 2 ? Menu02Tex : nullptr;
}

// Replaces a vibration still running. Each value is cut to a byte, so 300 frames would become 44.
void MenuBibrationSet(s32 pad, s32 actuator, s32 speed, s32 frames) {
  MenuBibrationPad = (u8)pad;
  MenuBibrationAct = (u8)actuator;
  MenuBibrationSpeed = (u8)speed;
  MenuBibrationCount = (u8)frames;
}

void MenuBibrationInit(void) { MenuBibrationPad = MenuBibrationAct = MenuBibrationSpeed = MenuBibrationCount = 0; }

void MenuBibrationMain(void) {
  if (!MenuBibrationCount) return;
  --MenuBibrationCount;
  // The count runs down even when the pad or actuator is out of range; the test only guards the
  // write.
  if (MenuBibrationPad < 2 && MenuBibrationAct < sizeof PadData[0].vibration)
    PadData[MenuBibrationPad].vibration[MenuBibrationAct] = MenuBibrationSpeed;
}

// There is room for one saved set: a second push before the pop would save the cleared table over
// the real callbacks.
void MenuCfTaikiPush(void) {
  memcpy(MenuCfTaiki, sRender.callback, sizeof MenuCfTaiki);
  memset(sRender.callback, 0, sizeof sRender.callback);
}

void MenuCfTaikiPop(void) { memcpy(sRender.callback, MenuCfTaiki, sizeof MenuCfTaiki); }

// Places the task list and then the panels' shared block in `area`, and returns the first byte
// after them for the next carve.
u8 *MenuBgTaskInit(u8 *area, s32 camera) {
  mw.bg_list = (sTaskList *)align(area, 16);
  u8 *p = (u8 *)zglTaskInitial(mw.bg_list, BG_TASKS, nullptr);
  mw.bg_block = align(p, 16);
  memset(mw.bg_block, 0, MENU_BG_BLOCK_BYTES);
  ((sMenuBgBlock *)mw.bg_block)->camera = camera;
  MenuBgRgba[0] = MenuBgRgba[1] = MenuBgRgba[2] = 128;
  gefMenuBgEntry(mw.bg_list, mw.bg_block);
  return mw.bg_block + MENU_BG_BLOCK_BYTES;
}

void MenuBgTaskMain(void) {
  if (!mw.bg_list) return;
  // The captured frame, kept in the spare buffer, under everything, a shade
  // darker each frame until it is black.
  endBackTexDraw((s32)(MenuBgRgba[0] | (u32)MenuBgRgba[1] << 8 | (u32)MenuBgRgba[2] << 16 | 128u << 24));
  // Comparing before subtracting keeps the byte from wrapping: 128 goes to 120, while 8 or less
  // goes to 0.
  for (u8 &c : MenuBgRgba) c = c > BG_FADE_STEP ? (u8)(c - BG_FADE_STEP) : 0;
  zglTaskExecute(mw.bg_list);
}

void MenuBgTaskBreak(void) {
  if (!mw.bg_list) return;
  // The panels see the end flag and remove themselves in this last run.
  ((sMenuBgBlock *)mw.bg_block)->end = 1;
  zglTaskExecute(mw.bg_list);
  // With the list gone, MenuBgTaskMain and a second break do nothing.
  mw.bg_list = nullptr;
  mw.bg_block = nullptr;
}

// Only queues the reads; the files are complete once MenuLoadSync gives 0 with no failure kept.
// The returned end counts from the aligned start.
u8 *MenuTairetuLoad(u8 *area, s32) {
  u8 *a = align(area, 128);
  mw.tai = a;
  for (const TaiFile &f : kTai) menu_load_within(f.path, a + f.at, f.room, 1);
  return a + TAI_BYTES;
}

s32 CharactorAllRecovery(void) {
  recover(1, 11);
  return 1;
}

s32 VaveAllRecovery(void) {
  recover(17, 32);
  return 1;
}

void OxaInterface(void) {
  endPrintExtFunc(0, PRINT_FLUSH, nullptr);
  MenuBgTaskMain();
  zglSleep();
  // The records and the cleared box are made ready before OxaMain runs. What the box holds
  // afterwards is learned by OxaSpecialSet.
  fill_database();
  OxaSpecialInit();
  MenuModelAllBreak();
  copy_frame(sRender.disp_page, sRender.draw_page);
  for (int i = 0; i < 2; ++i) {
    // Each background_frame darkens the tint, so it is set back before both frames.
    MenuBgRgba[0] = MenuBgRgba[1] = MenuBgRgba[2] = 128;  // unmodulated
    background_frame();
  }
  zglCdLoadOverlay(OVERLAY_TERMINAL);
  zglSleep();
  OxaMain();
  zglSleep();
  zglCdLoadOverlay(OVERLAY_FIELD);
  zglSleep();
  OxaSpecialSet();
  // The models were broken down above, so the pool is set up afresh at its old place for the pages
  // that follow.
  MenuModelMemoryInit(MenuModelWorkTop, MENU_MODEL_POOL_BYTES);
}

void OxaSpecialInit(void) { memset(OxaSpecialBox, 0, sizeof OxaSpecialBox); }

// Stops at the first zero, so the ids must be packed from the start: 5, 0, 7 learns only 5.
void OxaSpecialSet(void) {
  for (u16 id : OxaSpecialBox) {
    if (!id) break;
    dataSpecLearnSet(2, id);
  }
}

void hen(void) { MenuModelInit(nullptr); }

}  // extern "C"

void menu_studio_lights() { menu_lights(); }

void menu_field_restore() { restore_field(); }

// Returns 0 for a file read or queued and -1 for a failure, which is also noted for
// menu_load_failed. For a queued read `dest` must stay valid until the read has ended.
s32 menu_load_within(const char *path, void *dest, u32 room, s32 async) {
  char name[ZGL_CD_NAME_MAX];
  if (!path || strlen(path) >= sizeof name || !dest) {
    note_failure(path);
    return -1;
  }
  strcpy(name, path);
  if (!async) {
    const s32 r = zgl_cd_read_within(name, dest, room ? room : ~0u);
    if (r >= 0) return 0;
    pc_log("menu: %s %s", path, r == -2 ? "is larger than its area: not loaded" : "cannot be read");
    note_failure(path);
    return -1;
  }
  const s32 size = zglCdGetFileSize(name);
  // The rounded size has to fit, not just the file's own length, so a file slightly shorter than
  // its room can still be refused. A room of 0 skips the test.
  if (size < 0 || (room && zgl_cd_round((u32)size) > room)) {
    if (size >= 0) pc_log("menu: %s is larger than its %u bytes: not loaded", path, room);
    note_failure(path);
    return -1;
  }
  // Copied again so that the read does not depend on what the size lookup left in the buffer.
  strcpy(name, path);
  if (zglCdReadFile(name, dest, ZGL_CD_ASYNC, menuCallback) < 0) {
    note_failure(path);
    return -1;
  }
  return 0;
}

// Null before MenuTairetuLoad has run or for an index outside kTai. A pointer says where the file
// goes, not that its read has finished.
u8 *menu_tai_files(s32 file) {
  if (!mw.tai || file < 0 || file >= (s32)(sizeof kTai / sizeof kTai[0])) return nullptr;
  return mw.tai + kTai[file].at;
}

const char *menu_load_failed(void) { return mw.load_failed ? mw.load_name : nullptr; }

// A null page brings the built-in one back; a type past MENU_LEAVE is ignored.
void menu_page_for_tests(u8 type, MenuPageFunc page) {
  if (type <= MENU_LEAVE) mw.page_override[type] = page;
}
