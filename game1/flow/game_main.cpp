// The field step: autosave watch, buttons, battles with their retries,
// the player's move, triggers, the speaker's facing, touch, symbols, the
// script threads, the actors and units, and the radar.
#include "game1/flow/game_main.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <initializer_list>

#include "common/field/geometry.h"
#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/actors/sequence.h"
#include "game1/battle/battle_ctrl.h"
#include "game1/console_game1.h"
#include "game1/effect/sef.h"
#include "game1/engine/cd.h"
#include "game1/engine/font.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/lines.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/field/actor_look.h"
#include "game1/field/enepc.h"
#include "game1/field/field_actor.h"
#include "game1/field/game_state.h"
#include "game1/field/lights.h"
#include "game1/field/player.h"
#include "game1/field/radar.h"
#include "game1/field/vibration.h"
#include "game1/flow/game_loop.h"
#include "game1/flow/game_over.h"
#include "game1/menu/file.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/mod_options.h"
#include "game1/menu/msg.h"
#include "game1/menu/save_prepare.h"
#include "game1/menu/shop.h"
#include "game1/nml/culling.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_fade.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/tcamera.h"
#include "game1/script/natives/twin.h"
#include "game1/script/script_manager.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "game1/world/script_flags.h"
#include "platform/console/display.h"
#include "platform/console/log.h"
#include "platform/console/test_switches.h"

namespace {

// Free frames needed in a row before an autosave; autosave_watch starts again from 30 after a busy
// one.
constexpr s32 AUTOSAVE_FRAMES = 30;
constexpr u8 PAUSE_LOCK = 16, ACTION_LOCK = 32;
constexpr s32 SOUND_SYMBOL = 12;
constexpr s32 BATTLE_LOST = 2, BATTLE_WON = 1, BATTLE_ESCAPED = 3;
constexpr u8 EVENT_BATTLE_NO_GAME_OVER = 0x40;
// GameOverChoice's answers, numbered apart from the actions below: choice 2 becomes action 2
// (load), a higher one becomes action 1 (title), and 0 is a plain retry.
constexpr s32 CHOICE_MENU = 1, CHOICE_LOAD = 2;
constexpr s32 ACTION_LOAD = 2, ACTION_TITLE = 1;
constexpr s16 GRACE_FRAMES = 75;
constexpr s32 DRILL_SCENE = 160, DRILL_ENTRANCE = 1;
constexpr u32 SCRIPT_SEQUENCE = 0x2;
// The bit pattern of the float nearest 1/30, about 0.0333333, kept as bits so that the exact value
// reaches anim.step.
constexpr u32 SPEED_ONE_30TH = 0x3D088889u;
constexpr f32 TOUCH_HEIGHT = 2.0f, TOUCH_REACH2 = 0.74f;
constexpr f32 TALK_HEIGHT = 2.0f, TALK_REACH2 = 1.25f, TALK_ANGLE = 1.0471976f;
constexpr f32 BOX_HEIGHT = 1.8f;
constexpr f32 SYMBOL_REACH = 0.7f;
constexpr f32 FACE_SPEED = 6.0f;
// Map-unit bits and kinds the step reads.
constexpr u32 UNIT_SYMBOL = 0x10000, UNIT_BOX = 0x8000000, UNIT_SAVE = 0x20000000, UNIT_SHOP = 0x40000000;
constexpr s16 KIND_EVENT = 8, KIND_RETURN = 9;
// The radar's frame, and the widescreen shift around it.
constexpr u64 WIDE_SHIFT_ON = 64, WIDE_SHIFT_OFF = 0;
constexpr u32 GS_SHIFT_REG = 127;

sGameLoopState &G() { return GameLoopState; }
u16 pressed() { return PadData[0].word1.pressed; }
u16 held() { return PadData[0].word1.held; }

// The widescreen shift of the 2-D drawing that follows, written to the GS
// emulation's register 127 at the model flush.
void radar_shift(u64 shift) {
  constexpr s32 COPIED = 5;
  // Three quadwords: the first holds a FLUSH and a DIRECT that counts the two after it, the tag
  // and one register write. Adding a register means changing the tag's count, the DIRECT count and
  // the length sent below.
  alignas(16) const u128 q[3] = {
      u128{0, (u64)vif_code(VIF_CMD_FLUSH) | (u64)vif_code(VIF_CMD_DIRECT, 0, 2) << 32},
      zgs::ad_tag(1),
      zgs::ad(GS_SHIFT_REG, (u64)GS_PRIVATE_REG_TAG << 32 | shift),
  };
  nmlModelDirectSend(COPIED, q, 3);
}

// An actor and its enemy record share the slot number. Slots past the enemy table give null, so
// callers must test the result.
sEnepc *enemy_of(const sActor *a) { return a && a->slot < ENEPC_COUNT ? &enepc[a->slot] : nullptr; }

// The player is not free: the autosave, the pause and the menu wait.
bool player_busy(bool with_requests) {
  // A missing player counts as busy, which is what lets autosave_watch, buttons() and jump_to use
  // g.player without a test of their own.
  const sGameLoopState &g = G();
  if ((g.flags & GAME_FLAG_NOT_FREE) || WIN_checkActiveWindow() || SCRIPT_sceneChangeTimeGet() ||
      (g.flags & GAME_FLAG_ENTER_RUN) || !g.player)
    return true;
  if (const sEnepc *e = enemy_of(g.player); e && e->ladder_state) return true;
  if (zglCdSync() || SCRIPT_talkIgnoreGet() || g.inputLock) return true;
  // A waiting scene jump or battle holds back the autosave alone; buttons() passes false and still
  // accepts START and TRIANGLE.
  return with_requests && (OxaSimulationNo || g.battleRequest);
}

// A new scene loads the wait with 30 and counts at once: a free frame makes it 29, and the
// thirtieth free frame in a row reaches 0 and saves. A busy frame puts it back to 30. At -1 the
// watch is idle until sceneId changes.
void autosave_watch() {
  sGameLoopState &g = G();
  if (g.sceneId != pcAutosaveEvent) {
    pcAutosaveEvent = g.sceneId;
    pcAutosaveWait = AUTOSAVE_FRAMES;
  } else if (pcAutosaveWait < 0) {
    return;
  }
  if (player_busy(true)) {
    pcAutosaveWait = AUTOSAVE_FRAMES;
    return;
  }
  if (--pcAutosaveWait > 0) return;
  pcAutosaveWait = -1;
  // The wait is already spent here, so switching the option on later brings no save before the
  // next scene change.
  if (!zmodAutosaveOn()) return;
  memcpy(g.savedPos, &g.player->position, sizeof g.savedPos);
  memcpy(g.savedRot, g.player->rotation, sizeof g.savedRot);
  FileAutoSave();
}

// A line of the field log (ZORV_PC_FIELD_LOG), for what its periodic line
// cannot show.
void field_note(const char *line) {
  if (field_log_on()) pc_log("%s", line);
}

// Saves, signals and culling are undone in the reverse order of their set-up, so a return added
// between them would leave the renderer in its menu state.
void main_menu() {
  GameStateSaveCameraLight();
  nmlModelSendMenuStart();
  zglCullingIgnore();
  field_note("field: main menu opened");
  MainMenu();
  field_note("field: main menu closed");
  zglCullingIgnoreOff();
  nmlModelSendMenuEnd();
  GameStateRestoreCameraLight();
}

// The way back, scene and position, is recorded before the jump can change either.
void jump_to(s32 scene, s32 entrance) {
  sGameLoopState &g = G();
  g.returnScene = g.sceneId;
  memcpy(g.returnPos, &g.player->position, sizeof g.returnPos);
  u32 args[2] = {(u32)scene, (u32)entrance};
  Java_zorv_util_Runtime_jumpCF__II(nullptr, args, nullptr);
}

// The buttons: 1 when the step ends with the field left, 0 when it ends
// here, -1 when it goes on.
s32 buttons() {
  sGameLoopState &g = G();
  const u16 p = pressed();
  if (!(p & (ZGL_PAD_START | ZGL_PAD_TRIANGLE))) return -1;
  // Tested before player_busy, so the soft reset works even while input is locked or an event
  // holds the player. START also wins over TRIANGLE when both arrive together.
  if (game_reset_held() && (p & ZGL_PAD_START)) {
    g.flags |= GAME_FLAG_QUIT;
    return 1;
  }
  if (player_busy(false)) return -1;
  if (p & ZGL_PAD_START) {
    g.inputLock = PAUSE_LOCK;
    zglSoundEffectNormalID(GAME_SOUND_PAUSE, 0);
    g.pausedMode = g.mode;
    g.flags |= GAME_FLAG_PAUSED;
    g.mode = GAME_MODE_PAUSE;
    memset(g.pauseWork, 0, sizeof g.pauseWork);
    PartyTimePauseStart();
    return 0;
  }
  g.inputLock = ACTION_LOCK;
  main_menu();
  if (g.flags & GAME_FLAG_LEAVE) return 1;
  // The low half is the scene and the high half the entrance: 0x00020105 jumps to scene 0x105,
  // entrance 2.
  if (OxaSimulationNo) {
    jump_to(OxaSimulationNo & 0xFFFF, OxaSimulationNo >> 16);
    return 0;
  }
  if (MenuDrillCall) {
    jump_to(DRILL_SCENE, DRILL_ENTRANCE);
    return 0;
  }
  // The menu closed with nothing to follow, so the field step carries on in this same frame.
  return -1;
}

// A battle may have no encounter enemy; its script methods are then skipped.
void enemy_method(const sActor *enemy, const char *name) {
  if (enemy) CallMethod_I(name, (s32)enemy->script_object);
}

void after_battle_fonts() {
  zglFontLoad(1, 0);
  WindowTexLoad(nullptr, 0);
}

// The battle loop: 1 when the field is left.
s32 battle_loop() {
  sGameLoopState &g = G();
  // Local copies, because a retry must put both back into the shared state after a battle has run
  // and the pushed data has been popped.
  const s32 request = g.battleRequest;
  sActor *const enemy = g.encounterEnemy;
  // Done once, ahead of the loop, so that each retry starts from the party as it was before the
  // first battle.
  pcBattlePartySave();
  for (;;) {
    // Pushed anew for each round. The retry and the return to the field both pop once before going
    // on, which keeps pushes and pops level.
    Game_Data_Push();
    g.mode = GAME_MODE_BATTLE;
    nmlModelSendSignalStartBattle();
    zglSoundStreamStop(0);
    Vibration_Stop();
    for (sPadData &pad : PadData) pad.vibration[0] = pad.vibration[1] = 0;
    func_A22668(nullptr, nullptr);
    g.mapChangeWait = 0;
    g.flags |= GAME_FLAG_RESTORING;
    MSG_init();
    TWSYS_init();
    Vibration_Stop();
    g.mapResource = nullptr;
    if (g.flags & GAME_FLAG_LEAVE) return 1;
    const s32 r = battleRetCodeGet();
    if (r == BATTLE_LOST || pc_test_force_lose()) {
      // A flagged event battle treats defeat as an outcome: the field goes on as after a win,
      // except that the enemy's "EOB" method is not called.
      if (g.eventBattleFlags & EVENT_BATTLE_NO_GAME_OVER) {
        Game_Data_Pop();
        after_battle_fonts();
        enemy_method(enemy, "EOB_Always");
        Enemy_After_Battle(1);
        break;
      }
      after_battle_fonts();
      const s32 c = GameOverChoice();
      if (c > CHOICE_MENU) {
        zmodRequestAction(c == CHOICE_LOAD ? ACTION_LOAD : ACTION_TITLE);
        g.flags |= GAME_FLAG_QUIT;
        return 1;
      }
      // The pop comes first and the party restore second, so the party saved before the battle
      // overrides whatever the pop brought back.
      Game_Data_Pop();
      after_battle_fonts();
      pcBattlePartyRestore();
      if (c == CHOICE_MENU) {
        main_menu();
        if (g.flags & GAME_FLAG_LEAVE) return 1;
      }
      g.battleRequest = request;
      g.encounterEnemy = enemy;
      continue;
    }
    Game_Data_Pop();
    after_battle_fonts();
    // Runs for any finished outcome and ahead of the specific method, so "EOB" or "EOB_Escape" can
    // build on it.
    enemy_method(enemy, "EOB_Always");
    if (r == BATTLE_WON) {
      Enemy_After_Battle(1);
      enemy_method(enemy, "EOB");
    } else if (r == BATTLE_ESCAPED) {
      Enemy_After_Battle(3);
      enemy_method(enemy, "EOB_Escape");
    } else {
      Enemy_After_Battle(1);
    }
    break;
  }
  // The mode was set to battle above, so finding the event mode here means something since then
  // chose it. The grace time and look reset are then left out.
  if (g.mode != GAME_MODE_EVENT) {
    if (g.player) field_area(g.player).blink = GRACE_FRAMES;
    Actor_LookAt_Init(actor);
    MAP_updateUnit();
  }
  return 0;
}

void actor_switch() {
  if (!FLAG_FRAME_60 || !(held() & ZGL_PAD_L2) || !(pressed() & ZGL_PAD_L1)) return;
  // Searches in a ring from the one after NowTester: with 2 current it tries 3, 4 and so on, then
  // wraps round to 1. The current index is not tried, so a lone actor keeps the control.
  for (int k = 1; k < ACT_COUNT; ++k) {
    const int i = (NowTester + k) % ACT_COUNT;
    if (actor[i].id) {
      G().player = &actor[i];
      NowTester = (s16)i;
      return;
    }
  }
}

// Compares this step's control flag with the copy kept from the last one, so each branch runs once
// per change.
void event_control_edges() {
  sGameLoopState &g = G();
  const u32 now = g.flags & GAME_FLAG_EVENT_CONTROL, before = g.prevFlags & GAME_FLAG_EVENT_CONTROL;
  sActor *p = g.player;
  if (p && before && !now) {
    actSequenceClear(p);
    // The target angle takes the present facing, so the player does not swing towards an angle
    // left from before the event.
    field_area(p).target_angle = p->rotation[1];
    g.flags &= ~GAME_FLAG_AIMING;
    p->ground.flags |= UNDU_SCAN_ONCE;
  } else if (p && now && !before) {
    p->ground.flags |= UNDU_SCAN_ONCE;
    ACT_setMotion2(p, 0, 9);
  }
  // Copied last, after the aiming flag may have been cleared, so that the next step compares with
  // the final state.
  g.prevFlags = g.flags;
}

// Three exclusive cases: while an item is shown just the light is set, under event control the
// sequence drives the player, and otherwise the pad does. CIRCLE can therefore start talk in the
// last case alone.
void player_step() {
  sGameLoopState &g = G();
  sActor *p = g.player;
  if (!p) return;
  if (g.flags & GAME_FLAG_ITEM_GET) {
    GameIdLightSet(p, nullptr);
  } else if (g.flags & GAME_FLAG_EVENT_CONTROL) {
    if (actor_look_mode(p) == 2)
      Actor_LookAt(p);
    else
      Actor_LookAt_Release(p, 0);
    ACT_updateSequence(p);
    GameIdLightSet(p, nullptr);
  } else {
    GameCfPlayerMove();
    if (!(g.flags & GAME_FLAG_PLAYER_LOCK) && (pressed() & ZGL_PAD_CIRCLE)) checkTalkPoint();
  }
}

void area_trigger() {
  const sActor *p = G().player;
  if (!p) return;
  const u16 word = p->sequence_word;
  if (word & 0xE000) return;
  // Bits 8 to 12 hold an area number, 0 for none: 0x0312 gives 3, and script entry 2 is run. A set
  // bit among the top three rules the word out. There is no memory here, so the call repeats each
  // step the word stays.
  const s32 n = (word >> 8) & 0x1F;
  if (n > 0) SCRIPT_execEntered(n - 1);
}

// The window's owner turns a little per step towards the player, while its target angle gets the
// final direction at once so that the two agree.
void speaker_facing() {
  sActor *owner = (sActor *)XTK_getWindowOwner();
  sActor *p = G().player;
  if (!owner || !p || owner == p || !(field_words(owner).script_flags & FIELD_SCRIPT_FACE_PLAYER)) return;
  const f32 a = Get_Angle(&owner->position, &p->position);
  field_area(owner).target_angle = a;
  owner->rotation[1] = Get_Cursol_by_Reduce_Speed_Angle_Loop(owner->rotation[1], a, FACE_SPEED);
}

bool other_than_player(const sActor &a) { return G().player && a.slot != G().player->slot; }

bool within_facing(const sActor *p, const ZglVector &at) {
  return std::fabs(nearDir(p->rotation[1], Get_Angle(&p->position, &at))) <= TALK_ANGLE;
}

// The nearest actor but the player with the script bit and its script set,
// within `height` up or down and under `reach2` (squared, x-z) away; with
// `facing`, only one the player faces.
sActor *nearest_in_reach(const sActor *p, u32 script_bit, u32 sActor::*script, f32 height, f32 reach2,
                         bool facing) {
  // best starts as the limit itself, so one strict comparison does both jobs: an actor exactly at
  // the limit is refused, and of two equally near the earlier in the table stays. With a limit of
  // 1.25, squared distances of 0.9 and then 0.5 pick the second.
  sActor *found = nullptr;
  f32 best = reach2;
  for (sActor &a : actor) {
    if (!a.id || !other_than_player(a) || !(field_words(&a).script_flags & script_bit) || !(a.*script)) continue;
    if (std::fabs(a.position.y - p->position.y) > height) continue;
    const f32 dx = a.position.x - p->position.x, dz = a.position.z - p->position.z, d2 = dx * dx + dz * dz;
    if (d2 < best && (!facing || within_facing(p, a.position))) {
      best = d2;
      found = &a;
    }
  }
  return found;
}

void touch() {
  sGameLoopState &g = G();
  sActor *p = g.player;
  sActor *found = nullptr;
  if (p && !(g.flags & GAME_FLAG_NO_TOUCH))
    found = nearest_in_reach(p, FIELD_SCRIPT_TOUCHABLE, &sActor::touch_script, TOUCH_HEIGHT, TOUCH_REACH2, false);
  // Starts the script on a new contact alone. Staying against the same actor does nothing more;
  // stepping away, or the no-touch flag, clears prevTouch, and the next contact counts again.
  if (found && found != prevTouch) SCRIPT_execTouchto(found);
  prevTouch = found;
}

// One row per kind of symbol. The row order must match the cases of is_symbol and the shop's index
// 1 in CheckGameSymbol.
struct SymbolKind {
  u32 flag;
  void **effect;
  s32 number;
};

bool is_symbol(const sMapUnit &u, int k) {
  // The event and return kinds are told by the first 16-bit word of the unit's block, the save and
  // shop kinds by its flags.
  const s16 kind = *(const s16 *)u.block;
  switch (k) {
    case 0: return u.flags & UNIT_SAVE;
    case 1: return u.flags & UNIT_SHOP;
    case 2: return kind == KIND_EVENT;
    default: return kind == KIND_RETURN;
  }
}

}  // namespace

extern "C" {

s32 pcAutosaveEvent;
// Negative means no autosave is being counted.
s32 pcAutosaveWait = -1;
sActor *prevTouch;
s16 shopNo = -1;
s16 NowTester;

// The player moves before the area, touch and symbol tests, so they judge the new position.
// checkTalkPoint, called during that move step, sees the near flags left by the previous
// CheckGameSymbol. game_pass ignores the value returned and looks at the flags to learn whether
// the field is left.
s32 GameModeCfMain(void) {
  sGameLoopState &g = G();
  g.flags &= ~GAME_FLAG_PAUSED;
  SCRIPT_incCfTime();
  autosave_watch();
  if (const s32 b = buttons(); b >= 0) return b;
  g.flags &= ~GAME_FLAG_OBSERVED;
  if (g.battleRequest) return battle_loop();
  actor_switch();
  event_control_edges();
  player_step();
  area_trigger();
  speaker_facing();
  touch();
  CheckGameSymbol(g.player);
  TWSYS_update();
  JTHREAD_cntl();
  TCAMERA_update();
  game_camera_step();
  // The actors are held as in the pause, but the enemies' mark and cooldown timers still run down
  // here, stopping at 0.
  if (g.flags & (GAME_FLAG_ITEM_GET | GAME_FLAG_HOLD_ENEMIES)) {
    for (sEnepc &e : enepc)
      for (s16 *t : {&e.mark_timer, &e.cooldown})
        if (*t > 0) --*t;
    ACT_pauseUpdate();
  } else {
    ACT_update();
  }
  MAP_updateUnit();
  const GameRadarFrame frame = {352, 288, 0xFFFF00, 128, 128, 128, 96};
  if (pc_widescreen) radar_shift(WIDE_SHIFT_ON);
  GameRadarDraw(&frame);
  // Takes the shift off again, so that 2-D drawing after the radar is not moved.
  if (pc_widescreen) radar_shift(WIDE_SHIFT_OFF);
  return 0;
}

void CheckGameSymbol(sActor *player) {
  sGameLoopState &g = G();
  const SymbolKind kinds[4] = {{GAME_FLAG_NEAR_SAVE, &saveEffe, 728},
                               {GAME_FLAG_NEAR_SHOP, &shopEffe, 729},
                               {GAME_FLAG_NEAR_EVENT, &esmEffe, 728},
                               {GAME_FLAG_NEAR_RETURN, &retEffe, 729}};
  // One place per kind: when two units of a kind are in reach, the later in the table is taken.
  // Without a player the four stay null, which clears the flags and effects below.
  sMapUnit *near[4] = {};
  if (player)
    for (sMapUnit &u : MapUnit) {
      if (u.id == -1 || !(u.flags & UNIT_SYMBOL)) continue;
      if (CheckDist3D(&player->position, &u.position) >= SYMBOL_REACH) continue;
      for (int k = 0; k < 4; ++k)
        if (is_symbol(u, k)) near[k] = &u;
    }
  for (int k = 0; k < 4; ++k) {
    const SymbolKind &s = kinds[k];
    if (!near[k]) {
      g.flags &= ~s.flag;
      // Nulling the pointer after the delete keeps the following steps from deleting the same
      // effect again.
      if (*s.effect) {
        sefDeleteEffectCf(*s.effect);
        *s.effect = nullptr;
      }
      continue;
    }
    // The flag from the last step marks the arrival: the effect and sound start once, not each
    // step the player stands there. An effect still held from earlier is deleted first, so its
    // pointer is not lost.
    if (!(g.flags & s.flag)) {
      if (*s.effect) sefDeleteEffectCf(*s.effect);
      *s.effect = sefCreateEffectCf(s.number, &near[k]->position, nullptr);
      zglSoundEffectNormalID(SOUND_SYMBOL, 0);
    }
    g.flags |= s.flag;
    // Refreshed each step in reach and kept after the player leaves; checkTalkPoint reads it when
    // the shop opens.
    if (k == 1) shopNo = *(const s16 *)(near[k]->block + 2);
  }
}

s32 checkTalkPoint(void) {
  sGameLoopState &g = G();
  sActor *p = g.player;
  if (!p) return 0;
  // The lock and the disc hold back the symbols alone; people and boxes below can still answer the
  // press. The order fixes the priority: save or event, return, shop, then a person, then a box.
  if (!g.inputLock && !zglCdSync()) {
    if (g.flags & (GAME_FLAG_NEAR_SAVE | GAME_FLAG_NEAR_EVENT)) {
      GameStateSave();
      MenuFileMain(0);
      g.inputLock = ACTION_LOCK;
      return 1;
    }
    if (g.flags & GAME_FLAG_NEAR_RETURN) {
      CallMethod("esmExit");
      g.inputLock = ACTION_LOCK;
      return 1;
    }
    if (g.flags & GAME_FLAG_NEAR_SHOP) {
      if (shopNo == -1) shopNo = 1;
      GameStateSaveCameraLight();
      MenuShopMain(shopNo);
      GameStateRestoreCameraLight();
      g.inputLock = ACTION_LOCK;
      return 1;
    }
  }
  if (!(g.flags & GAME_FLAG_NO_TOUCH) && !UseVMFlag && !XTK_getWindowOwner()) {
    sActor *found = nearest_in_reach(p, FIELD_SCRIPT_TALKABLE, &sActor::talk_script, TALK_HEIGHT, TALK_REACH2, true);
    if (found) {
      if (sEnepc *e = enemy_of(found)) e->talk_flag = 0;
      SCRIPT_execTalkto(found);
      return 1;
    }
  }
  sMapUnit *box = nullptr;
  f32 best = 0.0f;
  for (sMapUnit &u : MapUnit) {
    // A nonzero block[4] marks a box already taken, and the end of this method sets it, so a box
    // answers once.
    if (u.id == -1 || !(u.flags & UNIT_BOX) || u.block[4]) continue;
    if (std::fabs(u.position.y - p->position.y) > BOX_HEIGHT) continue;
    const f32 dx = u.position.x - p->position.x, dz = u.position.z - p->position.z, d2 = dx * dx + dz * dz;
    // The reach grows with the box: half sides of 0.5 and 0.3 give 0.25 + 1, a squared 1.25, or
    // about 1.12 units from the centre.
    const f32 r = std::fmax(u.half_size.x, u.half_size.z), reach = r * r + 1.0f;
    if (d2 >= reach || !within_facing(p, u.position) || !checkItemBoxDir(p, &u)) continue;
    // best means nothing until a box is found, hence the test for null first.
    if (!box || d2 < best) {
      box = &u;
      best = d2;
    }
  }
  if (!box) return 0;
  box->block[4] = 1;
  return 1;
}

s32 checkItemBoxDir(const sActor *actor, const sMapUnit *unit) {
  // A unit without a collision matrix has no front.
  if (!actor || !unit || !unit->collision) return 0;
  const ZglMatrix &m = *unit->collision;
  const f32 x = unit->position.x, y = unit->position.y, z = unit->position.z;
  const f32 e = unit->half_size.x, f = unit->half_size.z;
  const f32 m00 = m.m[0][0], m02 = m.m[0][2], m20 = m.m[2][0], m22 = m.m[2][2];
  // The two ends of the box's front edge. For an unturned box at the origin with half sides 0.5
  // and 0.3 they are (-0.5, -0.3) and (0.5, -0.3) in x and z. The second swaps matrix terms in a
  // way that holds for a turn about y without scaling.
  const ZglVector a = {x - (e * m00 + f * m20), y, z - (e * m02 + f * m22), 1.0f};
  const ZglVector b = {x + f * m02 + e * m22, y, z - (f * m00 + e * m20), 1.0f};
  // The player must be on the side of that edge for which CheckPointLine answers 2.
  return CheckPointLine(&a, &b, &actor->position) == 2 ? 1 : 0;
}

void actSequenceClear(sActor *a) {
  if (!a) return;
  a->flags &= ~SCRIPT_SEQUENCE;
  a->anim.step = pc_bits_f32(SPEED_ONE_30TH);
  u32 *rec = (u32 *)&actSequence[a->slot];
  // Clears the listed words of the slot's record and leaves 2 and 4 as they were, so a change to
  // the record's layout must be followed here.
  for (int w : {0, 1, 3, 5, 6, 7, 8, 9, 10, 11, 12}) rec[w] = 0;
  a->anim.flags = 8;
}

}  // extern "C"
