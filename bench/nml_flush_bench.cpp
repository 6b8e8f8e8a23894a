// A frame of the model renderer: 64 entries of an 8-part model (512 blocks,
// a quarter of the parts transparent), then the draw-list flush that turns
// them into the frame packet's VIF1 chain. Target: entry and flush within
// 50 % of a 60 Hz frame (16.7 ms). Reported with the bytes the two write into
// the packet (chain and attribute data) and, beside them, a memcpy of as many
// bytes for the ratio.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game1/engine/packet.h"
#include "game1/engine/studio.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"
#include "support/lex_model.h"
#include "support/nml_rig.h"
#include "support/nml_vu1.h"

namespace {

constexpr int kEntries = 64;
constexpr int kParts = 8;
constexpr u32 kModelAt = 0x00400000;

struct Frame {
  LexModel *model;
  ZglMatrix places[kEntries];
};

// Set up afresh for every benchmark: the others use the same console memory,
// rig and camera.
Frame &frame() {
  static Frame f;
  f = [] {
    Frame fr;
    zt::nml_rig_reset();
    zt::nml_vu1_fill();
    zt::nml_rig_camera(0, {0, 2, 40, 1});
    zt::LexModelDesc d = zt::rigid_model(kParts);
    std::vector<zt::NmlVertex> verts;
    for (int k = 0; k < 24; ++k) verts.push_back({{(f32)(k % 4), (f32)(k / 4), 0, 1}, {128, 128, 128, 128}, {0, 0, 1, 0}});
    for (int i = 0; i < kParts; ++i) {
      zt::nml_vu1_drawn_part(d.parts[i], verts, 4);
      d.parts[i].material_flags = (i % 4 == 3) ? LEX_MAT_TRANSPARENT : (i % 2 ? (u32)LEX_MAT_SPECULAR : 0u);
      d.parts[i].radius = 0.5f;
    }
    fr.model = (LexModel *)(uintptr_t)zt::write_lex(kModelAt, d).model;
    for (int e = 0; e < kEntries; ++e) {
      zglMatrixUnit(&fr.places[e]);
      fr.places[e].m[3][0] = -16.0f + 4.0f * (f32)(e % 8);
      fr.places[e].m[3][2] = -4.0f * (f32)(e / 8);
    }
    return fr;
  }();
  return f;
}

void enter_all(Frame &f) {
  for (int e = 0; e < kEntries; ++e) {
    nmlModelSetPlace(&f.places[e]);
    nmlModelEntry(f.model);
  }
}

u64 packet_bytes() {
  const ZglPacket *p = zglPacketGetCurrent();
  return (u64)((const u8 *)p->pk.pos - (const u8 *)p->pk.start) + (u64)((const u8 *)p->end - (const u8 *)p->attr);
}

// The bytes one frame writes.
u64 frame_bytes() {
  Frame &f = frame();
  zglPacketInit();
  enter_all(f);
  nmlModelFlush();
  return packet_bytes();
}

void BM_NmlEntries64(benchmark::State &state) {
  Frame &f = frame();
  for (auto _ : state) {
    zglPacketInit();
    enter_all(f);
    benchmark::DoNotOptimize(nml::s_nBlocks);
    nmlModelFlushClear();
  }
}
BENCHMARK(BM_NmlEntries64)->Unit(benchmark::kMicrosecond);

void BM_NmlEntriesAndFlush64(benchmark::State &state) {
  Frame &f = frame();
  u64 bytes = 0;
  for (auto _ : state) {
    zglPacketInit();
    enter_all(f);
    nmlModelFlush();
    bytes = packet_bytes();
    benchmark::ClobberMemory();
  }
  state.counters["blocks"] = 512;
  state.counters["bytes"] = (double)bytes;
  state.SetBytesProcessed((int64_t)(bytes * state.iterations()));
}
BENCHMARK(BM_NmlEntriesAndFlush64)->Unit(benchmark::kMicrosecond);

// memcpy of as many bytes as a frame writes, for the ratio.
void BM_MemcpyOfAFramesBytes(benchmark::State &state) {
  const u64 n = frame_bytes();
  std::vector<u8> src(n, 1), dst(n);
  for (auto _ : state) {
    memcpy(dst.data(), src.data(), n);
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = (double)n;
  state.SetBytesProcessed((int64_t)(n * state.iterations()));
}
BENCHMARK(BM_MemcpyOfAFramesBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
