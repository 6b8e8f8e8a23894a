// The arena map (zt::arena_model): its two groups of parts, the colour multiplier, and a map
// file that does not hold its model drawing nothing; drawn through the whole
// road of the model renderer and read back as pixels.
#include "game1/battle/presentation/arena_map.h"

#include <gtest/gtest.h>

#include <string>

#include "game1/battle/battle_load.h"
#include "game1/engine/render.h"
#include "game1/engine/render_internal.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"
#include "support/battle_data.h"
#include "support/capture.h"
#include "support/nml_pixels.h"

namespace {

constexpr u32 BLACK = 0;
// Red lands in the lowest byte, so rgb(1, 2, 3) is 0x030201; the top byte stays 0, and the pixels
// are compared as whole words against that.
u32 rgb(u32 r, u32 g, u32 b) { return r | g << 8 | b << 16; }

// The parts' colours as drawn.
const u32 kTen = rgb((u32)zt::ARENA_TEN_RGBA[0], (u32)zt::ARENA_TEN_RGBA[1], (u32)zt::ARENA_TEN_RGBA[2]);
const u32 kYuka = rgb((u32)zt::ARENA_YUKA_RGBA[0], (u32)zt::ARENA_YUKA_RGBA[1], (u32)zt::ARENA_YUKA_RGBA[2]);

// The argument is the same on every call, so a test can build a second copy and read from it the
// block offsets of the map already loaded.
std::string arena_file() { return zt::arena_map(std::string(64, '\x11')); }

// SetUp passes a temporary string, so the bytes behind this pointer live only until the call
// returns.
void load_map(const std::string &file) { battle_map_set_for_tests(file.data(), (u32)file.size()); }

// Each test starts with the renderer reset, the good map file loaded and mapInit run. The reset
// supplies the camera that frame() later needs to turn world points into pixels.
class ArenaMap : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_pixels_start());
    ASSERT_NE(cam = zt::nml_pixels_reset(), nullptr);
    load_map(arena_file());
    mapInit();
  }
  // One frame with the arena drawn: the {overhead, floor} pixels.
  std::pair<u32, u32> frame() {
    // mapDisp only enters the arena in the model list; the step then draws what was entered, so it
    // has to come second. The page is read after the step, for the pixels just drawn.
    mapDisp(1);
    zt::nml_pixels_step();
    const u32 page = sRender.draw_page;
    // The sample at x = -2.5 falls on the overhead part and the one at x = 2.5 on the floor part,
    // so each group is seen on its own.
    return {zt::nml_pixel_at(cam, page, -2.5f, 0, 0), zt::nml_pixel_at(cam, page, 2.5f, 0, 0)};
  }
  sCamera *cam = nullptr;
};

TEST_F(ArenaMap, TheGroupsShowAndHideTheirPartsAndOtherGroupsChangeNothing) {
  const u32 red = kTen, green = kYuka;
  struct Case {
    const char *what;
    void (*set)();
    u32 ten, yuka;
  };
  // Groups 0 and 1 own the parts. Groups 5, 2 and -1 own none: switching them off must leave both
  // parts lit, and switching 5 on after all are off must leave both black.
  const Case cases[] = {
      {"after mapInit", [] {}, red, green},
      {"overhead off", [] { mapDispOff(0); }, BLACK, green},
      {"floor off", [] { mapDispOff(1); }, red, BLACK},
      {"both off, floor on", [] { mapDispOffAll(), mapDispOn(1); }, BLACK, green},
      {"both off, overhead on", [] { mapDispOffAll(), mapDispOn(0); }, red, BLACK},
      {"group 5 off", [] { mapDispOff(5), mapDispOff(-1), mapDispOff(2); }, red, green},
      {"all off, group 5 on", [] { mapDispOffAll(), mapDispOn(5); }, BLACK, BLACK},
      {"all off then all on", [] { mapDispOffAll(), mapDispOnAll(); }, red, green},
  };
  for (const Case &c : cases) {
    // mapInit shows both groups again. Without it "overhead off" would carry into "floor off",
    // which would then read black at both points.
    mapInit();
    c.set();
    const auto got = frame();
    EXPECT_EQ(got.first, c.ten) << c.what << std::hex << ": " << got.first;
    EXPECT_EQ(got.second, c.yuka) << c.what << std::hex << ": " << got.second;
  }
}

TEST_F(ArenaMap, BothGroupsHiddenEntersNoModel) {
  mapDispOffAll();
  mapDisp(1);
  EXPECT_EQ(nml::s_nModel, 0);
  // One visible group is enough for the model to be entered, and it is still a single entry.
  mapDispOn(0);
  mapDisp(1);
  EXPECT_EQ(nml::s_nModel, 1);
}

TEST_F(ArenaMap, TheMultiplierDarkensTheArenaUntilMapInit) {
  const ZglVector half = {0.5f, 0.5f, 0.5f, 1.0f};
  mapMulSet(&half);
  const ZglVector *m = mapMulGet();
  EXPECT_EQ(m->x, 0.5f);
  EXPECT_EQ(m->w, 1.0f);
  const auto dark = frame();
  // Red is checked on the overhead and green on the floor; the margin of 1 allows for rounding
  // when the colour is halved.
  EXPECT_NEAR(dark.first & 0xFF, zt::ARENA_TEN_RGBA[0] / 2, 1) << std::hex << dark.first;
  EXPECT_NEAR((dark.second >> 8) & 0xFF, zt::ARENA_YUKA_RGBA[1] / 2, 1) << std::hex << dark.second;
  const auto still = frame();
  EXPECT_EQ(still, dark) << "it lasts until set again";
  mapInit();
  EXPECT_EQ(mapMulGet()->x, 1.0f);
  const auto lit = frame();
  EXPECT_EQ(lit.first, kTen);
  EXPECT_EQ(lit.second, kYuka);
}

// The file's header words are disc data: a model or texture block outside
// the file, off a quadword or without its magic draws nothing, said once.
TEST_F(ArenaMap, AMapFileThatDoesNotHoldItsModelDrawsNothing) {
  const std::string good = arena_file();
  // Works on a copy, so the good file stays whole for the next case. Word n starts at byte 4 * n:
  // word 2, the model's offset, is bytes 8 to 11, and word 3, the texture's, is bytes 12 to 15.
  auto with_word = [&](int n, uint32_t v) {
    std::string f = good;
    memcpy(&f[4 * n], &v, 4);
    return f;
  };
  struct Case {
    const char *what;
    std::string file;
  };
  // 0xFFFFFFF0 is still a multiple of 16, so alignment alone cannot reject it, and adding 16 to it
  // in 32 bits gives 0. Pointing the model at the texture block keeps it inside the file but finds
  // no model there. Twelve bytes end just before word 3.
  const Case cases[] = {
      {"model past the end", with_word(2, (u32)good.size())},
      {"model far past the end", with_word(2, 0xFFFFFFF0u)},
      {"model off a quadword", with_word(2, zt::header_word(good, 2) + 4)},
      {"model without its magic", with_word(2, zt::header_word(good, 3))},
      {"texture past the end", with_word(3, (u32)good.size() + 16)},
      {"texture off a quadword", with_word(3, zt::header_word(good, 3) + 8)},
      {"header only", good.substr(0, 12)},
      {"model cut short", good.substr(0, zt::header_word(good, 2) + 64)},
  };
  for (const Case &c : cases) {
    // Run again per case to clear the renderer and what the last bad file left. The bad file
    // replaces the good one after mapInit, so it is met when the map is drawn.
    SetUp();
    load_map(c.file);
    zt::StderrCapture err;
    const auto got = frame();
    // A second frame with the same bad file gives the message a chance to repeat.
    frame();
    const std::string text = err.take();
    EXPECT_EQ(nml::s_nModel, 0) << c.what;
    EXPECT_EQ(got.first, BLACK) << c.what;
    EXPECT_EQ(got.second, BLACK) << c.what;
    const std::string line = "battle: map 1's file holds no model and texture inside its ";
    const size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << c.what << "\n" << text;
    // If the line was not found, at + 1 wraps to 0 and the search covers the whole text again, so
    // only the check above fails.
    EXPECT_EQ(text.find(line, at + 1), std::string::npos) << c.what << ": said once";
  }
}

// The entry: the file's model and texture block, at the origin, a map
// entry with the multiplier; the test draw enters nothing.
TEST_F(ArenaMap, TheEntryIsTheFilesModelAtTheOriginAsAMapEntry) {
  mapDispTest();
  EXPECT_EQ(nml::s_nModel, 0);
  // Three different lanes, so a swapped or repeated lane would show in the y and z checks below.
  const ZglVector mul = {0.25f, 0.5f, 0.75f, 1.0f};
  mapMulSet(&mul);
  mapDisp(1);
  ASSERT_EQ(nml::s_nModel, 1);
  const NmlLayout *l = nml::s_apModelLayout[0];
  const u8 *file = dataMapLoadAdrGet();
  const std::string f = arena_file();
  EXPECT_EQ((const u8 *)l->model, file + zt::header_word(f, 2));
  EXPECT_EQ((const u8 *)l->texture, file + zt::header_word(f, 3));
  EXPECT_TRUE(l->flags & NML_F_MAP);
  EXPECT_EQ(l->mul_colour.y, 0.5f);
  EXPECT_EQ(l->mul_colour.z, 0.75f);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(l->place.m[r][c], r == c ? 1.0f : 0.0f) << r << c;
}

}  // namespace
