// The engine's JPEG codec: a 512 x 448 4:2:0 picture (made by ffmpeg)
// decoded into 32-bit pixels, against stb_image decoding the same file in
// the same run (the engine must keep at least a tenth of its rate); and a
// 128 x 112 save thumbnail encoded from GS memory.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/formats/jpeg.h"
#include "platform/console/vif1_packet.h"
#include "platform/device/gs_lib.h"
#include "support/console_memory.h"
#include "support/jpeg_fixture.h"
#include "support/live_gs.h"

namespace {

const std::string &picture() {
  static const std::string file = zt::ffmpeg_jpeg(512, 448, "yuvj420p", 3);
  return file;
}

void jpeg_decode_512x448(benchmark::State &state) {
  const std::string &f = picture();
  if (f.empty() || !zt::console_windows()) {
    state.SkipWithError("no picture (ffmpeg) or no console memory");
    return;
  }
  std::vector<u8> px(512 * 448 * 4);
  for (auto _ : state) {
    sJpegInfo info{};
    info.src = (const u8 *)f.data();
    info.result = (u32)f.size();
    info.dst = px.data();
    info.width = 512;
    info.height = 448;
    if (zglJpegDecode(&info) != 0) state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(px.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["file bytes"] = (double)f.size();
}
BENCHMARK(jpeg_decode_512x448)->Unit(benchmark::kMillisecond);

void stb_decode_512x448(benchmark::State &state) {
  const std::string &f = picture();
  if (f.empty()) {
    state.SkipWithError("no picture (ffmpeg)");
    return;
  }
  std::vector<uint8_t> rgb;
  int w, h;
  for (auto _ : state) {
    if (!zt::stb_decode(f, &w, &h, &rgb)) state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(rgb.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(stb_decode_512x448)->Unit(benchmark::kMillisecond);

void jpeg_encode_thumbnail(benchmark::State &state) {
  if (!zt::console_windows()) {
    state.SkipWithError("no console memory");
    return;
  }
  zt::live_gs_start();
  constexpr u32 IMAGE = 0x00400000, FILE_AT = 0x00800000, BLOCK = 200 * 32;
  const std::vector<uint8_t> rgb = zt::test_picture_rgb(128, 112);
  u32 *img = zt::words_at(IMAGE);
  for (int i = 0; i < 128 * 112; ++i) img[i] = rgb[i * 3] | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2] << 16;
  GsLoadImage *lp = (GsLoadImage *)zt::words_at(IMAGE - 0x1000);
  // The GS's start-up may still clear its memory: upload until the picture reads back.
  std::vector<u32> back(128 * 112);
  bool placed = false;  // every run: other benchmarks draw into GS memory too
  for (int round = 0; round < 20 && !placed; ++round) {
    sceGsSetDefLoadImage(lp, BLOCK, 8, 0, 0, 0, 128, 112);
    sceGsExecLoadImage(lp, img);
    sceGsSyncPath(0, 0);
    sceGsSyncV(0);
    GsStoreImage sp;
    sceGsSetDefStoreImage(&sp, BLOCK, 8, 0, 0, 0, 128, 112);
    sceGsExecStoreImage(&sp, back.data());
    placed = true;
    for (int i = 0; i < 128 * 112; ++i) placed &= (back[i] & 0xFFFFFF) == (img[i] & 0xFFFFFF);
  }
  if (!placed) {
    state.SkipWithError("the picture did not stay in GS memory");
    return;
  }
  u32 size = 0;
  for (auto _ : state) {
    sJpegInfo info{};
    info.dst = (u8 *)zt::words_at(FILE_AT);
    info.gs_base = BLOCK;
    info.gs_width = 8;
    info.width = 128;
    info.height = 112;
    info.lum_quality = info.chr_quality = 80;
    zglJpegEncode(&info);
    size = info.result;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["file bytes"] = size;
}
BENCHMARK(jpeg_encode_thumbnail)->Unit(benchmark::kMillisecond);

}  // namespace
