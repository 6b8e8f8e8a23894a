// The effect GS packet and the drawing passes: the send into the frame
// packet, the GIF builder, the GS settings of effect drawing, the bound of
// the scratchpad, the view-volume test, and the passes over running effects
// (2D lines counted and drawn in the 2D layer, a culled field effect whose
// models still go to the model pass).
#include "game1/effect/sef_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/effect/effect_fixture.h"
#include "game1/effect/sef_draw_particle.h"
#include "game1/effect/sef_script.h"
#include "game1/engine/camera.h"
#include "game1/engine/packet.h"
#include "game1/engine/studio.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"
#include "platform/console/gif_tag.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/gif_told.h"
#include "support/lex_model.h"
#include "support/nml_rig.h"
#include "support/vif_chain.h"

namespace {

using namespace zt_effect;

// The GIF words sent into the frame packet since `from`.
std::vector<u32> sent_since(const u32 *from) { return zt::vif_chain_direct(from, zglPacketGetCurrent()->pk.pos); }

u128 q(u64 lo, u64 hi) { return u128{lo, hi}; }

class EffectPacket : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit();
    SGsInitGifPacket(&_packet);
  }
};

TEST_F(EffectPacket, AnEmptyPacketSendsNothingAndASentOneIsCopiedAndReset) {
  ZglPacket *f = zglPacketGetCurrent();
  const u32 *from = f->pk.pos;
  SGsSendPacket(&_packet);
  EXPECT_EQ(f->pk.pos, from) << "count 0 appends nothing";

  SGsOpenGifPacket(&_packet, 0x06, GIF_REG_RGBAQ | GIF_REG_XYZ2 << 4, 2);
  const u128 colour = {0x0000002000000010ull, 0x0000008000000030ull};
  SGsAddGifRGBA(&_packet, &colour);
  SGsAddGifXYZ2(&_packet, 10, 20, 5, 0);
  SGsCloseGifPacket(&_packet);
  const u32 count = _packet.count;
  ASSERT_EQ(count, 3u);
  std::vector<u32> want((const u32 *)_packet.buffer, (const u32 *)(_packet.buffer + count));
  SGsSendPacket(&_packet);
  EXPECT_EQ(sent_since(from), want) << "the quadwords as they were built";
  EXPECT_EQ(_packet.count, 0u);
  EXPECT_EQ(_packet.tag, 0u);
  EXPECT_EQ(_packet.loops, 1u);
  EXPECT_EQ((uintptr_t)_packet.buffer, (uintptr_t)SGS_SCRATCHPAD);
  // Sent data are copied: the scratchpad may be written over at once.
  memset(_packet.buffer, 0xEE, 64);
  EXPECT_EQ(sent_since(from), want);
}

TEST_F(EffectPacket, TheGifBuilderWritesItsQuadwords) {
  const u64 regs = 0x5252521EEull;
  SGsOpenGifPacket(&_packet, 0x54, regs, 9);
  _packet.loops = 10;
  SGsCloseGifPacket(&_packet);
  const u64 lo = _packet.buffer[0].lo;
  EXPECT_EQ(gif_tag_nloop(lo), 10u);
  EXPECT_EQ(gif_tag_prim(lo), 0x54u);
  EXPECT_TRUE(gif_tag_pre(lo));
  EXPECT_TRUE(gif_tag_eop(lo));
  EXPECT_EQ(gif_tag_nreg(lo), 9u);
  EXPECT_EQ(gif_tag_flg(lo), (u32)GIF_FLG_PACKED);
  EXPECT_EQ(_packet.buffer[0].hi, regs);

  SGsAddGifXYZ2(&_packet, 0, 0, 7, 9);
  SGsAddGifXYZ2(&_packet, 511, 447, 0xFFFFFA, 0);
  SGsAddGifSTQ(&_packet, 0.5f, 0.25f, 2.0f);
  SGsAddReg(&_packet, 0x42, 0x44);
  _packet.buffer[_packet.count] = q(~0ull, ~0ull);
  SGsAddGifUV(&_packet, 3, 5);
  const u32 *w = (const u32 *)(_packet.buffer + 1);
  EXPECT_EQ(w[0], 0x7000u);
  EXPECT_EQ(w[1], 0x7200u);
  EXPECT_EQ(w[2], 7u);
  EXPECT_EQ(w[3], 9u);
  EXPECT_EQ(w[4], 0x7000u + 16 * 511);
  EXPECT_EQ(w[5], 0x7200u + 16 * 447);
  f32 stq[4];
  memcpy(stq, w + 8, sizeof stq);
  EXPECT_EQ(stq[0], 0.5f);
  EXPECT_EQ(stq[1], 0.25f);
  EXPECT_EQ(stq[2], 2.0f);
  EXPECT_EQ(_packet.buffer[4].lo, 0x44u);
  EXPECT_EQ(_packet.buffer[4].hi, 0x42u);
  EXPECT_EQ(w[16], 48u | 80u << 16) << "u and v in sixteenths";
  EXPECT_EQ(w[17], ~0u) << "the rest of the quadword is left";
  EXPECT_EQ(_packet.count, 6u);
}

TEST_F(EffectPacket, TheEnvironmentPacketsHoldEffectDrawingsSettings) {
  const u32 *from = zglPacketGetCurrent()->pk.pos;
  SGsInitEnv();
  SGsSetZTestEnv(0);
  SGsSetZTestEnv(1);
  SGsRestoreEnv();
  const zt::GifTold t = zt::gif_told(sent_since(from));
  const std::vector<std::pair<u32, u64>> want = {
      {0x3F, 1},        {0x47, 0x5000D}, {0x14, 0x60},       {0x08, 5}, {0x4E, 0x131000000ull},
      {0x47, 0x2000D},  {0x47, 0x5000D}, {0x4E, 0x31000000}, {0x14, 0},
  };
  EXPECT_EQ(t.ad, want);
  EXPECT_TRUE(t.prims.empty());
  EXPECT_EQ(_packet.count, 0u) << "every environment packet is sent at once";
}

TEST_F(EffectPacket, TheInitSavesTheLightAndItsAmbientOnlyCopy) {
  sLightSet *l = zglStudioGetLight2();
  ASSERT_NE(l, nullptr);
  const sLightSet saved = *l;
  zglLightSetDefault(l);
  const ZglVector red = {0.5f, 0.0f, 0.0f, 1.0f}, grey = {0.25f, 0.25f, 0.25f, 1.0f};
  zglLightIntensityParallel(l, 0, &red);
  zglLightIntensityAmbient(l, &grey);
  SGsInitEnv();
  zglLightCalcMatrix(l);
  EXPECT_EQ(memcmp(&_defMatLcMod, &l->colour_matrix, sizeof(ZglMatrix)), 0);
  EXPECT_EQ(memcmp(&_defMatLn, &l->light_matrix, sizeof(ZglMatrix)), 0);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(_defMatLc.m[r][c], 0.0f) << r << c;
  for (int c = 0; c < 4; ++c) EXPECT_EQ(_defMatLc.m[3][c], l->colour_matrix.m[3][c]) << "the ambient row kept";
  *l = saved;
}

TEST_F(EffectPacket, NoWriterPassesTheScratchpad) {
  zt::StderrCapture err;
  for (int i = 0; i < 1100; ++i) SGsAddReg(&_packet, 0x42, (u64)i);
  SGsAddGifXYZ2(&_packet, 0, 0, 0, 0);
  SGsOpenGifPacket(&_packet, 0x54, 0, 1);
  EXPECT_EQ(_packet.count, SGS_PACKET_QWC);
  EXPECT_EQ(_packet.buffer[SGS_PACKET_QWC - 1].lo, (u64)SGS_PACKET_QWC - 1);
  const std::string log = err.take();
  EXPECT_NE(log.find("effect: the GS packet is full at 1024 of 1024 quadwords"), std::string::npos) << log;
  EXPECT_EQ(log.find("full", log.find("full") + 1), std::string::npos) << "told once a frame";
  SGsInitGifPacket(&_packet);
}

TEST(EffectClip, SpheresAgainstTheSixPlanes) {
  // Plane values d = p . column: the first matrix x - 10, y - 10, z - 10;
  // the second -x - 10, -y - 10, -z - 10; the fourth columns say outside
  // always and are not tested.
  sCamera cam{};
  for (int k = 0; k < 2; ++k) {
    const f32 sign = k == 0 ? 1.0f : -1.0f;
    for (int i = 0; i < 3; ++i) {
      cam.plane_matrices[k].m[i][i] = sign;
      cam.plane_matrices[k].m[3][i] = -10.0f;
    }
    cam.plane_matrices[k].m[3][3] = 1000.0f;
  }
  struct Case {
    ZglVector sphere;  // w the radius
    s32 outside;
  };
  static const Case cases[] = {
      {{0, 0, 0, 1}, 0},       {{9.5f, 0, 0, 1}, 0},    {{10.9f, 0, 0, 1}, 0},  // touching from inside
      {{11, 0, 0, 1}, 1},      {{0, 12, 0, 1}, 1},      {{0, 0, 12, 1}, 1},     {{-12, 0, 0, 1}, 1},
      {{0, -11.5f, 0, 2}, 0},  {{0, 0, -11, 1}, 1},     {{0, 0, -11, 1.5f}, 0}, {{0, 0, 0, 0}, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(sefClipViewVolume(&c.sphere, &cam), c.outside)
        << c.sphere.x << "," << c.sphere.y << "," << c.sphere.z << " r " << c.sphere.w;

  // A real camera at z 20 looking down -z: the origin lies in front, z 40 behind it.
  ASSERT_TRUE(zt::nml_rig_reset());
  const sCamera *real = zt::nml_rig_camera(0, {0, 0, 20, 1});
  const ZglVector front = {0, 0, 0, 1}, behind = {0, 0, 40, 3};
  EXPECT_EQ(sefClipViewVolume(&front, real), 0);
  EXPECT_EQ(sefClipViewVolume(&behind, real), 1);
}

// ---- The passes over running effects.

constexpr u32 MODEL_AT = 0x00400000;
constexpr s32 EMITTER = 5;
constexpr s16 BATTLE_EFFECT = 2000, FIELD_EFFECT = 1000;

class EffectPasses : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_rig_reset());
    cam = zt::nml_rig_camera(0, {0, 0, 20, 1});
    reset_schedulers();
    memset(_srsMemRes.loaded, 0xFF, sizeof _srsMemRes.loaded);
    _scMslCate = -1;
    zglMatrixUnit(&_invView);
  }
  void TearDown() override { memset(_srsMemRes.loaded, 0xFF, sizeof _srsMemRes.loaded); }
  // A running effect whose one line holds emitter EMITTER, emitting from
  // `spawn`; its particle list empty.
  EffectScheduler &effect(s16 eftNo, u32 flags, ZglVector spawn = {0, 0, 0, 1}) {
    zt::EffectScriptData d = script_data();
    const u16 t = d.add(zt::effect_table({{100}}));
    const PlacedScript p = place(d);
    const EffectRequest r = request_of(eftNo);
    const s32 i = sefCreateScheduler(p.table(t), &r, nullptr, p.script, -1);
    EXPECT_GE(i, 0);
    EffectScheduler &s = _scheduler[i];
    for (EffectLine &l : s.lines) l.data = nullptr;
    memset(s.lines[0].instances, SEF_SLOT_EMPTY, sizeof s.lines[0].instances);
    s.lines[0].instances[0] = EMITTER;
    s.lines[0].data = SEF_LINE_NO_DATA;
    s.flags = flags;
    zglMatrixUnit(&s.world);
    SefEmitter &m = _lineData[EMITTER];
    memset(&m, 0, sizeof m);
    for (s16 &k : m.list) k = -1;
    m.state = SEF_EM_USED;
    m.spawn = spawn;
    return s;
  }
  // Particle `index` in list slot `slot`: a quad, or the fixture model.
  SefParticle &particle(s32 slot, s16 index, s16 kind, ZglVector at = {0, 0, 0, 1}) {
    SefParticle &p = drawn_particle(_lineData[EMITTER], slot, index, at, 0.5f);
    p.tex.kind = kind;
    if (kind == SEF_DRAW_MODEL) p.tex.image = (const void *)(uintptr_t)zt::write_lex(MODEL_AT, zt::rigid_model(1)).model;
    return p;
  }
  // The primitives of the three passes of one frame, in pass order.
  std::vector<size_t> frame(std::vector<zt::GifTold> *told = nullptr) {
    std::vector<size_t> prims;
    for (void (*pass)(void) : {svDrawScheduler3D, svDrawScheduler, svDrawScheduler2D}) {
      const u32 *from = zglPacketGetCurrent()->pk.pos;
      pass();
      const zt::GifTold t = zt::gif_told(sent_since(from));
      prims.push_back(t.prims.size());
      if (told) told->push_back(t);
    }
    return prims;
  }
  sCamera *cam = nullptr;
};

TEST_F(EffectPasses, TheTwoDLayerDrawsOnlyAfterTheOtherPassesMetA2DLine) {
  _imageMapper[SRS_SLOT_BATTLE].loaded = 1;
  effect(BATTLE_EFFECT, 0);
  particle(0, 7, SEF_DRAW_QUAD, {0, 0, 0, 1});
  // A line of the 3D world: drawn by the normal pass, nothing in the 2D layer.
  EXPECT_EQ(frame(), (std::vector<size_t>{0, 1, 0}));
  EXPECT_EQ(_nEffect2D, 0);
  EXPECT_EQ(_imageLineCount[0].lines3D, 1u) << "the normal pass counts in the group it leaves at 0";
  const u32 *before_2d = zglPacketGetCurrent()->pk.pos;
  svDrawScheduler2D();
  EXPECT_EQ(zglPacketGetCurrent()->pk.pos, before_2d) << "the 2D pass sends nothing at all";

  // Spawned at code 3: a 2D line, counted by the model and normal passes and drawn by the 2D one.
  _lineData[EMITTER].spawnCode = 3;
  std::vector<zt::GifTold> told;
  EXPECT_EQ(frame(&told), (std::vector<size_t>{0, 0, 1}));
  EXPECT_EQ(_nEffect2D, 1);
  EXPECT_EQ(_imageLineCount[SRS_SLOT_BATTLE].lines2D, 1u) << "counted in its group by the model pass";
  ASSERT_EQ(told[2].prims[0].v.size(), 4u);
  EXPECT_EQ(told[2].prims[0].v[0].z, SEF_SPRITE_Z) << "a screen sprite";
  // The second mode word does as well; other lines in the 2D layer are not drawn.
  _lineData[EMITTER].spawnCode = 0;
  _lineData[EMITTER].directionCode = 3;
  EXPECT_EQ(frame(), (std::vector<size_t>{0, 0, 1}));
}

TEST_F(EffectPasses, ACulledFieldEffectDrawsNoQuadButItsModelsInTheModelPass) {
  _imageMapper[SRS_FIELD_SLOT].loaded = 1;
  _srsMemRes.loaded[SRS_FIELD_SLOT] = FIELD_EFFECT;
  // Flags 0x2 and 0x10: drawn in its own frame, culled; its line behind the camera.
  EffectScheduler &s = effect(FIELD_EFFECT, SEF_F_FOLLOW | SEF_F_CLIP, {0, 0, 40, 1});
  particle(0, 7, SEF_DRAW_QUAD);
  particle(1, 8, SEF_DRAW_MODEL);
  const s32 models = nml::s_nModel;
  EXPECT_EQ(frame(), (std::vector<size_t>{0, 0, 0}));
  EXPECT_EQ(nml::s_nModel, models + 1) << "the model pass enters the model";

  // In front of the camera the quad is drawn.
  _lineData[EMITTER].spawn = {0, 0, 0, 1};
  EXPECT_EQ(frame(), (std::vector<size_t>{0, 1, 0}));
  EXPECT_EQ(nml::s_nModel, models + 2);
  // Without flag 0x10 nothing is culled; a hidden effect draws nothing.
  _lineData[EMITTER].spawn = {0, 0, 40, 1};
  s.flags &= ~SEF_F_CLIP;
  EXPECT_EQ(frame(), (std::vector<size_t>{0, 1, 0}));
  s.visible = 0;
  EXPECT_EQ(frame(), (std::vector<size_t>{0, 0, 0}));
  EXPECT_EQ(nml::s_nModel, models + 3);
  // A field effect whose file is not the one its mapper holds is not drawn.
  s.visible = 1;
  _srsMemRes.loaded[SRS_FIELD_SLOT] = FIELD_EFFECT + 1;
  EXPECT_EQ(frame(), (std::vector<size_t>{0, 0, 0}));
}

TEST_F(EffectPasses, AnEffectWhoseMapperWasEmptiedIsNotDrawn) {
  _imageMapper[SRS_SLOT_PARTY + 3].loaded = 1;
  EffectScheduler &s = effect(2850, 0);  // a party member's weapon effect: the character group
  s.mapper = SRS_SLOT_PARTY + 3;
  particle(0, 7, SEF_DRAW_QUAD);
  EXPECT_EQ(frame(), (std::vector<size_t>{0, 1, 0}));
  svDeleteImageMapper(SRS_SLOT_PARTY + 3);
  zt::StderrCapture err;
  EXPECT_EQ(frame(), (std::vector<size_t>{0, 0, 0})) << "its pictures are gone from GS memory";
  EXPECT_EQ(frame(), (std::vector<size_t>{0, 0, 0}));
  const std::string log = err.take();
  EXPECT_NE(log.find("effect 2850: its file's images are no longer mapped (mapper 5): not drawn"), std::string::npos)
      << log;
}

TEST_F(EffectPasses, TheDepthTestFollowsEachEffectsFlag) {
  _imageMapper[SRS_SLOT_BATTLE].loaded = 1;
  effect(BATTLE_EFFECT, SEF_F_NO_DEPTH);
  const u32 *from = zglPacketGetCurrent()->pk.pos;
  svDrawScheduler();
  const std::vector<u64> tests = zt::gif_writes(zt::gif_told(sent_since(from)), 0x47);
  EXPECT_EQ(tests, (std::vector<u64>{SGS_TEST_ON, SGS_TEST_OFF}));
}

}  // namespace
