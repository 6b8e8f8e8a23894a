// zorvanel1 headless on the synthetic game disc: a stage script captures
// every frame shown to numbered BMP files, and the control file's shot of
// the standing leader is one of them, pixel for pixel.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "../field/zorvanel1_rig.h"
#include "support/ppm.h"

namespace {

using namespace zorvanel1_rig;
using Signal = zt::RunOptions::Signal;

// A BMP of the capture as rows from the top, red, green, blue.
bool bmp_rgb(const std::string &bytes, std::string *rgb) {
  if (bytes.size() != 688184 || bytes.compare(0, 2, "BM") != 0) return false;
  rgb->assign(512 * 448 * 3, '\0');
  for (int y = 0; y < 448; ++y)
    for (int x = 0; x < 512; ++x) {
      const size_t from = 54 + (size_t)(447 - y) * 1536 + (size_t)x * 3, to = ((size_t)y * 512 + x) * 3;
      (*rgb)[to] = bytes[from + 2];
      (*rgb)[to + 1] = bytes[from + 1];
      (*rgb)[to + 2] = bytes[from];
    }
  return true;
}

TEST(Zorvanel1Capture, AStageScriptCapturesEveryShownFrameAndTheShotIsOneOfThem) {
  Game g(stage_disc(1007, "CaptureStage"), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.cwd = g.dir.path();
  ASSERT_TRUE(zt::write_file(g.dir / "home/zorv/capture/cap/.keep", ""));
  const std::string control = g.control;
  const Presses keys{control};
  auto mark = std::make_shared<size_t>(0);
  const std::string shot = g.dir / "shots/standing.ppm";
  std::vector<Signal> s = new_game(control, {"event 1007"});
  s.push_back(lines_since(mark, "field: scene 0x100003ef, map 100, mode 2", 3, control, ""));
  s.back().act = [keys] { keys.from_now(); };
  add(s, keys.shot_later("standing", shot));
  Signal end = keys.line("");
  end.sig = SIGTERM;
  s.push_back(end);
  g.o.signals = s;
  const zt::RunResult r = g.run();

  EXPECT_NE(r.out.find("CaptureBuffer:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" bmp:host0:/home/zorv/capture/cap/px0000.bmp"), std::string::npos) << r.out;
  zt::Ppm p;
  ASSERT_TRUE(zt::read_ppm(shot, &p)) << r.err;
  ASSERT_EQ(p.w, 512);
  ASSERT_EQ(p.h, 448);
  int pictures = 0, equal = 0;
  const std::vector<std::string> names = shots_in(g.dir / "home/zorv/capture/cap", "px");
  for (const std::string &name : names) {
    std::string rgb;
    // The last one may have been cut short by the end of the run.
    const bool whole = bmp_rgb(zt::read_file(g.dir / ("home/zorv/capture/cap/" + name)), &rgb);
    if (&name == &names.back() && !whole) break;
    ASSERT_TRUE(whole) << name;
    EXPECT_EQ(name, "px" + std::string(4 - std::to_string(pictures).size(), '0') + std::to_string(pictures) + ".bmp")
        << "numbered in order from 0000";
    ++pictures;
    if (rgb == p.rgb) ++equal;
  }
  EXPECT_GT(pictures, 30) << "a picture each field frame";
  EXPECT_GT(equal, 0) << "the shot of the standing leader is one of the captured frames\n" << r.err;
}

}  // namespace
