/*
 * Runs the robot game as nested loops, each ending its passes with _EndOfFrame so that the system
 * gets its frame. RobotGameMain repeats the title, starts the chosen mode and tears the system
 * down after it. The modes fill an RgBattleInit through the selection and stage helpers and hand
 * it with an RgMatchRecord to _OneGame, which builds a battle manager for each round and steps it
 * through a small state machine. The wins in the record tell the mode who won, as _OneGame returns
 * 1 for a lost match too. s_main holds what must outlast a single call: the saved render hooks,
 * the last selections and the values the tests read.
 */
#include "game1/robot/rg_main.h"

#include <cstdio>
#include <cstring>

#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/robot/rg_actor_charid.h"
#include "game1/robot/rg_battle_common_data.h"
#include "game1/robot/rg_battle_init.h"
#include "game1/robot/zrg_pad.h"
#include "game1/robot/rg_font.h"
#include "game1/robot/rg_disp_life.h"
#include "game1/robot/rg_battlemgr.h"
#include "game1/robot/rg_announce.h"
#include "game1/robot/rg_debug_flags.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_effect_env.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_geom.h"
#include "game1/robot/rg_help.h"
#include "game1/robot/rg_motion_info_db.h"
#include "game1/robot/rg_read_text.h"
#include "game1/robot/rg_robot_db.h"
#include "game1/robot/rg_select_subcon.h"
#include "game1/robot/rg_select_vave.h"
#include "game1/robot/rg_simple_db.h"
#include "game1/robot/rg_shot_db.h"
#include "game1/robot/rg_title.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/rg_weapon_db.h"
#include "game1/robot/zrg_paint2d.h"
#include "game1/robot/zrg_particle.h"
#include "game1/robot/zrg_sound.h"
#include "game1/robot/zrg_system.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

const char kFile[] = "../rg_main.euc";
const char kFolder[] = "data\\pelorant\\";
// The selection screen advances by this fixed step per frame, not by the measured frame time that
// the title, help and battle use.
constexpr f32 kSelectFrame = 1.0f / 30.0f;
enum : s32 { RENDER_HOOKS = 8, STAGES = 4, OUTCOMES = 16 };
enum : u32 { HARD_LEVEL = 0x1DEF };

struct Stage {
  const char *bg;
  ZrgVector side1, side2;
};
// Entries 0 to 3 are the single-player stages, reached through s_aeBgTbl; entry 4 is used by the
// two-player match. The sides stand at opposite ends, side 1 at the lower z.
const Stage kStages[5] = {
    {"BG_TOWN", {0, 1.5f, -80, 1}, {0, 1.5f, 80, 1}},     {"BG_AIRCAR", {0, 1.5f, -97.5f, 1}, {0, 1.5f, 68, 1}},
    {"BG_COL", {0, 1.5f, -10, 1}, {0, 1.5f, 10, 1}},      {"BG_BLOCK", {-90, 1.5f, -80, 1}, {90, 1.5f, 80, 1}},
    {"BG_VS1", {0, 1.5f, -10, 1}, {0, 1.5f, 10, 1}},
};
const s32 s_aeBgTbl[STAGES] = {0, 1, 2, 3};
const u32 kEnemyLevel[STAGES] = {0x1000, 0xB15, 0x5FE, 0x1DEF};

struct HardOpponent {
  s32 chr;
  const char *weapon[3];
};
// Indexed by the stage's serial, like kEnemyLevel. The three weapons are in the order left, right,
// back.
const HardOpponent kHard[STAGES] = {
    {2, {"SMG32VX", "BA15VX", "SMP53AG"}},
    {3, {"DLC02AG4", "UNARMED", "CB85VX"}},
    {1, {"HMP-AG5", "HGG-AG5", "BMP-AG5"}},
    {4, {"HG75VX", "HG75VX", "ECM1-VX"}},
};

struct RgMainState {
  ZglRenderCallback s_stack[RENDER_HOOKS];
  RgSelectVAVEData s_ainData[2];
  // Set once a side's selection data has been set up, so later visits to the screen start from
  // that side's previous choice.
  s32 abInit[2];
  s32 modeCount;
  // Match outcomes queued by the modes' tests instead of fought matches.
  s32 outcome[OUTCOMES];
  // The first is the number queued, the second the next to play. Neither is rewound except by the
  // reset, so OUTCOMES limits the total between resets, not those waiting.
  s32 outcomes, nextOutcome;
  s32 screen;  // the screen whose loop runs (tests script the pads by it)
  s32 queuedResult;
  RgBattleMgr *battle;  // the round's, while it runs
  s32 roundState;
  s32 call;  // the last call shown
  RgAnnounce *ann;
};
PC_OVL_BSS(12) RgMainState s_main;

void sleep_frames(int n) {
  for (int i = 0; i < n; ++i) ZrgSleep();
}

// A null name becomes an empty string, and a name that is too long is cut to RG_BATTLE_NAME_LEN -
// 1 characters and still terminated.
void copy_name(char *out, const char *in) { snprintf(out, RG_BATTLE_NAME_LEN, "%s", in ? in : ""); }

const char *weapon_name(const RgWeaponEss *pEss) { return pEss ? pEss->m_szKey : ""; }

s32 title_cycle() {
  pc_log("robot: title cycle %d", (int)s_main.modeCount);
  ZrgSystemInit();
  ZrgSoundSystemPlayBGM(ZRG_BGM_TITLE);
  rg_main_read_databases();
  RgFileSysPrepareFile(InstanceOfRgFileSys(), "title.npr", kFolder);
  RgTitle *title = CreateRgTitle(s_main.modeCount);
  s32 result = 0;
  s_main.screen = RG_SCREEN_TITLE;
  // The result is read before the frame ends, so the pass that yields a choice is still drawn. The
  // debug exit leaves result at 0, which RobotGameMain takes as leaving the game.
  while (!_IsEndOfMode() && result == 0) {
    RgTitlePassTime(title, RgGetFrameTime());
    RgTitleDisp(title);
    result = RgTitleGetResult(title);
    _EndOfFrame();
  }
  s_main.screen = RG_SCREEN_NONE;
  DisposeRgTitle(title);
  RgFileSysDisposePrepares(InstanceOfRgFileSys());
  ZrgSleep();
  pc_log("robot: title result %d", (int)result);
  return result;
}

void help() {
  pc_log("robot: mode help");
  RgFileSysPrepareFile(InstanceOfRgFileSys(), "help.npr", kFolder);
  RgHelp *h = CreateRgHelp();
  s_main.screen = RG_SCREEN_HELP;
  for (int end = 0; !end && !_IsEndOfMode();) {
    RgHelpPassTime(h, RgGetFrameTime());
    RgHelpDisp(h);
    end = RgHelpIsEnd(h);
    _EndOfFrame();
  }
  s_main.screen = RG_SCREEN_NONE;
  DisposeRgHelp(h);
  RgFileSysDisposePrepares(InstanceOfRgFileSys());
}

// The system down to its start: what every mode leaves and leaving does.
void tear_down() {
  RgDrawCreateDrawStudioFullScreen(InstanceOfRgDraw());
  RgFileSysClear(InstanceOfRgFileSys());
  ZrgSystemDispose();
  sleep_frames(2);
}

void log_setup(const RgBattleInit &b, s32 stage) {
  ZrgLog("--------------------------------------------------\n");
  ZrgLog("stage %s : level %d\n", b.m_szBgName, (int)stage);
  ZrgLog("mode %x\n", (unsigned)b.m_uMode);
  ZrgLog("enemy lev %x\n", (unsigned)b.m_uEnemyLevel);
  ZrgLog("\n");
  for (int s = 0; s < 2; ++s) {
    const RgBattleInitSide &d = b.m_aSide[s];
    ZrgLog(s == 0 ? "player 1 '%s'\n" : "player 2 '%s'\n", d.m_szName);
    ZrgLog("pos %f %f %f\n", (double)d.m_vPos.x, (double)d.m_vPos.y, (double)d.m_vPos.z);
    ZrgLog("dir %f %f %f\n", (double)d.m_vDir.x, (double)d.m_vDir.y, (double)d.m_vDir.z);
    ZrgLog("weapon left  '%s'\n", d.m_aszWeapon[0]);
    ZrgLog("weapon right '%s'\n", d.m_aszWeapon[1]);
    ZrgLog("weapon back  '%s'\n", d.m_aszWeapon[2]);
  }
  ZrgLog("--------------------------------------------------\n");
  pc_log("robot: stage %s level %d, enemy lev %x, player 1 '%s', player 2 '%s'", b.m_szBgName, (int)stage,
         (unsigned)b.m_uEnemyLevel, b.m_aSide[0].m_szName, b.m_aSide[1].m_szName);
}

}  // namespace

extern "C" {

void RobotGameMain(void) {
  pc_log("robot: start");
  // The engine's hooks are kept here and emptied for the whole run; the copy at the end of this
  // function puts them back. Nothing may clear s_main in between, or the engine would get empty
  // hooks.
  memcpy(s_main.s_stack, sRender.callback, sizeof s_main.s_stack);
  memset(sRender.callback, 0, sizeof sRender.callback);
  ZrgSleep();
  ZrgSystemInit();
  InitZrgSoundSystem();
  s_main.modeCount = 0;
  for (;;) {
    const s32 result = title_cycle();
    // Both values leave the game: 0 comes from the debug exit, 5 from the title itself.
    if (result == 0 || result == 5) break;
    switch (result) {
      case 1: _VsCpuGame(0); break;
      case 2: _VsCpuGame(1); break;
      case 3: _2PGame(); break;
      case 4: help(); break;
      default: RgError("unknown title status", kFile, __LINE__); break;
    }
    // Counts the modes played, not the titles shown; the next title is created with the new count.
    ++s_main.modeCount;
    tear_down();
  }
  // The break above skips the tear-down inside the loop, so the last title's system is taken down
  // here, before the sound system goes.
  tear_down();
  DisposeZrgSoundSystem();
  memcpy(sRender.callback, s_main.s_stack, sizeof s_main.s_stack);
  pc_log("robot: leaving");
}

void RobotGameMainDebug(void) {}

}  // extern "C"

void rg_main_read_databases(void) {
  if (RgReadText *r = CreateRgReadText("rg_robot_spec.info")) {
    RgRobotDBRead(InstanceOfRgRobotDB(), r);
    DisposeRgReadText(r);
  }
  // Both databases are emptied even when a text below cannot be opened, so entries from the
  // previous title cycle do not linger. The robot database gets no such clearing here.
  RgWeaponDBClear(InstanceOfRgWeaponDB());
  RgShotDBClear(InstanceOfRgShotDB());
  if (RgReadText *r = CreateRgReadText("rg_shot.info")) {
    RgShotDBRead(InstanceOfRgShotDB(), r);
    DisposeRgReadText(r);
  }
  if (RgReadText *r = CreateRgReadText("rg_weapon.info")) {
    RgWeaponDBRead(InstanceOfRgWeaponDB(), r);
    DisposeRgReadText(r);
  }
  RgRobotDB *db = InstanceOfRgRobotDB();
  pc_log("robot: databases read: %d robots", db ? (int)RgSimpleDBSize(db) : 0);
}

// Sends out the frame's queued 2D drawing, then the particles, then runs the draw job, and finally
// sleeps until the next frame. Each screen loop must reach this once per pass: without the sleep
// the loop would spin on the same pad state.
void _EndOfFrame(void) {
  ZrgPaint2DFlush(InstanceOfZrgPaint2D());
  ZrgParticleDriverDisp(InstanceOfZrgParticleDriver());
  RgDrawJob(InstanceOfRgDraw());
  ZrgSleep();
}

int _IsEndOfMode(void) {
  const RgDebugFlags *f = InstanceOfRgDebugFlags();
  if (!f || !f->m_bExit) return 0;
  // The 0x100 button must already be down when 0x800 is newly pressed, and only the first pad
  // counts. Without the debug flag the combination does nothing.
  return (PadData[0].word1.held & 0x100) && (PadData[0].word1.pressed & 0x800) ? 1 : 0;
}

void _LoadBattleData(void) {
  RgEffectEnvLoadData(InstanceOfRgEffectEnv());
  RgBattleCommonDataLoad(InstanceOfRgBattleCommonData());
  RgMotionInfoDBLoad(InstanceOfRgMotionInfoDB());
}

// Releases in the reverse order of _LoadBattleData. Each mode that loads must come through here on
// every way out, including a selection that was backed out of.
void _DisposeBattleDatas(void) {
  RgMotionInfoDBDispose(InstanceOfRgMotionInfoDB());
  RgBattleCommonDataDispose(InstanceOfRgBattleCommonData());
  RgEffectEnvDisposeData(InstanceOfRgEffectEnv());
  ZrgSoundSystemDisposeSequence();
}

s32 _SelectOneChar(RgBattleInit *pInfo, s32 nSide) {
  if (!pInfo || nSide < 0 || nSide > 1) {
    assert_prog("pInfo != NIL", kFile, __LINE__);
    return 0;
  }
  s_main.screen = nSide == 0 ? RG_SCREEN_SELECT_1 : RG_SCREEN_SELECT_2;
  ZrgSleep();
  // Runs once per side until the reset; afterwards the stored data is handed to the screen as it
  // was left.
  if (!s_main.abInit[nSide]) {
    InitRgSelectVAVEData(&s_main.s_ainData[nSide]);
    s_main.s_ainData[nSide].m_nChar = 0;
    s_main.s_ainData[nSide].m_uPlayable = RgSelectGetPlayerChars();
    s_main.abInit[nSide] = 1;
  }
  RgSelectVAVE *sel = CreateRgSelectVAVE();
  RgSelectVAVESetSelectData(sel, &s_main.s_ainData[nSide]);
  RgSelectVAVESetMode(sel, nSide);
  s32 r = 0;
  for (;;) {
    if (_IsEndOfMode()) {
      ZrgSleep();
      r = 0;
      break;
    }
    // Asked before time passes, so the frame that decided the selection has already been drawn. A
    // debug exit leaves r at 0, and no choice is copied.
    r = RgSelectVAVEIsEnd(sel);
    if (r != 0) break;
    RgSelectVAVEPassTime(sel, kSelectFrame);
    RgSelectVAVEDisp(sel);
    _EndOfFrame();
  }
  s_main.screen = RG_SCREEN_NONE;
  if (r != 0) {
    ZrgSleep();
    if (r == 1) {
      // Only a confirmed choice is remembered and written into pInfo; backing out leaves both as
      // they were. The names are copied before the selection object is disposed of.
      RgSelectVAVEGetSelectData(sel, &s_main.s_ainData[nSide]);
      const RgWeaponEss *weapon[3] = {};
      const s32 chr = RgSelectVAVEGetCollectData(sel, weapon);
      RgBattleInitSide &side = pInfo->m_aSide[nSide];
      copy_name(side.m_szName, RgActorCharIDToName(chr));
      for (int i = 0; i < 3; ++i) copy_name(side.m_aszWeapon[i], weapon_name(weapon[i]));
    }
  }
  DisposeRgSelectVAVE(sel);
  sleep_frames(2);
  pc_log("robot: side %d selection %d", (int)nSide + 1, (int)r);
  return r;
}

void _GetStageData(s32 nStageID, RgBattleInit *pInfo) {
  if (!pInfo) return;
  // An unknown ID leaves pInfo untouched, so a caller that reuses its set-up keeps the previous
  // stage.
  if (nStageID < 0 || nStageID > 4) {
    RgError("unknown stage ID %d", kFile, __LINE__, (int)nStageID);
    return;
  }
  const Stage &s = kStages[nStageID];
  copy_name(pInfo->m_szBgName, s.bg);
  pInfo->m_aSide[0].m_vPos = s.side1;
  pInfo->m_aSide[1].m_vPos = s.side2;
  // Side 1 looks along +z and side 2 along -z. In BG_TOWN they stand at z -80 and 80, so they face
  // each other.
  pInfo->m_aSide[0].m_vDir = {0, 0, 1, 0};
  pInfo->m_aSide[1].m_vDir = {0, 0, -1, 0};
}

void _GetStageDataBySerial(s32 nSerial, RgBattleInit *pInfo) {
  if (nSerial < 0 || nSerial >= STAGES) {
    RgWarn("over stage-serial ID for enemy (%d)", kFile, __LINE__, (int)nSerial);
    // A serial outside the table falls back to BG_COL, so the set-up still gets a stage.
    _GetStageData(2, pInfo);
    return;
  }
  _GetStageData(s_aeBgTbl[nSerial], pInfo);
}

void _GetEnemyChar(RgBattleInit *pInfo, s32 nSide) {
  if (!pInfo || nSide < 0 || nSide > 1) return;
  const s32 chr = RgSelectGetEnemyChar();
  RgBattleInitSide &side = pInfo->m_aSide[nSide];
  const RgWeaponEss *weapon[3] = {};
  if (RgSelectGetEnemyWeapons(weapon, chr))
    for (int i = 0; i < 3; ++i) copy_name(side.m_aszWeapon[i], weapon_name(weapon[i]));
  copy_name(side.m_szName, RgActorCharIDToName(chr));
}

void _VsCpuGame(int bHard) {
  pc_log("robot: mode single player%s", bHard ? " (hard)" : "");
  static RgBattleInit b;
  InitRgBattleInit(&b);
  _LoadBattleData();
  if (bHard) RgWarn("This game is 'HARD' mode", kFile, __LINE__);
  if (_SelectOneChar(&b, 0) != 1) {
    _DisposeBattleDatas();
    return;
  }
  RgMatchRecord m = {};
  // One pass per stage. The set-up is reused, so side 1's selection carries over while the stage,
  // level and opponent are filled in again.
  for (;;) {
    const s32 stage = m.m_nStage % STAGES;
    _GetStageDataBySerial(stage, &b);
    b.m_uMode = 1;
    b.m_uEnemyLevel = bHard ? HARD_LEVEL : kEnemyLevel[stage];
    if (bHard) {
      copy_name(b.m_aSide[1].m_szName, RgActorCharIDToName(kHard[stage].chr));
      for (int i = 0; i < 3; ++i) copy_name(b.m_aSide[1].m_aszWeapon[i], kHard[stage].weapon[i]);
    } else {
      _GetEnemyChar(&b, 1);
    }
    log_setup(b, stage);
    // Ends the run on an aborted match or a lost one. _OneGame returns 1 for both a win and a
    // loss, so the win count has to be looked at as well.
    if (_OneGame(&b, &m, bHard) == 0 || m.m_anWin[0] < 2) break;
    // Wins and rounds start afresh, so a stage won 2 to 1 is followed by one that opens with ROUND
    // 1 at 0 to 0. Times and damage stay, as the game-clear totals need all four stages.
    m.m_anWin[0] = m.m_anWin[1] = m.m_nRound = 0;
    if (++m.m_nStage > 3) break;
  }
  ZrgSoundSystemStopSequence();
  _DisposeBattleDatas();
}

void _2PGame(void) {
  pc_log("robot: mode two players");
  static RgBattleInit b;
  InitRgBattleInit(&b);
  _LoadBattleData();
  s32 side1 = 0;
  // Side 2 not choosing leads back to side 1's selection; side 1 not choosing leaves the loop and
  // the mode. The match starts only when both have chosen.
  for (;;) {
    side1 = _SelectOneChar(&b, 0);
    if (side1 != 1) break;
    if (_SelectOneChar(&b, 1) == 1) break;
  }
  if (side1 == 1) {
    _GetStageData(4, &b);
    // The low two bits tell who plays: 1 is side 1 against the computer, 3 is both sides. The
    // pause, the result calls and the game-over test all go by them.
    b.m_uMode = 3;
    RgMatchRecord m = {};
    _OneGame(&b, &m, 0);
  }
  ZrgSoundSystemStopSequence();
  _DisposeBattleDatas();
}

namespace {

enum : s32 {
  ROUND_CALL, ROUND_WAIT, ROUND_READY, ROUND_FIGHT, ROUND_PAUSE, ROUND_RESULT,
  ROUND_GAME_OVER, ROUND_STAGE_CLEAR, ROUND_GAME_CLEAR, ROUND_END,
};
// These values index both the announcements and kCallName, so the orders must agree. Indexes 1 and
// 2 are reached as ANN_ROUND_1 plus the round.
enum : s32 {
  ANN_ROUND_1 = 0, ANN_READY = 3, ANN_FIGHT = 4, ANN_YOU_WIN = 5, ANN_YOU_LOSE = 6, ANN_DRAW = 7,
  ANN_GAME_OVER = 8, ANN_TIME_OVER = 9, ANN_STAGE_CLEAR = 10, ANN_GAME_CLEAR = 11, ANN_WIN_LEFT = 12,
  ANN_LOSE_LEFT = 13,
};
constexpr u16 kStart = 0x800;
const char *const kCallName[14] = {"ROUND 1",   "ROUND 2",   "ROUND 3",     "READY",      "FIGHT",
                                   "YOU WIN",   "YOU LOSE",  "DRAW",        "GAME OVER",  "TIME OVER",
                                   "STAGE CLEAR", "GAME CLEAR", "YOU WIN / YOU LOSE", "YOU LOSE / YOU WIN"};

// A call, set up again every frame it shows; logged when it changes.
void announce(RgAnnounce *ann, s32 index, f32 time = -1.0f) {
  // A negative time, the default, selects the set-up call that takes no time.
  if (time >= 0)
    RgAnnounceDispInitTime(ann, index, time);
  else
    RgAnnounceDispInit(ann, index);
  // The same call comes in every frame, so comparing it with the last one keeps the log to one
  // line per change. Each round starts with s_main.call at -1, so its first call is logged.
  if (index != s_main.call && index >= 0 && index < 14) pc_log("robot: %s", kCallName[index]);
  s_main.call = index;
}

u16 newly(int pad) { return PadData[pad].word1.pressed; }

void pause_panel() {
  RgFont *font = RgBattleCommonDataDispWeaponFont(InstanceOfRgBattleCommonData());
  auto *paint = (ZrgPaint2D *)InstanceOfZrgPaint2D();
  if (!font || !paint) return;
  static const s32 kGrey[4] = {90, 90, 90, 127};
  ZrgPaint2DAlpha(paint, 1);
  ZrgPaint2DColor(paint, kGrey);
  // The outer box is 60 by 28 and the inner one 56 by 24, set in by 2, which leaves an even border
  // around the text.
  ZrgPaint2DDrawXYWH(paint, 0, 226, 204, 60, 28);
  ZrgPaint2DAlpha(paint, 2);
  ZrgPaint2DColor(paint, kGrey);
  ZrgPaint2DDrawXYWH(paint, 0, 228, 206, 56, 24);
  RgFontStr(paint, font, "PAUSE", 236, 210, 0);
}

// The pad whose Start pauses the round, by mode; -1 none.
int pause_pad(u32 mode) {
  // When both pads press Start in the same frame of a two-player round, the first pad gets the
  // pause.
  switch (mode & 3) {
    case 0:
    case 1: return newly(0) & kStart ? 0 : -1;
    case 2: return newly(1) & kStart ? 1 : -1;
    default: return newly(0) & kStart ? 0 : newly(1) & kStart ? 1 : -1;
  }
}

// Tests of the modes queue a match's outcome instead of fighting it.
bool queued_outcome(RgBattleInit *pInfo, RgMatchRecord *pMatch) {
  if (s_main.nextOutcome >= s_main.outcomes) return false;
  const s32 o = s_main.outcome[s_main.nextOutcome++];
  pc_log("robot: match on %s: %s", pInfo->m_szBgName, o == 1 ? "won" : o == 2 ? "lost" : "aborted");
  if (o != 0) {
    // Two wins at once are what _OneGame plays towards, so the mode sees a decided match. Outcome
    // 0 leaves the record alone and makes _OneGame return 0.
    pMatch->m_anWin[o == 1 ? 0 : 1] = 2;
    ++pMatch->m_nRound;
  }
  s_main.queuedResult = o == 0 ? 0 : 1;
  return true;
}

}  // namespace

void _disp_hardmode(void) {
  RgFont *font = RgBattleCommonDataDispWeaponFont(InstanceOfRgBattleCommonData());
  auto *paint = (ZrgPaint2D *)InstanceOfZrgPaint2D();
  if (font && paint) RgFontStr(paint, font, "HARD MODE", 8, 100, 0);
}

void _GameInfoEndOfBattle(RgMatchRecord *pMatch, s32 nSide, const RgBattleMgr *pMgr) {
  if (!pMatch || !pMgr) return;
  // A draw adds neither a win nor a round, so the next round is called by the same number, yet its
  // time and damage still count towards the stage.
  if (nSide == 0 || nSide == 1) {
    ++pMatch->m_anWin[nSide];
    ++pMatch->m_nRound;
  }
  const s32 st = pMatch->m_nStage;
  if (st < 0 || st >= STAGES) {
    RgError("stage %d out of the record", kFile, __LINE__, (int)st);
    return;
  }
  // Kept in whole hundredths of a second and cut off per round: 42.5 s adds 4250. Damage is side
  // 1's, whoever won.
  pMatch->m_anTime[st] += (s32)(RgBattleMgrGetPlayTime(pMgr) * 100.0f);
  pMatch->m_afDamage[st] += RgBattleMgrGetPlayerDamage(pMgr, 0);
}

s32 _OneGame(RgBattleInit *pInfo, RgMatchRecord *pMatch, int bHard) {
  if (!pInfo || !pMatch) {
    assert_prog("pInfo != NIL && pMatch != NIL", kFile, __LINE__);
    return 0;
  }
  if (queued_outcome(pInfo, pMatch)) return s_main.queuedResult;
  ZrgSoundSystemPlayBGM(0);
  pc_log("robot: match on %s", pInfo->m_szBgName);
  while (pMatch->m_anWin[0] < 2 && pMatch->m_anWin[1] < 2) {
    RgBattleMgr *mgr = CreateRgBattleMgr();
    if (!mgr) {
      assert_prog("pMgr != NIL", kFile, __LINE__);
      return 0;
    }
    RgAnnounce *ann = CreateRgAnnounce();
    const int built = RgBattleMgrInitBattle(mgr, pInfo);
    // Every way out after the manager is created must go through this. It takes control from the
    // players before the manager is disposed of and clears the pointers in s_main, so that the
    // test accessors do not return freed objects.
    auto round_end = [&] {
      sleep_frames(2);
      ZrgSoundSystemStop();
      if (ann) DisposeRgAnnounce(ann);
      RgBattleMgrSetPlayerControl(mgr, 0);
      DisposeRgBattleMgr(mgr);
      s_main.battle = nullptr;
      s_main.ann = nullptr;
    };
    if (!built) {
      round_end();
      pc_log("robot: the set-up cannot make a round");
      return 0;
    }
    s_main.battle = mgr;
    s_main.ann = ann;
    RgDispLife *life = RgBattleMgrGetDispLife(mgr);
    RgDispLifeSetWin(life, pMatch->m_anWin[0], pMatch->m_anWin[1], 0);
    const u32 mode = RgBattleMgrGetMode(mgr);
    s32 state = ROUND_CALL;
    s_main.call = -1;
    f32 timer = 1.0f;
    u32 result = 0;
    int pad = -1;
    // The battle is not drawn until control and time have run through it once; the announcement
    // shows from the first frame.
    bool shown = false;  // the round's first frame has ended
    int frames = 0;
    pc_log("robot: round %d", (int)pMatch->m_nRound + 1);
    for (;;) {
      if (_IsEndOfMode()) {
        round_end();
        return 0;
      }
      s_main.roundState = state;
      // ROUND_END is noticed at the top of the next pass, so the frame that set it is still played
      // and drawn.
      if (state == ROUND_END) break;
      const f32 dt = RgGetFrameTime();
      // Runs down in every state, fighting and pausing included. That does no harm because each
      // state that waits on it has it set on entry.
      timer -= dt;
      // Cleared by the pause alone, which draws its own frame and skips control and time, so the
      // battle stands still.
      bool tail = true;
      switch (state) {
        case ROUND_CALL: {
          const s32 call = pMatch->m_nRound < 3 ? pMatch->m_nRound : 2;
          announce(ann, ANN_ROUND_1 + call);
        }
          // ROUND_CALL lasts a single pass and sets up the round's call; the one-second timer then
          // runs out in ROUND_WAIT.
          [[fallthrough]];
        case ROUND_WAIT:
          state = ROUND_WAIT;
          if (timer < 0) {
            announce(ann, ANN_READY);
            timer = 1.5f;
            state = ROUND_READY;
          }
          break;
        case ROUND_READY:
          if (timer < 0) {
            announce(ann, ANN_FIGHT, 0.5f);
            // Players gain control together with the FIGHT call; until then the battle runs
            // without their input.
            RgBattleMgrSetPlayerControl(mgr, 1);
            state = ROUND_FIGHT;
          }
          break;
        case ROUND_FIGHT: {
          result = RgBattleMgrGetResult(mgr);
          const int p = pause_pad(mode);
          if (p >= 0) {
            pad = p;
            state = ROUND_PAUSE;
          }
          // Tested after the pause, so a round decided in the frame Start is pressed goes to its
          // result and is not paused.
          if (result != 0) {
            RgBattleMgrActivateTimer(mgr, 0);
            const u32 who = result & RG_BATTLE_WIN_MASK;
            // A draw gives -1, which adds no win and leaves the win display as it is.
            const s32 side = who == 1 ? 0 : who == 2 ? 1 : -1;
            _GameInfoEndOfBattle(pMatch, side, mgr);
            if (side >= 0) RgDispLifeSetWin(life, pMatch->m_anWin[0], pMatch->m_anWin[1], side == 0 ? 1 : 2);
            pc_log("robot: round decided %x after %.2f s", (unsigned)result, (double)RgBattleMgrGetPlayTime(mgr));
            timer = 3.0f;
            state = ROUND_RESULT;
          }
          break;
        }
        case ROUND_PAUSE: {
          tail = false;
          // Only the pad that paused can resume, so in a two-player round the other side cannot
          // end the pause.
          const bool resume = pad >= 0 ? (newly(pad) & kStart) != 0 : ((newly(0) | newly(1)) & kStart) != 0;
          if (resume) state = ROUND_FIGHT;
          if (shown) RgBattleMgrDisp(mgr);
          RgAnnounceDisp(ann);
          if (!resume) pause_panel();
          s_main.roundState = state;
          // This sleep brings new pad input. Without it the press that resumed would be seen again
          // in ROUND_FIGHT and pause the round at once.
          _EndOfFrame();
          break;
        }
        case ROUND_RESULT: {
          const u32 who = result & RG_BATTLE_WIN_MASK;
          if (who == RG_BATTLE_DRAW) {
            announce(ann, ANN_DRAW);
          } else if ((result & (RG_BATTLE_BY_TIME | RG_BATTLE_BY_KO)) == RG_BATTLE_BY_TIME && timer > 1.5f) {
            // Shown for the first half of the three seconds when time alone decided the round; the
            // winner's call follows. If the knock-out bit is set too, the winner is called
            // straight away.
            announce(ann, ANN_TIME_OVER);
            break;
          } else {
            // In mode 2 the player is side 2, so the calls are swapped. Mode 3 uses a call with a
            // verdict for each half of the screen.
            switch (mode & 3) {
              case 1: announce(ann, who == 1 ? ANN_YOU_WIN : ANN_YOU_LOSE); break;
              case 2: announce(ann, who == 1 ? ANN_YOU_LOSE : ANN_YOU_WIN); break;
              case 3: announce(ann, who == 1 ? ANN_WIN_LEFT : ANN_LOSE_LEFT); break;
              default: break;
            }
          }
          if (timer >= 0) break;
          RgBattleMgrSetPlayerControl(mgr, 0);
          const u32 m = mode & 3;
          // Anything that does not decide a match in mode 1 or 3 falls to ROUND_END. The record's
          // wins then make the outer loop play another round or stop: at 1 to 1 a third round
          // follows.
          if (m == 1 && who == 1 && pMatch->m_anWin[0] >= 2) {
            const s32 st = pMatch->m_nStage >= 0 && pMatch->m_nStage < STAGES ? pMatch->m_nStage : 0;
            announce(ann, ANN_STAGE_CLEAR);
            RgAnnounceSetStageClear(ann, (u32)pMatch->m_anTime[st], pMatch->m_afDamage[st]);
            timer = 5.0f;
            state = ROUND_STAGE_CLEAR;
          } else if ((m == 1 && who == 2 && pMatch->m_anWin[1] >= 2) ||
                     (m == 3 && (pMatch->m_anWin[0] >= 2 || pMatch->m_anWin[1] >= 2))) {
            announce(ann, ANN_GAME_OVER);
            timer = 4.0f;
            state = ROUND_GAME_OVER;
          } else {
            state = ROUND_END;
          }
          break;
        }
        case ROUND_GAME_OVER:
          ZrgPadSetID(0);
          {
            // ZrgPadIsStart reads the pad last set, so the first pad's answer is kept before
            // switching to the second. Either player can skip the wait.
            const bool p1 = ZrgPadIsStart() != 0;
            ZrgPadSetID(1);
            if (timer <= 0 || p1 || ZrgPadIsStart()) state = ROUND_END;
          }
          break;
        case ROUND_STAGE_CLEAR:
          if (bHard) _disp_hardmode();
          ZrgPadSetID(0);
          if (timer <= 0 || ZrgPadIsStart()) {
            // Stage 3 is the last. The mode raises m_nStage only after this function returns, so
            // the number here is still that of the stage just won.
            if (pMatch->m_nStage == 3) {
              announce(ann, ANN_GAME_CLEAR);
              RgAnnounceSetGameClear(ann, (const u32 *)pMatch->m_anTime, pMatch->m_afDamage, STAGES);
              pc_log("robot: totals of %d stages: %d %d %d %d", (int)STAGES, (int)pMatch->m_anTime[0],
                     (int)pMatch->m_anTime[1], (int)pMatch->m_anTime[2], (int)pMatch->m_anTime[3]);
              timer = 60.0f;
              state = ROUND_GAME_CLEAR;
            } else {
              state = ROUND_END;
            }
          }
          break;
        case ROUND_GAME_CLEAR:
          if (bHard) _disp_hardmode();
          ZrgPadSetID(0);
          if (ZrgPadIsStart() || timer <= 0) state = ROUND_END;
          break;
        default: state = ROUND_END; break;
      }
      if (!tail) continue;
      // Shared end of every state but the pause: input, then time, then drawing, so the picture
      // shows this pass's step. It also runs behind the calls and results, which keeps the battle
      // moving there.
      RgBattleMgrControl(mgr);
      RgBattleMgrPassTime(mgr, dt);
      RgAnnouncePassTime(ann, dt);
      if (shown) RgBattleMgrDisp(mgr);
      RgAnnounceDisp(ann);
      // The pass in which the pause begins still steps the battle once, and shows the panel
      // already.
      if (state == ROUND_PAUSE) pause_panel();
      s_main.roundState = state;
      _EndOfFrame();
      // Said once the battle's first pictures have had time to reach the screen.
      if (++frames == 5) pc_log("robot: round %d drawn", (int)pMatch->m_nRound + 1);
      shown = true;
    }
    round_end();
  }
  return 1;
}

void rg_main_queue_outcome_for_tests(s32 nOutcome) {
  // Outcomes beyond the sixteenth are dropped without notice.
  if (s_main.outcomes < OUTCOMES) s_main.outcome[s_main.outcomes++] = nOutcome;
}

// Empties the saved render hooks and the remembered selections as well, so it belongs between runs
// of the game and not inside one.
void rg_main_reset_for_tests(void) { s_main = {}; }
s32 rg_main_screen_for_tests(void) { return s_main.screen; }
RgBattleMgr *rg_main_battle_for_tests(void) { return s_main.battle; }
s32 rg_main_round_state_for_tests(void) { return s_main.roundState; }
s32 rg_main_call_for_tests(void) { return s_main.call; }
RgAnnounce *rg_main_announce_for_tests(void) { return s_main.ann; }
const RgSelectVAVEData *rg_main_selection_for_tests(s32 nSide) {
  // The pointer leads into the live state and so follows later selections; any other side gives
  // null.
  return nSide == 0 || nSide == 1 ? &s_main.s_ainData[nSide] : nullptr;
}
