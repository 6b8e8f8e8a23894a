// The sounds a shot rings through its sound driver on the fake sound
// driver: out of life, a breakable stage object, and the hide sound stopped
// when the shot goes.
#include <gtest/gtest.h>

#include "game1/engine/cd_fixture.h"
#include "game1/engine/sound.h"
#include "game1/engine/sound_client.h"
#include "game1/robot/rg_bgobj.h"
#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_dispmodel.h"
#include "game1/robot/rg_geom_group.h"
#include "game1/robot/rg_geom_pillar.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_robot_stats.h"
#include "game1/robot/rg_shot.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/zrg_filesys.h"
#include "game1/robot/zrg_sound.h"
#include "support/console_memory.h"
#include "support/fake_tsd.h"
#include "support/scene_files.h"

namespace {

// Makes shots ring on a fake sound driver and tells what happened from the growth of
// SoundWork.packet_count. shot() builds a shot with the fixture's ZrgSound attached; a test then
// gives it sound numbers, calls packets() to drop what is already counted, causes the event and
// calls packets() again for the difference. SetUp() starts the driver, the heaps and the sound
// system before it creates the ZrgSound, and TearDown() clears the shots before it disposes the
// sound they use.
class RgShotSoundTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt_cd::disc(zt::sound_bank_files("MINIBAT", 0x22));
    zt::fake_tsd_install({});
    zglSoundInitial();
    ASSERT_TRUE(zt::fake_tsd_settle());
    InitRgHeap(InstanceOfRgHeap(), (void *)(uintptr_t)RG_HEAP_NORMAL_ADDR, RG_HEAP_NORMAL_SIZE);
    InitRgHeap(InstanceOfRgHeapData(), (void *)(uintptr_t)RG_HEAP_DATA_ADDR, RG_HEAP_DATA_SIZE);
    zrg_filesys_reset();
    RgSingletonIDClear();
    InitZrgSoundSystem();
    zt::fake_tsd_settle();
    sound = CreateZrgSound(0, 3);
    ASSERT_NE(sound, nullptr);
    mgr = InstanceOfRgCharMgrClear();
    // Sets a new base for the count, since the setup may have queued packets and the remembered
    // value is left over from the test before.
    packets();
  }
  void TearDown() override {
    InstanceOfRgCharMgrClear();
    DisposeZrgSound(sound);
    RgSingletonDispose();
    // Checked once the manager, the sound and the singletons are gone: a block still listed here
    // was not given back.
    EXPECT_EQ(InstanceOfRgHeap()->allocList, nullptr);
    DisposeZrgSoundSystem();
    zt::fake_tsd_settle();
  }
  // Effect packets queued since the last look.
  static int packets() {
    // Static, so it outlives the fixture object. A result has meaning only when an earlier call in
    // the same test has set the base.
    static s32 seen = 0;
    const int n = SoundWork.packet_count - seen;
    seen = SoundWork.packet_count;
    return n;
  }
  RgShot *shot(f32 life) {
    RgNormalShotEssence e;
    InitRgNormalShotEssence(&e);
    e.m_inShot.m_fLife = life;
    // The shot is created from the fixture's copy, whose address stays valid after this function
    // returns. The next call overwrites that copy.
    ess = e;
    const RgShotInfo info = {};
    RgShot *s = CreateRgShotFromEssence(&ess.m_inShot, &info);
    EXPECT_NE(s, nullptr);
    RgShotSetSoundDriver(s, sound);
    return s;
  }
  ZrgSound *sound = nullptr;
  RgCharMgr *mgr = nullptr;
  RgNormalShotEssence ess;
};

TEST_F(RgShotSoundTest, OutOfLifeRingsAndGoingStopsTheHideSound) {
  static const struct {
    s32 no_life, hide;
    int rings, stops;
  } cases[] = {{0, 0, 0, 0}, {7, 0, 1, 0}, {0, 9, 0, 1}, {7, 9, 1, 1}};
  for (const auto &c : cases) {
    RgShot *s = shot(0);
    RgShotSetNoLifeSound(s, c.no_life, 100);
    RgShotSetHideSound(s, c.hide);
    packets();
    // Life 0 is used up in this first pass, which rings the no-life sound; the hide sound is
    // stopped only by the collection below. The case {0, 9} therefore reads 0 here and 1 after
    // RgCharMgrGC().
    RgCharMgrPassTime(mgr, 1.0f / 30);
    EXPECT_EQ(packets(), c.rings) << c.no_life << " " << c.hide;
    RgCharMgrGC(mgr);
    EXPECT_EQ(mgr->m_nCharTblSiz, 0);
    EXPECT_EQ(packets(), c.stops) << c.no_life << " " << c.hide;
  }
}

// The stage object answers 1 whenever it takes the damage (worn or broken).
TEST_F(RgShotSoundTest, ABreakableStageObjectRingsTheBackgroundHitSound) {
  static const struct {
    f32 hardness;
    int rings;
  } cases[] = {{-1, 0}, {100, 1}, {2, 1}};
  for (const auto &c : cases) {
    // Nothing here frees the model, and TearDown() expects an empty heap, so the object has to
    // take it over.
    auto *m = (RgDispModel *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgDispModel), "test", __LINE__);
    InitRgDispModel(m);
    RgBgObj *o = CreateRgBgObj(m, CreateRgGeomPillar());
    ASSERT_NE(o, nullptr);
    RgBgObjSetHardness(o, c.hardness);
    RgShot *s = shot(5);
    RgShotSetBgHitSound(s, 11, 90);
    packets();
    // The answer is 1 for hardness -1 as well, so only the packet count tells that case from the
    // others.
    EXPECT_EQ(RgShotHitBg(s, o, nullptr), 1);
    EXPECT_EQ(packets(), c.rings) << c.hardness;
    InstanceOfRgCharMgrClear();
  }
}

TEST_F(RgShotSoundTest, AHitRobotRingsTheHitSoundUnlessItsShieldTookIt) {
  RgRobotSpec robot_spec;
  InitRgRobotSpec(&robot_spec);
  RgGeomGroup *bodies = CreateRgGeomGroup();
  RgRobot *r = CreateRgRobot();
  RgRobotSetSpec(r, &robot_spec);
  RgRobotSetGeom(r, RgGeomGroupCreateRobot(bodies, r));
  const ZrgVector at = {0, 1.5f, 5, 1};
  RgGeomPointSetPos(&RgRobotGetGeom(r)->m_inBall.m_inPoint, &at);
  static const struct {
    bool shield;
    int rings;
    s32 cmd;
  } cases[] = {{false, 1, RG_ROBOT_CMD_DAMAGE}, {true, 0, RG_ROBOT_CMD_INVALID_ATTACK}};
  for (const auto &c : cases) {
    // Emptied by hand, as no robot pass runs here; otherwise m_aCmd[0] would still be the command
    // of the case before.
    r->m_pQueue->m_uNum = 0;
    r->m_pBody->m_bShieldUp = c.shield;
    r->m_pBody->m_vShieldNormal = {0, 0, -1, 0};  // facing the shot, which comes from the origin
    RgShot *s = shot(5);
    RgShotSetHitSound(s, 12, 80);
    packets();
    // A raised shield changes neither the answer nor the number of commands, only the command's
    // type and the sound.
    EXPECT_EQ(RgShotHitRobot(s, r, nullptr), 1);
    EXPECT_EQ(packets(), c.rings) << (c.shield ? "shield" : "body");
    ASSERT_EQ(r->m_pQueue->m_uNum, 1u);
    EXPECT_EQ(r->m_pQueue->m_aCmd[0].m_nType, c.cmd);
    InstanceOfRgCharMgrClear();
  }
  DisposeRgRobot(r);
  DisposeRgGeomGroup(bodies);
}

}  // namespace
