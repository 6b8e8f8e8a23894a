// The stage builder over the fixture disc's rg_bg.info: objects, boxes,
// options, hardness, light and fog, and what it does with faulty stages.
#include "game1/robot/rg_bg_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game1/robot/rg_bgobj.h"
#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_dispmodel.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_effect_env.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_geom_group.h"
#include "game1/robot/rg_linkdata.h"
#include "game1/robot/rg_particle_effect.h"
#include "game1/robot/rg_read_text.h"
#include "game1/nml/nml_internal.h"
#include "game1/robot/zrg_dispmodel.h"
#include "support/console_memory.h"
#include "support/nml_rig.h"
#include "support/robot_files.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// The data heap spans 1 MiB, from 0x01100000 up to 0x01200000 in console memory.
constexpr u32 kDataHeapAt = 0x01100000u, kDataHeapSize = 0x00100000u;

// The stages and their pack, and the break effect's particle pack.
std::vector<zt::ArcFile> files() {
  std::vector<zt::ArcFile> f = zt::robot_bg_files();
  // An emitter image is a fixed-size block of zeros with its name at the front. The effect file is
  // four such images in a row: one named "spark" and three blank ones.
  std::string emitter(RG_PARTICLE_IMAGE_SIZE, '\0'), none(RG_PARTICLE_IMAGE_SIZE, '\0');
  emitter.replace(0, 5, "spark");
  f.push_back(zt::robot_file("shot.rbg", "SHOTMODELS"));
  f.push_back(zt::robot_file("particle_effect.rpl", zt::nlnk_pack({{"eff12.ptcl", emitter + none + none + none}})));
  // The name inside the emitter and the entry of this pack must agree, so "spark" has to be
  // changed in both places.
  f.push_back(zt::robot_file("effect.bxx", zt::bxx_pack({{"spark"}})));
  return f;
}

// The fixture holds what a stage build needs and leaves behind: the manager with the objects, the
// group with their boxes, the text reader and the loaded pack. Tests that build more than once
// call clear() between builds.
class RgBgBuilderTest : public robot_rig::RobotHeaps {
 protected:
  static void SetUpTestSuite() { disc_ = zt_cd::disc_image(files()); }
  static inline std::string disc_;
  void SetUp() override {
    zt_cd::boot_cd(disc_);
    RobotHeaps::SetUp();
    // The stage pack in console memory, where the model renderer reads it.
    ASSERT_TRUE(zt::console_windows());
    // Starts the data heap anew in console memory. This has to come before the loads that follow,
    // or their blocks would belong to the earlier heap.
    InitRgHeap(InstanceOfRgHeapData(), zt::bytes_at(kDataHeapAt), kDataHeapSize);
    mgr = InstanceOfRgCharMgrClear();
    RgEffectEnvLoadData(InstanceOfRgEffectEnv());
    group = CreateRgGeomGroup();
    reader = CreateRgReadText("rg_bg.info");
    ASSERT_NE(reader, nullptr);
  }
  void TearDown() override {
    // The objects go first, while the group still exists, because their boxes leave the group as
    // they are destroyed.
    clear();
    DisposeRgGeomGroup(group);
    DisposeRgReadText(reader);
    RobotHeaps::TearDown();
  }
  // Builds a stage with a builder of its own, keeping its load data and light.
  void build(const char *stage) {
    // The builder lives only for this call. What it made stays: objects in the manager, boxes in
    // the group, and the load data, which the fixture now has to release. Building again without
    // clear() would lose that pointer and mix the objects of two stages.
    RgBgBuilder *b = CreateRgBgBuilder(group);
    ASSERT_NE(b, nullptr);
    rg_report_reset_for_tests();
    RgBgBuilderBuildFromText(b, reader, stage);
    // Count and text are saved at once, so reports from later calls in a test cannot disturb them.
    reports = rg_report_count();
    last = rg_report_last();
    // Fetched before the builder is disposed. It is null for a stage whose pack was not loaded.
    load = RgBgBuilderGetLoadData(b);
    RgBgBuilderGetLight(b, &light);
    DisposeRgBgBuilder(b);
  }
  // The objects built, in the order made.
  std::vector<RgBgObj *> objects() const {
    std::vector<RgBgObj *> v;
    // Walks the manager's whole character table and picks by type, so effects and other characters
    // are passed over. The pointers hold only until clear() or a collection frees the objects.
    for (s32 i = 0; i < mgr->m_nCharTblSiz; ++i)
      if (RgCharGetType(mgr->m_apChar[i]) == RG_CHAR_TYPE_BGOBJ) v.push_back((RgBgObj *)mgr->m_apChar[i]);
    return v;
  }
  // The pack's model of that name, or none.
  const void *lex(const std::string &name) const {
    // Opens the loaded pack afresh and looks the model up by file name, so "crate" asks for
    // "crate.lex". A missing pack, a pack that does not open and a missing entry can all be told
    // only as null.
    RgLinkData link;
    if (!load || !InitRgLinkData(&link, load->m_pBuf, load->m_uSize)) return nullptr;
    return RgLinkDataGet(&link, (name + ".lex").c_str());
  }
  void clear() {
    // Characters first, pack second: the display models point straight into the pack's data and
    // must be gone before it is freed.
    InstanceOfRgCharMgrClear();
    if (load) DisposeRgFileSysData_sub(load, "test", __LINE__);
    load = nullptr;
  }
  RgCharMgr *mgr = nullptr;
  RgGeomGroup *group = nullptr;
  RgReadText *reader = nullptr;
  RgFileSysData *load = nullptr;
  RgLight light;
  int reports = 0;
  std::string last;
};

struct Obj {
  const char *model;  // "" none
  bool box;
  s32 kind;           // of the box
  f32 x, z;           // box centre
  f32 hx, hz;         // box half sizes
  // Kept apart from the box centre because the two can differ. In the "short" stage the box sits
  // at (1, 2) while the object's drawing place stays (0, 0).
  f32 dx, dz;         // where it is drawn
  f32 hardness;
  u32 flags;
  bool fog;
};

// Each row gives a stage's report count and last report, whether a pack was loaded, and its
// objects in the order made. Faulty stages are listed with what still gets built, so a change in
// tolerance shows up here.
TEST_F(RgBgBuilderTest, StagesOneTable) {
  constexpr s32 P = RG_GEOM_TYPE_PILLAR, T = RG_GEOM_TYPE_TRAY;
  const u32 NOHIDE = RG_BGOBJ_IGNORE_HIDE, HITBODY = RG_BGOBJ_BODY_ATTACK;
  struct Case {
    const char *stage;
    // The exact number matters, as one bad word can cause several reports: an unknown 'light3'
    // adds one and its six numbers one each, 7 in all.
    int reports;
    const char *last;
    bool loaded;
    std::vector<Obj> objs;
  } cases[] = {
      {"crate", 0, "", true, {{"crate", true, P, 12.5f, -3, 4, 3, 12.5f, -3, 40, HITBODY, true}}},
      // The object at (20, 0, -10), its posbox 1 and 2 off.
      {"rock", 0, "", true, {{"rock", true, P, 21, -8, 2, 2, 21, -8, -1, 0, true}}},
      {"sky", 0, "", true, {{"sky", false, 0, 0, 0, 0, 0, 0, 0, -1, 0, true}}},
      // 'PUT' and then 'sky' are unknown key words; option names ignore case.
      {"case", 3, "unknown option '-bogus'", true,
       {{"sky", false, 0, 0, 0, 0, 0, 0, 0, -1, 0, false}, {"crate", true, P, 0, 0, 4, 3, 0, 0, -1, NOHIDE, false}}},
      // 'light3' is reported, then its six numbers as key words.
      {"light", 7, "unknown key word '6'", true, {}},
      {"nohide", 0, "", true,
       {{"crate", true, P, 0, 0, 4, 3, 0, 0, -1, NOHIDE, true},
        {"crate", true, P, 5, 5, 4, 3, 5, 5, 10, 0, true},
        {"crate", true, P, 10, 10, 4, 3, 10, 10, 25, 0, true}}},
      // No pack, no objects: not even the boxes of the entries.
      {"nofile", 3, "BG 'nofile': no data file, objects left out\n", false, {}},
      {"star", 1, "False", false, {{"", false, 0, 0, 0, 0, 0, 0, 0, -1, 0, false}}},
      // Past the paragraph's end numbers read 0 and names "" (each reported).
      {"short", 3, "pCur != NIL", true, {{"", true, P, 1, 2, 1.5f, 0, 0, 0, -1, 0, false}}},
      // The 65th entry is refused: e64 has no box (nor a model in the pack).
      {"many", 1, "pDB->m_nNumOfData < pDB->m_nDataCapa", true,
       {{"e63", true, P, 0, 0, 1, 1, 0, 0, -1, 0, true}, {"", false, 0, 0, 0, 0, 0, 0, 0, -1, 0, false}}},
      // A second file is reported and wins; a second 'crate' is dropped.
      {"dup", 3, "unknown BG keyword 'sphere'\n", true, {{"crate", true, P, 0, 0, 0.5f, 0.5f, 0, 0, -1, 0, true}}},
      {"nowhere", 1, "not exist BG 'nowhere'\n", false, {}},
      {"BG_BLOCK", 0, "", true,
       {{"floor", true, T, 0, 0, 50, 50, 0, 0, -1, 0, true},
        {"crate", true, P, 40, 40, 4, 3, 40, 40, 20, HITBODY, true},
        {"crate", true, P, -40, -40, 4, 3, -40, -40, 20, HITBODY, true}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stage);
    build(c.stage);
    EXPECT_EQ(reports, c.reports);
    if (c.reports) {
      EXPECT_EQ(last, c.last);
    }
    EXPECT_EQ(load != nullptr, c.loaded);
    const std::vector<RgBgObj *> objs = objects();
    // An assertion, since the loop below indexes the expected objects by the built ones.
    ASSERT_EQ(objs.size(), c.objs.size());
    u32 boxes = 0;
    for (size_t i = 0; i < objs.size(); ++i) {
      SCOPED_TRACE(i);
      const Obj &w = c.objs[i];
      RgBgObj *o = objs[i];
      // The implementation type is needed to see the model pointer and the matrix. It may be null
      // here, so each use below is guarded.
      auto *impl = (ZrgDispModelImpl *)o->m_pModel;
      if (*w.model) {
        ASSERT_NE(impl, nullptr);
        // Equal addresses show that the model is used in place inside the pack and not copied,
        // which is why the pack must outlive the object.
        EXPECT_EQ((const void *)impl->m_pModel, lex(w.model));
        EXPECT_EQ((o->m_pModel->m_uMode & RG_DISP_MODE_FOG) != 0, w.fog);
        EXPECT_TRUE(o->m_pModel->m_uMode & RG_DISP_MODE_MAP_CLIP);
      } else {
        EXPECT_EQ(impl, nullptr);
      }
      ASSERT_EQ(o->m_pGeom != nullptr, w.box);
      if (w.box) {
        ++boxes;
        const RgGeomTray *g = o->m_pGeom;
        EXPECT_EQ(g->m_inGeom.m_nType, w.kind);
        // The parent link leads from a struck box back to the object it belongs to.
        EXPECT_EQ(RgGeomGetParent(&g->m_inGeom), o);
        ZrgMatrix m;
        RgGeomTrayGetLocal(g, &m);
        // The fourth row of the local matrix holds the box's place. The y of every box here is 0.
        EXPECT_EQ(m.m[3][0], w.x);
        EXPECT_EQ(m.m[3][1], 0.0f);
        EXPECT_EQ(m.m[3][2], w.z);
        EXPECT_EQ(g->m_fHalfX, w.hx);
        EXPECT_EQ(g->m_fHalfZ, w.hz);
      }
      EXPECT_EQ(o->m_fHardness, w.hardness);
      EXPECT_EQ(o->m_uFlag, w.flags);
      // The same request is made of each object: one with the ignore flag must stay shown, any
      // other must begin to fade.
      RgBgObjSetHide(o, 0.5f);
      EXPECT_EQ(o->m_nHide, (w.flags & NOHIDE) ? RG_BGOBJ_SHOWN : RG_BGOBJ_FADING_OUT) << "a hide request";
      if (impl) {
        // The display call puts the object's place into the model's matrix, so the matrix is read
        // only after it.
        RgCharDisp(&o->m_inChar);
        EXPECT_EQ(impl->common.m_mLocal.m[3][0], w.dx) << "drawn at";
        EXPECT_EQ(impl->common.m_mLocal.m[3][2], w.dz) << "drawn at";
        EXPECT_EQ(impl->common.m_mLocal.m[3][3], 1.0f);
      }
    }
    // Entries without a box add nothing to the group. BG_BLOCK gives 3, "sky" gives 0 although it
    // has an object.
    EXPECT_EQ(RgGeomGroupGetSize(group), boxes);
    clear();
    EXPECT_EQ(RgGeomGroupGetSize(group), 0u) << "the boxes left with their objects";
  }
}

// The hardness of 40 falls to 10 with the first shot of 30. The second takes more than is left,
// and the crate breaks. Both calls return 1, so the return value alone does not tell a break from
// a hit.
TEST_F(RgBgBuilderTest, ACrateTakesTwoShotsAndBreaksWithItsEffect) {
  build("crate");
  std::vector<RgBgObj *> objs = objects();
  ASSERT_EQ(objs.size(), 1u);
  RgBgObj *o = objs[0];
  EXPECT_EQ(RgBgObjTryToBreak(o, 30), 1);
  EXPECT_EQ(o->m_fHardness, 10.0f);
  EXPECT_EQ(RgCharMgrSearch(mgr, 4), nullptr);
  EXPECT_EQ(RgBgObjTryToBreak(o, 30), 1);
  // The object is only marked as freed at this point. Its memory can still be read until the
  // collection at the end of the test.
  EXPECT_EQ(RgCharGetType(&o->m_inChar), RG_CHAR_FREED);
  const RgChar *effect = RgCharMgrSearch(mgr, 4);
  ASSERT_NE(effect, nullptr) << "eff12.ptcl";
  // The character's own data begins right after its RgChar header, and the first thing there is
  // the pointer to the particle effect.
  const auto *eff = *(RgParticleEffect *const *)(effect + 1);
  ASSERT_GT(eff->m_uEssNum, 0u);
  EXPECT_EQ(eff->m_aEmit[0].m_mLocal.m[3][0], 12.5f);
  EXPECT_EQ(eff->m_aEmit[0].m_mLocal.m[3][1], 2.0f) << "2.0 above the box";
  EXPECT_EQ(eff->m_aEmit[0].m_mLocal.m[3][2], -3.0f);
  // The collection removes the marked object, and the group must be empty afterwards.
  RgCharMgrGC(mgr);
  EXPECT_EQ(RgGeomGroupGetSize(group), 0u);
}

TEST_F(RgBgBuilderTest, RandomPlacesWithinTheBoundsAndEqualBoundsGiveTheBound) {
  // A fixed seed makes the draws repeat, so the check that every value turns up cannot fail by
  // chance from one run to the next.
  zrg_rand_seed(7);
  std::vector<f32> xs, zs;
  // Twelve builds with three random objects each give 36 samples per axis for the counts at the
  // end.
  for (int run = 0; run < 12; ++run) {
    build("rand");
    const std::vector<RgBgObj *> objs = objects();
    ASSERT_EQ(objs.size(), 4u);
    ZrgMatrix m;
    RgGeomTrayGetLocal(objs[0]->m_pGeom, &m);
    // With equal bounds there is no range to draw from and the bound itself is used: 3 * 10 + 1 =
    // 31 for x, and -2 * 10 + 2 = -18 for z below.
    EXPECT_EQ(m.m[3][0], 31.0f) << "rand 3 3 -2 -2: (30, -20) and the posbox's offset";
    EXPECT_EQ(m.m[3][2], -18.0f);
    for (size_t i = 1; i < 4; ++i) {
      RgGeomTrayGetLocal(objs[i]->m_pGeom, &m);
      const f32 x = m.m[3][0], z = m.m[3][2];
      EXPECT_TRUE(x == 10.0f || x == 20.0f) << x;  // [1, 3) by 10
      EXPECT_TRUE(z == 20.0f || z == 30.0f) << z;  // [2, 4) by 10, bounds given high first
      xs.push_back(x);
      zs.push_back(z);
    }
    // Without this the next build would add its four objects to these, and the size check would
    // see eight.
    clear();
  }
  EXPECT_NE(std::count(xs.begin(), xs.end(), 10.0f), 0);
  EXPECT_NE(std::count(xs.begin(), xs.end(), 20.0f), 0);
  EXPECT_NE(std::count(zs.begin(), zs.end(), 20.0f), 0);
  EXPECT_NE(std::count(zs.begin(), zs.end(), 30.0f), 0);
}

TEST_F(RgBgBuilderTest, LightAndFogOfTheStage) {
  RgLight fresh;
  // A freshly initialised light serves as the reference for the defaults, here and for the
  // untouched light 0 further down.
  InitRgLight(&fresh);
  build("crate");
  EXPECT_EQ(memcmp(&light, &fresh, sizeof light), 0) << "a stage without light keeps the defaults";
  clear();
  f32 before[7];
  // The fog belongs to the shared draw object and not to the stage, so the test saves it before
  // the build and puts it back at the end.
  RgDrawGetGlobalFog(InstanceOfRgDraw(), before);
  build("lights");
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(light.m_avDir[1].x, 0.0f);
  EXPECT_EQ(light.m_avDir[1].y, -1.0f);
  EXPECT_EQ(light.m_avDir[1].z, 0.0f);
  EXPECT_EQ(light.m_avColor[1].x, 0.5f);
  EXPECT_EQ(light.m_avColor[1].y, 0.25f);
  EXPECT_EQ(light.m_avColor[1].z, 0.125f);
  EXPECT_FLOAT_EQ(light.m_vAmbient.x, 0.1f);
  EXPECT_FLOAT_EQ(light.m_vAmbient.y, 0.2f);
  EXPECT_FLOAT_EQ(light.m_vAmbient.z, 0.3f);
  EXPECT_EQ(memcmp(&light.m_avDir[0], &fresh.m_avDir[0], sizeof(ZrgVector)), 0) << "light 0 untouched";
  f32 fog[7];
  RgDrawGetGlobalFog(InstanceOfRgDraw(), fog);
  // The first four numbers and the three fractions must arrive in the order the draw object hands
  // them out.
  const f32 want[7] = {10, 20, 30, 40, 0.5f, 0.6f, 0.7f};
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(fog[i], want[i]) << i;
  // As the battle takes it: into the global light.
  RgLight *global = InstanceOfGlobalLight();
  // The build itself only filled the fixture's light. The shared one takes the values through this
  // copy.
  RgLightCopy(global, &light);
  EXPECT_EQ(global->m_avColor[1].y, 0.25f);
  RgDrawSetGlobalFog(InstanceOfRgDraw(), before);
}

// The last report is printed on failure, which tells what the stage text got wrong. Object and box
// counts are lower bounds, so stages may grow without breaking this test.
TEST_F(RgBgBuilderTest, TheBattleStagesBuildWithoutReports) {
  for (const char *stage : {"BG_TOWN", "BG_AIRCAR", "BG_COL", "BG_BLOCK", "BG_VS1"}) {
    SCOPED_TRACE(stage);
    build(stage);
    EXPECT_EQ(reports, 0) << last;
    ASSERT_NE(load, nullptr);
    EXPECT_GE(objects().size(), 2u);
    EXPECT_GE(RgGeomGroupGetSize(group), 1u) << "the arena";
    clear();
  }
}

TEST_F(RgBgBuilderTest, TheStageGoesToTheModelRendererAtItsPlacesUnlessHidden) {
  ASSERT_TRUE(zt::nml_rig_reset());
  zt::nml_rig_camera(0, {0, 0, 20, 1});
  build("nohide");
  std::vector<RgBgObj *> objs = objects();
  ASSERT_EQ(objs.size(), 3u);
  // Both crates get the same request, but the first carries the ignore flag and must still be
  // drawn at the end.
  RgBgObjSetHide(objs[0], 0.5f);  // "nohide": stays
  RgBgObjSetHide(objs[1], 0.5f);
  RgCharMgrPassTime(mgr, 0.35f);  // past the fade: hidden
  // Confirms the state before drawing, so that a wrong model count below points to the drawing and
  // not to the fade.
  ASSERT_EQ(objs[1]->m_nHide, RG_BGOBJ_HIDDEN);
  RgCharMgrDisp(mgr);
  RgDrawJob(InstanceOfRgDraw());
  ASSERT_EQ(nml::s_nModel, 2) << "the hidden crate is not drawn";
  // The places of the first and third crates. The second, at (5, 5), is the hidden one and must
  // not appear between them.
  const f32 at[2][2] = {{0, 0}, {10, 10}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const NmlLayout *l = nml::s_apModelLayout[i];
    EXPECT_EQ((const void *)l->model, lex("crate"));
    EXPECT_EQ(l->place.m[3][0], at[i][0]);
    EXPECT_EQ(l->place.m[3][2], at[i][1]);
    EXPECT_NE(l->flags & NML_F_LOCAL_FOG, 0u) << "fogged";
  }
  // The layouts of the first stage point into its pack, so the renderer is reset before the next
  // stage is drawn and counted from zero.
  clear();
  ASSERT_TRUE(zt::nml_rig_reset());
  zt::nml_rig_camera(0, {0, 0, 20, 1});
  build("case");  // '-NoFog put sky', '-nofog ... put crate'
  RgCharMgrDisp(mgr);
  RgDrawJob(InstanceOfRgDraw());
  ASSERT_EQ(nml::s_nModel, 2);
  // The sky is put before the crate in this stage, and the layouts keep that order.
  EXPECT_EQ((const void *)nml::s_apModelLayout[0]->model, lex("sky"));
  for (int i = 0; i < 2; ++i) EXPECT_EQ(nml::s_apModelLayout[i]->flags & NML_F_LOCAL_FOG, 0u) << i << ": no fog";
}

// A refused call reports the text of the condition that failed and does nothing else. Calls that
// return a pointer give null.
TEST_F(RgBgBuilderTest, MissingArgumentsAreRefused) {
  EXPECT_EQ(CreateRgBgBuilder(nullptr), nullptr);
  EXPECT_STREQ(rg_report_last(), "pGroup != NIL");
  RgBgBuilder *b = CreateRgBgBuilder(group);
  // The builder survives the refused build and can still be used and disposed. That no objects
  // came of it is checked at the end.
  RgBgBuilderBuildFromText(b, nullptr, "crate");
  EXPECT_STREQ(rg_report_last(), "pReader != NIL");
  RgBgBuilderGetLight(b, nullptr);
  EXPECT_STREQ(rg_report_last(), "pGetBuf != NIL");
  EXPECT_EQ(RgBgBuilderGetLoadData(nullptr), nullptr);
  EXPECT_STREQ(rg_report_last(), "pBuilder != NIL");
  EXPECT_TRUE(objects().empty());
  DisposeRgBgBuilder(b);
}

}  // namespace
