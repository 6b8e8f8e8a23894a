// The mixed scene of the GL draw tests through the OpenGL renderer with HD
// texture packs off (/0) and with every texture it samples from GS memory
// replaced by a resident picture (/1). The pack is made by the renderer's
// own dumper: a first run dumps each texture under its pack name, and a
// BC1 picture of 4x its size is written under each name. A frame: the
// scene, the per-frame step, glFinish. Counters: runs drawn (draw_calls),
// batches, glDrawArrays calls (gl_draws) and batches drawn with a
// replacement (hd_batches), each a frame.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/gs/gif.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/hd/hd.h"
#include "platform/gs/hd/hd_load.h"
#include "platform/gs/hd/hd_lookup.h"
#include "support/gl_rig.h"
#include "support/gs_scene.h"
#include "support/hd_pack.h"
#include "support/temp_dir.h"

namespace {

const zt::GifPacket &scene(void) {
  static zt::GifPacket p;
  if (p.q.empty()) zt::add_mixed_scene(p, true);
  return p;
}

void frame(void) {
  const zt::GifPacket &p = scene();
  gif_transfer_now(3, p.data(), p.size());
  gl_drain();
  gsgl_hdtex_frame(0, 4, PSMCT32, 0, 0, 256, 224);
  gl_api::Finish();
}

// The pack folder, made once: the dumper names every texture.
struct Pack {
  zt::TempDir dir;
  int files = 0;
  bool made = false;
};
Pack &pack(void) {
  static Pack p;
  return p;
}

bool make_pack(void) {
  Pack &k = pack();
  if (k.made) return k.files > 0;
  k.made = true;
  const std::string dump = k.dir / "dump";
  // A file of no texture turns HD on for the dumping run.
  zt::write_file(k.dir / "pack/1-00000000.dds", zt::hd_bc1_dds(4, 4, 0));
  setenv("ZORV_PC_TEXTURE_DIR", (k.dir / "pack").c_str(), 1);
  setenv("ZORV_PC_TEXTURE_DUMP", dump.c_str(), 1);
  setenv("ZORV_PC_TEXTURE_DUMP_PAL", "1", 1);
  hd_reset();
  gl_hd_setup();
  if (!hd_active()) return false;
  gl_build_draw_programs();  // with the HD lines
  frame();
  unsetenv("ZORV_PC_TEXTURE_DUMP");
  if (DIR *d = opendir(dump.c_str())) {
    while (dirent *e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() < 5 || n.compare(n.size() - 4, 4, ".png") != 0 || n.find(".idx.") != std::string::npos) continue;
      // The size from the name's format word (TW, TH), 4x.
      const u32 fmt = (u32)strtoul(n.substr(n.size() - 12, 8).c_str(), nullptr, 16);
      const u32 w = 4u << ((fmt >> 6) & 15), h = 4u << ((fmt >> 10) & 15);
      zt::write_file(k.dir / ("pack/" + n.substr(0, n.size() - 4) + ".dds"), zt::hd_bc1_dds(w, h, 0x7BEF));
      ++k.files;
    }
    closedir(d);
  }
  return k.files > 0;
}

void BM_HdMixedScene(benchmark::State &state) {
  if (!zt::gl_rig_up()) return state.SkipWithError("no OpenGL context");
  const bool hd = state.range(0) != 0;
  zt::gl_rig_reset();
  zt::gl_rig_renderer(true);
  if (!make_pack()) return state.SkipWithError("no texture dumped");
  hd_reset();
  if (hd) {
    gl_hd_setup();
    if (!hd_active()) return state.SkipWithError("no HD pack");
  }
  // Warm-up: files loaded and resident, llvmpipe's code built.
  for (int i = 0; i < 6; ++i) {
    frame();
    hd_load_idle_wait(60);
  }
  const u32 calls = gl_draw_call_count(), batches = gl_batch_count(), arrays = gl_array_draw_count();
  const u32 hd_batches = gl_hd_batch_count();
  for (auto _ : state) frame();
  const double frames = (double)state.iterations();
  state.counters["draw_calls"] = (gl_draw_call_count() - calls) / frames;
  state.counters["batches"] = (gl_batch_count() - batches) / frames;
  state.counters["gl_draws"] = (gl_array_draw_count() - arrays) / frames;
  state.counters["hd_batches"] = (gl_hd_batch_count() - hd_batches) / frames;
  state.counters["pack_files"] = pack().files;
  state.counters["resident_mb"] = (double)(hd_vram() >> 20);
  hd_reset();
  zt::gl_rig_renderer(false);
}
BENCHMARK(BM_HdMixedScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
