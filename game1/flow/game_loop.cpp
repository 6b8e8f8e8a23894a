// The field loop: the field state set up, one pass a frame dispatched on
// the mode (start, pause, field, event, debug tool), the field's tasks and
// the frame's draw and yield, then the tear-down; the per-scene reset; the
// actor shadows; the field log's line.
#include "game1/flow/game_loop.h"
#include "game1/field/perception.h"

#include <cstdio>
#include <cstring>

#include "game1/actors/act_shadow.h"
#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/battle/battle_proc.h"
#include "game1/devtools/evt_tools.h"
#include "game1/devtools/field_debug_menu.h"
#include "game1/devtools/script_debug.h"
#include "game1/effect/sef.h"
#include "game1/engine/cd.h"
#include "game1/engine/font.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "common/engine/task.h"
#include "game1/engine/thread.h"
#include "game1/field/background.h"
#include "game1/effect/defocus.h"
#include "game1/field/enepc.h"
#include "game1/field/field_frame.h"
#include "game1/field/field_sound.h"
#include "game1/field/game_camera.h"
#include "game1/field/game_state.h"
#include "game1/field/lights.h"
#include "game1/field/map.h"
#include "game1/field/movie.h"
#include "game1/field/pause.h"
#include "game1/field/player.h"
#include "game1/field/radar.h"
#include "game1/field/shoot.h"
#include "game1/field/snapshot.h"
#include "game1/field/uwamono.h"
#include "game1/field/vibration.h"
#include "game1/flow/game_main.h"
#include "game1/flow/game_over.h"
#include "game1/menu/msg.h"
#include "game1/nml/culling.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_fade.h"
#include "game1/script/natives/play_control.h"
#include "game1/script/natives/runtime.h"
#include "game1/script/natives/tcamera.h"
#include "game1/script/natives/twin.h"
#include "game1/script/script_manager.h"
#include "game1/stage/resource.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"
#include "game1/world/script_flags.h"
#include "platform/console/env.h"
#include "platform/console/log.h"
#include "platform/console/program.h"
#include "platform/console/test_switches.h"
#include "platform/console/theatre.h"

namespace {

// Capacity handed to zglTaskInitial for the field's task list, which set_up lays at WorkEnd.
constexpr int TASKS = 64;
// Passes during which START is ignored. game_pass takes one off before the mode runs, so a lock of
// 16 set in one pass reads 15 in the next and reaches 0 sixteen passes later.
constexpr u8 INPUT_LOCK = 16;
constexpr u32 START_FLAGS = GAME_FLAG_DRAW | GAME_FLAG_DISPLAY_TASKS | GAME_FLAG_LOADER_TASKS;
constexpr u16 RESET_COMBO = ZGL_PAD_SELECT | ZGL_PAD_L1 | ZGL_PAD_R1;
constexpr s32 CAMERA_FIELD = 4;
constexpr u32 LOG_EVERY = 30;
constexpr u32 SOUND_REQUEST_BYTES = 2048;
static_assert(sizeof SoundWork.packet == SOUND_REQUEST_BYTES);
static_assert(sizeof(sActor) == GAME_ACTOR_RECORD_BYTES);

// Debug labels: the screen window (GS 12.4) where a label is printed, and
// the label colours.
constexpr s32 LABEL_X0 = 0x7001, LABEL_X1 = 0x8FFF, LABEL_Y0 = 0x7201, LABEL_Y1 = 0x8DFF;

struct LoopState {
  u32 field_frames = 0;  // passes of the loop since Game began
  // Remembers that this loop switched the prints on. Prints that were already on when the menu
  // opened leave it false, and so stay on afterwards.
  bool menu_prints = false;  // the control line's menu turned the debug prints on
};
LoopState ls;

sGameLoopState &G() { return GameLoopState; }

u16 pressed() { return PadData[0].word1.pressed; }

// START in the pause or the debug tool: the soft reset, or back to the
// mode before. True when the field is left.
bool leave_hold(bool party_clock) {
  // False covers two cases, no accepted press and a return to the earlier mode. In the second the
  // caller still finishes its hold step, with G().mode already changed and pauseWork cleared.
  if (G().inputLock || !(pressed() & ZGL_PAD_START)) return false;
  G().inputLock = INPUT_LOCK;
  if (game_reset_held()) {
    G().flags |= GAME_FLAG_QUIT;
    return true;
  }
  zglSoundEffectNormalID(GAME_SOUND_PAUSE, 0);
  G().flags &= ~GAME_FLAG_PAUSED;
  memset(G().pauseWork, 0, sizeof G().pauseWork);
  G().mode = G().pausedMode;
  // Closes the PartyTimePauseStart that buttons() makes on entering the pause. The debug tool
  // passes false and leaves the party clock alone.
  if (party_clock) PartyTimePauseEnd();
  return false;
}

// The actors get their pause update just when the pause was opened over the field or an event;
// over another mode they are left untouched.
void mode_pause() {
  if (leave_hold(true)) return;
  TWSYS_update();
  PauseMenu();
  if (G().pausedMode == GAME_MODE_FIELD || G().pausedMode == GAME_MODE_EVENT) ACT_pauseUpdate();
  game_camera_step();
}

// START does nothing here without the reset buttons, as an event cannot be paused from this mode.
// Scripts, play control and the script camera step before the actors and units, which therefore
// see what they set this frame.
void mode_event() {
  G().flags &= ~GAME_FLAG_PAUSED;
  if (!G().inputLock && (pressed() & ZGL_PAD_START) && game_reset_held()) {
    G().flags |= GAME_FLAG_QUIT;
    return;
  }
  TWSYS_update();
  JTHREAD_cntl();
  PLAY_ctrl();
  TCAMERA_update();
  ACT_update();
  MAP_updateUnit();
}

// SELECT puts the saved mode back; game_pass notices the change right after the dispatch and turns
// the debug prints off in the same pass.
void GameModeDebugMenu() {
  if (pressed() & ZGL_PAD_SELECT) {
    G().mode = G().pausedMode;
    return;
  }
  TWSYS_update();
  ACT_pauseUpdate();
  GameDebugMenu();
  game_camera_step();
}

void mode_tool() {
  if (leave_hold(false)) return;
  TWSYS_update();
  EvtTools();
  game_camera_step();
}

// Kind 1 wins over the id. Otherwise the id's top four bits choose: 0x2005 gives 0x2000 and so
// 0xFF3333. No colour holds a zero byte, since label prints the three bytes with %c and a zero
// would end the text early.
u32 label_colour(const sActor &a) {
  if (a.kind == 1) return 0xFF9933;
  switch (a.id & 0xF000) {
    case 0x2000: return 0xFF3333;
    case 0x4000: return 0x33FF33;
    case 0x0000: return 0x3399FF;
    default: return 0xFFFFFF;
  }
}

void label(const ZglScreenVertex &v, f32 q, s32 number, u32 colour) {
  if (v.x < LABEL_X0 || v.x > LABEL_X1 || v.y < LABEL_Y0 || v.y > LABEL_Y1 || q <= 0.0f || v.z <= 0) return;
  // Takes 12.4 coordinates to a text grid of two-pixel steps. The window's corners give the range:
  // 0x7001 >> 5 is 896, so x starts at 0, and 0x8FFF >> 5 is 1151, so it ends at 255; y runs from
  // 0 to 223 in the same way. The bounds test above thus keeps both positions from going negative.
  zglFontDebugPrintf((v.x >> 5) - 896, (v.y >> 5) - 912, "\x0c%c%c%c%4x\n%6x", (char)(colour >> 16),
                     (char)(colour >> 8), (char)colour, number, v.z);
}

void debug_labels() {
  // STUDIO_CAMERAS, one past the last index, stands for "none found"; without a camera in mode 1
  // nothing is labelled.
  s32 camera = STUDIO_CAMERAS;
  for (s32 i = 0; i < STUDIO_CAMERAS; ++i) {
    const sCamera *c = zglStudioGetCamera2(i);
    if (c && c->mode == 1) {
      camera = i;
      break;
    }
  }
  if (camera == STUDIO_CAMERAS) return;
  for (s32 i = 0; i < ACT_COUNT; ++i) {
    const sActor &a = actor[i];
    if (!a.id) continue;
    // Row 3 of the first matrix holds the translation, so the label sits where the model is posed.
    // An actor without matrices falls back to its plain position.
    const ZglVector at = a.matrices ? ZglVector{a.matrices[0].m[3][0], a.matrices[0].m[3][1], a.matrices[0].m[3][2], 1}
                                    : a.position;
    ZglScreenVertex v{};
    const f32 q = zglRotTransPers(&v, nullptr, &at, camera);
    // The number tells the tables apart in hexadecimal: the actor at index 5 prints as 205, the
    // map unit at index 5 as 305.
    label(v, q, 0x200 + i, label_colour(a));
  }
  for (s32 j = 0; j < MAP_UNIT_COUNT; ++j) {
    const sMapUnit &u = MapUnit[j];
    if (u.id < 0) continue;
    zglMatrixStackPushUnit();
    zglMatrixStackScale(&u.scale);
    zglMatrixStackTrans(&u.position);
    zglMatrixStackRotX(u.rotation[0]);
    zglMatrixStackRotY(u.rotation[1]);
    zglMatrixStackRotZ(u.rotation[2]);
    ZglMatrix m;
    zglMatrixStackSave(&m);
    // Undoes this unit's push after the matrix has been copied out. Without it the stack would
    // grow by one level per unit on each labelled frame.
    zglMatrixStackPop(1);
    const ZglVector origin{0, 0, 0, 1};
    ZglScreenVertex v{};
    const f32 q = zglRotTransPers(&v, &m, &origin, camera);
    label(v, q, 0x300 + j, 0xFFFFFF);
  }
}

void set_up() {
  sGameLoopState &g = G();
  g.mapNo = -1;
  // Taken before anything below claims work memory. tear_down sets WorkEnd back to this mark,
  // which releases the resources, the task list and the script area together.
  g.workMark = WorkEnd;
  g.frameHook = nullptr;
  g.mapResource = nullptr;
  g.renderLevel = g.fadeKind = g.prevFadeKind = g.mapChangeWait = 0;
  // Null draw hooks select the built-in drawing in GameDrawSync, and a null gameCamera makes
  // game_camera_step do nothing.
  g.gameCamera = g.bgDraw = g.mapDraw = g.actorDraw = nullptr;
  g.mode = GAME_MODE_START;
  g.cameraNo = 0;
  for (f32 &c : g.mapColor) c = 1.0f;
  const f32 fade[4] = {0, 0, 0, 30.0f};
  memcpy(g.fadeColor, fade, sizeof fade);
  memcpy(g.prevFadeColor, fade, sizeof fade);
  g.pauseCursor = 254;
  g.flags = START_FLAGS;

  nmlModelSetFadeInCancel(30);
  nmlModelSetEffectWrite(1);
  Enemy_SystemInit();
  zglRenderClearDepth();
  zglRenderGlobalFadeInit();
  zglRenderClearOff();
  zglStudioChange(0);
  zglLightSetDefault(zglStudioGetLight2());
  GameCameraReset();
  GameCFSoundReload();
  GameResourceInit(0x1000000, 0x1000000);
  // The item files are read through the work memory the resources hand out.
  InitUwamonoSys();
  MSG_init();
  TWSYS_init();
  MapInit();
  MAP_initUnit();
  SCRIPT_sceneChangeTimeInit();
  SCRIPT_clrEventActiveFlag();
  SCRIPT_talkIgnoreClr();
  ACT_init();
  for (sActor &a : actor) a.update = nullptr;
  GameDefocusSet(-1, 0, nullptr);
  GameBgDrawType0();
  entryFirstInit();
  sefInitEffectCf();

  // The list begins at the current WorkEnd. zglTaskInitial and then SCRIPT_init each return the
  // new end, which is stored before the next claim, so the two areas follow one another. Dropping
  // either assignment would let later claims overlap them.
  g.taskList = (void *)(uintptr_t)WorkEnd;
  WorkEnd = (ps2addr)(uintptr_t)zglTaskInitial(g.taskList, TASKS, nullptr);
  WorkEnd = (ps2addr)(uintptr_t)SCRIPT_init((void *)(uintptr_t)WorkEnd);

  GameRadarInit();
  GameCfPlayerMoveInit();
  g.player = ACT_create(0, 1);
  Player_System_Init(g.player);
  g.inputLock = INPUT_LOCK;

  // On a resume the saved position is copied after the scene jump, so it has the last word over
  // where the player stands. The copy needs both a created player and a valid saved position.
  if (g.resume) {
    GamePopSaveDataUser();
    Java_zorv_util_Runtime_jump_sub(g.sceneId, -1);
    if (g.player && game_saved_pos_valid()) memcpy(&g.player->position, g.savedPos, sizeof g.savedPos);
    g.cameraFlags |= CF_CAMERA_RESTART | CF_CAMERA_SNAP;
  } else {
    Java_zorv_util_Runtime_jump_sub(g.sceneId, -1);
  }
  // autosave_watch starts its count when sceneId differs from this value. Storing the current
  // scene with a wait of -1 keeps it idle until the scene changes.
  pcAutosaveEvent = g.sceneId;
  pcAutosaveWait = -1;
  ls.field_frames = 0;
}

void tear_down() {
  zglSoundStreamStop(0);
  GameMovieStop();
  GameDefocusSet(-1, 0, nullptr);
  sefInitEffectCf();
  zglCdReset();
  zglCullingMapInit();
  GameCFSoundPurge();
  nmlModelSendPauseSignal(0);
  SCRIPT_sceneChangeTimeInit();
  SCRIPT_clrEventActiveFlag();
  SCRIPT_talkIgnoreClr();
  zglRenderGlobalFadeInit();
  zglStudioMainCameraInit();
  nmlModelConstruct();
  zglRenderClearOff();
  // Gives back what set_up and the field claimed, so the users of that memory must be stopped
  // above this line. GameOver runs after it, with the memory already released.
  WorkEnd = G().workMark;
  if (G().flags & GAME_FLAG_GAME_OVER) GameOver();
  G().mode = GAME_MODE_START;
  game_frame_sleep();
  game_frame_sleep();
}

void field_log() {
  // game_pass counts the frame before calling this, so the count is at least 1 and the first line
  // comes at frame 30, then at 60.
  if (!field_log_on() || ls.field_frames % LOG_EVERY) return;
  char line[512];
  game_field_log_line(line, sizeof line);
  pc_log("%s", line);
}

}  // namespace

// Comparing with the whole mask demands the three buttons together; others held as well do not
// matter.
bool game_reset_held(void) { return (PadData[0].word1.held & RESET_COMBO) == RESET_COMBO; }

// Called by the field, pause, debug-menu and tool steps, but not by mode_event, which runs
// TCAMERA_update alone.
void game_camera_step(void) {
  const sCamera *c = zglStudioGetCamera2(0);
  if (c && c->mode == CAMERA_FIELD && G().gameCamera) G().gameCamera();
}

void game_field_log_line(char *out, size_t room) {
  const sGameLoopState &g = G();
  const int n = snprintf(out, room, "field: scene 0x%08x, map %d, mode %u", (u32)g.sceneId, g.mapNo, g.mode);
  // snprintf returns the length it wanted, not what it wrote. Stopping when that reaches the room
  // keeps the later subtraction room - n from wrapping to a huge size.
  if (n < 0 || (size_t)n >= room) return;
  if (const sActor *p = g.player) {
    const int m = snprintf(out + n, room - (size_t)n, ", player at (%.3f, %.3f, %.3f) facing %.3f", p->position.x,
                           p->position.y, p->position.z, p->rotation[1]);
    if (m > 0 && (size_t)(n + m) < room) player_describe(p, out + n + m, room - (size_t)(n + m));
  } else {
    snprintf(out + n, room - (size_t)n, ", no player");
  }
  // player_describe's length is not known here, so the end of the text is measured again before
  // the camera part is added.
  const size_t used = strlen(out);
  game_camera_describe(out + used, room - used);
  enepc_describe(out, room);
  perception_describe(out, room);
}

// The mode runs first, then the leave test, then tasks and draw. A pass that leaves therefore
// returns without counting a frame, running tasks or yielding.
s32 game_pass(void) {
  sGameLoopState &g = G();
  // The hook's number names the point in the frame: 2 at the start of a pass, 3 after the cameras
  // have moved, 4 after the draw and 5 after the yield.
  if (g.frameHook) g.frameHook(2);
  nmlModelSendPauseSignal(g.flags & GAME_FLAG_PAUSED);
  SCRIPT_sceneChangeTimeDec();
  Disp_Homing();
  if (g.inputLock) --g.inputLock;
  if (g.pauseCountdown) --g.pauseCountdown;
  if (pc_debug_menu_request) {
    // Cleared before the mode is checked, so a request made at the wrong moment is logged and
    // dropped, not kept for later.
    pc_debug_menu_request = 0;
    // The range test relies on the pause, field and event modes lying next to one another in the
    // enumeration.
    if (g.mode >= GAME_MODE_PAUSE && g.mode <= GAME_MODE_EVENT) {
      g.pausedMode = g.mode;
      g.mode = GAME_MODE_DEBUG_MENU;
      // The menu prints as development text, which the game keeps off.
      if (!(zglFontGetFlags() & ZGL_FONT_DEBUG)) {
        zglFontDebugMode(1);
        ls.menu_prints = true;
      }
      pc_log("field: the debug menu opened over mode %u", g.pausedMode);
    } else {
      pc_log("field: the debug menu opens only in the field, an event or the pause; mode %u", g.mode);
    }
  }
  switch (g.mode) {
    // The first pass just changes the mode; its tasks and draw still run, and the first field step
    // comes one pass later.
    case GAME_MODE_START: g.mode = GAME_MODE_FIELD; break;
    case GAME_MODE_PAUSE: mode_pause(); break;
    case GAME_MODE_FIELD: GameModeCfMain(); break;
    case GAME_MODE_EVENT: mode_event(); break;
    case GAME_MODE_TOOL: mode_tool(); break;
    case GAME_MODE_DEBUG_MENU: GameModeDebugMenu(); break;
    default: break;
  }
  // Tested after the dispatch, so it catches a departure from the debug menu by whatever route.
  if (ls.menu_prints && g.mode != GAME_MODE_DEBUG_MENU) {
    zglFontDebugMode(0);
    ls.menu_prints = false;
  }
  if (pc_theatre_active() && (pressed() & ZGL_PAD_SELECT)) {
    pc_theatre_stop_all();
    g.flags |= GAME_FLAG_LEAVE;
  }
  if (g.flags & (GAME_FLAG_QUIT | GAME_FLAG_LEAVE)) return 1;
  ++ls.field_frames;
  field_log();
  zglTaskExecute((sTaskList *)g.taskList);
  GameDrawSync();
  return 0;
}

extern "C" {

// Also installed by game1_floors_bind as the frame end for the developer programs, so it can run
// outside game_pass. Each test request is cleared before it is acted on, so a frame run inside
// that action would not start it again.
void GameDrawSync(void) {
  sGameLoopState &g = G();
  if (pc_test_fight_request == 1) {
    pc_test_fight_request = 0;
    pc_test_fight();
  } else if (pc_test_fight_request == 2) {
    pc_test_fight_request = 0;
    pc_log("gameover test: choice %d", GameOverChoice());
  }
  if (pc_script_menu_request) {
    pc_script_menu_request = 0;
    script_debug_open();
  }
  if (const s32 event = pc_jump_event) {
    pc_jump_event = 0;
    // The control file is outside input: an event number names a scene.
    if (event > 0 && (u32)event < GAME_SCENE_EVENT)
      Java_zorv_util_Runtime_jump_sub(event + (s32)GAME_SCENE_EVENT, -1);
    else
      pc_log("field: event %d is no event scene number; not started", event);
  }
  VibrationEngine();
  // The cameras move before the drawing below, which therefore uses this frame's view.
  zglStudioMainCameraMove();
  zglStudioMove();
  if (g.frameHook) g.frameHook(3);
  // Without the draw flag the frame still moves the cameras, calls its hooks and yields, but the
  // movie and sound-stream steps are skipped along with the drawing.
  if (g.flags & GAME_FLAG_DRAW) {
    if (g.bgDraw)
      g.bgDraw();
    else
      clear();  // the clear colour over the whole screen
    TWSYS_draw();
    if (g.mapDraw)
      g.mapDraw();
    else
      MapDraw();
    if (g.actorDraw)
      g.actorDraw();
    else
      ACT_draw();
    if (g.shadowDraw)
      g.shadowDraw();
    else
      GameDrawShadow();
    if (g.unitDraw)
      g.unitDraw();
    else
      MAP_drawUnit();
    // Effects stand still during the pause or an open menu, as this call is what steps them here.
    if (!(g.flags & (GAME_FLAG_PAUSED | GAME_FLAG_MENU_OPEN))) sefExecEffect();
    GameMovieMain();
    zglSoundStreamMain();
    if (g.flags & GAME_FLAG_DEBUG_LABELS) debug_labels();
  }
  if (g.frameHook) g.frameHook(4);
  GameSnapShotCheck();
  // Set just around the yield: whatever runs while this thread sleeps sees 1, and the field's own
  // code sees 0.
  StudioEntrySkip = 1;
  game_frame_sleep();
  nmlModelSetGlobalFogReset();
  StudioEntrySkip = 0;
  if (g.mapChangeWait > 0) --g.mapChangeWait;
  if (g.frameHook) g.frameHook(5);
}

s32 Game(void) {
  pc_log("game: start, scene 0x%08x, resume %u", (u32)G().sceneId, G().resume);
  set_up();
  // The empty body does not spin, because a pass that returns 0 has yielded its frame in
  // GameDrawSync.
  while (!game_pass()) {
  }
  pc_log("game: leaving the field (flags 0x%08x)", G().flags);
  tear_down();
  return 0;
}
PC_CODE_MAP(0, 0x245C58, Game);

}  // extern "C"

