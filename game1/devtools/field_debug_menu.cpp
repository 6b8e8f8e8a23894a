// The field debug menu: page 0 the actions, page 1 memory, page 2 the
// debug switches, pages 3-5 the object pages.
#include "game1/devtools/field_debug_menu.h"

#include <cstdio>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/console_game1.h"
#include "game1/devtools/party_debug.h"
#include "game1/devtools/pause_pages.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/thread.h"
#include "game1/field/game_state.h"
#include "game1/field/lights.h"
#include "game1/field/map.h"
#include "game1/field/player.h"
#include "game1/field/scene.h"
#include "game1/script/natives/runtime.h"
#include "game1/stage/model_id.h"
#include "game1/stage/resource.h"
#include "game1/stage/undu.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"
#include "platform/console/log.h"

namespace {

// Texts in EUC-JP.
const char kHeader0[] = "\xa1\xe1\xa1\xa1\xa5\xc7\xa5\xd0\xa5\xc3\xa5\xb0\xa5\xe1\xa5\xcb\xa5\xe5\xa1\xbc\xa1\xa1\xa1\xe1";  // ＝　デバッグメニュー　＝
const char kHeader2[] = "\xa1\xe1\xa1\xe1\xa1\xa1\xa5\xc7\xa5\xd0\xa5\xc3\xa5\xb0\xa5\xd5\xa5\xe9\xa5\xb0\xa1\xa1\xa1\xe1\xa1\xe1";  // ＝＝　デバッグフラグ　＝＝
const char kCursor2[] = "\xa1\xe4";  // ＞
const char kPlayerPos[] = "\xa5\xd7\xa5\xec\xa5\xa4\xa5\xe4\xa1\xbc\xb0\xcc\xc3\xd6";  // プレイヤー位置
// The rows stand in the order of Action, whose values choose the case for a row in page_actions; a
// new row needs both lists and DEBUG_MENU_ACTIONS changed together.
const char *const kItems0[DEBUG_MENU_ACTIONS] = {
    "\xa5\xde\xa5\xc3\xa5\xd7\xca\xd1\xb9\xb9",                  // マップ変更
    "\xa5\xea\xa1\xbc\xa5\xc0\xa1\xbc\xca\xd1\xb9\xb9",          // リーダー変更
    "\xa5\xd0\xa5\xc8\xa5\xeb\xbc\xc2\xb9\xd4",                  // バトル実行
    "\xa5\xb9\xa5\xca\xa5\xc3\xa5\xd7",                          // スナップ
    "\xa5\xe2\xa5\xc7\xa5\xeb\xa5\xd5\xa5\xa9\xa5\xeb\xa5\xc0",  // モデルフォルダ
    "\xa5\xde\xa5\xc3\xa5\xd7\xa5\xd5\xa5\xa9\xa5\xeb\xa5\xc0",  // マップフォルダ
    "\xa5\xb7\xa1\xbc\xa5\xf3\xa5\xd5\xa5\xa9\xa5\xeb\xa5\xc0",  // シーンフォルダ
    "\xa3\xc3\xa3\xc6\xbc\xc2\xb9\xd4",                          // ＣＦ実行
    "\xa5\xa4\xa5\xd9\xa5\xf3\xa5\xc8\xbc\xc2\xb9\xd4",          // イベント実行
    "\xc1\xf6\xba\xba\xc0\xfe\xca\xe4\xb4\xb0",                  // 走査線補完
};
// In the order of Switch; the values array in page_switches is read with the same index.
const char *const kItems2[DEBUG_MENU_SWITCHES] = {
    "\xa3\xc3\xa3\xc6\xa5\xab\xa5\xe1\xa5\xe9\xc0\xda\xa4\xea\xc2\xd8\xa4\xa8",  // ＣＦカメラ切り替え
    "\xa5\xe2\xa5\xc7\xa5\xeb\xc8\xd6\xb9\xe6\xa5\xbf\xa5\xb0",                  // モデル番号タグ
    "\xa5\xb9\xa5\xca\xa5\xc3\xa5\xd7\xa5\xaf\xa5\xec\xa5\xb8\xa5\xc3\xa5\xc8",  // スナップクレジット
    "\xa5\xb9\xa5\xca\xa5\xc3\xa5\xd7\xc9\xca\xbc\xc1",                          // スナップ品質
    "\xa5\xe2\xa5\xc7\xa5\xeb\xc8\xd6\xb9\xe6\xa5\xc1\xa5\xa7\xa5\xc3\xa5\xaf",  // モデル番号チェック
    "\xa5\xad\xa5\xe3\xa5\xd7\xa5\xc1\xa5\xe3\xbb\xfe\xa4\xce\xa6\xc1",          // キャプチャ時のα
    "\xa5\xc7\xa5\xa3\xa5\xb9\xa5\xaf\xa5\xc1\xa5\xa7\xa5\xc3\xa5\xaf",          // ディスクチェック
};
const char *const kScanLine[3] = {
    "\xa4\xca\xa4\xb7",         // なし
    "\xa4\xa2\xa4\xea(DISP1)",  // あり(DISP1)
    "\xa4\xa2\xa4\xea(SOFT)",   // あり(SOFT)
};

enum Action { MAP, LEADER, BATTLE, SNAP, MODEL_FOLDER, MAP_FOLDER, SCENE_FOLDER, FIELD_SCENE, EVENT_SCENE, SCANLINE };
enum Switch { CAMERA, TAGS, CREDIT, QUALITY, MODEL_CHECK, CAPTURE_ALPHA, DISC_CHECK };

constexpr u32 kStartPoint = 513;
constexpr u8 kCameraSwitch = 0x2;
constexpr u32 kFlagTags = 0x4, kFlagCaptureAlpha = 1u << 25, kFlagDebugTool = 0x1;
// The high byte of the checked number picks the list and the low byte the entry: 0x205 is actor 5
// and 0x305 is map unit 5. Flipping 0x100 goes from one list to the other.
constexpr s16 kCheckActors = 0x200, kCheckUnits = 0x300, kCheckFlip = 0x100;
// How many actors and map units are saved, hidden and put back. At one bit each they take two
// 32-bit words of either mask in the game loop state, so a larger count must fit those masks and
// both tables.
constexpr s32 kShown = 64;
constexpr s32 kRowY = 67, kRowStep = 12;
constexpr s32 kScenesFolders = 20, kTestPaths = 3, kScanLines = 3, kSnapshots = 10;
constexpr s8 kQualityMin = -5, kQualityMax = 100;

sGameLoopState &G() { return GameLoopState; }
// A reference to the live pad state, not a copy, so clearing the pressed word in PadData is seen
// at once by later reads through it.
const sPadButtons &pad() { return PadData[0].word1; }

// The remainder takes the sign of v, so n is added before the second modulo: wrap(-1, 10) is (-1 +
// 10) % 10 = 9. n must not be zero.
s32 wrap(s32 v, s32 n) { return ((v % n) + n) % n; }
s32 clamp(s32 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : v; }

s32 row_y(s32 i) { return kRowY + kRowStep * i; }

// Up and down (with auto-repeat) over `items`, wrapping.
s32 move_cursor(s32 items) {
  // The pages share this one cursor. The wrap also brings a row left by a longer page into range:
  // row 9 of the actions becomes 9 % 7 = 2 on the switches.
  s32 cur = G().debugCursor;
  if (pad().repeat & ZGL_PAD_UP) --cur;
  if (pad().repeat & ZGL_PAD_DOWN) ++cur;
  cur = wrap(cur, items);
  G().debugCursor = (s8)cur;
  return cur;
}

// The map number stepped, landing only on a named map; with none named it
// stays.
s32 step_map(s32 from, s32 step) {
  // After the first step the search goes on by single numbers in the same direction. Passing an
  // end restarts at the other end without carrying the excess: 1950 + 100 is 2050, which becomes
  // 0, not 50, and then 1, 2 and so on are tried. The 2001 tries cover the whole range, so `from`
  // comes back unchanged by the last return only when no map has a name.
  const s32 dir = step < 0 ? -1 : 1;
  s32 v = from + step;
  for (s32 tries = 0; tries <= DEBUG_MENU_MAP_LIMIT; ++tries) {
    if (v < 0) v = DEBUG_MENU_MAP_LIMIT - 1;
    if (v >= DEBUG_MENU_MAP_LIMIT) v = 0;
    if (MapGetName(v)) return v;
    v += dir;
  }
  return from;
}

void place_player_at_start() {
  sActor *p = G().player;
  if (!p) return;
  // The entry is read as four floats: x, y, z and the turn about the second axis. Without an entry
  // the player goes to the origin, unturned.
  const f32 *pt = (const f32 *)UnduDataGetHeader(kStartPoint, UNDU_ENTRY);
  p->position = pt ? ZglVector{pt[0], pt[1], pt[2], 1.0f} : ZglVector{0, 0, 0, 1.0f};
  p->rotation[1] = pt ? pt[3] : 0.0f;
}

// Runs the battle inside the menu's frame, between a save and a restore of the game state; the
// mode is set after the save so that the saved state is the field's. Clearing debugEntered last
// makes page_actions read the map and leader afresh on its next frame.
void run_battle() {
  sGameLoopState &g = G();
  GameStateSave();
  g.mode = GAME_MODE_BATTLE;
  pc_log("field: the debug menu runs a battle");
  func_A22668(nullptr, nullptr);
  GameStateRestore();
  pc_log("field: the debug menu's battle is over");
  g.debugEntered = 0;
}

void jump_field(s32 n) { Java_zorv_util_Runtime_jump_sub(n, -1); }
// Event scenes share the jump call with field scenes and are told apart by the GAME_SCENE_EVENT
// offset added to the number. The debug tool flag is dropped here, but not by jump_field.
void jump_event(s32 n) {
  Java_zorv_util_Runtime_jump_sub(n + (s32)GAME_SCENE_EVENT, -1);
  G().flags &= ~kFlagDebugTool;
}

// USED: the sizes of the slots below the highest one in use plus the
// added figure; REMAIN: that slot's size.
void resource_figures(s32 *used, s32 *remain) {
  // Free slots below the highest one in use still count. With slots 0, 1 and 3 in use, top is 3:
  // USED is the sizes of 0, 1 and 2 plus the added figure, and REMAIN is the size of 3. With no
  // slot in use, USED is the added figure alone and REMAIN the size of slot 0.
  s32 top = -1;
  for (s32 i = 0; i < GAME_RESOURCE_SLOTS; ++i)
    if (GameResource[i].type != -1) top = i;
  s32 sum = DebugMenuResourceSizeAdd;
  for (s32 i = 0; i < top; ++i) sum += GameResource[i].size;
  *used = sum;
  *remain = GameResource[top < 0 ? 0 : top].size;
}

// Ids above 0x0FFFFFFF are event scenes, numbered by their low 16 bits; the modulo keeps four
// digits. 0x10000012 gives "ev0018" and 25 gives "cf0025". The id is compared unsigned, so a
// negative one counts as an event.
void scene_short_name(char *out, size_t room) {
  const u32 id = (u32)G().sceneId;
  const bool event = id > 0x0FFFFFFFu;
  snprintf(out, room, "%s%04u", event ? "ev" : "cf", (event ? (id & 0xFFFF) : id) % 10000);
}

// Input is handled first and the rows are drawn afterwards, so a frame shows the values it has
// just changed. Map, leader and scene choices are edited in debug fields and take effect on
// circle, while the snapshot, folder and scan line rows write straight to the globals in use. The
// debug fields are filled whenever debugEntered is clear.
void page_actions() {
  sGameLoopState &g = G();
  if (!g.debugEntered) {
    g.debugValue = g.mapNo;
    g.debugLeader = (s16)PartyDataGet()->leader_id;
    g.debugFieldScene = g.debugEventScene = 0;
    g.debugEntered = 1;
  }
  const s32 cur = move_cursor(DEBUG_MENU_ACTIONS);
  s32 step = 0;
  if (pad().repeat & ZGL_PAD_RIGHT) step = 1;
  if (pad().repeat & ZGL_PAD_LEFT) step = -1;
  // Cross makes the step 100, which acts differently by row. The snapshot number goes to 0 or 9 by
  // its clamp; the model and scene folders stay put, as 100 is a multiple of 2 and of 20; the map
  // folder and scan line rows move by one, as 100 % 3 is 1.
  if (pad().held & ZGL_PAD_CROSS) step *= 100;
  const bool circle_held = pad().held & ZGL_PAD_CIRCLE;
  if (step) {
    switch (cur) {
      case MAP: g.debugValue = (s16)step_map(g.debugValue, step); break;
      case LEADER: g.debugLeader = (s16)(g.debugLeader + step); break;
      case SNAP: GameSnapShotNumber = clamp(GameSnapShotNumber + step, 0, kSnapshots - 1); break;
      case MODEL_FOLDER: ModelPath = (u8)wrap(ModelPath + step, 2); break;
      case MAP_FOLDER: UseTestPath = (u8)wrap(UseTestPath + step, kTestPaths); break;
      case SCENE_FOLDER: ScenePath = (u8)wrap(ScenePath + step, kScenesFolders); break;
      case FIELD_SCENE:
        g.debugFieldScene = (u16)wrap(g.debugFieldScene + step, DEBUG_MENU_SCENES);
        // With circle held, a step jumps at once, so scenes can be run through without pressing
        // circle again for each.
        if (circle_held) jump_field(g.debugFieldScene);
        break;
      case EVENT_SCENE:
        g.debugEventScene = (u16)wrap(g.debugEventScene + step, DEBUG_MENU_SCENES);
        if (circle_held) jump_event(g.debugEventScene);
        break;
      case SCANLINE: ScanLineInterpolate = wrap(ScanLineInterpolate + step, kScanLines); break;
      default: break;
    }
  }
  if (pad().pressed & ZGL_PAD_CIRCLE) {
    switch (cur) {
      case MAP:
        MapChange(g.debugValue);
        place_player_at_start();
        break;
      case LEADER:
        PartyDataGet()->leader_id = (u16)g.debugLeader;
        GameCfPlayerLoadResource(0);
        break;
      case BATTLE: run_battle(); break;
      case FIELD_SCENE: jump_field(g.debugFieldScene); break;
      case EVENT_SCENE: jump_event(g.debugEventScene); break;
      default: break;
    }
    // The press is used up here, even on a row without an action, so that code reading the pad
    // later in the same frame does not act on it again. Only this word is cleared; held and repeat
    // stay.
    PadData[0].word1.pressed = 0;
  }
  s32 used = 0, remain = 0;
  resource_figures(&used, &remain);
  zglFontDebugPrintf(8, 52, kHeader0);
  zglFontDebugPrintf(136, 48, "USED  :%9d", used);
  // Marks the USED figure while it includes an added amount and so is more than the slots' own
  // sizes.
  if (DebugMenuResourceSizeAdd) zglFontDebugPrintf(246, 48, "\x1b\x11");
  zglFontDebugPrintf(136, 56, "REMAIN:%9d", remain);
  for (s32 i = 0; i < DEBUG_MENU_ACTIONS; ++i) {
    const s32 y = row_y(i);
    if (i == cur) zglFontDebugPrintf(8, y, ">");
    zglFontDebugPrintf(16, y - 3, kItems0[i]);
    switch (i) {
      case MAP: {
        const char *name = MapGetName(g.debugValue);
        zglFontDebugPrintf(80, y, "%4d.%s", g.debugValue, name ? name : "");
        break;
      }
      case LEADER: zglFontDebugPrintf(80, y, "%4x", (u16)g.debugLeader); break;
      case SNAP: zglFontDebugPrintf(72, y, "game%c000", '0' + GameSnapShotNumber); break;
      case MODEL_FOLDER: zglFontDebugPrintf(92, y, ModelPath == 1 ? "data\\test\\[path]" : "data\\[path]"); break;
      case MAP_FOLDER: zglFontDebugPrintf(92, y, "%s", MAP_getPath()); break;
      case SCENE_FOLDER: zglFontDebugPrintf(92, y, "%s", RES_getPath()); break;
      case FIELD_SCENE: zglFontDebugPrintf(88, y, "%4d", g.debugFieldScene); break;
      case EVENT_SCENE: {
        char name[16];
        scene_short_name(name, sizeof name);
        zglFontDebugPrintf(88, y, "%4d", g.debugEventScene);
        zglFontDebugPrintf(120, y - 6, "%s", name);
        break;
      }
      // The wrap keeps the index inside the three texts even if the global was set out of range
      // elsewhere.
      case SCANLINE: zglFontDebugPrintf(80, y - 3, kScanLine[wrap(ScanLineInterpolate, kScanLines)]); break;
      default: break;
    }
  }
  if (const sActor *p = g.player) {
    zglFontDebugPrintf(176, 160, kPlayerPos);
    zglFontDebugPrintf(176, 172, "%f\n%f\n%f", p->position.x, p->position.y, p->position.z);
  }
}

void page_memory() {
  if (pad().pressed & ZGL_PAD_CROSS) GameResourceDump(0);
  zglFontDebugPrintf(136, 52, "WrkEnd:%8x", (u32)WorkEnd);
  // Going through u16 keeps an id to four hex digits: -1 prints as ffff.
  for (s32 i = 0; i < 16; ++i) zglFontDebugPrintf(8, 64 + 8 * i, "%4x", (u32)(u16)actor[i].id);
  GameResourceDump(1);
}

// Entry 33 is bit 1 of word 1.
bool mask_bit(const u32 *m, s32 i) { return m[i / 32] & (1u << (i % 32)); }

// A set bit means shown. This has to run before show_only_checked, which overwrites the hidden
// flags that are recorded here.
void save_shown() {
  sGameLoopState &g = G();
  memset(g.debugShownActors, 0, sizeof g.debugShownActors);
  memset(g.debugShownUnits, 0, sizeof g.debugShownUnits);
  for (s32 i = 0; i < kShown; ++i) {
    if (!(actor[i].flags & ACT_F_HIDDEN)) g.debugShownActors[i / 32] |= 1u << (i % 32);
    if (!(MapUnit[i].flags & UNIT_F_HIDDEN)) g.debugShownUnits[i / 32] |= 1u << (i % 32);
  }
}

// Brings back the state recorded when the page was entered, not the one at the moment circle went
// down. Only the hidden flag is touched; the other flag bits keep their present values.
void put_back_shown() {
  const sGameLoopState &g = G();
  for (s32 i = 0; i < kShown; ++i) {
    actor[i].flags = mask_bit(g.debugShownActors, i) ? actor[i].flags & ~ACT_F_HIDDEN : actor[i].flags | ACT_F_HIDDEN;
    MapUnit[i].flags =
        mask_bit(g.debugShownUnits, i) ? MapUnit[i].flags & ~UNIT_F_HIDDEN : MapUnit[i].flags | UNIT_F_HIDDEN;
  }
}

// While circle is held only the chosen actor or map unit is shown.
void show_only_checked(s16 value) {
  // Everything is hidden first and one entry is then uncovered, so a number naming no entry leaves
  // all 64 of both lists hidden: 0x240 has the low byte 64, which is past the end, and 0x405
  // belongs to neither list.
  for (s32 i = 0; i < kShown; ++i) {
    actor[i].flags |= ACT_F_HIDDEN;
    MapUnit[i].flags |= UNIT_F_HIDDEN;
  }
  const s32 n = value & 0xFF;
  if (n >= kShown) return;
  if (value >= kCheckActors && value < kCheckUnits) actor[n].flags &= ~ACT_F_HIDDEN;
  else if ((value >> 8) == 3) MapUnit[n].flags &= ~UNIT_F_HIDDEN;
}

void page_switches() {
  sGameLoopState &g = G();
  if (!g.debugEntered) {
    // The field that holds the map number on the action page holds the checked number here,
    // starting at actor 0. That is why a page change has to clear debugEntered.
    g.debugValue = kCheckActors;
    save_shown();
    g.debugEntered = 1;
  }
  const s32 cur = move_cursor(DEBUG_MENU_SWITCHES);
  const u16 rep = pad().repeat;
  const s32 step = (rep & ZGL_PAD_RIGHT) ? 1 : (rep & ZGL_PAD_LEFT) ? -1 : 0;
  // Taken from the repeat word, so holding a button goes on toggling. Circle toggles too, but it
  // leaves the snapshot quality alone, which follows step only.
  const bool toggle = rep & (ZGL_PAD_RIGHT | ZGL_PAD_LEFT | ZGL_PAD_CIRCLE);
  switch (cur) {
    case CAMERA:
      if (toggle) g.cameraFlags ^= kCameraSwitch;
      break;
    case TAGS:
      if (toggle) g.flags ^= kFlagTags;
      break;
    case CREDIT:
      if (toggle) SnapDrawCreditFlag ^= 1;
      break;
    case QUALITY: {
      g.snapQuality = (s8)clamp(g.snapQuality + step, kQualityMin, kQualityMax);
      break;
    }
    case MODEL_CHECK:
      g.debugValue = (s16)(g.debugValue + step);
      if (pad().pressed & ZGL_PAD_CROSS) g.debugValue ^= kCheckFlip;
      // Runs on each frame circle is held, after the step, so left and right move the single shown
      // model while the button stays down.
      if (pad().held & ZGL_PAD_CIRCLE) show_only_checked(g.debugValue);
      break;
    case CAPTURE_ALPHA:
      if (toggle) g.flags ^= kFlagCaptureAlpha;
      break;
    case DISC_CHECK:
      if (toggle) GameDiskChangeT10K ^= 1;
      break;
    default: break;
  }
  // Outside the switch, so the models come back even if the cursor left the check row while circle
  // was held.
  if (pad().released & ZGL_PAD_CIRCLE) put_back_shown();
  zglFontDebugPrintf(8, 52, kHeader2);
  // One entry per Switch value, in that order; the quality and the checked number print as they
  // are, the rest as 0 or 1.
  const s32 values[DEBUG_MENU_SWITCHES] = {(g.cameraFlags & kCameraSwitch) ? 1 : 0,
                                           (g.flags & kFlagTags) ? 1 : 0,
                                           SnapDrawCreditFlag ? 1 : 0,
                                           g.snapQuality,
                                           (u16)g.debugValue,
                                           (g.flags & kFlagCaptureAlpha) ? 1 : 0,
                                           GameDiskChangeT10K ? 1 : 0};
  for (s32 i = 0; i < DEBUG_MENU_SWITCHES; ++i) {
    const s32 y = row_y(i);
    if (i == cur) zglFontDebugPrintf(16, y - 3, kCursor2);
    zglFontDebugPrintf(32, y - 3, kItems2[i]);
    zglFontDebugPrintf(128, y, i == QUALITY ? "%3d" : i == MODEL_CHECK ? "%4x" : "%1x", values[i]);
  }
}

}  // namespace

extern "C" {

s32 GameSnapShotNumber;
u8 SnapDrawCreditFlag;
s32 DebugMenuResourceSizeAdd;

// Steps the page, then runs one frame of it. L1 on page 0 gives -1, which wraps to 5; L1 and R1
// together cancel out. A real change clears debugEntered, which makes the action and switch pages
// set up their shared fields again before using them.
void GameDebugMenu(void) {
  sGameLoopState &g = G();
  s32 page = g.debugPage;
  if (pad().pressed & ZGL_PAD_R1) ++page;
  if (pad().pressed & ZGL_PAD_L1) --page;
  page = wrap(page, DEBUG_MENU_PAGES);
  if (page != g.debugPage) {
    g.debugPage = (u8)page;
    g.debugEntered = 0;
  }
  switch (page) {
    case 0: page_actions(); break;
    case 1: page_memory(); break;
    case 2: page_switches(); break;
    case 3: PauseMenuPageUwamono(); break;
    case 4: PauseMenuPageEnemy(); break;
    default: PauseMenuPagePartyDebug(); break;
  }
}

}  // extern "C"
