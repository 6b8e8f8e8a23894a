// The movie player in this process: names and probe parsing, the picture
// written into game memory, presentation, the play clock, and whole movies
// made by ffmpeg played with a clock the test drives.
#include "platform/movie/movie.h"

#include <SDL2/SDL.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/movie/movie_internal.h"
#include "platform/console/mpeg.h"
#include "support/capture.h"
#include "support/env_scope.h"
#include "support/movie_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace pc_movie;
using zt::EnvScope;

// The clock the player reads while a test drives it.
s64 fake_ns;
// Splits the nanosecond counter into whole seconds and the rest, the form a timespec needs:
// 1100000000 becomes 1 s and 100000000 ns.
void fake_now(timespec *t) {
  t->tv_sec = (time_t)(fake_ns / 1000000000);
  t->tv_nsec = (long)(fake_ns % 1000000000);
}
// Moves the fake clock by a number of seconds, cut to whole nanoseconds. A negative value turns it
// back, which PlayClockSkipsPauses uses.
void advance(double seconds) { fake_ns += (s64)(seconds * 1e9); }

// Tests on this fixture run on the fake clock: for the player no time passes unless a test calls
// advance(), however long the decoder takes in real time. Waiting for the decoder is therefore a
// separate step, done with movie_wait_frames_for_tests or wait_sound.
class Movie : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter is a global and keeps what the last test left in it, so each test sets it back
    // to the same 1 s.
    fake_ns = 1000000000;
    movie_set_clock_for_tests(fake_now);
    // A setting from the shell that started the tests would change which file is found or skip the
    // movie. Tests that need one of these set it themselves with an EnvScope.
    unsetenv("ZORV_PC_SKIP_MOVIES");
    unsetenv("ZORV_PC_MOVIE_DIR");
    unsetenv("ZORV_PC_ORIGINAL");
  }
  void TearDown() override {
    // Closing an open movie logs a line, which is swallowed here. The movie is closed before the
    // fake clock is taken out, so no movie of this test goes on with another clock.
    zt::StderrCapture quiet;
    pc_movie_close();
    movie_set_clock_for_tests(nullptr);
  }
  // A mods folder holding `files` (path inside it, fixture to link to).
  std::string mods(const std::vector<std::pair<std::string, std::string>> &files) {
    // The empty file is written for the sake of the folders above it. It is then removed again,
    // because symlink fails when the name already exists. Linking spares copying the fixture for
    // each test.
    for (const auto &f : files) {
      const std::string path = dir_ / f.first;
      zt::write_file(path, "");
      unlink(path.c_str());
      EXPECT_EQ(symlink(f.second.c_str(), path.c_str()), 0) << path;
    }
    return dir_.path();
  }
  // Opens with the log captured.
  static int open(const char *path, u32 sector, s32 size, std::string *log) {
    // The capture spans just the open, so `log` holds its lines and not those of a later close.
    // The tests expect 0 for an opened movie and -1 for one that is skipped or refused.
    zt::StderrCapture cap;
    int r = pc_movie_open(path, sector, size);
    *log = cap.take();
    return r;
  }
  // Plays the open movie to its end, waiting for each frame from the
  // decoder and advancing the clock one frame each time; the frame numbers
  // shown, in order.
  // The frames shown, each once; `ended_at` gets the frame due at the end.
  static std::vector<int> play_through(int max_plays = 2000, int *ended_at = nullptr) {
    // Needs an open movie, since the step comes from its frame rate. With the clock moved by
    // exactly one frame period after each play, and a frame waited for before it, a slow host
    // cannot make the player pass over a frame.
    std::vector<int> shown;
    const double step = 1.0 / movie_view_for_tests().fps;
    // The bound turns a movie that does not end into a wrong list of frames instead of a test that
    // hangs; `ended_at` then keeps the caller's value.
    for (int i = 0; i < max_plays; ++i) {
      movie_wait_frames_for_tests(1, 10000);
      int due = -1;
      if (pc_movie_play(&due)) {
        if (ended_at) *ended_at = due;
        break;
      }
      const int f = movie_view_for_tests().display_frame;
      // A negative number means that no frame is on display yet. A frame still up from the play
      // before is not listed again, so two plays of frame 5 in a row give one 5.
      if (f >= 0 && (shown.empty() || shown.back() != f)) shown.push_back(f);
      advance(step);
    }
    return shown;
  }
  zt::TempDir dir_;
};

// The base name starts after the last ':', '/' or '\' and stops at the first '.' or ';' after it,
// so "host0:movie/ab.cd.pss" gives "ab" and not "ab.cd". A path that ends in a separator gives an
// empty name, and a very long name is cut short.
TEST(MovieNames, BaseNames) {
  struct Case {
    const char *path;
    const char *base;
  };
  static const Case cases[] = {
      {"cdrom0:\\MOVIE\\OP.PSS;1", "OP"},
      {"cdrom0:\\LOGO.IPU;1", "LOGO"},
      {"host0:movie/ab.cd.pss", "ab"},
      {"OP;1", "OP"},
      {"MOVIE\\", ""},
      {"MOVIE\\.pss", ""},
      {"", ""},
      {"a:b/c\\D12", "D12"},
      {"cdrom0:\\M\\A123456789012345678901234567890123456789012345678901234567890123456789.PSS",
       "A12345678901234567890123456789012345678901234567890123456789012"},
  };
  for (const Case &c : cases) EXPECT_EQ(base_name(c.path), c.base) << c.path;
  // A null path counts as an empty one.
  EXPECT_EQ(base_name(nullptr), "");
}

// The part before the extension must be the whole base name, in either case of letters, and the
// extension must be the last thing in the entry. That keeps "OPENING.mp4" and the half-copied
// "OP.mp4.part" from being taken for OP, while "OPENING.mp4" still serves OPENING.
TEST(MovieNames, ReplacementEntries) {
  struct Case {
    const char *entry;
    const char *base;
    bool match;
  };
  static const Case cases[] = {
      {"OP.MKV", "OP", true},      {"op.mp4", "OP", true},         {"Op.WebM", "OP", true},
      {"OP.mov", "OP", true},      {"OP.m4v", "OP", true},         {"OP.AVI", "OP", true},
      {"OPENING.mp4", "OP", false}, {"OP.mp4.part", "OP", false},  {"OP.txt", "OP", false},
      {"OP", "OP", false},         {"O.mp4", "OP", false},         {"OP .mp4", "OP", false},
      {"OPENING.mp4", "OPENING", true},
  };
  for (const Case &c : cases) EXPECT_EQ(is_movie_entry(c.entry, c.base), c.match) << c.entry << " for " << c.base;
}

// Both separators that ffprobe prints are read, '/' in rates and ':' in aspects. Anything that is
// not a positive finite ratio comes out as 0, so one test for 0 tells a caller that the value is
// of no use.
TEST(MovieProbe, Ratios) {
  struct Case {
    const char *text;
    double value;
  };
  static const Case cases[] = {
      {"30000/1001", 30000.0 / 1001}, {"16:9", 16.0 / 9}, {"25/1", 25}, {"0/0", 0},     {"N/A", 0},
      {"", 0},                        {"-4/3", 0},        {"4/-3", 0},  {"nan/1", 0},   {"inf/1", 0},
      {"1:0", 0},                     {"32:27", 32.0 / 27},
  };
  for (const Case &c : cases) EXPECT_DOUBLE_EQ(parse_ratio(c.text), c.value) << c.text;
}

// The rate is avg_frame_rate if usable, else r_frame_rate, else 30000/1001: 240/1 is turned down
// and the 60/1 beside it taken. The aspect of a 640 x 448 or 512 x 448 picture is 4/3 whatever the
// text says. For others it is the display aspect, else the size times the sample aspect (720 / 480
// * 32 / 27 = 1.778), else width by height. An aspect of 100000 is held to 10.
TEST(MovieProbe, SizeRateAndAspect) {
  struct Case {
    const char *text;
    bool ok;
    int w, h;
    double fps, aspect;
  };
  static const Case cases[] = {
      // What ffprobe prints for the 640 x 448 fixture: a console-sized picture is 4/3.
      {"width=640\nheight=448\nsample_aspect_ratio=1:1\ndisplay_aspect_ratio=10:7\nr_frame_rate=30000/1001\n"
       "avg_frame_rate=30000/1001\n",
       true, 640, 448, 30000.0 / 1001, 4.0 / 3},
      {"width=512\nheight=448\ndisplay_aspect_ratio=16:9\navg_frame_rate=25/1\n", true, 512, 448, 25, 4.0 / 3},
      {"width=1920\nheight=1080\nr_frame_rate=25/1\navg_frame_rate=0/0\n", true, 1920, 1080, 25, 16.0 / 9},
      {"width=640\nheight=600\ndisplay_aspect_ratio=16:9\navg_frame_rate=240/1\nr_frame_rate=60/1\n", true, 640,
       600, 60, 16.0 / 9},
      {"width=720\nheight=480\nsample_aspect_ratio=32:27\ndisplay_aspect_ratio=N/A\n", true, 720, 480,
       30000.0 / 1001, 720.0 / 480 * 32 / 27},
      {"width=720\nheight=480\nsample_aspect_ratio=8:9\ndisplay_aspect_ratio=4:3\navg_frame_rate=inf/1\n", true, 720,
       480, 30000.0 / 1001, 4.0 / 3},
      {"width=100\nheight=1\ndisplay_aspect_ratio=100000:1\n", true, 100, 1, 30000.0 / 1001, 10},
      {"width=640\n", false, 0, 0, 0, 0},
      {"width=0\nheight=448\n", false, 0, 0, 0, 0},
      {"width=640\nheight=-5\n", false, 0, 0, 0, 0},
      {"height=448\n", false, 0, 0, 0, 0},
      {"width=999999999\nheight=2\n", false, 0, 0, 0, 0},
  };
  // A text without a positive width and height, or with a size far too large, must be refused.
  // What is left in the probe after that is not looked at.
  for (const Case &c : cases) {
    Probe p{};
    ASSERT_EQ(parse_probe(c.text, &p), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(p.width, c.w) << c.text;
    EXPECT_EQ(p.height, c.h) << c.text;
    EXPECT_NEAR(p.fps, c.fps, 1e-9) << c.text;
    EXPECT_NEAR(p.aspect, c.aspect, 1e-9) << c.text;
  }
}

// One factor scales both sides, so the aspect is kept: 4096 x 1080 shrinks by 1920 / 4096 to a
// height of 506.25, cut to 506, and 1000 x 5000 shrinks by 1080 / 5000 to a width of 216. A side
// never falls to 0: 65536 x 1 would give a height of 0.03 and keeps 1.
TEST(MovieProbe, DecodeSizeCap) {
  struct Case {
    int w, h, out_w, out_h;
  };
  static const Case cases[] = {
      {1920, 1080, 1920, 1080}, {640, 448, 640, 448}, {3840, 2160, 1920, 1080},
      {4096, 1080, 1920, 506},  {1000, 5000, 216, 1080}, {65536, 1, 1920, 1},
  };
  for (const Case &c : cases) {
    int w, h;
    fit_decode_size(c.w, c.h, &w, &h);
    EXPECT_EQ(w, c.out_w) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.out_h) << c.w << "x" << c.h;
  }
}

// A picture whose pixels say where they are: red and green the low bits of
// x and y, blue their high bits.
std::vector<u32> coded_picture(int w, int h) {
  // Any pixel fetched from the wrong place shows up as a wrong value. Pixel (300, 200) has red 300
  // & 255 = 44, green 200 and blue 1, from 300 >> 8. The four bits for each high part keep
  // positions apart up to 4095; the largest picture used here is 1280 x 720.
  std::vector<u32> px((size_t)w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[(size_t)y * w + x] = (u32)(x & 255) | (u32)(y & 255) << 8 | (u32)((x >> 8) | (y >> 8) << 4) << 16 | 0xFFu << 24;
  return px;
}

// Pixel (x, y) of a picture in 16 x 16 macroblocks, columns of them one
// after the other, each column as many macroblocks as the height rounded up.
u32 macroblock_pixel(const std::vector<u32> &out, int height, int x, int y) {
  // Each macroblock takes 256 words. For a height of 448 there are 28 in a column, so pixel (256,
  // 224) is the first of macroblock 16 * 28 + 14 = 462, at word 118272. A height of 440 also
  // rounds up to 28.
  const int rows = (height + 15) / 16;
  return out[((size_t)(x / 16) * rows + y / 16) * 256 + (size_t)(y % 16) * 16 + x % 16];
}

// The destination stands for a 4:3 screen whatever its pixel count, so its pixels are not square.
// A 16:9 movie in 512 x 448 gets 448 * (4/3) / (16/9) = 336 rows, with 56 black ones above and
// below; a 1:1 movie gets 512 * 3/4 = 384 columns. In the last case 30 * (4/3) / 2.35 is about 17
// and the height expected is the even 16.
TEST_F(Movie, Ps2FrameFitsAndTiles) {
  struct Case {
    int mw, mh;
    double aspect;
    int width, height;
    int x0, y0, fw, fh;  // the picture's area in the destination
  };
  static const Case cases[] = {
      {1280, 720, 16.0 / 9, 512, 448, 0, 56, 512, 336},   // letterboxed: 56 black rows each side
      {640, 448, 4.0 / 3, 512, 448, 0, 0, 512, 448},      // the whole area
      {640, 448, 1.3333, 512, 448, 0, 0, 512, 448},       // near enough to 4:3
      {448, 448, 1.0, 512, 448, 64, 0, 384, 448},         // pillarboxed
      {1280, 720, 16.0 / 9, 512, 440, 0, 55, 512, 330},   // a height that is not whole macroblocks
      {300, 200, 2.35, 100, 30, 0, 7, 100, 16},
  };
  for (const Case &c : cases) {
    const std::vector<u32> pic = coded_picture(c.mw, c.mh);
    ASSERT_TRUE(movie_show_for_tests(pic.data(), c.mw, c.mh, c.aspect));
    // The output is made of whole macroblocks, so the buffer must hold the rounded size: 512 x 440
    // needs 448 rows and 100 x 30 needs 112 x 32.
    const int w16 = (c.width + 15) / 16 * 16, h16 = (c.height + 15) / 16 * 16;
    // The fill is neither black nor a picture pixel with alpha 128, so a pixel that was not
    // written counts as wrong. The padding past the asked size is checked too and has to be black.
    std::vector<u32> out((size_t)w16 * h16, 0x12345678u);
    ASSERT_EQ(pc_movie_ps2_frame(out.data(), c.width, c.height), 1);
    int wrong = 0;
    for (int y = 0; y < h16; ++y) {
      for (int x = 0; x < w16; ++x) {
        const u32 p = macroblock_pixel(out, c.height, x, y);
        u32 want = 0x80000000u;  // black, alpha 128
        if (x >= c.x0 && x < c.x0 + c.fw && y >= c.y0 && y < c.y0 + c.fh) {
          // The source pixel is found by division rounded down: column 511 of 512 over a 1280 wide
          // movie reads 511 * 1280 / 512 = 1277.
          const int sx = (x - c.x0) * c.mw / c.fw, sy = (y - c.y0) * c.mh / c.fh;
          // The colour is kept and the alpha of 255 is replaced by 128, as in the black around it.
          want = (pic[(size_t)sy * c.mw + sx] & 0x00FFFFFF) | 0x80000000u;
        }
        // The first three wrong pixels are reported in full and the others just counted, or one
        // shifted row would flood the log.
        if (p != want && ++wrong <= 3)
          ADD_FAILURE() << c.mw << "x" << c.mh << " into " << c.width << "x" << c.height << ": pixel " << x << ","
                        << y << " is " << std::hex << p << ", not " << want;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// With no picture, no buffer or no width the call answers 0. A picture that is shown but not yet
// played is enough for a 1, unlike pc_movie_present and pc_movie_take, which also want a recent
// play.
TEST_F(Movie, Ps2FrameNeedsAPicture) {
  std::vector<u32> out(512 * 448);
  EXPECT_EQ(pc_movie_ps2_frame(out.data(), 512, 448), 0) << "no movie";
  const std::vector<u32> pic = coded_picture(64, 48);
  ASSERT_TRUE(movie_show_for_tests(pic.data(), 64, 48, 4.0 / 3));
  EXPECT_EQ(pc_movie_ps2_frame(nullptr, 512, 448), 0);
  EXPECT_EQ(pc_movie_ps2_frame(out.data(), 0, 448), 0);
  EXPECT_EQ(pc_movie_ps2_frame(out.data(), 512, 448), 1);
  zt::StderrCapture cap;
  pc_movie_close();
  EXPECT_EQ(cap.take(), "[pc] movie: closed after 1 frames\n");
  EXPECT_EQ(pc_movie_ps2_frame(out.data(), 512, 448), 0) << "closed";
}

// The clock adds the time between plays, but not a pause of 0.15 s or more.
TEST_F(Movie, PlayClockSkipsPauses) {
  // The steps build on one another: each starts from the clock the one before it left. The frame
  // due is the nearest one, not the one below: 0.1 s gives 3 and 0.349 s gives 10, at about 30
  // frames a second.
  const std::vector<u32> pic = coded_picture(16, 16);
  ASSERT_TRUE(movie_show_for_tests(pic.data(), 16, 16, 4.0 / 3));
  struct Step {
    double after;  // seconds since the previous play
    double clock;
    int due;
  };
  // The limit itself is a pause: 0.15 s adds nothing while 0.149 s is added whole. A clock that
  // goes backwards adds nothing either, so the movie does not run back.
  static const Step steps[] = {{0, 0, 0},     {0.1, 0.1, 3},  {1.0, 0.1, 3}, {0.1, 0.2, 6},
                               {0.15, 0.2, 6}, {0.149, 0.349, 10}, {-0.5, 0.349, 10}};
  for (const Step &s : steps) {
    advance(s.after);
    int due = -1;
    pc_movie_play(&due);
    EXPECT_NEAR(movie_view_for_tests().clock, s.clock, 1e-6) << "after " << s.after;
    EXPECT_EQ(due, s.due) << "after " << s.after;
  }
  // Plays are counted even when they come after a pause and add no time.
  EXPECT_EQ(movie_view_for_tests().plays, 7);
  EXPECT_EQ(pc_movie_play(nullptr), 1) << "no frames and the video has ended";
}

// Copies row by row because a surface's pitch may be larger than its width in bytes. It takes four
// bytes per pixel for granted.
std::vector<u32> surface_pixels(SDL_Surface *s) {
  std::vector<u32> px((size_t)s->w * s->h);
  for (int y = 0; y < s->h; ++y) memcpy(&px[(size_t)y * s->w], (u8 *)s->pixels + (size_t)y * s->pitch, (size_t)s->w * 4);
  return px;
}

// SDL's software renderer draws into a surface in memory, so the result can be read back without a
// window. The movie's aspect sets the area, not its size in pixels: the same 128 x 72 picture is
// 640 x 360 as 16:9 and fills all of 640 x 480 as 4:3.
TEST_F(Movie, PresentLetterboxesWhileAlive) {
  SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ABGR8888);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer *ren = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(ren, nullptr);
  const u32 colour = 0xFF2080C0u;  // bytes C0 80 20 FF
  // Large enough for the biggest case; the 64 x 64 case reads just the start of it, which is
  // harmless in a picture of one colour.
  std::vector<u32> pic(128 * 72, colour);
  struct Case {
    int mw, mh;
    double aspect;
    SDL_Rect area;
  };
  static const Case cases[] = {
      {128, 72, 16.0 / 9, {0, 60, 640, 360}},
      {64, 64, 1.0, {80, 0, 480, 480}},
      {128, 72, 4.0 / 3, {0, 0, 640, 480}},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(movie_show_for_tests(pic.data(), c.mw, c.mh, c.aspect));
    // White is neither the picture's colour nor black, so bands that pc_movie_present did not
    // paint would be counted as wrong.
    SDL_SetRenderDrawColor(ren, 255, 255, 255, 255);
    SDL_RenderClear(ren);
    EXPECT_EQ(pc_movie_present(ren), 0) << "not played yet: not alive";
    pc_movie_play(nullptr);
    ASSERT_EQ(pc_movie_present(ren), 1);
    const std::vector<u32> px = surface_pixels(surface);
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const bool in = x >= c.area.x && x < c.area.x + c.area.w && y >= c.area.y && y < c.area.y + c.area.h;
        const u32 want = in ? colour : 0xFF000000u;
        if (px[(size_t)y * 640 + x] != want && ++wrong <= 3)
          ADD_FAILURE() << c.aspect << ": " << x << "," << y << " is " << std::hex << px[(size_t)y * 640 + x];
      }
    EXPECT_EQ(wrong, 0) << c.aspect;
    // The last play is now 0.15 s old, the same limit at which the play clock sees a pause.
    advance(0.15);
    EXPECT_EQ(pc_movie_present(ren), 0) << "paused: no longer shown";
    // Closing here makes the next case start with a movie that has not been played, which its
    // first check needs.
    zt::StderrCapture quiet;
    pc_movie_close();
  }
  // The renderer draws into the surface, so it has to go first.
  SDL_DestroyRenderer(ren);
  SDL_FreeSurface(surface);
}

// The upload callback takes no argument for a caller's own data, so it leaves its findings in
// these globals.
int uploads;
int upload_w, upload_h;
u32 upload_first;
void count_upload(const void *pixels, int w, int h) {
  ++uploads;
  upload_w = w;
  upload_h = h;
  // Just the first pixel is kept, by value, so the test does not depend on how long the player's
  // buffer lives after the call.
  upload_first = *(const u32 *)pixels;
}

TEST_F(Movie, TakeHandsOverChangedPictures) {
  // A global keeps its count from an earlier run of the test in the same process.
  uploads = 0;
  double aspect = 0;
  EXPECT_EQ(pc_movie_take(count_upload, &aspect), 0) << "no movie";
  std::vector<u32> pic(32 * 18, 0xFF010203u);
  ASSERT_TRUE(movie_show_for_tests(pic.data(), 32, 18, 16.0 / 9));
  EXPECT_EQ(pc_movie_take(count_upload, &aspect), 0) << "not played yet";
  pc_movie_play(nullptr);
  EXPECT_EQ(pc_movie_take(count_upload, &aspect), 1);
  // The answer says whether a movie is to be shown, not whether the callback ran: both calls give
  // 1, but the picture is handed over once.
  EXPECT_EQ(pc_movie_take(count_upload, &aspect), 1);
  EXPECT_EQ(uploads, 1) << "the picture did not change";
  EXPECT_EQ(upload_w, 32);
  EXPECT_EQ(upload_h, 18);
  EXPECT_EQ(upload_first, 0xFF010203u);
  EXPECT_DOUBLE_EQ(aspect, 16.0 / 9);
  advance(0.2);
  EXPECT_EQ(pc_movie_take(count_upload, &aspect), 0) << "paused";
}

// With no movie open, play reports the end at once, so a caller that loops until the end does not
// hang. The samples start at 7 and not at 0, so that clearing the buffer would be noticed as well
// as adding to it.
TEST_F(Movie, StubsAnswerAsAFinishedDecoder) {
  std::vector<s16> frames(64, 7);
  pc_movie_mix(frames.data(), 32);  // no movie: nothing added
  EXPECT_EQ(frames, std::vector<s16>(64, 7));
  EXPECT_EQ(pc_movie_play(nullptr), 1);
  zt::StderrCapture quiet;
  pc_movie_close();  // none open: nothing, no line
  EXPECT_EQ(quiet.take(), "");
}

TEST(MovieStubs, ConsoleDecoderEntries) {
  zt::StderrCapture cap;
  u8 buffer[64];
  // The second round calls everything again to show that an entry reports itself at its first call
  // and not after. The answers must be the same in both rounds.
  for (int round = 0; round < 2; ++round) {
    sceMpegInit();
    sceMpegCreate(buffer, buffer, 64);
    sceMpegAddCallback(buffer, 1, nullptr, nullptr);
    sceMpegAddStrCallback(buffer, 2, 0, nullptr, nullptr);
    EXPECT_EQ(sceMpegDemuxPss(buffer, buffer, 2048), 2048) << "all of it consumed";
    EXPECT_EQ(sceMpegGetPicture(buffer, buffer, 1200), -1);
    EXPECT_EQ(sceMpegIsEnd(buffer), 1);
    sceMpegReset(buffer);
    sceMpegDelete(buffer);
    EXPECT_EQ(sceIpuInit(), 0);
    EXPECT_EQ(sceIpuSync(0, 0), 0);
  }
  const std::string err = cap.take();
  static const char *const reported[] = {"mpeg: sceMpegInit", "mpeg: sceMpegCreate", "mpeg: sceMpegAddCallback",
                                         "mpeg: sceMpegAddStrCallback", "mpeg: sceMpegDemuxPss",
                                         "mpeg: sceMpegGetPicture", "mpeg: sceMpegReset", "mpeg: sceMpegDelete",
                                         "ipu: sceIpuInit"};
  // The whole output is compared, so an extra line fails as well as a missing one. That needs
  // these entries not to have reported earlier in the same process.
  std::string want;
  for (const char *r : reported) want += std::string("[pc stub] ") + r + "\n";
  EXPECT_EQ(err, want) << "each once, in call order; sceMpegIsEnd and sceIpuSync say nothing";
}

// A replacement of the first folder wins over later folders and the disc;
// an entry that only begins with the base name does not count.
TEST_F(Movie, FindsReplacementsInFolderOrder) {
  // The two fixtures differ in width, so the width of the opened movie tells which file was taken,
  // next to the path in the log.
  const std::string wide = zt::movie_fixture({1280, 720, 3, "30000/1001", 0, "mkv"});
  const std::string small = zt::movie_fixture({640, 448, 3, "30000/1001", 0, "mp4"});
  ASSERT_FALSE(wide.empty());
  ASSERT_FALSE(small.empty());
  // The image is 1 MiB of zeros, enough to hold the 4096 bytes at sector 16 that the cases name
  // (16 * 2048 = 32768). It has no file system, as the movie is given by sector and size.
  zt::write_file(dir_ / "disc.iso", std::string(1 << 20, '\0'));
  EnvScope iso("ZORV_ISO", dir_ / "disc.iso");
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    const char *override_dir;
    int result;
    int width;
    std::string from;
  };
  // In order: Replacements wins over movies and Original; movies wins over Original; Original
  // serves alone, with the name in small letters; a longer name is no match; the folder in
  // ZORV_PC_MOVIE_DIR wins over the mods. The files of case n must lie in folder "mN", since the
  // loop builds that name from its counter.
  const Case cases[] = {
      {{{"m1/Replacements/movies/OP.MKV", wide}, {"m1/movies/OP.mp4", small}, {"m1/Original/movies/OP.mp4", small}},
       nullptr, 0, 1280, "m1/Replacements/movies/OP.MKV"},
      {{{"m2/movies/OP.mp4", small}, {"m2/Original/movies/OP.mkv", wide}}, nullptr, 0, 640, "m2/movies/OP.mp4"},
      {{{"m3/Original/movies/op.mkv", wide}}, nullptr, 0, 1280, "m3/Original/movies/op.mkv"},
      {{{"m4/Replacements/movies/OPENING.mp4", small}}, nullptr, -1, 0, ""},
      {{{"m5/Replacements/movies/OP.mp4", small}, {"elsewhere/OP.mkv", wide}}, "elsewhere", 0, 1280,
       "elsewhere/OP.mkv"},
  };
  int n = 0;
  for (const Case &c : cases) {
    const std::string root = mods(c.files);
    const std::string m = "m" + std::to_string(++n);
    EnvScope mods_dir("ZORV_PC_MODS_DIR", root + "/" + m);
    // A pointer, because the variable must stay unset in the cases that name no folder. The scope
    // lasts to the end of the round, past the open that reads it.
    std::unique_ptr<EnvScope> over;
    if (c.override_dir) over = std::make_unique<EnvScope>("ZORV_PC_MOVIE_DIR", root + "/" + c.override_dir);
    std::string log;
    // The movie also lies on the disc: the replacement is still taken.
    EXPECT_EQ(open("cdrom0:\\MOVIE\\OP.PSS;1", c.result == 0 ? 16 : 0, c.result == 0 ? 4096 : 0, &log), c.result)
        << m << ": " << log;
    if (c.result == 0) {
      EXPECT_EQ(movie_view_for_tests().width, c.width) << m;
      EXPECT_NE(log.find("[pc] movie: OP from " + root + "/" + c.from + ": "), std::string::npos) << log;
    } else {
      // This case passes sector 0 and size 0 to the open, so there is no disc movie to fall back
      // on and the message names both places.
      EXPECT_NE(log.find("[pc] movie: cdrom0:\\MOVIE\\OP.PSS;1: no file in mods/*/movies and not on the disc "
                         "image; skipped\n"),
                std::string::npos)
          << log;
    }
    zt::StderrCapture quiet;
    pc_movie_close();
  }
}

// The setting is off when empty or "0" and on for "1" and "10". LOGO.IPU is opened even when it is
// on, in either case of letters.
TEST_F(Movie, SkipRules) {
  const std::string small = zt::movie_fixture({640, 448, 3, "30000/1001", 0, "mp4"});
  const std::string root = mods({{"movies/OP.mp4", small}, {"movies/LOGO.mp4", small}});
  EnvScope mods_dir("ZORV_PC_MODS_DIR", root);
  struct Case {
    const char *skip;
    const char *path;
    int result;
    const char *line;
  };
  static const Case cases[] = {
      {"1", "cdrom0:\\MOVIE\\OP.PSS;1", -1, "[pc] movie: cdrom0:\\MOVIE\\OP.PSS;1 skipped (ZORV_PC_SKIP_MOVIES)\n"},
      {"1", "cdrom0:\\LOGO.IPU;1", 0, "[pc] movie: LOGO from "},
      {"1", "cdrom0:\\logo.ipu;1", 0, "[pc] movie: logo from "},
      {"10", "cdrom0:\\MOVIE\\OP.PSS;1", -1, "skipped (ZORV_PC_SKIP_MOVIES)"},
      {"0", "cdrom0:\\MOVIE\\OP.PSS;1", 0, "[pc] movie: OP from "},
      {"", "cdrom0:\\MOVIE\\OP.PSS;1", 0, "[pc] movie: OP from "},
  };
  for (const Case &c : cases) {
    EnvScope skip("ZORV_PC_SKIP_MOVIES", c.skip);
    std::string log;
    // Sector and size are 0, so the result rests on the replacement and the skip rule alone.
    EXPECT_EQ(open(c.path, 0, 0, &log), c.result) << c.skip << " " << c.path << ": " << log;
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
    zt::StderrCapture quiet;
    pc_movie_close();
  }
}

// Files that ffprobe must not follow or cannot read fail the open; the game
// goes on as if the movie had been skipped.
TEST_F(Movie, UnreadableReplacementsAreRefused) {
  const std::string small = zt::movie_fixture({640, 448, 3, "30000/1001", 0, "mp4"});
  // The playlist below names this file, so its local entry points at something that exists and the
  // refusal cannot come from a missing file. It has the outline of a transport stream: ten packets
  // of 188 bytes, though filled with the sync byte throughout.
  zt::write_file(dir_ / "served/x.ts", std::string(188 * 10, '\x47'));
  struct Case {
    const char *name;
    std::string content;
  };
  // All four are stored as OP.mp4, so the search by name accepts them and it is the content that
  // fails in ffprobe. The playlist and the concat list point to other files; the other two hold
  // the first 100 bytes of a good movie and nothing.
  const Case cases[] = {
      {"hls", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nhttp://127.0.0.1:9/x.ts\n#EXTINF:1,\nfile://" +
                  dir_ / "served/x.ts" + "\n#EXT-X-ENDLIST\n"},
      {"concat", "ffconcat version 1.0\nfile '" + small + "'\n"},
      {"truncated", zt::read_file(small).substr(0, 100)},
      {"empty", ""},
  };
  for (const Case &c : cases) {
    const std::string root = dir_ / c.name;
    zt::write_file(root + "/Replacements/movies/OP.mp4", c.content);
    EnvScope mods_dir("ZORV_PC_MODS_DIR", root);
    std::string log;
    EXPECT_EQ(open("cdrom0:\\MOVIE\\OP.PSS;1", 0, 0, &log), -1) << c.name;
    EXPECT_NE(log.find("[pc] movie: cdrom0:\\MOVIE\\OP.PSS;1: ffprobe cannot read file:"), std::string::npos)
        << c.name << ": " << log;
    EXPECT_NE(log.find("(is ffmpeg installed?); skipped\n"), std::string::npos) << log;
    // A refused open must leave no decoder behind: no running state and no process to reap.
    EXPECT_EQ(movie_view_for_tests().running, 0);
    EXPECT_EQ(movie_view_for_tests().pid, 0);
  }
  // A folder of the movie's name is not a movie either.
  const std::string root = dir_ / "folder";
  ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
  // Writing a file below OP.mp4 makes that name a folder. The search passes over it, so the
  // message is that no file was found and not that ffprobe failed.
  zt::write_file(root + "/movies/OP.mp4/inside", "x");
  EnvScope mods_dir("ZORV_PC_MODS_DIR", root);
  std::string log;
  EXPECT_EQ(open("cdrom0:\\MOVIE\\OP.PSS;1", 0, 0, &log), -1);
  EXPECT_NE(log.find("no file in mods/*/movies"), std::string::npos) << log;
}

TEST_F(Movie, NoFfmpegOnPath) {
  // The fixture has to exist before PATH is changed, because ffmpeg makes it.
  const std::string small = zt::movie_fixture({640, 448, 3, "30000/1001", 0, "mp4"});
  const std::string root = mods({{"movies/OP.mp4", small}});
  EnvScope mods_dir("ZORV_PC_MODS_DIR", root);
  ASSERT_EQ(mkdir((dir_ / "empty").c_str(), 0755), 0);
  // PATH names an empty folder and is not unset, since the exec functions that search PATH fall
  // back on default folders when it is missing. The open then fails with the same line as for an
  // unreadable file, which is why that line asks about ffmpeg.
  EnvScope path("PATH", dir_ / "empty");
  std::string log;
  EXPECT_EQ(open("cdrom0:\\MOVIE\\OP.PSS;1", 0, 0, &log), -1);
  EXPECT_NE(log.find("[pc] movie: cdrom0:\\MOVIE\\OP.PSS;1: ffprobe cannot read file:" + root + "/movies/OP.mp4 (is "
                     "ffmpeg installed?); skipped\n"),
            std::string::npos)
      << log;
}

// A picture above 1920 x 1080 is decoded scaled down, its aspect kept.
TEST_F(Movie, LargePicturesAreScaledDown) {
  const std::string big = zt::movie_fixture({3840, 2160, 3, "25", 0, "mkv"});
  const std::string root = mods({{"movies/BIG.mkv", big}});
  EnvScope mods_dir("ZORV_PC_MODS_DIR", root);
  std::string log;
  ASSERT_EQ(open("cdrom0:\\MOVIE\\BIG.PSS;1", 0, 0, &log), 0) << log;
  // The log gives the file's own size here, while the line checked next gives the size that is
  // decoded.
  EXPECT_NE(log.find("[pc] movie: BIG: 3840x2160 scaled down to 1920x1080\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[pc] movie: BIG from " + root + "/movies/BIG.mkv: 1920x1080, 25.000 fps, aspect 1.778, silent\n"),
            std::string::npos)
      << log;
  const std::vector<int> shown = play_through();
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2}));
  // The frames arrived whole at the scaled size: the last one's colour.
  std::vector<u32> out(512 * 448);
  // The movie has ended but is not closed, so its last picture can still be fetched.
  ASSERT_EQ(pc_movie_ps2_frame(out.data(), 512, 448), 1);
  // The middle of the screen lies inside the picture; the 16:9 frame leaves the top and bottom 56
  // rows black.
  const u32 p = macroblock_pixel(out, 448, 256, 224);
  EXPECT_NEAR((int)(p & 255), zt::movie_fixture_red(2), 3);
  EXPECT_NEAR((int)(p >> 8 & 255), zt::movie_fixture_green(2), 3);
}

// Every frame of a silent movie, in order, when each play finds its frame.
TEST_F(Movie, SilentMovieShowsEveryFrame) {
  const std::string small = zt::movie_fixture({640, 448, 40, "30000/1001", 0, "mp4"});
  const std::string root = mods({{"movies/OP.mp4", small}});
  EnvScope mods_dir("ZORV_PC_MODS_DIR", root);
  std::string log;
  ASSERT_EQ(open("cdrom0:\\MOVIE\\OP.PSS;1", 0, 0, &log), 0) << log;
  EXPECT_NE(log.find(": 640x448, 29.970 fps, aspect 1.333, silent\n"), std::string::npos) << log;
  std::vector<int> shown;
  std::vector<u32> out(512 * 448);
  const double step = 1.0 / movie_view_for_tests().fps;
  int bad = 0;
  for (int i = 0; i < 200; ++i) {
    // Without this wait the clock could run ahead of the decoder, and late frames would be passed
    // over.
    movie_wait_frames_for_tests(1, 10000);
    if (pc_movie_play(nullptr)) break;
    const int f = movie_view_for_tests().display_frame;
    if (f >= 0 && (shown.empty() || shown.back() != f)) {
      shown.push_back(f);
      ASSERT_EQ(pc_movie_ps2_frame(out.data(), 512, 448), 1);
      // A 4:3 movie fills the whole area, so pixel (100, 300) belongs to the picture.
      const u32 p = macroblock_pixel(out, 448, 100, 300);
      // Red wraps at 256, so the distance is taken the shorter way round: 254 against 1 differs by
      // 253, which counts as 3. The other channels do not wrap; blue stays near 0 and alpha is
      // exactly 128.
      const int dr = std::abs((int)(p & 255) - zt::movie_fixture_red(f));
      if (std::min(dr, 256 - dr) > 3 || std::abs((int)(p >> 8 & 255) - zt::movie_fixture_green(f)) > 3 ||
          (p >> 16 & 255) > 3 || p >> 24 != 0x80)
        ++bad;
    }
    advance(step);
  }
  std::vector<int> all(40);
  for (int i = 0; i < 40; ++i) all[i] = i;
  EXPECT_EQ(shown, all);
  EXPECT_EQ(bad, 0);
  zt::StderrCapture cap;
  pc_movie_close();
  // The line counts frames shown, and 40 of them agrees with the list above.
  EXPECT_EQ(cap.take(), "[pc] movie: closed after 40 frames\n");
}

// A decoder that has finished before the last frame is due does not cut
// that frame short: it is on display for its time, and the end comes at the
// play after it.
TEST_F(Movie, TheLastFrameHasItsTimeAfterTheDecoderFinished) {
  const std::string small = zt::movie_fixture({640, 448, 3, "30000/1001", 0, "mp4"});
  const std::string root = mods({{"movies/OP.mp4", small}});
  EnvScope mods_dir("ZORV_PC_MODS_DIR", root);
  std::string log;
  ASSERT_EQ(open("cdrom0:\\MOVIE\\OP.PSS;1", 0, 0, &log), 0) << log;
  // All three frames fit the ring: the decoder reaches its end first.
  for (int i = 0; i < 2000 && !movie_view_for_tests().video_eof; ++i) usleep(5000);
  // Without this check, a host too slow for the ten seconds of polling would let the test go on
  // with a decoder that is still at work, and it would prove nothing.
  ASSERT_TRUE(movie_view_for_tests().video_eof);
  // All three frames are still in the ring, as none has been played.
  ASSERT_EQ(movie_view_for_tests().count, 3);
  int ended_at = -1;
  const std::vector<int> shown = play_through(20, &ended_at);
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2}));
  // Frames 0, 1 and 2 take one play each, and the fourth play finds frame 3 due with nothing left
  // to show. Ending at 2 would mean that the last frame was cut short.
  EXPECT_EQ(ended_at, 3) << "the end is due when the frame after the last one would be";
}

// Waits until the sound ring holds `bytes`, or the decoder can give no
// more: the sound reader has ended, or the frame ring is full.
bool wait_sound(u32 bytes) {
  // Polls every 5 ms for about ten seconds at most. A full frame ring has to end the wait, since
  // the decoder cannot go on until a play frees a place, and the caller does not play while it
  // waits here. True therefore does not promise that the bytes are there.
  for (int i = 0; i < 2000; ++i) {
    const MovieView v = movie_view_for_tests();
    if (v.sound_fill >= bytes || v.sound_done || v.count == RING_FRAMES) return true;
    usleep(5000);
  }
  return false;
}

// Collects what pc_movie_mix adds to silence, one 256-frame block a call,
// playing once every `plays_every` blocks; each block waits for its sound
// from the decoder.
std::vector<s16> mix_blocks(int blocks, int plays_every) {
  // The first block starts with a play, so the movie is alive before anything is mixed. A block
  // moves the clock by 256 / 48000 s, about 5.3 ms, so `plays_every` has to stay well below 28 or
  // the 0.15 s limit would count as a pause.
  std::vector<s16> all;
  for (int b = 0; b < blocks; ++b) {
    if (b % plays_every == 0) pc_movie_play(nullptr);
    // A stereo frame is two samples of two bytes, so 256 frames need 1024 bytes.
    EXPECT_TRUE(wait_sound(256 * 4));
    // Cleared for each block because pc_movie_mix adds to what is there.
    s16 block[512] = {};
    pc_movie_mix(block, 256);
    all.insert(all.end(), block, block + 512);
    advance(256.0 / 48000);
  }
  return all;
}

// The crossings of zero per second of the left channel's loud part.
double tone_hz(const std::vector<s16> &stereo, size_t *loud_frames) {
  // Samples above 200 in size mark where the sound begins and ends, so silence before or after it
  // does not lower the result.
  size_t first = SIZE_MAX, last = 0, crossings = 0;
  for (size_t i = 0; i < stereo.size() / 2; ++i)
    if (std::abs(stereo[2 * i]) > 200) {
      if (first == SIZE_MAX) first = i;
      last = i;
    }
  *loud_frames = first == SIZE_MAX ? 0 : last - first + 1;
  // Without a loud sample there is no span to divide by; the answer is 0 and `loud_frames` is 0
  // too.
  if (first == SIZE_MAX) return 0;
  for (size_t i = first + 1; i <= last; ++i) crossings += (stereo[2 * i - 2] < 0) != (stereo[2 * i] < 0);
  // A cycle crosses zero twice, so half the crossings over the span's seconds give the pitch: 440
  // crossings in 0.5 s are 440 Hz.
  return crossings / 2.0 / ((double)(last - first) / 48000);
}

TEST_F(Movie, SoundIsMixedWhileAlive) {
  const std::string toned = zt::movie_fixture({640, 448, 30, "30000/1001", 1.0, "mp4"});
  const std::string root = mods({{"movies/OP.mp4", toned}});
  EnvScope mods_dir("ZORV_PC_MODS_DIR", root);
  std::string log;
  ASSERT_EQ(open("cdrom0:\\MOVIE\\OP.PSS;1", 0, 0, &log), 0) << log;
  EXPECT_NE(log.find(", with sound\n"), std::string::npos) << log;
  std::vector<s16> before(512, 0);
  // The movie is open but has not been played, so it must add nothing, and the total checked at
  // the end shows that this block was not counted as played either.
  pc_movie_mix(before.data(), 256);
  EXPECT_EQ(before, std::vector<s16>(512, 0)) << "not played yet";
  // Half a second, playing about every 16 ms.
  const std::vector<s16> heard = mix_blocks(94, 3);
  size_t loud = 0;
  EXPECT_NEAR(tone_hz(heard, &loud), 440, 5);
  // 94 blocks are 24064 frames, so the tone has to fill most of them.
  EXPECT_GT(loud, 20000u);
  bool same = true;
  for (size_t i = 0; i < heard.size(); i += 2) same &= heard[i] == heard[i + 1];
  EXPECT_TRUE(same) << "the mono tone is on both sides";
  // Paused: nothing is heard and the sound clock stands.
  advance(0.2);
  // Read after the clock has passed the 0.15 s limit and before the mix, so it shows whether a
  // paused mix moves the count.
  const u64 played = movie_view_for_tests().sound_played;
  std::vector<s16> paused(512, 0);
  pc_movie_mix(paused.data(), 256);
  EXPECT_EQ(paused, std::vector<s16>(512, 0));
  EXPECT_EQ(movie_view_for_tests().sound_played, played);
  // Just the blocks mixed while the movie was alive count: 94 * 256 = 24064 frames.
  EXPECT_EQ(played, 94u * 256);
}

// Sound that ends before the picture does not hold the picture back.
TEST_F(Movie, PictureOutlastsTheSound) {
  // 45 frames last about 1.5 s and the sound 0.5 s, so for two thirds of the movie there is no
  // sound left to time the picture by.
  const std::string toned = zt::movie_fixture({640, 448, 45, "30000/1001", 0.5, "mp4"});
  const std::string root = mods({{"movies/OP.mp4", toned}});
  EnvScope mods_dir("ZORV_PC_MODS_DIR", root);
  std::string log;
  ASSERT_EQ(open("cdrom0:\\MOVIE\\OP.PSS;1", 0, 0, &log), 0) << log;
  int last = -1, plays = 0;
  // The loop does not advance the fake clock. The time that passes is the sound asked for: 1602
  // frames at 48000 Hz are 33.4 ms, about one picture at 30000/1001. This has to go on after the
  // sound has run out, or the loop would reach its bound of 1000.
  for (; plays < 1000; ++plays) {
    movie_wait_frames_for_tests(1, 10000);
    if (pc_movie_play(nullptr)) break;
    last = movie_view_for_tests().display_frame;
    // Once the sound has ended this returns at once, so the later rounds do not wait for bytes
    // that cannot come.
    ASSERT_TRUE(wait_sound(1602 * 4));
    s16 block[2 * 1602] = {};
    pc_movie_mix(block, 1602);  // about one frame of sound
  }
  // Fewer than 1000 plays means that the loop was left through the movie's end.
  EXPECT_LT(plays, 1000);
  EXPECT_GE(last, 40);
  EXPECT_EQ(movie_view_for_tests().display_frame, 44) << "the last frame was shown";
  EXPECT_EQ(movie_view_for_tests().sound_done, 1) << "the decoder ended, and with it the sound pipe";
}

// The descriptor that opendir itself holds is counted too. It is there in both counts, so it
// cancels out when they are compared.
size_t open_descriptors() {
  size_t n = 0;
  DIR *d = opendir("/proc/self/fd");
  while (dirent *e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n;
}

// The pids whose parent is this process, running or not yet reaped.
std::string children() {
  // Gives the pids as one string, so two calls can be compared directly and a failure prints which
  // processes are left.
  std::string all;
  const std::string me = std::to_string(getpid());
  DIR *d = opendir("/proc");
  while (dirent *e = readdir(d)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    const std::string stat = zt::read_file(std::string("/proc/") + e->d_name + "/stat");
    // The name in the stat line stands in brackets and may itself hold spaces or a ')', so the
    // fields are counted from the last one.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    // After the name: state, then the parent's pid.
    const size_t ppid = stat.find(' ', close + 2);
    // In "123 (ffmpeg) S 77 1" the search starts at the S and finds the space before 77. Comparing
    // with the space that follows keeps parent 77 from matching 771.
    if (ppid != std::string::npos && stat.compare(ppid + 1, me.size() + 1, me + " ") == 0)
      all += std::string(e->d_name) + " ";
  }
  closedir(d);
  return all;
}

TEST_F(Movie, OpenCloseCyclesLeaveNothing) {
  const std::string toned = zt::movie_fixture({640, 448, 30, "30000/1001", 1.0, "mp4"});
  const std::string root = mods({{"movies/OP.mp4", toned}});
  EnvScope mods_dir("ZORV_PC_MODS_DIR", root);
  // Both counts are taken after the fixture is made, so that what making it leaves open or running
  // is not put down to the player.
  const size_t fds = open_descriptors();
  const std::string kids = children();
  int opened = 0;
  zt::StderrCapture cap;
  for (int i = 0; i < 50; ++i) {
    opened += pc_movie_open("cdrom0:\\MOVIE\\OP.PSS;1", 0, 0) == 0;
    // Every second round plays once, so a close is tried both before the first play and after one,
    // while the decoder may still be at work.
    if (i % 2) pc_movie_play(nullptr);
    pc_movie_close();
  }
  // The capture began after the first count of descriptors, so it is taken before the second.
  const std::string log = cap.take();
  EXPECT_EQ(opened, 50);
  size_t closes = 0;
  for (size_t at = log.find("movie: closed after"); at != std::string::npos; at = log.find("movie: closed after", at + 1))
    ++closes;
  // Rounds that were not played log their close as well.
  EXPECT_EQ(closes, 50u);
  EXPECT_EQ(open_descriptors(), fds);
  EXPECT_EQ(children(), kids) << "no decoder, probe or zombie left";
}

}  // namespace
