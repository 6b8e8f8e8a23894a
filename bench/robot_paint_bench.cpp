// The robot game's 2D drawing in one frame: 2,000 painter requests over 8
// textures (eight painters of 250 textured sprites) and 4,096 particles
// (four displays of 1,024), turned into GS packets and handed to the model
// renderer's direct sends by the draw job.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/packet.h"
#include "game1/nml/nml_internal.h"
#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/zrg_paint2d.h"
#include "game1/robot/zrg_particle.h"
#include "support/console_memory.h"
#include "support/nml_rig.h"
#include "support/robot_files.h"
#include "support/ztx.h"

namespace {

constexpr int PAINTERS = 8, DRAWS = 250, DISPLAYS = 4, PARTICLES = 1024;
constexpr u32 PACKS_AT = 0x01000000u, PACK_STRIDE = 0x10000u, DATA_HEAP_AT = 0x01200000u;

alignas(16) u8 g_heap[2 << 20];

struct Frame {
  RgBxx *packs[PAINTERS];
  ZrgPaint2D *paint[PAINTERS];
  ZrgParticle *particles[DISPLAYS];
  ZrgParticleDriver *drv;
};

bool set_up(Frame *f) {
  if (!zt::nml_rig_reset()) return false;
  zt::nml_rig_camera(0, {0, 0, 20, 1});
  InitRgHeap(InstanceOfRgHeap(), g_heap, sizeof g_heap);
  InitRgHeap(InstanceOfRgHeapData(), zt::bytes_at(DATA_HEAP_AT), 1 << 20);
  RgSingletonIDClear();
  const std::string ztx = zt::ztx_file({zt::ZtxImageDesc{64, 64, 0, zt::ztx_image_packet(std::vector<u32>(64 * 64))}});
  for (int k = 0; k < PAINTERS; ++k) {
    const std::string pack = zt::bxx_pack({{"pic", 32, 0, 0, 32, 32}}, ztx);
    const u32 at = PACKS_AT + PACK_STRIDE * (u32)k;
    memcpy(zt::bytes_at(at), pack.data(), pack.size());
    f->packs[k] = CreateRgBxx_sub("bench", k);
    if (!RgBxxSetData(f->packs[k], zt::bytes_at(at), (u32)pack.size())) return false;
    f->paint[k] = CreateZrgPaint2D_sub("bench", k);
  }
  f->drv = (ZrgParticleDriver *)InstanceOfZrgParticleDriver();
  for (int d = 0; d < DISPLAYS; ++d) {
    f->particles[d] = CreateArrayOfZrgParticle(PARTICLES);
    for (int i = 0; i < PARTICLES; ++i) {
      ZrgParticle &p = f->particles[d][i];
      p.m_afPos[0] = -4.0f + 8.0f * (f32)i / PARTICLES;
      p.m_afPos[1] = -2.0f + (f32)d;
      p.m_fSize = 0.2f;
      p.m_fIntensity = 0.5f;
      p.m_fTurnA = 0.001f * (f32)i;
    }
  }
  return RgDrawGetStudio(InstanceOfRgDraw(), 0) != nullptr;
}

// Set up on every run: the heap and the console memory the packs and their
// pictures' owners live in are the robot game's own, which a benchmark run
// between two of these (random interleaving, repetitions) sets up anew.
void BM_RobotPaintFrame(benchmark::State &state) {
  Frame f;
  if (!set_up(&f)) return state.SkipWithError("no console memory");
  s32 sends = 0;
  for (auto _ : state) {
    zglPacketInit();
    nml::s_nDirect = 0;
    for (int k = 0; k < PAINTERS; ++k) {
      const RgBxxPic *pic = RgBxxGetPicID(f.packs[k], 0);
      for (int i = 0; i < DRAWS; ++i) {
        ZrgPaint2DUseTexture(f.paint[k], pic);
        ZrgPaint2DDrawXYWH(f.paint[k], ZRG_PAINT2D_OWN_SIZE, (i * 7) % 480, (i * 13 + k * 50) % 416, 0, 0);
      }
      ZrgPaint2DFlush(f.paint[k]);
    }
    for (int d = 0; d < DISPLAYS; ++d)
      ZrgParticleDriverDispReq(f.drv, f.particles[d], PARTICLES, RgBxxGetPicID(f.packs[d], 0));
    ZrgParticleDriverDisp(f.drv);
    RgDrawJob(InstanceOfRgDraw());
    sends = nml::s_nDirect;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * (PAINTERS * DRAWS + DISPLAYS * PARTICLES));
  state.counters["direct_sends"] = (double)sends;
}
BENCHMARK(BM_RobotPaintFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
