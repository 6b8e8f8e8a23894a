#include "game1/robot/rg_main.h"

#include <cstdio>
#include <cstring>

#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/robot/rg_actor_charid.h"
#include "game1/robot/rg_battle_common.h"
#include "game1/robot/rg_battle_init.h"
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
#include "platform/console/services.h"

namespace {

const char kFile[] = "../rg_main.euc";
const char kFolder[] = "data\\pelorant\\";
constexpr f32 kSelectFrame = 1.0f / 30.0f;
enum : s32 { RENDER_HOOKS = 8, STAGES = 4, OUTCOMES = 16 };
enum : u32 { HARD_LEVEL = 0x1DEF };

struct Stage {
  const char *bg;
  ZrgVector side1, side2;
};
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
const HardOpponent kHard[STAGES] = {
    {2, {"SMG32VX", "BA15VX", "SMP53AG"}},
    {3, {"DLC02AG4", "UNARMED", "CB85VX"}},
    {1, {"HMP-AG5", "HGG-AG5", "BMP-AG5"}},
    {4, {"HG75VX", "HG75VX", "ECM1-VX"}},
};

struct RgMainState {
  ZglRenderCallback s_stack[RENDER_HOOKS];
  RgSelectVAVEData s_ainData[2];
  s32 abInit[2];
  s32 modeCount;
  // Match outcomes queued by tests for the first form of a match.
  s32 outcome[OUTCOMES];
  s32 outcomes, nextOutcome;
  s32 screen;  // the screen whose loop runs (tests script the pads by it)
};
PC_OVL_BSS(12) RgMainState s_main;

void sleep_frames(int n) {
  for (int i = 0; i < n; ++i) ZrgSleep();
}

void copy_name(char *out, const char *in) { snprintf(out, RG_BATTLE_NAME_LEN, "%s", in ? in : ""); }

const char *weapon_name(const RgWeaponEss *pEss) { return pEss ? pEss->m_szKey : ""; }

void read_databases() {
  if (RgReadText *r = CreateRgReadText("rg_robot_spec.info")) {
    RgRobotDBRead(InstanceOfRgRobotDB(), r);
    DisposeRgReadText(r);
  }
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

s32 title_cycle() {
  pc_log("robot: title cycle %d", (int)s_main.modeCount);
  ZrgSystemInit();
  ZrgSoundSystemPlayBGM(ZRG_BGM_TITLE);
  read_databases();
  RgFileSysPrepareFile(InstanceOfRgFileSys(), "title.npr", kFolder);
  RgTitle *title = CreateRgTitle(s_main.modeCount);
  s32 result = 0;
  s_main.screen = RG_SCREEN_TITLE;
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
  memcpy(s_main.s_stack, sRender.callback, sizeof s_main.s_stack);
  memset(sRender.callback, 0, sizeof sRender.callback);
  ZrgSleep();
  ZrgSystemInit();
  InitZrgSoundSystem();
  s_main.modeCount = 0;
  for (;;) {
    const s32 result = title_cycle();
    if (result == 0 || result == 5) break;
    switch (result) {
      case 1: _VsCpuGame(0); break;
      case 2: _VsCpuGame(1); break;
      case 3: _2PGame(); break;
      case 4: help(); break;
      default: RgError("unknown title status", kFile, __LINE__); break;
    }
    ++s_main.modeCount;
    tear_down();
  }
  tear_down();
  DisposeZrgSoundSystem();
  memcpy(sRender.callback, s_main.s_stack, sizeof s_main.s_stack);
  pc_log("robot: leaving");
}

void RobotGameMainDebug(void) {}

}  // extern "C"

void _EndOfFrame(void) {
  ZrgPaint2DFlush(InstanceOfZrgPaint2D());
  ZrgParticleDriverDisp(InstanceOfZrgParticleDriver());
  RgDrawJob(InstanceOfRgDraw());
  ZrgSleep();
}

int _IsEndOfMode(void) {
  const RgDebugFlags *f = InstanceOfRgDebugFlags();
  if (!f || !f->m_bExit) return 0;
  return (PadData[0].word1.held & 0x100) && (PadData[0].word1.pressed & 0x800) ? 1 : 0;
}

void _LoadBattleData(void) {
  RgEffectEnvLoadData(InstanceOfRgEffectEnv());
  RgBattleCommonDataLoad(InstanceOfRgBattleCommonData());
  RgMotionInfoDBLoad(InstanceOfRgMotionInfoDB());
}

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
  if (!s_main.abInit[nSide]) {
    InitRgSelectVAVEData(&s_main.s_ainData[nSide]);
    s_main.s_ainData[nSide].m_nCursor = 0;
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
      RgSelectVAVEGetSelectData(sel, &s_main.s_ainData[nSide]);
      s32 chr = -1;
      const char *weapon[3] = {};
      RgSelectVAVEGetCollectData(sel, &chr, weapon);
      RgBattleInitSide &side = pInfo->m_aSide[nSide];
      copy_name(side.m_szName, RgActorCharIDToName(chr));
      for (int i = 0; i < 3; ++i) copy_name(side.m_aszWeapon[i], weapon[i]);
    }
  }
  DisposeRgSelectVAVE(sel);
  sleep_frames(2);
  pc_log("robot: side %d selection %d", (int)nSide + 1, (int)r);
  return r;
}

void _GetStageData(s32 nStageID, RgBattleInit *pInfo) {
  if (!pInfo) return;
  if (nStageID < 0 || nStageID > 4) {
    RgError("unknown stage ID %d", kFile, __LINE__, (int)nStageID);
    return;
  }
  const Stage &s = kStages[nStageID];
  copy_name(pInfo->m_szBgName, s.bg);
  pInfo->m_aSide[0].m_vPos = s.side1;
  pInfo->m_aSide[1].m_vPos = s.side2;
  pInfo->m_aSide[0].m_vDir = {0, 0, 1, 0};
  pInfo->m_aSide[1].m_vDir = {0, 0, -1, 0};
}

void _GetStageDataBySerial(s32 nSerial, RgBattleInit *pInfo) {
  if (nSerial < 0 || nSerial >= STAGES) {
    RgWarn("over stage-serial ID for enemy (%d)", kFile, __LINE__, (int)nSerial);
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
    if (_OneGame(&b, &m, bHard) == 0 || m.m_anWin[0] < 2) break;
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
  for (;;) {
    side1 = _SelectOneChar(&b, 0);
    if (side1 != 1) break;
    if (_SelectOneChar(&b, 1) == 1) break;
  }
  if (side1 == 1) {
    _GetStageData(4, &b);
    b.m_uMode = 3;
    RgMatchRecord m = {};
    _OneGame(&b, &m, 0);
  }
  ZrgSoundSystemStopSequence();
  _DisposeBattleDatas();
}

s32 _OneGame(RgBattleInit *pInfo, RgMatchRecord *pMatch, int bHard) {
  (void)pInfo;
  (void)bHard;
  PC_STUB("robot", "_OneGame");
  if (!pMatch) return 0;
  const s32 o = s_main.nextOutcome < s_main.outcomes ? s_main.outcome[s_main.nextOutcome++] : 2;
  pc_log("robot: match on %s: %s", pInfo ? pInfo->m_szBgName : "", o == 1 ? "won" : o == 2 ? "lost" : "aborted");
  if (o == 0) return 0;
  pMatch->m_anWin[o == 1 ? 0 : 1] = 2;
  ++pMatch->m_nRound;
  return 1;
}

void rg_main_queue_outcome_for_tests(s32 nOutcome) {
  if (s_main.outcomes < OUTCOMES) s_main.outcome[s_main.outcomes++] = nOutcome;
}

void rg_main_reset_for_tests(void) { s_main = {}; }
s32 rg_main_screen_for_tests(void) { return s_main.screen; }
const RgSelectVAVEData *rg_main_selection_for_tests(s32 nSide) {
  return nSide == 0 || nSide == 1 ? &s_main.s_ainData[nSide] : nullptr;
}
