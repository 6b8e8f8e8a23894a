// Particle drawing: one line of 1,024 camera-facing quads projected,
// clipped and packed into the scratch packet (sent every 64 into the frame
// packet), against MMathRotTransPersClip on the same 4,096 corners in the
// same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/effect_bench.h"
#include "game1/engine/mmath.h"
#include "game1/effect/sef_draw.h"
#include "game1/effect/sef_draw_particle.h"
#include "game1/engine/camera.h"
#include "game1/engine/packet.h"
#include "support/console_memory.h"

namespace {

// Must equal four times SEF_EMITTER_PARTICLES: set_up fills that many particles, while the item
// counts use this constant.
constexpr int QUADS = 1024;
constexpr f32 HALF = 0.05f;

const ZglMatrix CLIP = {{{1.2f, 0.1f, 0, 0}, {-0.1f, 1.3f, 0.2f, 0}, {0.3f, 0, -1, -1}, {0.5f, -0.25f, -0.2f, 4}}};

// A slanting row of centres, from (-1, 0.8, -0.5) at i = 0 to about (1.05, -0.73, -1.52) at i =
// 1023.
ZglVector position_of(int i) { return {-1.0f + 0.002f * (f32)i, 0.8f - 0.0015f * (f32)i, -0.5f - 0.001f * (f32)i, 1}; }

// Four emitters of 256 quads each, as one effect's lines.
struct Lines {
  // These point into the global `_lineData`, so they stay valid after set_up returns, until the
  // next set_up refills it.
  SefEmitter *line[4];
};

bool set_up(Lines *out) {
  if (!zt::console_windows()) return false;
  bench::effect_schedulers_start();
  sef_particles_init();
  zglPacketInit();
  _svClipMatrix = CLIP;
  // With scale * v + offset, x from -1 to 1 maps to 0 to 4096, y is flipped, and z = -1 gives
  // 16777215 while z = 1 gives 0.
  _svScreenScale = {2048, -1792, -8388607.5f, 0};
  _svScreenOffset = {2048, 2048, 8388607.5f, 0};
  zglMatrixUnit(&_invView);
  _draw3D = SEF_PASS_NORMAL;
  for (int k = 0; k < 4; ++k) {
    SefEmitter &m = _lineData[k];
    memset(&m, 0, sizeof m);
    m.state = SEF_EM_USED;
    for (int j = 0; j < SEF_EMITTER_PARTICLES; ++j) {
      // Particles are taken from the pool by index instead of being created, so emitter 1 owns 256
      // to 511 and no two emitters share one.
      const int i = k * SEF_EMITTER_PARTICLES + j;
      m.list[j] = (s16)i;
      SefParticle &p = _ptAlloc.particle[i];
      memset(&p, 0, sizeof p);
      zglMatrixUnit(&p.world);
      p.position = position_of(i);
      p.drawScale = {1, 1, 1, 1};
      for (f32 &c : p.drawColour) c = 128.0f;
      p.angles.z = 0.001f * (f32)i;
      p.tex.kind = SEF_DRAW_QUAD;
      p.tex.image = &p;
      p.tex.u = p.tex.v = HALF;
    }
    out->line[k] = &m;
  }
  return true;
}

void BM_SefDrawParticleList1024(benchmark::State &state) {
  Lines l;
  if (!set_up(&l)) return state.SkipWithError("no console memory");
  for (auto _ : state) {
    // Restarting the packet keeps it from growing over the run, and leaves just the last
    // iteration's quads for the "kept" figure below.
    zglPacketInit();
    for (SefEmitter *m : l.line) sefDrawParticleList(m);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * QUADS);
  // Quads kept: the frame packet's GIF data over a quad's 12 quadwords.
  const ZglPacket *f = zglPacketGetCurrent();
  // The difference is in 4-byte words: 49,152 words are 12,288 quadwords, or 1,024 quads.
  state.counters["kept"] = (double)((f->pk.pos - f->pk.start) * 4 / 16 / SEF_BILLBOARD_QWC);
}

void BM_MMathRotTransPersClip4096Corners(benchmark::State &state) {
  Lines l;
  // Needed here for the screen scale and offset globals, which the camera copies below.
  if (!set_up(&l)) return state.SkipWithError("no console memory");
  sCamera camera;
  memset(&camera, 0, sizeof camera);
  camera.screen_scale = _svScreenScale;
  camera.screen_offset = _svScreenOffset;
  std::vector<ZglVector> corners;
  for (int i = 0; i < QUADS; ++i) {
    const ZglVector p = position_of(i);
    // Bit 0 of c picks the x side and bit 1 the y side: c = 0 is (-HALF, +HALF), c = 3 is (+HALF,
    // -HALF).
    for (int c = 0; c < 4; ++c)
      corners.push_back({p.x + (c & 1 ? HALF : -HALF), p.y + (c & 2 ? -HALF : HALF), p.z, 1});
  }
  std::vector<MIVector> out(corners.size());
  for (auto _ : state) {
    for (size_t i = 0; i < corners.size(); ++i) MMathRotTransPersClip(&out[i], &camera, &CLIP, &corners[i]);
    benchmark::ClobberMemory();
  }
  // Counts quads, not corners, so that the rate compares directly with the particle list's.
  state.SetItemsProcessed(state.iterations() * QUADS);
}

BENCHMARK(BM_SefDrawParticleList1024);
BENCHMARK(BM_MMathRotTransPersClip4096Corners);

}  // namespace
