// The second game's VU1 packet builder for a frame of 200 parts: 20 models
// of 10 parts, each model 64 bones and its own texture block (so a texture
// change every 10 parts), each part its render flags, part state, texture
// check, bone check and draw. `BM_PxyPacket200Parts` reports the time a
// part; its pair is nml_flush_bench.cpp's flush a block
// (`BM_NmlEntriesAndFlush64` less `BM_NmlEntries64`, over 512 blocks), run
// in the same session. Target: a part within 1.3 times a block.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/render/pxy_model.h"
#include "game2/render/pxy_packet.h"
#include "game2/render/pxy_part.h"
#include "game2/render/pxy_upload.h"
#include "support/pxy_model.h"
#include "support/pxy_rig.h"

namespace {

constexpr int MODELS = 20, PARTS = 10;
constexpr u32 MODEL_AT = 0x01000000, MODEL_STRIDE = 0x10000, TEXTURE_AT = 0x01800000;

struct Frame {
  std::vector<PxyDrawRecord *> records;
  sLightSet light;
};

Frame &frame() {
  static Frame f = [] {
    Frame fr{};
    zt::pxy_rig_reset();
    zt::PxyModelDesc d;
    d.parts.assign(PARTS, zt::PxyPartDesc{});
    d.joints = 64;
    const std::string model = zt::pxy_model(d);
    const std::string texture = zt::txy_block(zt::TxyDesc{{{zt::TxyImageDesc{0, 64, 64, {}}}}});
    for (int m = 0; m < MODELS; ++m) {
      std::memcpy(zt::bytes_at(MODEL_AT + m * MODEL_STRIDE), model.data(), model.size());
      std::memcpy(zt::bytes_at(TEXTURE_AT + m * MODEL_STRIDE), texture.data(), texture.size());
      auto *r = new (std::align_val_t(16)) PxyDrawRecord{};
      pxy_record_bind_model(r, (PxyModel *)zt::bytes_at(MODEL_AT + m * MODEL_STRIDE));
      r->pxyTxyBlock = (TxyBlock *)zt::bytes_at(TEXTURE_AT + m * MODEL_STRIDE);
      r->pxyCurrentLight = &fr.light;
      for (int i = 0; i < 4; ++i) r->nmlModelDrawMatrix.m[i][i] = r->nmlModelDrawInverseMatrix.m[i][i] = 1;
      fr.records.push_back(r);
    }
    return fr;
  }();
  return f;
}

void BM_PxyPacket200Parts(benchmark::State &state) {
  Frame &f = frame();
  size_t bytes = 0;
  for (auto _ : state) {
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    zglPacketModeReset();
    nmlPacketClrTextureCache();
    nmlPacketClrMatrixCache();
    nmlPacketClrModelCache();
    zglPacketInitVuState();
    for (PxyDrawRecord *r : f.records) {
      nmlPacketAddTransMicrocode(r);
      pxyUploadPacketState(0, r);
      for (int i = 0; i < PARTS; ++i) {
        pxy_cells_set(r, &r->pxyParts[i], 0);
        nmlPacketAddTexture();
        pxyUploadBoneMatrices();
        pxyUploadRenderFlags(0);
        pxyUploadPartState();
        pxyDrawPartData();
      }
    }
    ZglPacket *p = zglPacketGetCurrent();
    bytes = (size_t)((u8 *)p->pk.pos - (u8 *)p->pk.start);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["parts"] = MODELS * PARTS;
  state.counters["bytes"] = (double)bytes;
  state.counters["per_part"] =
      benchmark::Counter(MODELS * PARTS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PxyPacket200Parts)->Unit(benchmark::kMicrosecond);

}  // namespace
