// The Dadud Ezuzuro browser: a full redraw (backdrop from the blurred
// preview, list, detail panel with the scaled preview, footer, hand-over)
// as the cursor moves between two scenes with previews, the same without
// previews, and an idle frame, which must draw nothing.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <vector>

#include "platform/theatre/theatre.h"
#include "platform/theatre/theatre_internal.h"
#include "support/temp_dir.h"
#include "support/theatre_fixture.h"

namespace {

// Points the theatre at a temporary directory through environment variables, for the life of one
// benchmark. The variables and the pak have to be in place before theatre_reset and the open call.
// The destructor body runs before the dir member is destroyed, so the directory still exists
// during the closing reset.
struct Setup {
  zt::TempDir dir;
  Setup(bool previews) {
    setenv("ZORV_SAVE_DIR", (dir / "data/memcard0").c_str(), 1);
    setenv("ZORV_PC_MODS_DIR", (dir / "mods").c_str(), 1);
    const std::string jpeg = zt::jpeg_picture(384, 216, zt::preview_pixel);
    zt::write_file(dir / "theatre.pak", zt::theatre_pak({{"mv:1005", jpeg}, {"mv:1006", jpeg}}));
    // Nothing creates "none" in the fresh directory, so this path names no pak and the browser
    // runs without previews.
    setenv("ZORV_PC_THEATRE_PAK", previews ? (dir / "theatre.pak").c_str() : (dir / "none").c_str(), 1);
    theatre_reset();
    pc_theatre_ui_open(pc_theatre::find_key("mv:1005"));
    // One frame without input takes the drawing that follows opening, so the draw counts read
    // afterwards start from a settled screen.
    pc_theatre_ui_frame(0, 0, 0);
  }
  ~Setup() {
    theatre_reset();
    for (const char *v : {"ZORV_SAVE_DIR", "ZORV_PC_MODS_DIR", "ZORV_PC_THEATRE_PAK"}) unsetenv(v);
  }
};

// Down and up alternate, so the cursor swings between the opening scene and its neighbour and
// never runs to the end of the list. The draw counter has to grow by exactly one per iteration in
// total, otherwise the timing would include frames that drew nothing and the run is reported as an
// error.
void redraws(benchmark::State &state, bool previews) {
  Setup s(previews);
  const u32 before = theatre_view_for_tests().draws;
  bool down = true;
  for (auto _ : state) {
    pc_theatre_ui_frame(0, down ? PC_THEATRE_PAD_DOWN : PC_THEATRE_PAD_UP, 0);
    down = !down;
  }
  if (theatre_view_for_tests().draws - before != (u32)state.iterations()) state.SkipWithError("a frame did not draw");
  state.counters["redraws/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

void BM_TheatreRedrawWithPreview(benchmark::State &state) { redraws(state, true); }
BENCHMARK(BM_TheatreRedrawWithPreview)->Unit(benchmark::kMillisecond);

void BM_TheatreRedrawWithoutPreview(benchmark::State &state) { redraws(state, false); }
BENCHMARK(BM_TheatreRedrawWithoutPreview)->Unit(benchmark::kMillisecond);

void BM_TheatreIdleFrame(benchmark::State &state) {
  Setup s(true);
  const u32 before = theatre_view_for_tests().draws;
  for (auto _ : state) benchmark::DoNotOptimize(pc_theatre_ui_frame(0, 0, 0));
  // Checked once after the loop, which keeps the comparison out of the timing; a single draw in
  // any iteration is enough to fail the run.
  if (theatre_view_for_tests().draws != before) state.SkipWithError("an idle frame drew");
}
BENCHMARK(BM_TheatreIdleFrame);

void BM_TheatreBackdrop(benchmark::State &state) {
  std::vector<u8> pic((size_t)pc_theatre::PREVIEW_W * pc_theatre::PREVIEW_H * 3);
  // The cast keeps the low byte, giving a repeating ramp: byte 36 is 252 and byte 37 is 259 - 256
  // = 3.
  for (size_t i = 0; i < pic.size(); ++i) pic[i] = (u8)(i * 7);
  std::vector<u8> px((size_t)pc_theatre::CANVAS_W * pc_theatre::CANVAS_H * 4);
  // The canvas draws straight into px, four bytes a pixel, so the vector must outlive it and must
  // not be resized.
  pc_theatre::Canvas cv{px.data()};
  for (auto _ : state) {
    pc_theatre::backdrop(cv, pic.data());
    benchmark::DoNotOptimize(px.data());
  }
}
BENCHMARK(BM_TheatreBackdrop)->Unit(benchmark::kMillisecond);

void BM_TheatrePreviewBlit(benchmark::State &state) {
  std::vector<u8> pic((size_t)pc_theatre::PREVIEW_W * pc_theatre::PREVIEW_H * 3);
  for (size_t i = 0; i < pic.size(); ++i) pic[i] = (u8)(i * 13);
  std::vector<u8> px((size_t)pc_theatre::CANVAS_W * pc_theatre::CANVAS_H * 4);
  pc_theatre::Canvas cv{px.data()};
  for (auto _ : state) {
    // 576 by 324 is 1.5 times the 384 by 216 of the pictures Setup packs.
    pc_theatre::blit(cv, pic.data(), 664, 112, 576, 324, 256);
    benchmark::DoNotOptimize(px.data());
  }
}
BENCHMARK(BM_TheatrePreviewBlit)->Unit(benchmark::kMillisecond);

}  // namespace
