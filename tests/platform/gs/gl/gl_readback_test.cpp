// Display read-outs of the OpenGL renderer against the software frame:
// asynchronous (collected in order, the fourth waiting for the oldest, a
// fence that never signals giving its slot back), synchronous, the GPU
// screenshots; and the present thread showing the GPU's frame in a window
// without any CPU read-back. One GL set-up a process: one test each.
#include <gtest/gtest.h>
#include <xxhash.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/gs/gif.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_readout.h"
#include "platform/gs/gs_trx.h"
#include "platform/gs/screens/screens.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_regs.h"
#include "support/capture.h"
#include "support/ffmpeg_fixture.h"
#include "support/env_scope.h"
#include "support/frame_compare.h"
#include "support/gl_rig.h"
#include "support/gs_scene.h"
#include "support/ppm.h"
#include "support/temp_dir.h"

namespace {

// The renderer's targets, which the checks read.
const GlTarget *const tg = gl_targets_for_tests();

using zt::GsWrites;

// FW is a multiple of 64, so FW / 64 = 4 serves as the buffer width in the upload, the FRAME
// register, DISPFB and the read-back of the reference. All of them must agree on it and on base 0.
constexpr u32 FW = 256, FH = 224;
constexpr u64 PMODE = 1;
const u64 DISPFB = (u64)(FW / 64) << 9;                                           // page 0, PSMCT32
// Width and height are stored less one, and so is the magnification: 3 means 4. The width counts
// magnified units, so 256 * 4 - 1 = 1023 stands for (1023 + 1) / 4 = 256 pixels, and the height
// field holds 223 for 224 lines.
const u64 DISPLAY = (u64)3 << 23 | (u64)(FW * 4 - 1) << 32 | (u64)(FH - 1) << 44;  // MAGH 4

// A flat grey background with sprites of 24 x 24 over it.
zt::GifPacket scene() {
  zt::GifPacket p;
  std::vector<u8> bg((size_t)FW * FH * 4);
  for (size_t i = 0; i < bg.size(); i += 4) bg[i] = bg[i + 1] = bg[i + 2] = 0x30, bg[i + 3] = 0x80;
  zt::add_upload(p, 0, FW / 64, PSMCT32, 0, 0, FW, FH, bg);
  zt::add_writes(p, GsWrites()(zt::R_FRAME_1, zt::frame_reg(0, FW / 64, PSMCT32))(
                        zt::R_SCISSOR_1, zt::scissor_reg(0, FW - 1, 0, FH - 1))(zt::R_TEST_1, zt::test_reg(-1))(
                        zt::R_ALPHA_1, zt::alpha_reg(0, 1, 0, 1, 0))(
                        zt::R_PRIM, zt::prim_reg(6, false, false, false, true, false)));
  for (u32 i = 0; i < 24; ++i) {
    // The sprites sit in a grid of 8 columns and 3 rows with cells of 32 x 64. Sprite 0 starts at
    // (4, 8), sprite 9 at (36, 72) and sprite 23 at (228, 136). None overlap, which lets the
    // window test pick sprite middles and plain background by fixed coordinates.
    f32 x = (f32)(i % 8 * 32 + 4), y = (f32)(i / 8 * 64 + 8);
    zt::add_writes(p, GsWrites()(zt::R_RGBAQ, zt::rgbaq_reg(i * 10, 0xC0 - i * 4, 0x20 + i * 7, 0x60))(
                          zt::R_XYZ2, zt::xyz2_reg(x, y, 0))(zt::R_XYZ2, zt::xyz2_reg(x + 24, y + 24, 0)));
  }
  // One down to the last row, so the target covers the whole display.
  zt::add_writes(p, GsWrites()(zt::R_RGBAQ, zt::rgbaq_reg(0xFF, 0xFF, 0, 0x80))(zt::R_XYZ2, zt::xyz2_reg(240, 200, 0))(
                        zt::R_XYZ2, zt::xyz2_reg(FW, FH, 0)));
  return p;
}

// The reference picture: the stream is run on this thread after a reset, and the result is read
// out of GS memory. Pixel (x, y) ends up at y * FW + x, the layout the comparisons index by.
std::vector<u32> software_frame(const zt::GifPacket &p) {
  zt::gl_rig_reset();
  gif_transfer_now(3, p.data(), p.size());
  std::vector<u32> f((size_t)FW * FH);
  gs_read_rect32(0, FW / 64, PSMCT32, 0, 0, FW, FH, f.data());
  return f;
}

// The scene drawn on the GPU with the GIF thread's read-out path.
void gpu_scene(const zt::GifPacket &p) {
  // The reset and the switch to the GPU come before the transfer, so the upload and the sprites
  // both reach the renderer. gif_threaded stays 1 on return: the caller or its fixture has to
  // clear it.
  zt::gl_rig_reset();
  zt::gl_rig_renderer(true);
  gif_threaded = 1;
  gl_readback_reset();
  gif_transfer_now(3, p.data(), p.size());
}

// Takes a published read-out, if there is one. The size is looked at only after the take returned
// 1, since w and h are not set here beforehand. The pixels are copied into a vector, so the result
// does not depend on how long px stays valid; without a matching frame it is empty.
std::vector<u32> taken(bool *got) {
  const u32 *px;
  int w, h;
  *got = gs_capture_take(&px, &w, &h) == 1 && w == (int)FW && h == (int)FH;
  return *got ? std::vector<u32>(px, px + (size_t)FW * FH) : std::vector<u32>();
}

// Consumes a read-out through taken, so each call needs a newly published frame. A failed ASSERT
// leaves just this function: the test that called it runs on.
void expect_frame(const std::vector<u32> &want, const char *what) {
  bool got = false;
  std::vector<u32> f = taken(&got);
  ASSERT_TRUE(got) << what << ": no read-out published";
  zt::FrameDiff d = zt::frame_compare(want, f, FW, FH, 0);
  EXPECT_EQ(d.off, 0u) << what << ": " << zt::frame_report(d);
}

// Counts the waits that were given a time to wait, not the polls with a zero timeout. It is not
// set back between the steps of a test.
std::atomic<int> waits_with_time{0};
bool never_signal = false;

// Stands in for the driver's fence wait. A poll with ns == 0 is told that the fence has not
// signalled, however fast the GPU was, which keeps read-outs pending until the code is forced to
// wait. A wait with a time goes to the real call, unless never_signal makes it expire at once too.
GLenum counting_wait(GLsync f, GLbitfield flags, GLuint64 ns) {
  if (ns == 0 || never_signal) {
    if (ns) ++waits_with_time;
    return GL_TIMEOUT_EXPIRED;
  }
  ++waits_with_time;
  return gl_api::ClientWaitSync(f, flags, ns);
}

// The sequence number of the published read-out, or 0 when ro_ready is negative. It only looks,
// under the lock, and leaves the frame for a later taken.
u32 ready_seq() {
  pthread_mutex_lock(&gs_ro_lock);
  u32 s = gs_ro.ro_ready < 0 ? 0 : gs_ro.ro_ready_seq;
  pthread_mutex_unlock(&gs_ro_lock);
  return s;
}

class GlReadbackTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The scale has to be in the environment before the rig comes up. If another test has already
    // set the process up at a different scale, gl_scale shows it and the test is skipped.
    setenv("ZORV_PC_GL_SCALE", "1", 1);
    ASSERT_TRUE(zt::gl_rig_up()) << "no OpenGL 4.3 context on SDL's offscreen driver";
    if (gl_scale != 1) GTEST_SKIP() << "one GL set-up a process: run this test alone";
  }
  void TearDown() override {
    // Takes the substitute wait out again, so that a test that stopped halfway does not leave it
    // to whatever runs next.
    gl_readback_wait_for_tests(nullptr);
    gif_threaded = 0;
    zt::gl_rig_renderer(false);
  }
};

TEST_F(GlReadbackTest, AsyncSyncAndShotsHoldTheSoftwareFrame) {
  const zt::GifPacket p = scene();
  const std::vector<u32> want = software_frame(p);

  // Asynchronous: nothing until collected, then the frame.
  gpu_scene(p);
  gs_capture_now(PMODE, DISPFB, DISPLAY);
  EXPECT_EQ(gl_readback_pending(), 1);
  bool got = true;
  taken(&got);
  EXPECT_FALSE(got) << "published before it was collected";
  EXPECT_EQ(gsgl_poll_readback(1), 0);
  expect_frame(want, "async");

  // Synchronous: published at once, no read-back slot used.
  {
    // The variable holds for this block only; the scope's end puts the environment back before the
    // next captures.
    zt::EnvScope sync("ZORV_PC_GL_SYNC_READ", "1");
    const u32 before = gl_readback_count();
    gs_capture_now(PMODE, DISPFB, DISPLAY);
    EXPECT_EQ(gl_readback_pending(), 0);
    EXPECT_EQ(gl_readback_count(), before);
    expect_frame(want, "sync");
  }

  // Three uncollected read-outs; the fourth waits for the oldest, and all
  // come out in order.
  gpu_scene(p);
  gl_readback_wait_for_tests(counting_wait);
  // The four captures get the numbers s0 + 1 to s0 + 4. With s0 = 2, the newest of the three older
  // ones is 5 and the fourth is 6, which is what the two ready_seq checks rely on.
  const u32 s0 = gs_ro.ro_next_seq;
  for (int i = 0; i < 3; ++i) gs_capture_now(PMODE, DISPFB, DISPLAY);
  EXPECT_EQ(gl_readback_pending(), 3);
  EXPECT_EQ(waits_with_time.load(), 0);
  // All three slots are taken, so this capture can go on only after a wait with a time, the kind
  // counting_wait lets through and counts.
  gs_capture_now(PMODE, DISPFB, DISPLAY);
  EXPECT_GE(waits_with_time.load(), 1);
  EXPECT_EQ(ready_seq(), s0 + 3) << "the three older ones, in sequence order";
  EXPECT_EQ(gl_readback_pending(), 1);
  gl_readback_wait_for_tests(nullptr);
  gsgl_poll_readback(1);
  EXPECT_EQ(ready_seq(), s0 + 4);
  expect_frame(want, "fourth");

  // A fence that never signals: the oldest read-out is given up and its
  // read-out slot is free again.
  gpu_scene(p);
  // Set only after the scene has been drawn, so the stall concerns the four captures below and not
  // the drawing.
  never_signal = true;
  gl_readback_wait_for_tests(counting_wait);
  const u32 s1 = gs_ro.ro_next_seq;
  for (int i = 0; i < 4; ++i) gs_capture_now(PMODE, DISPFB, DISPLAY);
  // Three, not four: the first capture was dropped to make room for the last.
  EXPECT_EQ(gl_readback_pending(), 3);
  EXPECT_EQ(ready_seq(), 0u) << "nothing published";
  pthread_mutex_lock(&gs_ro_lock);
  int busy = 0;
  for (int i = 0; i < GS_READOUT_SLOTS; ++i) busy += gs_ro.ro_busy[i];
  pthread_mutex_unlock(&gs_ro_lock);
  EXPECT_EQ(busy, 3) << "the given-up read-out's slot stays busy";
  // The fences must be allowed to signal before the poll, or the three that remain could not be
  // collected.
  never_signal = false;
  gl_readback_wait_for_tests(nullptr);
  gsgl_poll_readback(1);
  // The number of the dropped read-out is not used again, so the last capture is still s1 + 4.
  EXPECT_EQ(ready_seq(), s1 + 4);
  expect_frame(want, "after the stall");

  // GPU screenshots: every 300th read-out, the displayed rectangle.
  zt::TempDir shots;
  zt::EnvScope dir("ZORV_PC_GL_SHOT_DIR", shots.path());
  gpu_scene(p);
  for (int i = 0; i < 600; ++i) {
    gs_capture_now(PMODE, DISPFB, DISPLAY);
    // Collecting in every round keeps the slots free, so none of the 600 captures has to wait for
    // an older one.
    gsgl_poll_readback(1);
    taken(&got);
  }
  EXPECT_FALSE(zt::path_exists(shots / "gl_00299.ppm"));
  EXPECT_FALSE(zt::path_exists(shots / "gl_00301.ppm"));
  for (const char *name : {"gl_00300.ppm", "gl_00600.ppm"}) {
    zt::Ppm shot;
    ASSERT_TRUE(zt::read_ppm(shots / name, &shot)) << name;
    ASSERT_EQ(shot.w, (int)FW);
    ASSERT_EQ(shot.h, (int)FH);
    std::vector<u32> f((size_t)FW * FH);
    for (u32 y = 0; y < FH; ++y)
      for (u32 x = 0; x < FW; ++x) {
        const unsigned char *c = shot.at((int)x, (int)y);
        // A PPM holds three bytes a pixel. They are packed with red lowest, as in the software
        // frame, and the top byte is filled in because the file has no alpha.
        f[y * FW + x] = c[0] | c[1] << 8 | c[2] << 16 | 0xFF000000u;
      }
    zt::FrameDiff d = zt::frame_compare(want, f, FW, FH, 0);
    EXPECT_EQ(d.off, 0u) << name << ": " << zt::frame_report(d);
  }
}

std::atomic<int> frames_drawn{0};
// A handshake with the drawing side: the test stores 1 to ask for a frame, and read_window stores
// 0 once the pixels are there. The plain variables below have no lock of their own, so the test
// may read them only after it has seen the 0.
std::atomic<int> read_wanted{0};
std::vector<u8> window_pixels;
int window_w, window_h;

// Called after a frame is drawn. An empty window leaves the request standing, so a later frame can
// serve it.
void read_window(int w, int h) {
  if (read_wanted.load() && w > 0 && h > 0) {
    window_pixels.assign((size_t)w * h * 4, 0);
    gl_api::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, window_pixels.data());
    window_w = w;
    window_h = h;
    // Has to stay the last store of the block: it is what tells the waiting test that the pixels
    // and both sizes are complete.
    read_wanted.store(0);
  }
  ++frames_drawn;
}

TEST_F(GlReadbackTest, PresentThreadShowsTheGpuFrameWithoutReadBack) {
  const zt::GifPacket p = scene();
  const std::vector<u32> want = software_frame(p);
  SDL_Window *win = SDL_CreateWindow("present", 0, 0, 1920, 1080, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(win, nullptr) << SDL_GetError();
  ASSERT_EQ(SDL_GL_MakeCurrent(gl_win, gl_ctx), 0);
  zt::EnvScope novsync("ZORV_PC_NO_VSYNC", "1");
  // Installed before the presenter starts, because the wait for the first frame counts on
  // frames_drawn.
  gsgl_present_set_drawn_hook(read_window);
  if (gl_soft_gl) {
    // No present thread on a software rasterizer: the frames go through the
    // CPU as without a window.
    zt::StderrCapture err;
    EXPECT_EQ(gsgl_present_init(win, 0), 0);
    EXPECT_NE(err.take().find("gsgl: a software OpenGL rasterizer runs no present thread: frames go through the CPU"),
              std::string::npos);
    // GL calls go to the context current on the calling thread, so the rig's own has to be current
    // before gpu_scene draws.
    ASSERT_EQ(SDL_GL_MakeCurrent(gl_win, gl_ctx), 0);
    gpu_scene(p);
    gs_capture_now(PMODE, DISPFB, DISPLAY);
    EXPECT_EQ(gl_readback_count(), 1u);
    gsgl_poll_readback(1);
    expect_frame(want, "software rasterizer");
    GTEST_SKIP() << "the present thread needs a hardware OpenGL: only its refusal was checked";
  }
  {
    zt::StderrCapture err;
    ASSERT_EQ(gsgl_present_init(win, 0), 1);
    // The present thread's first line.
    for (int i = 0; i < 2000 && frames_drawn.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string log = err.take();
    EXPECT_NE(log.find("gsgl: the window shows the GPU's frames"), std::string::npos) << log;
    EXPECT_NE(log.find("gsgl: presenting without vsync"), std::string::npos) << log;
  }
  // This thread plays the GIF thread again.
  ASSERT_EQ(SDL_GL_MakeCurrent(gl_win, gl_ctx), 0);
  gpu_scene(p);
  // With the window up, these captures should hand over the renderer's target itself: no read-back
  // is counted, nothing is pending, nothing is published and no read-out slot stays busy.
  for (int i = 0; i < 3; ++i) gs_capture_now(PMODE, DISPFB, DISPLAY);
  EXPECT_EQ(gl_readback_count(), 0u) << "a frame served from a target went through the CPU";
  EXPECT_EQ(gl_readback_pending(), 0);
  bool got = true;
  taken(&got);
  EXPECT_FALSE(got) << "a GPU frame reached the CPU read-out slots";
  pthread_mutex_lock(&gs_ro_lock);
  int busy = 0;
  for (int i = 0; i < GS_READOUT_SLOTS; ++i) busy += gs_ro.ro_busy[i];
  pthread_mutex_unlock(&gs_ro_lock);
  EXPECT_EQ(busy, 0) << "read-out slots not released";

  read_wanted.store(1);
  // Asks for a draw in each round until the hook has answered, for at most about 30 seconds.
  for (int i = 0; i < 3000 && read_wanted.load(); ++i) {
    gsgl_present_draw(4.0 / 3.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(read_wanted.load(), 0) << "no frame drawn";
  ASSERT_EQ(window_w, 1920);
  ASSERT_EQ(window_h, 1080);
  int rect[4];
  gsgl_present_last_rect(rect);
  // A 4:3 picture in a 1920 x 1080 window: 1080 * 4 / 3 = 1440 wide, with (1920 - 1440) / 2 = 240
  // left over on each side.
  EXPECT_EQ(rect[0], 240);
  EXPECT_EQ(rect[1], 0);
  EXPECT_EQ(rect[2], 1440);
  EXPECT_EQ(rect[3], 1080);
  auto window_at = [&](int x, int y) {  // top-left origin
    // glReadPixels delivers the bottom row first, so row y from the top is row window_h - 1 - y of
    // the buffer: y = 0 reads row 1079.
    const u8 *c = &window_pixels[((size_t)(window_h - 1 - y) * window_w + x) * 4];
    return (u32)(c[0] | c[1] << 8 | c[2] << 16);
  };
  EXPECT_EQ(window_at(100, 540), 0u) << "black bar";
  EXPECT_EQ(window_at(1819, 540), 0u) << "black bar";
  // Sprite middles and background, scaled by 1440 / 256 and 1080 / 224.
  const u32 pts[][2] = {{16, 20}, {48, 84}, {240, 148}, {2, 2}, {128, 210}};
  for (const auto &pt : pts) {
    // The half aims at the middle of the enlarged pixel, away from its edges. For (16, 20) it
    // gives x = 240 + 16.5 * 5.625 = 332 and y = 20.5 * 1080 / 224 = 98, both cut to whole
    // numbers.
    const int wx = 240 + (int)((pt[0] + 0.5) * 1440 / FW), wy = (int)((pt[1] + 0.5) * 1080 / FH);
    EXPECT_EQ(window_at(wx, wy), want[pt[1] * FW + pt[0]] & 0xFFFFFF) << pt[0] << "," << pt[1];
  }
  gsgl_present_set_drawn_hook(nullptr);
}

}  // namespace

namespace {

// At file scope because picture_dirs is passed as a plain function pointer and cannot carry the
// fixture's directory. While it is empty, no folder is offered.
std::string picture_dir;
void picture_dirs(void (*take)(const char *dir)) {
  if (!picture_dir.empty()) take(picture_dir.c_str());
}

// The game's full-screen picture: a ramp with alpha 0x80, as IMAGE data
// into the displayed buffer.
std::vector<u32> game_picture() {
  // Red is x and green is y, so every pixel differs from the others and a shift shows up. Pixel
  // (200, 10) is 0x80550AC8.
  std::vector<u32> p((size_t)FW * FH);
  for (u32 y = 0; y < FH; ++y)
    for (u32 x = 0; x < FW; ++x) p[y * FW + x] = x | (y & 0xFF) << 8 | 0x55u << 16 | 0x80u << 24;
  return p;
}

zt::GifPacket picture_stream(const std::vector<u32> &pic) {
  zt::GifPacket p;
  std::vector<u8> bytes(pic.size() * 4);
  memcpy(bytes.data(), pic.data(), bytes.size());
  zt::add_upload(p, 0, FW / 64, PSMCT32, 0, 0, FW, FH, bytes);
  return p;
}

class GlPictures : public ::testing::Test {
 public:
  void SetUp() override {
    setenv("ZORV_PC_GL_SCALE", "3", 1);
    ASSERT_TRUE(zt::gl_rig_up()) << "no OpenGL 4.3 context on SDL's offscreen driver";
    if (gl_scale != 3) GTEST_SKIP() << "one GL set-up a process: run this test alone";
    // Filled in before pc_screens_init, which is given the callback that reads it.
    picture_dir = dir.path();
    pc_screens_init(picture_dirs);
    pc_screens_reset();
  }
  void TearDown() override {
    pc_widescreen = 0;
    // Cleared before the reset, since the temporary directory goes away with the fixture.
    picture_dir.clear();
    pc_screens_reset();
    zt::gl_rig_renderer(false);
  }
  // Runs one stream twice from a reset state, first in software and then on the GPU, and returns
  // the GS memory of both. The software copy has to be taken before the second reset. The GPU
  // renderer is still on afterwards, and the test's later draw depends on that.
  zt::GlRigRun both(const zt::GifPacket &p) {
    // The display is noted after each reset, as the present loop does.
    zt::gl_rig_reset();
    gs_ws_note_display(0, FW / 64, FH);
    gif_transfer_now(3, p.data(), p.size());
    zt::GlRigRun r;
    r.soft.assign(gs_mem, gs_mem + GS_MEM_BYTES);
    zt::gl_rig_reset();
    gs_ws_note_display(0, FW / 64, FH);
    zt::gl_rig_renderer(true);
    gif_transfer_now(3, p.data(), p.size());
    r.gpu = zt::gl_rig_mem();
    return r;
  }
  zt::TempDir dir;
};

TEST_F(GlPictures, SqueezeAndReplacementMatchTheSoftwarePathAndTheHdPictureIsDrawn) {
  const std::vector<u32> pic = game_picture();
  const zt::GifPacket stream = picture_stream(pic);

  // Widescreen without a replacement: the GPU squeeze equals the CPU one.
  pc_widescreen = 1;
  zt::GlRigRun sq = both(stream);
  std::vector<u32> soft = zt::frame_pixels(sq.soft, 0, FW / 64, PSMCT32, 0, 0, FW, FH);
  std::vector<u32> gpu = zt::frame_pixels(sq.gpu, 0, FW / 64, PSMCT32, 0, 0, FW, FH);
  zt::FrameDiff d = zt::frame_compare(soft, gpu, FW, FH, 0);
  EXPECT_EQ(d.off, 0u) << "squeeze: " << zt::frame_report(d);
  // The comparison would also pass if neither path squeezed. Pixel (0, 10) must therefore have
  // turned black from 0x80550A00, and pixel (200, 10) must have changed.
  EXPECT_EQ(soft[10 * FW + 0], 0u) << "squeezed";
  EXPECT_NE(soft[10 * FW + 200], pic[10 * FW + 200]) << "squeezed";

  // A replacement three times the size, one-pixel columns of red and blue.
  char name[64];
  // The replacement is found by its name: the hash of the picture's raw bytes as 16 hex digits.
  // The hash must cover exactly the bytes that were uploaded.
  snprintf(name, sizeof name, "/%016llx.png", (unsigned long long)XXH3_64bits(pic.data(), pic.size() * 4));
  // 768 x 672 is 3 * 256 by 3 * 224, one source pixel for each texel at scale 3. Even columns are
  // red and odd ones blue.
  ASSERT_TRUE(zt::ffmpeg_fixture({"-f", "lavfi", "-i",
                                  "nullsrc=s=768x672,format=rgb24,geq=r='if(mod(X\\,2)\\,0\\,255)':g=0:b='if(mod(X\\,2)"
                                  "\\,255\\,0)'",
                                  "-frames:v", "1", "-c:v", "png", "-update", "1"},
                                 "image2", dir.path() + name));
  pc_screens_reset();  // the folder is read once a run
  pc_widescreen = 0;
  zt::GlRigRun rep = both(stream);
  soft = zt::frame_pixels(rep.soft, 0, FW / 64, PSMCT32, 0, 0, FW, FH);
  gpu = zt::frame_pixels(rep.gpu, 0, FW / 64, PSMCT32, 0, 0, FW, FH);
  d = zt::frame_compare(soft, gpu, FW, FH, 0);
  EXPECT_EQ(d.off, 0u) << "replacement: " << zt::frame_report(d);
  // Three source columns a pixel: red, blue, red or blue, red, blue.
  EXPECT_EQ(soft[0], 0xAAu | 0x55u << 16 | 0x80u << 24);
  // The three columns are averaged. Pixel 0 covers red, blue, red: red 510 / 3 = 170 = 0xAA and
  // blue 255 / 3 = 85 = 0x55. Pixel 1 starts at column 3, which is blue, so the two values change
  // places.
  EXPECT_EQ(soft[1], 0x55u | 0xAAu << 16 | 0x80u << 24);
  EXPECT_EQ(gl_fbimg_pending(), 1) << "no overlay waiting for the reload";

  // A draw into the buffer reloads its target: the HD picture goes over it.
  zt::GifPacket draw;
  zt::add_writes(draw, GsWrites()(zt::R_FRAME_1, zt::frame_reg(0, FW / 64, PSMCT32))(
                           zt::R_SCISSOR_1, zt::scissor_reg(0, FW - 1, 0, FH - 1))(zt::R_TEST_1, zt::test_reg(-1))(
                           zt::R_ALPHA_1, 0)(zt::R_PRIM, zt::prim_reg(6, false, false, false, false, false))(
                           zt::R_RGBAQ, zt::rgbaq_reg(0, 0xFF, 0, 0x80))(zt::R_XYZ2, zt::xyz2_reg(200, 200, 0))(
                           zt::R_XYZ2, zt::xyz2_reg(210, 210, 0)));
  gif_transfer_now(3, draw.data(), draw.size());
  gl_drain();
  EXPECT_EQ(gl_fbimg_pending(), 0);
  int t = -1;
  // Looks for the colour target at base 0 with the frame's width; depth targets at the same place
  // do not count.
  for (int i = 0; i < GSGL_TARGETS; ++i)
    if (tg[i].used && !tg[i].depth && tg[i].bp == 0 && tg[i].bw == (int)(FW / 64)) t = i;
  ASSERT_GE(t, 0) << "no target for the frame";
  std::vector<u8> tex;
  ASSERT_TRUE(gl_hd_read_texture(tg[t].tex, tg[t].width * 3, tg[t].height * 3, &tex));
  const int tw = tg[t].width * 3;
  auto texel = [&](int x, int y) {
    const u8 *c = &tex[((size_t)y * tw + x) * 4];
    return (u32)(c[0] | c[1] << 8 | c[2] << 16 | (u32)c[3] << 24);
  };
  // Pure colours prove that the large picture was drawn: the averaged one in GS memory would give
  // 0xAA and 0x55 here.
  EXPECT_EQ(texel(0, 0), 0x000000FFu | 0x80u << 24) << "HD column 0 red";
  EXPECT_EQ(texel(1, 0), 0x00FF0000u | 0x80u << 24) << "HD column 1 blue";
  EXPECT_EQ(texel(2, 300), 0x000000FFu | 0x80u << 24);
  // The green sprite covers 200 to 210, which is 600 to 630 in texels, so 615 lies inside it.
  EXPECT_EQ(texel(3 * 205, 3 * 205), 0x0000FF00u | 0x80u << 24) << "the draw over it";
}

// The GPU's own shots at the render scale: the target as drawn, three
// pixels for every GS pixel, equal to the software frame enlarged.
TEST_F(GlPictures, GpuShotsHoldTheTargetAtTheRenderScale) {
  const zt::GifPacket p = scene();
  const std::vector<u32> want = software_frame(p);
  zt::TempDir shots;
  zt::EnvScope dir_env("ZORV_PC_GL_SHOT_DIR", shots.path());
  // A shot for every read-out, so the single capture below already writes gl_00001.ppm.
  zt::EnvScope every("ZORV_PC_GL_SHOT_EVERY", "1");
  gpu_scene(p);
  gs_capture_now(PMODE, DISPFB, DISPLAY);
  gsgl_poll_readback(1);
  bool got = false;
  taken(&got);
  // This fixture's TearDown does not clear the flag that gpu_scene set, so the test does it.
  gif_threaded = 0;
  EXPECT_TRUE(got) << "the read-out itself";
  zt::Ppm shot;
  ASSERT_TRUE(zt::read_ppm(shots / "gl_00001.ppm", &shot));
  ASSERT_EQ(shot.w, (int)FW * 3);
  ASSERT_EQ(shot.h, (int)FH * 3);
  size_t off = 0;
  for (int y = 0; y < shot.h; ++y)
    for (int x = 0; x < shot.w; ++x) {
      const unsigned char *c = shot.at(x, y);
      // Each GS pixel fills a 3 x 3 block: shot pixel (5, 7) is compared with frame pixel (1, 2).
      const u32 v = want[(size_t)(y / 3) * FW + x / 3];
      off += c[0] != (v & 0xFF) || c[1] != (v >> 8 & 0xFF) || c[2] != (v >> 16 & 0xFF);
    }
  EXPECT_EQ(off, 0u) << "pixels unlike the software frame's";
  // Once the shot is complete, its partial file must be gone.
  EXPECT_FALSE(zt::path_exists(zt::part_file(shots / "gl_00001.ppm")));
}

}  // namespace
