// zorvanel1 booted headless on a synthetic disc: the boot calls, the game
// threads rotating at 30 frames a second, the control thread's stand-in
// picture in the screenshots (its clear colour and its turning triangle,
// where the studio camera projects it), and the quit signal. The sound
// driver's RPC layer answers the engine's client: the binding holds and the
// driver reports ready before the control thread runs.
#include <dirent.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "game1/engine/camera.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "platform/gs/gs.h"
#include "support/archive.h"
#include "support/arx_encoder.h"
#include "support/console_memory.h"
#include "support/font_file.h"
#include "support/game_disc.h"
#include "support/movie_fixture.h"
#include "support/ppm.h"
#include "support/process.h"
#include "support/swdm_bank.h"
#include "support/temp_dir.h"

namespace {

// The vertical-blank count in the timing prefix of the line ending in `what`.
long vsync_of(const std::string &err, const std::string &what) {
  std::smatch m;
  std::regex line("\\[pc\\] @[0-9]+/([0-9]+) " + what + "\n");
  if (!std::regex_search(err, m, line)) return -1;
  return std::stol(m[1]);
}

// The vertical blank a shot frame_NNNNN.ppm was taken at.
long shot_vsync(const std::string &name) { return std::stol(name.substr(6)); }

// The shots taken from vertical blank `from` on: the start-up waits up to 3 s
// for a sound driver, counted in host sleeps, which a loaded machine draws
// out, so the first picture comes at no fixed blank.
std::vector<std::string> shots_in(const std::string &dir, long from = 0, const std::string &prefix = "frame_") {
  std::vector<std::string> names;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d))
      if (std::string(e->d_name).rfind(prefix, 0) == 0 && shot_vsync(e->d_name) >= from) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

const char CLEAR_RGB[] = "\x20\x50\xA0";
// The stand-in's text "ZORVANEL": eight double-size glyphs from (16, 400).
const int TEXT_BOX[4] = {16, 400, 16 + 16 * 8, 416};

// Bounds and count of the pixels that are not the clear colour, in GS
// picture pixels (a widescreen shot is the 512 x 448 picture stretched to
// 854 x 480: its rows picked, each column mixed with its right neighbour).
struct Box {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  double pixels = 0;
};

Box shot_box(const std::string &ppm, bool widescreen) {
  const int w = widescreen ? 854 : 512, h = widescreen ? 480 : 448;
  const std::string head = "P6 " + std::to_string(w) + " " + std::to_string(h) + " 255\n";
  Box b;
  EXPECT_EQ(ppm.compare(0, head.size(), head), 0);
  EXPECT_EQ(ppm.size(), head.size() + (size_t)w * h * 3);
  if (ppm.size() != head.size() + (size_t)w * h * 3) return b;
  long n = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t p = head.size() + 3 * ((size_t)y * w + x);
      if (ppm.compare(p, 3, CLEAR_RGB) == 0) continue;
      double gx = (x + 0.5) * 512 / w - 0.5, gy = (double)(y * 448 / h);
      b.x0 = std::min(b.x0, gx);
      b.y0 = std::min(b.y0, gy);
      b.x1 = std::max(b.x1, gx);
      b.y1 = std::max(b.y1, gy);
      ++n;
    }
  b.pixels = (double)n * (512.0 * 448.0) / ((double)w * h);
  return b;
}

// A shot with no pixel of the clear colour: the game's first frame was not
// shown yet (on a loaded host it can come some blanks after the control
// thread's first frame). Only shots before the first drawn one may be so.
bool undrawn(const Box &b) { return b.pixels >= 512.0 * 448.0; }

// The triangle as the camera projects it: its bounds, area and perimeter in
// picture pixels.
struct Projected {
  Box box;
  double area, perimeter;
};

// The stand-in's triangle through camera 0 of studio 0 as the program sets
// it up (the 512 layout, the main camera), at every angle of its turn.
std::vector<Projected> projected_triangles(bool widescreen) {
  EXPECT_TRUE(zt::console_windows());
  zglRenderSetReso(1);
  pc_widescreen = widescreen;
  sCamera *cam = &asStudioSource[0].camera[0];
  zglStudioChange(0);
  zglCameraMove(cam);
  zglCameraMove(cam);
  pc_widescreen = 0;
  const ZglVector tri[3] = {{-1, 0, 0, 1}, {1, 0, 0, 1}, {0, 2, 0, 1}};
  std::vector<Projected> out;
  for (int i = 0; i < 6284; ++i) {
    ZglMatrix model;
    zglMatrixUnit(&model);
    zglMatrixRotY(&model, &model, 0.001f * (f32)i);
    ZglScreenVertex v[3];
    zglRotTransPersN(v, &model, tri, 3, 0);
    double x[3], y[3];
    Projected p{};
    for (int k = 0; k < 3; ++k) {
      x[k] = v[k].x / 16.0 - 1792;
      y[k] = v[k].y / 16.0 - 1824;
      p.box.x0 = std::min(p.box.x0, x[k]);
      p.box.y0 = std::min(p.box.y0, y[k]);
      p.box.x1 = std::max(p.box.x1, x[k]);
      p.box.y1 = std::max(p.box.y1, y[k]);
    }
    p.area = std::fabs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])) / 2;
    for (int k = 0; k < 3; ++k) p.perimeter += std::hypot(x[(k + 1) % 3] - x[k], y[(k + 1) % 3] - y[k]);
    out.push_back(p);
  }
  return out;
}

// A shot may show no pixel of the triangle: taken while it is edge-on, or of
// a frame whose triangle the control thread, held up on a loaded host, added
// only after the render thread had closed the frame's packet (it draws
// into the next). Most shots show it.
bool most_show_the_triangle(int shots, int empty) { return shots - empty >= 2 && empty * 2 <= shots; }

// Whether a shot shows the triangle at one of the angles: its pixels inside
// that triangle's bounds (widened by `slack` pixels for the rasterised and
// stretched edges) and as many as its area, give or take the edge pixels.
bool matches(const Box &shot, const std::vector<Projected> &tris, double slack) {
  for (const Projected &t : tris) {
    const Box &b = t.box;
    if (shot.x0 < b.x0 - slack || shot.y0 < b.y0 - slack || shot.x1 > b.x1 + slack || shot.y1 > b.y1 + slack) continue;
    double edge = slack * t.perimeter;
    if (shot.pixels >= t.area - edge && shot.pixels <= t.area + edge) return true;
  }
  return false;
}

// Whether a 512 x 448 screenshot's background is the colour `rgb`: three
// quarters of its pixels or more (the rest is the turning triangle), and
// none of the colour `other`.
bool background_is(const std::string &path, const char *rgb, const char *other, std::string *why) {
  bool ok = false;
  std::string ppm = zt::read_file(path, &ok);
  const std::string head = "P6 512 448 255\n";
  if (!ok || ppm.compare(0, head.size(), head) != 0 || ppm.size() != head.size() + 512 * 448 * 3) {
    *why = path + ": not a 512 x 448 picture";
    return false;
  }
  size_t same = 0, others = 0;
  for (size_t p = head.size(); p < ppm.size(); p += 3) {
    same += ppm.compare(p, 3, rgb, 3) == 0;
    others += ppm.compare(p, 3, other, 3) == 0;
  }
  *why = path + ": " + std::to_string(same) + " pixels of the background, " + std::to_string(others) +
         " of the other colour";
  return same * 4 >= 512 * 448 * 3 && others == 0;
}

std::string stand_in_disc() {
  zt::GameDisc disc;
  disc.boot_data = zt::game1_boot_stand_in();
  return zt::game_disc_image(disc);
}

TEST(Zorvanel1, BootsRotatesAtThirtyFramesAndShowsTheControlThreadsColourWithTheSoundDriver) {
  std::string image = stand_in_disc();
  ASSERT_FALSE(image.empty());
  zt::TempDir shots;
  zt::TempDir card;
  zt::RunOptions o;
  o.env = {{"ZORV_ISO", image},
           {"ZORV_SAVE_DIR", card.path()},  // never the user's own cards
           {"ZORV_PC_TIMING_LOG", "1"},
           {"ZORV_PC_GSSTAT", "1"},
           {"ZORV_PC_SHOT_DIR", shots.path()},
           {"ZORV_PC_SHOT_EVERY", "60"},
           {"ZORV_PC_SHOT_FROM", "360"},
           // Each shot waits for the renderer to draw its frame: a host that
           // renders slower than the game runs pays for every shot taken.
           {"ZORV_PC_SHOT_TO", "540"}};
  // Past 20 s of running: a driver wait left unbounded would have ended it
  // by the deadlock rule (exit code 3) by then.
  o.signals = {{"control: frame 600", 0, SIGTERM}};
  o.timeout_ms = 240000;  // a hang guard: each shot waits for the renderer
  auto r = zt::run(zt::program("zorvanel1"), o);
  ASSERT_FALSE(r.timed_out) << r.err;
  EXPECT_EQ(r.exit_code, 143) << r.err;

  // The seven IOP modules, in order, from the disc's IOP folder.
  size_t at = 0;
  for (const char *m : {"SIO2MAN", "MCMAN", "MCSERV", "PADMAN", "LIBSD", "TSD", "RTSD"}) {
    size_t found = r.err.find(std::string("sceSifLoadModule(cdrom0:\\IOP\\") + m + ".IRX;1)", at);
    ASSERT_NE(found, std::string::npos) << m << "\n" << r.err;
    at = found;
  }

  // The driver's RPC layer serves 0x900: the binding holds, function 1
  // starts the driver and its ready report comes before the control thread.
  EXPECT_EQ(r.err.find("bind error"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("never registered"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("no ready report"), std::string::npos) << r.err;
  size_t started = r.err.find("Tsd sound driver 2.5 start");
  ASSERT_NE(started, std::string::npos) << r.err;
  size_t bind = r.err.find("control: boot sound bank");
  ASSERT_NE(bind, std::string::npos) << r.err;
  EXPECT_LT(started, bind) << r.err;
  EXPECT_LT(bind, r.err.find("control: frame 0")) << r.err;

  // The IPU stub reports once; the first logo is nowhere, so it is skipped
  // before the game's first frame.
  const std::string ipu = "[pc stub] ipu: sceIpuInit\n";
  ASSERT_NE(r.err.find(ipu), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(ipu, r.err.find(ipu) + 1), std::string::npos) << r.err;
  const std::string skip = "movie: data\\torva.ipu: no file in mods/*/movies and not on the disc image; skipped\n";
  const size_t skipped = r.err.find(skip);
  ASSERT_NE(skipped, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(skip, skipped + 1), std::string::npos) << r.err;
  EXPECT_LT(skipped, r.err.find("control: frame 0")) << r.err;

  // Each 300 control turns took at least 600 blanks: 30 frames a second (one
  // blank of slack: the lines are stamped when they are written, a little
  // after the frame began).
  long v0 = vsync_of(r.err, "control: frame 0"), v300 = vsync_of(r.err, "control: frame 300"),
       v600 = vsync_of(r.err, "control: frame 600");
  ASSERT_GE(v0, 0) << r.err;
  ASSERT_GE(v300, 0) << r.err;
  ASSERT_GE(v600, 0) << r.err;
  // Past 20 s of blanks: a driver wait left unbounded would have ended
  // the run by the deadlock rule before.
  EXPECT_GE(v600, 1200) << r.err;
  EXPECT_GE(v300 - v0, 599) << r.err;
  EXPECT_GE(v600 - v300, 599) << r.err;

  // The frame statistics count the game's frames, and with the driver
  // running the game keeps its 30 frames a second.
  std::regex fps("\\| game ([0-9]+) fps \\|");
  int counted = 0, full_rate = 0;
  for (std::sregex_iterator i(r.err.begin(), r.err.end(), fps), end; i != end; ++i) {
    counted += std::stoi((*i)[1]) > 0;
    full_rate += (size_t)i->position() > bind && std::stoi((*i)[1]) >= 29;
  }
  EXPECT_GT(counted, 0) << r.err;
  EXPECT_GT(full_rate, 0) << r.err;

  // Every shot after the start shows the stand-in's clear colour around its
  // triangle, which lies where the camera projects it at one of its angles
  // (within the pixels a rasterised edge may add or drop) and turns between
  // shots.
  std::vector<std::string> names = shots_in(shots.path(), v0 + 4);
  ASSERT_GE(names.size(), 2u) << r.err;
  const std::vector<Projected> tris = projected_triangles(false);
  std::vector<Box> seen;
  int empty = 0;
  bool drawn = false;
  for (const std::string &n : names) {
    bool ok = false;
    std::string ppm = zt::read_file(shots / n, &ok);
    ASSERT_TRUE(ok) << n;
    Box b = shot_box(ppm, false);
    if (!drawn && undrawn(b)) continue;
    drawn = true;
    if (b.pixels == 0) {
      ++empty;
      continue;
    }
    EXPECT_TRUE(matches(b, tris, 1.0)) << n << ": " << b.x0 << " " << b.y0 << " " << b.x1 << " " << b.y1 << ", "
                                       << b.pixels << " pixels";
    seen.push_back(b);
  }
  EXPECT_TRUE(most_show_the_triangle((int)seen.size() + empty, empty))
      << empty << " shots without the triangle\n" << r.err;
  ASSERT_FALSE(seen.empty());
  bool moved = false;
  for (const Box &b : seen) moved |= b.pixels != seen[0].pixels || b.x0 != seen[0].x0 || b.y1 != seen[0].y1;
  EXPECT_TRUE(moved);
}

// A replacement for the first logo in the mods folder plays to its end,
// frame by frame in the movie shots, and the game goes on after it.
TEST(Zorvanel1, PlaysTheFirstLogoFromTheModsFolderThenGoesOn) {
  std::string image = stand_in_disc();
  ASSERT_FALSE(image.empty());
  const std::string movie = zt::movie_fixture({512, 448, 24, "30000/1001", 0, "mp4"});
  ASSERT_FALSE(movie.empty());
  zt::TempDir dir;
  ASSERT_TRUE(zt::write_file(dir / "mods/movies/torva.mp4", zt::read_file(movie)));
  zt::write_file(dir / "shots/.keep", "");
  zt::TempDir card;
  zt::RunOptions o;
  o.env = {{"ZORV_ISO", image},
           {"ZORV_SAVE_DIR", card.path()},  // never the user's own cards
           {"ZORV_PC_MODS_DIR", dir / "mods"},
           {"ZORV_PC_SHOT_DIR", dir / "shots"},
           {"ZORV_PC_SHOT_EVERY", "100000"}};
  o.signals = {{"control: frame 30", 0, SIGTERM}};
  o.timeout_ms = 240000;  // a hang guard: a loaded host starts the decoder and draws slowly
  auto r = zt::run(zt::program("zorvanel1"), o);
  ASSERT_FALSE(r.timed_out) << r.err;
  EXPECT_EQ(r.exit_code, 143) << r.err;
  const size_t closed = r.err.find("movie: closed after 24 frames\n");
  ASSERT_NE(closed, std::string::npos) << r.err;
  EXPECT_LT(closed, r.err.find("control: frame 0")) << r.err;
  EXPECT_EQ(r.err.find("torva.ipu: no file"), std::string::npos) << r.err;
  // Movie shots are named by the movie's frame, as the game's by the blank.
  const std::vector<std::string> shots = shots_in(dir / "shots", 0, "movie_");
  ASSERT_FALSE(shots.empty()) << r.err;
  for (const std::string &n : shots) {
    zt::Ppm p;
    ASSERT_TRUE(zt::read_ppm(dir / ("shots/" + n), &p)) << n;
    const int frame = std::stoi(n.substr(6));
    const unsigned char *px = p.at(p.w / 2, p.h / 2);
    EXPECT_NEAR(px[0], zt::movie_fixture_red(frame), 3) << n;
    EXPECT_NEAR(px[1], zt::movie_fixture_green(frame), 3) << n;
  }
}

TEST(Zorvanel1, WidescreenDrawsTheTriangleNarrower) {
  std::string image = stand_in_disc();
  ASSERT_FALSE(image.empty());
  zt::TempDir shots;
  zt::TempDir card;
  zt::RunOptions o;
  o.env = {{"ZORV_ISO", image},
           {"ZORV_SAVE_DIR", card.path()},  // never the user's own cards
           {"ZORV_PC_WIDESCREEN", "1"},
           {"ZORV_PC_SHOT_DIR", shots.path()},
           {"ZORV_PC_SHOT_EVERY", "37"},
           {"ZORV_PC_TIMING_LOG", "1"},
           {"ZORV_PC_SHOT_FROM", "60"}};  // the control thread starts at once
  // Ended once ten whole shots lie past the control thread's first frame,
  // however long the game took for them.
  zt::RunOptions::Signal quit("control: frame 0", 0, SIGTERM);
  const std::string dir = shots.path();
  quit.ready = [dir](const std::string &err) {
    const long v0 = vsync_of(err, "control: frame 0");
    int whole = 0;
    for (const std::string &n : shots_in(dir, v0 + 4)) {
      struct stat st;
      whole += stat((dir + "/" + n).c_str(), &st) == 0 && st.st_size == 15 + 854 * 480 * 3;
    }
    return v0 >= 0 && whole >= 10;
  };
  o.signals = {quit};
  o.timeout_ms = 240000;  // a hang guard: each shot waits for the renderer
  auto r = zt::run(zt::program("zorvanel1"), o);
  ASSERT_FALSE(r.timed_out) << r.err;
  EXPECT_EQ(r.exit_code, 143) << r.err;

  long v0 = vsync_of(r.err, "control: frame 0");
  ASSERT_GE(v0, 0) << r.err;
  std::vector<std::string> names = shots_in(shots.path(), v0 + 4);
  ASSERT_GE(names.size(), 3u) << r.err;
  const std::vector<Projected> wide = projected_triangles(true), plain = projected_triangles(false);
  int unlike_plain = 0, empty = 0, drawn = 0;
  for (const std::string &n : names) {
    bool ok = false;
    std::string ppm = zt::read_file(shots / n, &ok);
    ASSERT_TRUE(ok) << n;
    Box b = shot_box(ppm, true);
    if (!drawn && undrawn(b)) continue;
    ++drawn;
    if (b.pixels == 0) {
      ++empty;
      continue;
    }
    EXPECT_TRUE(matches(b, wide, 1.5)) << n << ": " << b.x0 << " " << b.y0 << " " << b.x1 << " " << b.y1 << ", "
                                       << b.pixels << " pixels";
    unlike_plain += !matches(b, plain, 1.5);
  }
  EXPECT_GE(drawn, 3) << "shots after the first drawn one\n" << r.err;
  EXPECT_TRUE(most_show_the_triangle(drawn, empty)) << empty << " shots without the triangle\n" << r.err;
  EXPECT_GT(unlike_plain, 0) << "no shot tells the widened view from the plain one";
}

TEST(Zorvanel1, LoadsTheBootSoundBankAndShowsAnotherColourWhileAFaceButtonIsHeld) {
  // The bank files in the first archive: a wave bank (stored packed) and its
  // effect file; the second bank's entry lies past the image's end.
  zt::SwdmBank b;
  b.number = 0x31;
  b.waves.resize(1);
  b.waves[0].adpcm.assign(29000 & ~15, 0);
  const std::vector<uint8_t> bank = zt::swdm_build(b).bytes;
  const std::string swd(bank.begin(), bank.end()), sed = "seds" + zt::pattern(4996, 91);
  const std::string packed = zt::arx_encode(swd);
  const uint32_t sed_sector = 1 + (uint32_t)(packed.size() + 2047) / 2048;
  std::string archive =
      zt::archive_directory({{"sound/sed/REGIST.SWD", 1, (uint32_t)packed.size(), true, (uint32_t)swd.size()},
                             {"sound/sed/REGIST.SED", sed_sector, 5000},
                             {"sound/sed/REGIST2.SWD", 0x100000, 4096}});
  archive += packed;
  archive.resize((size_t)sed_sector * 2048, '\0');
  archive += sed;
  zt::GameDisc disc;
  disc.boot_data = zt::game1_boot_stand_in();
  disc.extra = {{"ZORVANEL.00", archive, ""}};
  std::string image = zt::game_disc_image(disc);
  ASSERT_FALSE(image.empty());
  zt::TempDir shots;
  zt::TempDir card;
  const std::string control = shots / "control";
  ASSERT_TRUE(zt::write_file(control, ""));
  zt::RunOptions o;
  o.env = {{"ZORV_ISO", image},
           {"ZORV_SAVE_DIR", card.path()},  // never the user's own cards
           {"ZORV_PC_CONTROL", control}};
  // Driven by the game's own pictures, not by fixed frames, which a loaded
  // host lets pass before the game draws one: a shot before the press; then
  // Circle is held and shots are taken, one after the other, until one shows
  // the press; then it is let go and shots are taken until one does not.
  const char PRESSED_RGB[] = "\xA0\x40\x20";
  // What a shot shows: the clear colour whole, the pressed one, or neither
  // (before the game's first picture).
  enum Shows { NEITHER, CLEAR, PRESSED };
  struct Walk {
    int step = 0, shot = 0;
    std::string asked;  // the shot waited for
    std::vector<std::pair<std::string, Shows>> seen;
  };
  auto walk = std::make_shared<Walk>();
  const std::string dir = shots.path();
  auto append = [control](const std::string &line) {
    FILE *f = fopen(control.c_str(), "a");
    if (!f) return;
    fprintf(f, "%s\n", line.c_str());
    fclose(f);
  };
  auto ask = [walk, append](const char *kind) {
    walk->asked = std::string(kind) + std::to_string(walk->shot++);
    append("shot " + walk->asked);
  };
  zt::RunOptions::Signal quit("control: frame 0", 0, SIGTERM);
  quit.ready = [walk, dir, append, ask, PRESSED_RGB](const std::string &) {
    if (walk->step == 0) {
      ask("before");
      walk->step = 1;
      return false;
    }
    struct stat st;
    const std::string path = dir + "/" + walk->asked + ".ppm";
    if (stat(path.c_str(), &st) != 0) return false;
    std::string why;
    const Shows shows = background_is(path, CLEAR_RGB, PRESSED_RGB, &why)   ? CLEAR
                        : background_is(path, PRESSED_RGB, CLEAR_RGB, &why) ? PRESSED
                                                                            : NEITHER;
    walk->seen.push_back({walk->asked, shows});
    if (walk->step == 1 && shows != CLEAR && shows != PRESSED) {
      ask("before");
    } else if (walk->step == 1) {
      append("CIRCLE/1000000");
      walk->step = 2;
      ask("held");
    } else if (walk->step == 2 && shows != PRESSED) {
      ask("held");
    } else if (walk->step == 2) {
      append("CIRCLE/0");
      walk->step = 3;
      ask("after");
    } else if (walk->step == 3 && shows != CLEAR) {
      ask("after");
    } else {
      walk->step = 4;
      return true;
    }
    return false;
  };
  o.signals = {quit};
  o.timeout_ms = 240000;  // a hang guard: each shot waits for the renderer
  auto r = zt::run(zt::program("zorvanel1"), o);
  ASSERT_FALSE(r.timed_out) << r.err;
  EXPECT_EQ(r.exit_code, 143) << r.err;

  // The bank and effect file were read (the work memory starts past the
  // single-layer disc's directories) and handed to the driver: the bank is
  // uploaded and keeps its id; the effect file (no valid checksum) is not.
  EXPECT_EQ(r.err.find("Raad add wave data !\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("zgl: read to 0xaaf000 failed (disc read error after 3 retries)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("control: boot sound bank at 0xaaf000: REGIST effects 65535, bank 49; REGIST2 read "
                       "-1, bank -1\n"),
            std::string::npos)
      << r.err;

  // Before the press the clear colour; once the game draws, every shot is
  // one colour whole: the clear one until the press shows, the pressed one
  // while Circle is held, until it is let go.
  ASSERT_EQ(walk->step, 4) << r.err;
  Shows want = CLEAR;
  bool drawn = false;
  for (const auto &s : walk->seen) {
    const std::string kind = s.first.substr(0, s.first.find_first_of("0123456789"));
    if (kind == "before") {
      EXPECT_NE(s.second, PRESSED) << s.first << " shows the press before it";
      drawn = s.second == CLEAR;
      continue;
    }
    EXPECT_TRUE(drawn);
    if (kind == "held" && s.second == PRESSED) want = PRESSED;
    if (kind == "after" && s.second == CLEAR) want = CLEAR;
    EXPECT_EQ(s.second, want) << s.first << " (0 neither colour, 1 the clear one, 2 the pressed one)\n" << r.err;
  }
  EXPECT_EQ(walk->seen.back().second, CLEAR);
}

// The text's greys: the fixture's levels modulated by the default colour.
bool text_grey(const std::string &p) {
  const u8 v = (u8)p[0];
  return p[1] == p[0] && p[2] == p[0] && (v == 84 || v == 168 || v == 253);
}

// Whether the turning triangle keeps clear of the text's box (x0 <= x < x1,
// y0 <= y < y1) in a 512 x 448 shot: none of its pixels (neither the clear
// colour nor a text grey) lies outside the box within two pixels of it. The
// triangle is far larger than the gap, so one over the text shows there.
bool triangle_clear_of(const std::string &ppm, int x0, int y0, int x1, int y1) {
  const std::string head = "P6 512 448 255\n";
  if (ppm.size() != head.size() + 512 * 448 * 3) return false;
  for (int y = y0 - 2; y < y1 + 2; ++y)
    for (int x = x0 - 2; x < x1 + 2; ++x) {
      if (x < 0 || y < 0 || x >= 512 || y >= 448 || (x >= x0 && x < x1 && y >= y0 && y < y1)) continue;
      const std::string p = ppm.substr(head.size() + 3 * ((size_t)y * 512 + x), 3);
      if (p != std::string(CLEAR_RGB, 3) && !text_grey(p)) return false;
    }
  return true;
}

TEST(Zorvanel1, ShowsTheStandInsTextInTheDiscsFontAndListsTheCardsSaves) {
  zt::GameDisc disc;
  disc.boot_data = zt::game1_boot_stand_in();
  disc.archives = {{"ZORVANEL.00", {zt::font1_tex()}}};
  std::string image = zt::game_disc_image(disc);
  ASSERT_FALSE(image.empty());
  zt::TempDir card, shots;
  for (const char *slot : {"03", "17"})
    ASSERT_EQ(mkdir((card / (std::string("BASLUS-97103Zorv") + slot)).c_str(), 0755), 0);
  zt::RunOptions o;
  o.env = {{"ZORV_ISO", image},
           {"ZORV_SAVE_DIR", card.path()},
           {"ZORV_PC_TIMING_LOG", "1"},
           {"ZORV_PC_SHOT_DIR", shots.path()},
           {"ZORV_PC_SHOT_EVERY", "30"},
           {"ZORV_PC_SHOT_FROM", "0"}};
  // Two seconds of frames after the card results (signal 0 only marks the
  // time), and a shot past the first frame with the triangle clear of the
  // text (it turns across it at some angles), however long the game took.
  zt::RunOptions::Signal quit("", 2000, SIGTERM);
  const std::string dir = shots.path();
  quit.ready = [dir](const std::string &err) {
    const long v0 = vsync_of(err, "control: frame 0");
    if (v0 < 0) return false;
    for (const std::string &n : shots_in(dir, v0 + 4))
      if (triangle_clear_of(zt::read_file(dir + "/" + n), TEXT_BOX[0], TEXT_BOX[1], TEXT_BOX[2], TEXT_BOX[3]))
        return true;
    return false;
  };
  o.signals = {{"control: card port 1", 0, 0}, quit};
  o.timeout_ms = 240000;  // a hang guard: each shot waits for the renderer
  auto r = zt::run(zt::program("zorvanel1"), o);
  ASSERT_FALSE(r.timed_out) << r.err;
  EXPECT_EQ(r.exit_code, 143) << r.err;
  EXPECT_NE(r.err.find("control: card port 0: information 8000, listing 2\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("control: card port 1: information 0, listing -10\n"), std::string::npos) << r.err;

  // The text "ZORVANEL" at (16, 400): small glyphs of row 760 at double
  // size, each pixel the clear colour or a grey level of the fixture's
  // texels modulated by the default colour 127 ((level x 0x55 x 127) >> 7).
  const char *text = "ZORVANEL";
  long v0 = vsync_of(r.err, "control: frame 0");
  ASSERT_GE(v0, 0) << r.err;
  std::vector<std::string> names = shots_in(shots.path(), v0 + 4);
  ASSERT_FALSE(names.empty()) << r.err;
  bool ok = false;
  std::string ppm;
  for (auto n = names.rbegin(); n != names.rend() && !ok; ++n) {
    ppm = zt::read_file(shots / *n, &ok);
    ok = ok && triangle_clear_of(ppm, TEXT_BOX[0], TEXT_BOX[1], TEXT_BOX[2], TEXT_BOX[3]);
  }
  const std::string head = "P6 512 448 255\n";
  ASSERT_TRUE(ok) << "no shot with the triangle clear of the text\n" << r.err;
  ASSERT_EQ(ppm.size(), head.size() + 512 * 448 * 3);
  auto pixel = [&](int x, int y) { return ppm.substr(head.size() + 3 * ((size_t)y * 512 + x), 3); };
  for (int g = 0; g < 8; ++g) {
    const u32 cell = (u32)text[g] & 63;
    u32 texels = 0;
    for (u32 j = 0; j < 8; ++j)
      for (u32 i = 0; i < 8; ++i) texels += zt::font_fixture_level(3, 8 * cell + i, 760 + j) != 0;
    int inked = 0, odd = 0;
    for (int y = 400; y < 416; ++y)
      for (int x = 16 + 16 * g; x < 32 + 16 * g; ++x) {
        const std::string p = pixel(x, y);
        if (p == std::string(CLEAR_RGB, 3)) continue;
        const bool grey = text_grey(p);
        odd += !grey;
        inked += grey;
      }
    EXPECT_EQ(odd, 0) << "glyph " << g;
    EXPECT_GE(inked, (int)(4 * texels) - 20) << "glyph " << g;
    EXPECT_LE(inked, (int)(4 * texels) + 20) << "glyph " << g;
  }
  // No text grey right of it (the triangle may reach these rows).
  for (int y = 400; y < 416; ++y)
    for (int x = 16 + 16 * 8 + 2; x < 512; ++x) {
      ASSERT_FALSE(text_grey(pixel(x, y))) << x << "," << y;
    }
}

}  // namespace
