// One frame of a robot battle as a round runs it: the CPU opponent's and
// the pad's control, both real players' time step, 32 shots in flight, the
// collision pass over a stage of 64 objects, the camera, the HUD and the
// round's call drawn, and the draw job. The second form's players are
// those the selection screen delivers, confirmed on its pages by pad.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/engine/cd.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/nml/nml_internal.h"
#include "game1/robot/rg_actor_charid.h"
#include "game1/robot/rg_announce.h"
#include "game1/robot/rg_battle_common_data.h"
#include "game1/robot/rg_battle_init.h"
#include "game1/robot/rg_battlemgr.h"
#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_geom_group.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_main.h"
#include "game1/robot/rg_player.h"
#include "game1/robot/rg_read_text.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_robot_db.h"
#include "game1/robot/rg_select_vave.h"
#include "game1/robot/rg_shot.h"
#include "game1/robot/rg_shot_db.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/rg_weapon_db.h"
#include "game1/robot/zrg_filesys.h"
#include "game1/robot/zrg_paint2d.h"
#include "game1/stage/resource.h"
#include "platform/io/disc.h"
#include "support/console_memory.h"
#include "support/game_disc.h"
#include "support/nml_rig.h"
#include "support/robot_files.h"
#include "tests/game1/actors/actor_rig.h"

namespace {

constexpr u32 DATA_HEAP_AT = 0x01100000u, DATA_HEAP_SIZE = 0x00400000u;
constexpr int SHOTS = 32;
constexpr f32 FRAME = 1.0f / 30.0f;

alignas(16) u8 g_heap[2 << 20];

// The fixture stage "BENCH": the floor and 63 crates on a grid.
std::string bench_stage() {
  std::string s = zt::robot_bg_info() + "BG BENCH arena put floor";
  for (int i = 0; i < 63; ++i) s += " pos " + std::to_string(-35 + 10 * (i % 8)) + " " + std::to_string(-35 + 10 * (i / 8)) + " crate";
  return s + " %\n";
}

// Where a shot starts: spread over the arena, flying along +x.
struct Muzzle {
  int n;
};
Muzzle g_muzzle;
int muzzle_pos_dir(RgWeapon *w, ZrgVector *pos, ZrgVector *dir) {
  const int n = ((Muzzle *)w)->n++;
  *pos = {-40.0f, 3.0f + (f32)(n % 4), -30.0f + 2.0f * (f32)(n % 31), 1.0f};
  *dir = {1.0f, 0.0f, 0.0f, 0.0f};
  return 1;
}

struct Battle {
  RgBattleMgr *mgr = nullptr;
  RgAnnounce *ann = nullptr;
  std::string side1;  // side 1's robot and weapons, as set up
  RgNormalShotEssence shot;
  RgShotInfo info{};
};

// Side 1 as the match flow takes it from the selection screen: the
// remembered first robot, CIRCLE on each page until it is confirmed.
bool select_side(RgBattleInitSide *side) {
  RgSelectVAVEData d;
  InitRgSelectVAVEData(&d);
  d.m_nChar = 0;
  RgSelectVAVE *sel = CreateRgSelectVAVE();
  if (!sel) return false;
  RgSelectVAVESetSelectData(sel, &d);
  RgSelectVAVESetMode(sel, 0);
  for (int f = 0; f < 300 && RgSelectVAVEIsEnd(sel) == 0; ++f) {
    sPadButtons &w = PadData[0].word1;
    w.pressed = w.repeat = w.held = f % 12 == 0 ? 0x20 : 0;  // CIRCLE
    RgSelectVAVEPassTime(sel, FRAME);
    RgSelectVAVEDisp(sel);
    ZrgPaint2DFlush(InstanceOfZrgPaint2D());
    RgDrawJob(InstanceOfRgDraw());
    zgl_cd_turn();
  }
  PadData[0].word1 = {};
  const bool chosen = RgSelectVAVEIsEnd(sel) == 1;
  if (chosen) {
    const RgWeaponEss *w[3] = {};
    const s32 chr = RgSelectVAVEGetCollectData(sel, w);
    const char *name = RgActorCharIDToName(chr);
    snprintf(side->m_szName, sizeof side->m_szName, "%s", name ? name : "");
    for (int i = 0; i < 3; ++i) snprintf(side->m_aszWeapon[i], sizeof side->m_aszWeapon[i], "%s", w[i] ? w[i]->m_szKey : "");
  }
  DisposeRgSelectVAVE(sel);
  return chosen;
}

bool set_up(Battle *b, bool selected) {
  if (!zt::console_windows()) return false;
  std::vector<zt::ArcFile> files = zt::robot_battle_files();
  for (zt::ArcFile &f : files)
    if (f.path == "pelorant/rg_bg.info") f.data = bench_stage();
  for (const zt::ArcFile &f : zt::robot_select_files()) files.push_back(f);
  zt::GameDisc disc;
  disc.archives = {{"ZORVANEL.00", files}};
  static const std::string image = zt::game_disc_image(disc);
  if (image.empty()) return false;
  setenv("ZORV_ISO", image.c_str(), 1);
  pc_iso_reset();
  WorkEnd = ZGL_WORK_START;
  zglCdInitial();
  if (!zt::nml_rig_reset()) return false;
  for (int s = 0; s < 2; ++s) zt::nml_rig_camera(s, {0, 20, -40, 1});
  GameResourceInit((s32)ar::ARENA_AT, (s32)ar::ARENA_BYTES);
  ACT_init();
  InitRgHeap(InstanceOfRgHeap(), g_heap, sizeof g_heap);
  InitRgHeap(InstanceOfRgHeapData(), zt::bytes_at(DATA_HEAP_AT), DATA_HEAP_SIZE);
  zrg_filesys_reset();
  RgSingletonIDClear();
  rg_main_read_databases();
  RgBattleCommonDataLoad(InstanceOfRgBattleCommonData());
  RgBattleInit init;
  InitRgBattleInit(&init);
  snprintf(init.m_szBgName, sizeof init.m_szBgName, "BENCH");
  snprintf(init.m_aSide[0].m_szName, sizeof init.m_aSide[0].m_szName, "vx01");
  snprintf(init.m_aSide[1].m_szName, sizeof init.m_aSide[1].m_szName, "ag04");
  for (RgBattleInitSide &s : init.m_aSide) snprintf(s.m_aszWeapon[1], sizeof s.m_aszWeapon[1], "GUN");
  if (selected && !select_side(&init.m_aSide[0])) return false;
  const RgBattleInitSide &one = init.m_aSide[0];
  b->side1 = std::string(one.m_szName) + " " + one.m_aszWeapon[0] + "/" + one.m_aszWeapon[1] + "/" + one.m_aszWeapon[2];
  init.m_uMode = 1;
  init.m_uEnemyLevel = 0x1DEF;
  b->mgr = CreateRgBattleMgr();
  if (!b->mgr || !RgBattleMgrInitBattle(b->mgr, &init)) return false;
  RgBattleMgrSetPlayerControl(b->mgr, 1);
  b->ann = CreateRgAnnounce();
  RgAnnounceDispInit(b->ann, RG_ANNOUNCE_FIGHT);
  InitRgNormalShotEssence(&b->shot);
  b->shot.m_inShot.m_fLife = 3.0f;
  b->shot.m_inShot.m_fDamage = 0.0f;
  b->shot.m_fSpeed = 20.0f;
  b->info = {(RgWeapon *)&g_muzzle, muzzle_pos_dir, nullptr, RgPlayerGetShotGeoms(b->mgr->m_pList->m_apPlayer[0]), 0};
  return RgDrawGetStudio(InstanceOfRgDraw(), 0) != nullptr;
}

void battle_frames(benchmark::State &state, Battle &b) {
  s64 shots = 0;
  for (auto _ : state) {
    zglPacketInit();
    nml::s_nDirect = 0;
    // The shots that went are fired again: 32 in flight.
    for (int n = RgGeomGroupGetSize(b.info.m_pShotGroup); n < SHOTS; ++n) CreateRgShotFromEssence(&b.shot.m_inShot, &b.info);
    shots += RgGeomGroupGetSize(b.info.m_pShotGroup);
    // The robots stay alive and the clock runs.
    for (u32 i = 0; i < 2; ++i) RgPlayerGetRobot(b.mgr->m_pList->m_apPlayer[i])->m_pBody->m_fLife = 100.0f;
    b.mgr->m_fRemainTime = 120.0f;
    RgBattleMgrControl(b.mgr);
    RgBattleMgrPassTime(b.mgr, FRAME);
    RgAnnouncePassTime(b.ann, FRAME);
    RgBattleMgrDisp(b.mgr);
    RgAnnounceDisp(b.ann);
    ZrgPaint2DFlush(InstanceOfZrgPaint2D());
    RgDrawJob(InstanceOfRgDraw());
  }
  state.counters["shots"] = benchmark::Counter((double)shots, benchmark::Counter::kAvgIterations);
}

// Each run sets the whole system up afresh: the heaps, the resources and the
// console memory a battle lives in are the game's own, and any robot
// benchmark run in between (random interleaving, repetitions) builds its
// own in them.
void BM_RobotBattleFrame(benchmark::State &state) {
  Battle b;
  if (!set_up(&b, false)) return state.SkipWithError("no battle");
  battle_frames(state, b);
}
BENCHMARK(BM_RobotBattleFrame)->Unit(benchmark::kMicrosecond);

void BM_RobotBattleFrameSelected(benchmark::State &state) {
  Battle b;
  if (!set_up(&b, true)) return state.SkipWithError("no selection or no battle");
  battle_frames(state, b);
  state.SetLabel(b.side1);
}
BENCHMARK(BM_RobotBattleFrameSelected)->Unit(benchmark::kMicrosecond);

}  // namespace
