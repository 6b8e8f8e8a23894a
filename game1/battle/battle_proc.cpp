// One battle, a loop of frames: the current entry step, the logic of the
// think processes, the battle objects, the actors and the effects, the
// draw, and the yield. The steps set the battle up while its files load
// (each notes the pending reads and the next one waits for them), run the
// battle proper, then play the ending and tear the battle down.
#include "game1/battle/battle_proc.h"

#include <cstdio>
#include <cstring>

#include "game1/actors/act_shadow.h"
#include "game1/actors/actor.h"
#include "game1/actors/jnt.h"
#include "game1/actors/sequence.h"
#include "game1/battle/battle_after.h"
#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/battle_sound.h"
#include "game1/battle/calc.h"
#include "game1/battle/encount.h"
#include "game1/battle/presentation/arena_map.h"
#include "game1/battle/presentation/hud.h"
#include "game1/battle/presentation/mbattle.h"
#include "game1/battle/presentation/mcam.h"
#include "game1/battle/presentation/result.h"
#include "game1/battle/scenario.h"
#include "game1/battle/think.h"
#include "game1/battle/unit.h"
#include "game1/battle/zmod_battle.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sdv.h"
#include "game1/effect/sef.h"
#include "common/engine/clock.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/engine/thread.h"
#include "game1/effect/defocus.h"
#include "game1/field/field_frame.h"
#include "game1/field/snapshot.h"
#include "game1/menu/battle_win.h"
#include "game1/nml/culling.h"
#include "game1/nml/nml_fade.h"
#include "game1/stage/undu.h"
#include "game1/world/battle_data.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/display.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr s32 RENDER_DEFOCUS = 4;  // the field's defocus hook, cleared for the battle
constexpr s32 RENDER_BATTLE_OBJECTS = 6;
constexpr u32 FIELD_LEAVE = 0x10000000u;  // the field's flag: leave the field loop
constexpr u16 RESET_HELD = ZGL_PAD_L1 | ZGL_PAD_R1 | ZGL_PAD_SELECT;
constexpr s32 LAST_BOSS_MAP = 52;
constexpr s32 BATTLE_SOUND_BANKS = 14;  // driver banks 1-14 are the battle's
constexpr s32 FADE_HOLD = 2;            // frames the entry fade-in waits while loading goes on
constexpr s32 ENC_EFFECTS = 3;
constexpr s32 ENC_EFFECT_FIRST = 2626;
constexpr s32 VOICE_START = 24, VOICE_WIN = 25;
constexpr s32 CAM_EV_START = 4, CAM_EV_UNIT = 23;

// Each step returns to the frame loop before the next one runs, so whatever must last beyond one
// frame is kept here instead of in locals.
struct BattleProcState {
  BattleStep battleSeq;
  u8 battleSeqWk[32];
  s32 battleDispMode;
  s32 frameCnt;
  s32 pauseFlag;
  s32 cameraFlag;
  sTask *pFadeIn;
  // The count of pending reads before a step queued its own, not the number of reads to wait for.
  s32 loadNum;
  s32 unitIdx;
  // Null when the unit could not be made; the step that waits for its files then skips the set-up.
  sObjWork *pCreateUnit;
  sObjWork *pCvUnit;
  sCamEvent camEv;
  s32 waited;      // frames the current step has waited
  u32 startVsync;  // the vertical blank the battle proper began at
};
// The values are positional and must follow the order of the fields. The camera flag starts at 1,
// so the battle takes the camera unless cameraFlagSet clears it.
PC_OVL_DATA(01) BattleProcState bp = {entryPhase00, {}, 0, 0, 0, 1, nullptr, 0, 0, nullptr, nullptr, {}, 0, 0};

// Outside the overlay: a test's frame wait survives an overlay load.
struct BattleProcHooks {
  void (*frame_wait)(void);
};
BattleProcHooks hooks;

void draw_objects(ZglPacket *) { objExec2(); }

// The wait count is cleared with every change of step, so each step gets the full
// BATTLE_WAIT_FRAMES.
void next(BattleStep step) {
  bp.battleSeq = step;
  bp.waited = 0;
}

// Must be called before the step queues its reads. If one stuck read is noted and two more are
// queued, the count is 3 and the wait ends when it is back to 1; noted afterwards, 3 > 3 would be
// false at once and nothing would be waited for.
void note_reads(void) { bp.loadNum = dataCdSync(); }
bool reads_pending(void) { return dataCdSync() > bp.loadNum; }

// True while the step keeps waiting. A wait the battle cannot end itself
// (a read that failed, an effect file that never came) is given up after
// BATTLE_WAIT_FRAMES with one line, and the battle goes on without it.
bool waits(const char *step, bool pending, const char *what) {
  if (!pending) {
    bp.waited = 0;
    return false;
  }
  // The count is compared before it is raised, so exactly BATTLE_WAIT_FRAMES calls return true and
  // the next one gives up.
  if (bp.waited++ < BATTLE_WAIT_FRAMES) return true;
  pc_log("battle: %s waited %d frames for %s; going on without them", step, BATTLE_WAIT_FRAMES, what);
  bp.waited = 0;
  return false;
}

void hold_fade_in(void) {
  // The delay is set again, not added to, so the fade stays held as long as a loading step calls
  // this each frame.
  if (bp.pFadeIn) fade_work(bp.pFadeIn)->delay = FADE_HOLD;
}

void camera_event(s32 kind, sObjWork *unit) {
  // The event is built in the shared state, so the address handed over stays valid after this
  // returns, until the next event overwrites it.
  bp.camEv = {kind, 0, unit, nullptr};
  camEventExec(&bp.camEv);
}

bool can_speak(const sObjWork *unit) {
  const s32 kind = unit_kind(unit);
  return calcBattleChk(unit) && kind >= 1 && kind <= 7;
}

bool any_unit_hidden(void) {
  for (const sObjWork *u : unitTbl) {
    const sActor *body = u ? unit_body(u) : nullptr;
    // Empty table entries and units without a body count as not hidden; otherwise entryPhase45
    // would wait for them until its limit.
    if (body && (body->flags & 0x8)) return true;
  }
  return false;
}

// The frame's logic after its step, shared by the extra steps.
void run_logic(void) {
  // The order lets each stage act in the same frame on what the earlier ones did: think, then
  // objects, then actors, then effects.
  thinkProcessExec();
  objExec();
  ACT_update();
  sefExecEffect();
}

void frame_wait(void) {
  if (hooks.frame_wait)
    hooks.frame_wait();
  else
    zglSleep();
}

bool soft_reset_asked(void) {
  const sPadData &pad = PadData[0];
  // Comparing with the whole mask demands all three buttons at once, where a non-zero test would
  // accept one. START has to be newly pressed.
  return (pad.word2.held & RESET_HELD) == RESET_HELD && (pad.word1.pressed & ZGL_PAD_START);
}

}  // namespace

extern "C" {

s32 battleProc(void) {
  printf("** Battle Start! **\n");
  sZglDate date;
  zglClockRead(&date);
  // Draws a number of random values that depends on the clock, so battles do not all start from
  // the same point of the sequence. A second value of 37 gives 3700 & 0xFF = 116 draws; 0 gives
  // none.
  for (s32 n = (date.second * 100) & 0xFF; n > 0; --n) rnd(0);
  zglRenderClearOn();
  sRender.callback[RENDER_BATTLE_OBJECTS] = draw_objects;
  bp.pauseFlag = 0;
  next(entryPhase00);
  memset(bp.battleSeqWk, 0, sizeof bp.battleSeqWk);
  for (;;) {
    if (soft_reset_asked()) {
      // The field sees the flag before the result: it leaves the field.
      GameLoopState.flags |= FIELD_LEAVE;
      battleRetCodeSet(BAT_WON);
      battleProcEnd();
      sndMuStop();
      break;
    }
    // Extra steps advance the battle without a draw, a frame count or a yield, so several pass
    // within one displayed frame. The pad is hidden meanwhile and has to be restored on both ways
    // out of this block.
    const s32 extra = zmodBattleExtraSteps(bp.battleDispMode, batCtrlGet()->exec);
    if (extra > 0) {
      zmodPadHide();
      for (s32 i = 0; i < extra; ++i) {
        if (!bp.battleSeq()) {
          zmodPadRestore();
          next(entryPhase00);
          printf("** Battle End! **\n");
          return 0;
        }
        run_logic();
        // battleDisp is skipped in an extra step, so the camera is moved here.
        MCamExec();
      }
      zmodPadRestore();
    }
    // Only entryPhase100 returns 0, and the loop then ends without running logic or drawing again.
    if (!bp.battleSeq()) break;
    run_logic();
    nmlModelSendPauseSignal(bp.pauseFlag);
    battleDisp();
    GameSnapShotCheck();
    ++bp.frameCnt;
    frame_wait();
  }
  next(entryPhase00);
  printf("** Battle End! **\n");
  return 0;
}

void entryFirstInit(void) {
  sefInitEffect();
  // battleProcEnd destroys the effect system and MBattle that are set up here, and battleProc does
  // not set them up itself.
  MBattleInit();
  dataBatDatLoad();
  dataPlUnitInit();
  thinkNoSet(0);
  mapNoSet(1);
}

void battleProcEnd(void) {
  zglRenderClearOff();
  // Left in place, the callback would go on walking the battle's object list after the battle.
  sRender.callback[RENDER_BATTLE_OBJECTS] = nullptr;
  bp.pauseFlag = 0;
  thinkSysInit();
  sefDestroyEffect();
  MBattleDestroy();
  // Control was taken in entryPhase00 under the same flag, so the flag must not change during a
  // battle or taking and releasing no longer match.
  if (bp.cameraFlag) MCamReleaseControl();
  JNT_offSmoothHair();
  zglCullingIgnoreOff();
  ACT_init();
  ACT_initSequence();
  // Banks 1 to 14 are sent null data; bank 0 is not among them and only has its sounds stopped.
  for (s32 i = 1; i <= BATTLE_SOUND_BANKS; ++i) zglSoundSendEffect(nullptr, nullptr, i);
  zglSoundEffectStopBank(0);
}

s32 battleDisp(void) {
  // Any other mode draws nothing, which covers the steps before the map is ready. The camera is
  // flushed ahead of the map and actors so that they are drawn with this frame's view.
  if (bp.battleDispMode == BAT_DISP_SCENE) {
    MBattleExec();
    zglStudioFlushActiveCamera();
    mapDisp(mapNoGet());
    ACT_draw();
    GameDrawShadow();
  } else if (bp.battleDispMode == BAT_DISP_RESULT) {
    SeisanDisp();
  }
  return 1;
}

s32 frameCntGet(void) { return bp.frameCnt; }
s32 battleTimeGet(void) { return bp.frameCnt; }
s32 pauseProc(void) { return 1; }
void cameraFlagSet(s32 flag) { bp.cameraFlag = flag; }
s32 cameraFlagGet(void) { return bp.cameraFlag; }
s32 lastBossBtlChk(void) { return mapNoGet() == LAST_BOSS_MAP; }

s32 bossBtlChk(void) {
  const s32 ev = cfEventGet();
  // A boss battle without a result screen counts as an ordinary one, so entryPhase10 loads music 0
  // for it unless it is on the last boss map.
  return (ev & BAT_EV_BOSS) && !(ev & BAT_EV_NO_RESULT);
}

sObjWork *selectPL(sObjWork *preferred) {
  if (preferred && can_speak(preferred)) return preferred;
  if (unitLiveNumGet(0) == 0) return nullptr;
  sObjWork **party;
  const s32 slots = unitTblGet(0, &party);
  // Room for three, so the party table must not offer more speakers than that.
  sObjWork *speakers[3];
  s32 count = 0;
  for (s32 i = 0; i < slots; ++i)
    if (party[i] && can_speak(party[i])) speakers[count++] = party[i];
  // The argument is the highest index wanted: three speakers ask for rnd(2), and one asks for
  // rnd(0).
  return count ? speakers[rnd(count - 1)] : nullptr;
}

void encountEffDisp(void) {
  const s32 word = cfEncountGet();
  for (s32 i = 0; i < ENC_EFFECTS; ++i) {
    if (!(word & (1 << i))) continue;
    EffectRequest request;
    memset(&request, 0, sizeof request);
    // Bit i selects effect 2626 + i, so a word of 5 starts 2626 and 2628.
    request.eftNo = (s16)(ENC_EFFECT_FIRST + i);
    sefCreateEffect(&request);
  }
}

s32 entryPhase00(void) {
  UnduInit(nullptr);
  bp.battleDispMode = BAT_DISP_NONE;
  ACT_init();
  ACT_initSequence();
  ACT_DrawShadowInit();
  // The pool has to be ready before battleInit, which creates the target cursor as a battle
  // object. Clearing the read count likewise comes before any step notes it.
  objInit();
  dataCdSyncClear();
  battleInit();
  sefInitEffectBattle();
  JNT_onSmoothHair();
  zglCullingIgnore();
  zglStudioChange(0);
  sLightSet *light = zglStudioGetLight2();
  zglLightSetDefault(light);
  const ZglVector dark = {0.0f, 0.0f, 0.0f, 1.0f}, ambient = {0.5f, 0.5f, 0.5f, 1.0f};
  zglLightIntensityParallel(light, 2, &dark);
  zglLightIntensityAmbient(light, &ambient);
  cfSnap();
  eBattleWinInit();
  thinkInit();
  if (bp.cameraFlag) MCamTakeControl();
  printf("** map=%d monsSet=%d/%d Think=%d cfEncount=%X cfEvent=%X**\n", mapNoGet(), monsSetNoGet(),
         thinkMonsTblNumGet(), thinkNoGet(), cfEncountGet(), cfEventGet());
  GameDefocusQuickSet(0, 1, 0xffffff, 0);
  sndSysSePlay(37);
  next(entryPhase10);
  return 1;
}

s32 entryPhase10(void) {
  sRender.callback[RENDER_DEFOCUS] = nullptr;
  dataLeaderChk(plUnitTblGet());
  dataEnemyMdlChk(thinkMonsTblGet(monsSetNoGet()));
  note_reads();
  // The last boss is tested first, so its music wins even when the boss flag is set as well.
  dataSndMuLoad(lastBossBtlChk() ? 2 : bossBtlChk() ? 1 : 0);
  bp.pFadeIn = fadeIn(128, 3);
  encEffObjInit();
  next(entryPhase15);
  return 1;
}

s32 entryPhase15(void) {
  hold_fade_in();
  if (waits("entryPhase15", reads_pending(), "reads")) return 1;
  // The music can be started only now that its file has been read. The HUD textures are queued
  // after the count is noted, and entryPhase16 waits for them.
  sndMuTransPlay(0);
  note_reads();
  dataXtxLoad();
  next(entryPhase16);
  return 1;
}

s32 entryPhase16(void) {
  hold_fade_in();
  if (waits("entryPhase16", reads_pending(), "reads")) return 1;
  note_reads();
  dataMapLoad(mapNoGet());
  next(entryPhase20);
  return 1;
}

s32 entryPhase20(void) {
  // The fade is held only while the map is still loading, unlike in the two steps before, so it
  // can run once there is a scene to show.
  if (waits("entryPhase20", reads_pending(), "reads")) {
    hold_fade_in();
    return 1;
  }
  mapInit();
  camInit();
  camInitExec();
  camera_event(CAM_EV_START, nullptr);
  // Set only after the map and camera are initialised, because battleDisp draws the map in this
  // very frame.
  bp.battleDispMode = BAT_DISP_SCENE;
  encEffCmd = ENC_CLOSE;
  note_reads();
  bp.unitIdx = 0;
  next(entryPhase25);
  return 1;
}

s32 entryPhase25(void) {
  const sUnitEntry *party = plUnitTblGet();
  while (bp.unitIdx <= 2 && party[bp.unitIdx].id == 0) ++bp.unitIdx;
  if (bp.unitIdx > 2) {
    next(entryPhase30);
    return 1;
  }
  // This step and entryPhase26 alternate, one party member at a time, passing over empty entries.
  // With ids 1, 0, 4 the slots made are 0 and 2, and the status display is created along with slot
  // 2, the last one filled.
  const s32 slot = bp.unitIdx++;
  s32 last = 2;
  while (last > 0 && party[last].id == 0) --last;
  // Noted before the unit is created, because creating it can queue its files.
  note_reads();
  bp.pCreateUnit = unitPlCreate(&party[slot]);
  if (slot == last) menuStatDispCreate();
  next(entryPhase26);
  return 1;
}

s32 entryPhase26(void) {
  if (waits("entryPhase26", reads_pending() || sefCheckLoad(), "reads and effect loads")) return 1;
  // A unit that could not be made has nothing to set up.
  if (bp.pCreateUnit) {
    dataUnitFileLoad2(bp.pCreateUnit);
    camera_event(CAM_EV_UNIT, bp.pCreateUnit);
  }
  next(entryPhase25);
  return 1;
}

s32 entryPhase30(void) {
  note_reads();
  bp.pCvUnit = selectPL(nullptr);
  if (bp.pCvUnit) dataSndSeLoad(bp.pCvUnit, VOICE_START);
  next(entryPhase31);
  return 1;
}

s32 entryPhase31(void) {
  if (waits("entryPhase31", reads_pending(), "reads")) return 1;
  if (bp.pCvUnit) {
    dataSndSeLoad2(bp.pCvUnit);
    sndSeTransPlay(bp.pCvUnit, VOICE_START, 1);
  }
  note_reads();
  // The same index now counts through the enemy set.
  bp.unitIdx = 0;
  next(entryPhase35);
  return 1;
}

s32 entryPhase35(void) {
  const sThinkEnemy *set = thinkMonsTblGet(monsSetNoGet());
  // The first empty entry ends the set, where the party loop skips gaps: ids 5, 0, 7 make one
  // enemy only.
  if (bp.unitIdx < THINK_SET_ENEMIES && set[bp.unitIdx].unit.id != 0) {
    note_reads();
    bp.pCreateUnit = unitEnCreate(&set[bp.unitIdx].unit);
    ++bp.unitIdx;
    next(entryPhase36);
  } else {
    next(entryPhase40);
  }
  return 1;
}

s32 entryPhase36(void) {
  if (waits("entryPhase36", reads_pending() || sefCheckLoad(), "reads and effect loads")) return 1;
  if (bp.pCreateUnit) dataUnitFileLoad2(bp.pCreateUnit);
  next(entryPhase35);
  return 1;
}

s32 entryPhase40(void) {
  // Placed after both creation loops, so the encounter settings and the think set-up find the
  // units of both sides in place.
  calcCfEncount(cfEncountGet());
  thinkInitExec();
  sdvSaveAmbient();
  sefSetupEffect();
  next(entryPhase45);
  return 1;
}

s32 entryPhase45(void) {
  if (waits("entryPhase45", sefCheckLoad() || any_unit_hidden(), "effect loads and hidden units")) return 1;
  encountEffDisp();
  // Counting restarts here, which keeps the loading frames out of the battle time.
  bp.frameCnt = 0;
  bp.startVsync = pc_vsync_counter();
  next(entryPhase50);
  return 1;
}

s32 entryPhase50(void) {
  if (battleMain()) return 1;
  // The battle proper's length, loads left out: what battle speed shortens.
  pc_log("battle: decided after %d frames, %u vsyncs", bp.frameCnt, pc_vsync_counter() - bp.startVsync);
  note_reads();
  if (battleRetCodeGet() == BAT_WON) {
    // The last unit is preferred as the speaker; if it cannot speak, a random party member that
    // can is taken.
    bp.pCvUnit = selectPL(lastUnitGet());
    if (bp.pCvUnit) dataSndSeLoad(bp.pCvUnit, VOICE_WIN);
    sndMuStop();
    if (!lastBossBtlChk()) sndMuTransPlay(1);
  } else {
    // Without a win there is no voice to load, and the null makes entryPhase51 skip the set-up and
    // playback.
    bp.pCvUnit = nullptr;
  }
  GameDefocusSet(-1, 0, nullptr);
  next(entryPhase51);
  return 1;
}

s32 entryPhase51(void) {
  if (waits("entryPhase51", reads_pending(), "reads")) return 1;
  if (bp.pCvUnit) {
    dataSndSeLoad2(bp.pCvUnit);
    sndSeTransPlay(bp.pCvUnit, VOICE_WIN, 1);
  }
  next(entryPhase60);
  return 1;
}

s32 entryPhase60(void) {
  if (battleAfter()) return 1;
  fadeOut(4, 2);
  next(entryPhase70);
  return 1;
}

s32 entryPhase70(void) {
  if (!fadeEndChk()) return 1;
  const s32 result = battleRetCodeGet();
  if ((result == BAT_WON || result == BAT_ESCAPED) && !(cfEventGet() & BAT_EV_NO_RESULT)) {
    calcPara2Org();
    // The display mode changes before battleProcEnd runs below, because the loop still calls
    // battleDisp in this frame and must not draw the scene that has just been torn down.
    bp.battleDispMode = BAT_DISP_RESULT;
    resultProcInit();
    next(entryPhase80);
  } else {
    bp.battleDispMode = BAT_DISP_NONE;
    next(entryPhase100);
  }
  battleProcEnd();
  return 1;
}

s32 entryPhase80(void) {
  const sMonsGain *g = monsGainPtrGet();
  printf("** Exp = %d Money = %d\n", g->exp, g->money);
  printf("** Tp = %d Ep = %d Sp = %d\n", g->tp, g->ep, g->sp);
  // The count is clamped to 0..GAIN_ITEMS so that the loop cannot read past the gain arrays.
  const s32 items = g->num < 0 ? 0 : g->num > GAIN_ITEMS ? GAIN_ITEMS : g->num;
  for (s32 i = 0; i < items; ++i) printf("** %d: grp=%d item=%d\n", i, g->grp[i], g->item[i]);
  next(entryPhase90);
  return 1;
}

s32 entryPhase90(void) {
  if (!resultProc()) next(entryPhase100);
  return 1;
}

s32 entryPhase100(void) {
  calcDeadReset();
  dataLeaderReload();
  sndMuStop();
  return 0;
}

}  // extern "C"

BattleProcView battle_proc_view_for_tests(void) {
  return {bp.battleSeq, bp.battleDispMode, bp.frameCnt, bp.pauseFlag, bp.unitIdx, bp.pCvUnit};
}

// Passing null brings back the normal zglSleep.
void battle_frame_wait_for_tests(void (*fn)(void)) { hooks.frame_wait = fn; }

void battle_frame_count_set_for_tests(s32 n) { bp.frameCnt = n; }
