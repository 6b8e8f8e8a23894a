// The browser on the real presentation path: the probe with the device
// thread presenting through SDL's renderer (the dummy video driver, and X
// under Xvfb when it is there); the window's picture read back after the
// movie player let the theatre draw.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/theatre/theatre.h"
#include "platform/theatre/theatre_internal.h"
#include "support/ppm.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/theatre_fixture.h"
#include "support/xvfb.h"

namespace {

using zt::Ppm;
using zt::read_ppm;

const char *const kTitles[] = {"A Quay at Dawn", "Lanterns over Ezuzuro", "WIDE glyphs: MWQ @ 123"};
const char *const kKeys[] = {"mv:PROLOGUE", "mv:10OP", "mv:1001_1"};

// Coverage of a title drawn alone, in white on black, by the same routine.
std::vector<u8> ink(const char *title) {
  std::vector<u8> px((size_t)pc_theatre::CANVAS_W * pc_theatre::CANVAS_H * 4, 0);
  pc_theatre::Canvas cv{px.data()};
  pc_theatre::text(cv, pc_theatre::FONT_BODY, 0, 0, title, {255, 255, 255}, 255, 360);
  return px;
}

TEST(TheatreProcess, TheBrowserIsShownLetterboxed) {
  zt::TempDir dir;
  std::string names;
  for (int i = 0; i < 3; ++i) names += std::string(kKeys[i]) + "|" + kTitles[i] + "\n";
  ASSERT_TRUE(zt::write_file(dir / "mods/theatre/names.txt", names));
  const std::string preview = zt::jpeg_picture(384, 216, zt::preview_pixel);
  ASSERT_TRUE(zt::write_file(dir / "theatre.pak", zt::theatre_pak({{"mv:1005", preview}})));

  zt::Xvfb x;
  std::vector<std::vector<std::pair<std::string, std::string>>> modes = {{{"SDL_VIDEODRIVER", "dummy"}}};
  if (zt::Xvfb::installed()) {
    ASSERT_TRUE(x.up());
    modes.push_back({{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", x.display()}});
  }
  struct Case {
    const char *key;
    bool preview;
  };
  for (auto &mode : modes) {
    for (const Case c : {Case{"mv:1005", true}, Case{"ev1010", false}}) {
      const std::string driver = mode[0].second;
      SCOPED_TRACE(driver + " " + c.key);
      const std::string readback = dir / "readback.ppm", shot = dir / "shot.ppm";
      remove(readback.c_str());
      zt::RunOptions o;
      o.args = {"theatre", c.key, readback};
      o.env = mode;
      o.env.insert(o.env.end(), {{"ZORV_PC_HEADLESS", "0"},
                                 {"ZORV_PC_SCALE", "2"},
                                 {"ZORV_SAVE_DIR", dir / "data/memcard0"},
                                 {"ZORV_PC_MODS_DIR", dir / "mods"},
                                 {"ZORV_PC_THEATRE_PAK", dir / "theatre.pak"},
                                 {"ZORV_PC_THEATRE_SHOT", shot}});
      o.timeout_ms = 120000;  // a hang guard: a window under Xvfb comes up slowly on a loaded host
      const zt::RunResult r = zt::run(zt::program("zorv_probe"), o);
      ASSERT_EQ(r.exit_code, 0) << "signal " << r.term_signal << "\n" << r.err;
      EXPECT_EQ(r.err.find("running headless"), std::string::npos) << r.err;
      EXPECT_NE(r.out.find("drawn=1\nshown=1\n"), std::string::npos) << r.out << r.err;
      EXPECT_NE(r.err.find("[pc] dadud ezuzuro: names from " + dir / "mods/theatre/names.txt\n"), std::string::npos)
          << r.err;
      EXPECT_NE(r.err.find("[pc] dadud ezuzuro: 0 of 210 scenes reached (all shown)\n"), std::string::npos) << r.err;

      Ppm back, canvas;
      ASSERT_TRUE(read_ppm(readback, &back));
      ASSERT_TRUE(read_ppm(shot, &canvas));
      ASSERT_EQ(canvas.w, 1280);
      ASSERT_EQ(canvas.h, 720);
      // A 1280 x 960 window: the 16:9 picture in rows 120 to 839, pixel for
      // pixel, black bands above and below.
      ASSERT_EQ(back.w, 1280);
      ASSERT_EQ(back.h, 960);
      int wrong = 0;
      for (int y = 0; y < 960; ++y)
        for (int x0 = 0; x0 < 1280; x0 += 3) {
          const unsigned char *px = back.at(x0, y);
          bool ok;
          if (y < 120 || y >= 840) {
            ok = px[0] == 0 && px[1] == 0 && px[2] == 0;
          } else {
            const unsigned char *want = canvas.at(x0, y - 120);
            ok = std::abs(px[0] - want[0]) <= 2 && std::abs(px[1] - want[1]) <= 2 && std::abs(px[2] - want[2]) <= 2;
          }
          if (!ok && ++wrong <= 3)
            ADD_FAILURE() << x0 << "," << y << ": " << (int)px[0] << " " << (int)px[1] << " " << (int)px[2];
        }
      EXPECT_EQ(wrong, 0);

      // The list's first rows (below the heading of chapter 1): the fixture
      // titles, where the text routine puts ink on a plain canvas.
      for (int i = 0; i < 3; ++i) {
        const int T = 118 + 33 * (i + 1);
        const std::vector<u8> mask = ink(kTitles[i]);
        int mismatched = 0, inked = 0;
        const bool cursor = (c.key == std::string(kKeys[i]));
        if (cursor) continue;  // the cursor row is bold on its highlight
        for (int y = 0; y < 32; ++y)
          for (int x0 = 0; x0 < 360; ++x0) {
            const u8 cov = mask[((size_t)y * 1280 + x0) * 4];
            const unsigned char *px = back.at(102 + x0, 120 + T + 3 + y);
            if (cov > 200) {
              ++inked;
              mismatched += px[0] < 150;
            } else if (cov == 0) {
              mismatched += px[0] > 110;
            }
          }
        EXPECT_GT(inked, 40) << kTitles[i];
        EXPECT_EQ(mismatched, 0) << kTitles[i];
      }

      // The detail panel: the preview, or "NO PREVIEW" on the dark area.
      const unsigned char *centre = back.at(664 + 288, 120 + 112 + 162);
      const unsigned char *flat = back.at(664 + 60, 120 + 112 + 40);
      if (c.preview) {
        EXPECT_GT(centre[2], 220);
        EXPECT_NEAR(flat[0], 200, 10);
      } else {
        EXPECT_LT(flat[0], 40);
        EXPECT_LT(centre[2], 60);
        int lettering = 0;
        for (int y = 254; y < 298; ++y)
          for (int x0 = 882; x0 < 1200; ++x0) lettering += back.at(x0, 120 + y)[2] > 120;
        EXPECT_GT(lettering, 200) << "NO PREVIEW in the head font";
      }
    }
  }
}

}  // namespace
