// The engine's GIF primitives and task runs against plain loops doing the
// same work: a Gouraud strip into the frame packet should keep at least half
// the vertex rate of a loop writing the same GIF data, and a run of 128
// tasks at least half the rate of calling 128 functions from an array.
#include <benchmark/benchmark.h>

#include <cstring>

#include "game1/engine/packet.h"
#include "common/engine/task.h"
#include "support/console_memory.h"

namespace {

constexpr int kStrip = 64;

s32 vertices[kStrip][4];
u8 colours[kStrip][4];

void fill_tables() {
  for (int i = 0; i < kStrip; ++i) {
    vertices[i][0] = 28672 + 16 * i;
    vertices[i][1] = 29184 + 16 * (i & 1);
    vertices[i][2] = i;
    vertices[i][3] = 0;
    colours[i][0] = (u8)i;
    colours[i][1] = (u8)(2 * i);
    colours[i][2] = (u8)(3 * i);
    colours[i][3] = 0x80;
  }
}

// Console memory and fresh frame packets, or the benchmark is skipped.
bool packets_ready(benchmark::State &state) {
  if (!zt::console_windows()) {
    state.SkipWithError("no console memory");
    return false;
  }
  fill_tables();
  zglPacketInit();
  return true;
}

// Room for another strip, else the packet starts over (as a new frame would).
void keep_room(ZglPacket *p) {
  if ((u8 *)p->attr - (u8 *)p->pk.pos < (2 * kStrip + 8) * 16) sceVif1PkReset(&p->pk);
}

void BM_GouraudStripN(benchmark::State &state) {
  if (!packets_ready(state)) return;
  alignas(16) static u128 out[2 * kStrip + 1];
  sPrimDesc d{};
  d.out = out;
  d.flags = ZGL_PRIM_SEQUENTIAL;
  d.vertices = vertices;
  d.colours = colours;
  for (auto _ : state) {
    keep_room(zglPacketGetCurrent());
    zglPrimAddGouraudStripN(&d, kStrip);
  }
  state.SetItemsProcessed(state.iterations() * kStrip);
}
BENCHMARK(BM_GouraudStripN);

// The same words (CNT tag with FLUSH and DIRECTHL, the GIF tag, RGBAQ and
// XYZ2 per vertex) written straight into the packet.
void BM_PlainGifLoop(benchmark::State &state) {
  if (!packets_ready(state)) return;
  ZglPacket *p = zglPacketGetCurrent();
  for (auto _ : state) {
    keep_room(p);
    u32 *w = p->pk.pos;
    w[0] = 0x10000000 | (2 * kStrip + 1);
    w[1] = 0;
    w[2] = 0x11000000;
    w[3] = 0x51000000 | (2 * kStrip + 1);
    w[4] = 0x8000 | kStrip;
    w[5] = 0x20064000;
    w[6] = 0x51;
    w[7] = 0;
    w += 8;
    for (int i = 0; i < kStrip; ++i, w += 8) {
      w[0] = colours[i][0];
      w[1] = colours[i][1];
      w[2] = colours[i][2];
      w[3] = colours[i][3];
      memcpy(w + 4, vertices[i], 16);
    }
    p->pk.pos = w;
    benchmark::DoNotOptimize(w);
  }
  state.SetItemsProcessed(state.iterations() * kStrip);
}
BENCHMARK(BM_PlainGifLoop);

constexpr int kTasks = 128;
u32 task_calls;

s32 count_task(sTask *) {
  ++task_calls;
  return 0;
}

void BM_TaskExecute128(benchmark::State &state) {
  static struct {
    sTaskList head;
    sTask tasks[kTasks];
  } block;
  zglTaskInitial(&block, kTasks, nullptr);
  for (int i = 0; i < kTasks; ++i) zglTaskEntryNext(&block.head, count_task, block.head.last);
  for (auto _ : state) {
    zglTaskExecute(&block.head);
    benchmark::DoNotOptimize(task_calls);
  }
  state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_TaskExecute128);

void BM_PlainCallLoop128(benchmark::State &state) {
  static sTask tasks[kTasks];
  static zglTaskFunc fns[kTasks];
  for (zglTaskFunc &f : fns) f = count_task;
  benchmark::DoNotOptimize(fns);
  for (auto _ : state) {
    for (int i = 0; i < kTasks; ++i) fns[i](&tasks[i]);
    benchmark::DoNotOptimize(task_calls);
  }
  state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_PlainCallLoop128);

}  // namespace
