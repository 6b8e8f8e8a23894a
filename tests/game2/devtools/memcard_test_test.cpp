// The memory-card test screen's reports: the icon model's bounds and the
// zoom that fits it (none when it has no vertices; refused when its counts
// run past its bytes), the scan callbacks' lines, the ports' names; its
// states on a temporary card: a save and its load, a listing, the dummy
// file, the port choice.
#include "game2/devtools/memcard_test.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "game2/engine/mc.h"
#include "game2/engine/pad.h"
#include "game2/menu/save_data.h"
#include "platform/io/memcard_internal.h"
#include "support/capture.h"
#include "support/card_folder.h"
#include "support/console_memory.h"
#include "support/temp_dir.h"

namespace {

// A model of `shapes` shapes with the given vertices' coordinates (shape 0;
// the other shapes copy it, moved by 1024 on x).
std::vector<u8> icon(u32 shapes, const std::vector<std::array<s16, 3>> &vertices) {
  std::vector<u8> b(MC_ICON_HEAD + vertices.size() * (8 * shapes + 16), 0);
  const u32 id = 0x10000, n = (u32)vertices.size();
  memcpy(&b[0], &id, 4);
  memcpy(&b[4], &shapes, 4);
  memcpy(&b[16], &n, 4);
  for (size_t v = 0; v < vertices.size(); ++v)
    for (u32 s = 0; s < shapes; ++s) {
      s16 c[4] = {(s16)(vertices[v][0] + 1024 * s), vertices[v][1], vertices[v][2], 0};
      memcpy(&b[MC_ICON_HEAD + v * (8 * shapes + 16) + 8 * s], c, 8);
    }
  return b;
}

TEST(McIcon, BoundsAndTheZoomThatFitsTheModel) {
  const struct {
    const char *what;
    std::vector<std::array<s16, 3>> vertices;
    u32 shapes;
    const char *bounds;
    float zoom;
  } cases[] = {
      {"small", {{1024, 2048, -1024}, {-2048, -1024, 512}}, 1,
       "  (-2.000000,1.000000)-(-1.000000,2.000000)-(-1.000000,0.500000)\n", 1.0f},
      {"tall", {{0, -30720, 0}, {0, 10240, 0}}, 1, "  (0.000000,0.000000)-(-30.000000,10.000000)-(0.000000,0.000000)\n",
       0.5f},
      {"two shapes", {{0, -25600, 0}}, 2, "  (0.000000,1.000000)-(-25.000000,-25.000000)-(0.000000,0.000000)\n", 0.8f},
      {"none", {}, 1, "  (100.000000,-100.000000)-(100.000000,-100.000000)-(100.000000,-100.000000)\n", 1.0f},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<u8> m = icon(c.shapes, c.vertices);
    f32 zoom = -1;
    zt::StdoutCapture out;
    EXPECT_TRUE(mc_icon_bounds(m.data(), (u32)m.size(), &zoom));
    const std::string said = out.take();
    EXPECT_NE(said.find(":" + std::to_string(c.shapes) + "," + std::to_string(c.vertices.size()) + "\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(c.bounds), std::string::npos) << said;
    EXPECT_FLOAT_EQ(zoom, c.zoom);
  }
  // Counts past the bytes: refused before a coordinate is read.
  std::vector<u8> m = icon(1, {{0, 0, 0}});
  const u32 many = 1000;
  memcpy(&m[16], &many, 4);
  f32 zoom = -1;
  zt::StdoutCapture quiet;
  zt::StderrCapture told;
  EXPECT_FALSE(mc_icon_bounds(m.data(), (u32)m.size(), &zoom));
  EXPECT_NE(told.take().find("runs past its"), std::string::npos);
  EXPECT_FLOAT_EQ(zoom, 1.0f);
}

TEST(McCallbacks, EachTypePrintsItsLine) {
  const u8 r[7] = {1, 2, 3, 4, 5, 6, 7};
  const struct {
    s32 type;
    const char *line;
  } cases[] = {{0, "ph1  :1, 2, 3, 4, 5, 6, 7\n"}, {1, "ph1re:1, 2, 3, 4, 5, 6, 7\n"}, {2, "freak:1\n"},
               {-3, "error\n"},                  {-2, "end\n"},                       {5, ""}, {-1, ""}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.type);
    zt::StdoutCapture out;
    EXPECT_EQ(McOldDataCheckCallback(c.type, r), nullptr);
    EXPECT_EQ(out.take(), c.line);
  }
  zt::StdoutCapture out;
  EXPECT_EQ(DebugCallbackLog(3), -1);
  EXPECT_EQ(out.take(), "callback:3\n");
  EXPECT_STREQ(mt_GetPortName(0), "\xa5\xdd\xa1\xbc\xa5\xc8\xa3\xb1");
  EXPECT_STREQ(mt_GetPortName(1), "\xa5\xdd\xa1\xbc\xa5\xc8\xa3\xb2");
  EXPECT_STREQ(mt_GetPortName(2), "\xa3\xc8\xa3\xc4\xa3\xc4");
}

constexpr u32 CARD_SET0 = 0x1002000, WORK = 0x1000000;
const std::string FOLDER = "BASLUS-97205Zorv2";

class MemcardTestScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglMcInitial();
    PadData[0] = PadPort{};
    {
      zt::StdoutCapture quiet;
      zt::StderrCapture told;
      memcard_test_begin();
    }
    // Card data set 0: the icon area at 1152, three small icons, icon.sys at 64.
    u8 *d = (u8 *)zt::words_at(CARD_SET0);
    memset(d, 0, MC_CARD_DATA_BYTES);
    const u32 w[5] = {1152, 0, 600, 1280, 1900};
    memcpy(d, w, sizeof w);
  }
  void TearDown() override {
    memcard_test_ports_for_tests(nullptr);
    PadData[0] = PadPort{};
  }
  // One frame with `press` newly pressed (and repeating), `held` held.
  static void frame(u16 press = 0, u16 held = 0) {
    PadPort &p = PadData[0];
    p.pressed = p.repeat = press;
    p.buttons = press | held;
    memcard_test_frame();
    p.pressed = p.repeat = p.buttons = 0;
  }
  // Frames without input until the state is `state` (at most `most`).
  static bool until(s32 state, int most = 400) {
    for (int i = 0; i < most && view().state != state; ++i) frame();
    return view().state == state;
  }
  static MemcardTestView view() { return memcard_test_view_for_tests(); }
  // Port 1's card menu (its first poll makes it ready).
  void card_menu() {
    ASSERT_TRUE(until(1));
    for (int i = 0; i < 4; ++i) frame();
    frame(ZGL_PAD_CIRCLE);
    ASSERT_EQ(view().state, 16);
    frame();
  }
  // Down `row` times, then Circle.
  void pick(int row) {
    for (int i = 0; i < row; ++i) frame(ZGL_PAD_DOWN);
    frame(ZGL_PAD_CIRCLE);
  }
  std::string file(int n) { return tmp / (FOLDER + (n < 10 ? "0" : "") + std::to_string(n)); }
  zt::CardFolder tmp;
};

// A save of file 3 creates its folder from card data set 0 and writes the
// record past its first 80 bytes; loading file 3 reads that back from the
// record's start; Triangle's random bytes stand in the first 128 meanwhile.
TEST_F(MemcardTestScreen, ASaveOfFileThreeAndItsLoadGoThroughTheCard) {
  u8 *s = (u8 *)&SaveData;
  for (u32 i = 0; i < SAVE_DATA_BYTES; ++i) s[i] = (u8)(i * 11 + (i >> 8));
  const std::vector<u8> before(s, s + SAVE_DATA_BYTES);
  card_menu();
  pick(1);
  ASSERT_TRUE(until(50));
  for (int i = 0; i < 3; ++i) frame(ZGL_PAD_RIGHT);
  EXPECT_EQ(view().file, 3);
  frame(ZGL_PAD_CIRCLE);
  ASSERT_TRUE(until(51));
  frame(ZGL_PAD_CIRCLE);
  ASSERT_EQ(view().state, 52);
  ASSERT_TRUE(until(17));
  bool ok = false;
  const std::string saved = zt::read_file(file(3) + "/" + FOLDER + "03", &ok);
  ASSERT_TRUE(ok) << "file 3 on the card";
  EXPECT_EQ(saved, std::string((const char *)before.data() + 80, SAVE_DATA_BYTES - 80));
  EXPECT_TRUE(zt::path_exists(file(3) + "/icon.sys"));
  frame(ZGL_PAD_TRIANGLE);
  EXPECT_NE(std::vector<u8>(s, s + 128), std::vector<u8>(before.begin(), before.begin() + 128));
  // Load: the directory finds file 3 only.
  frame(ZGL_PAD_CIRCLE);
  ASSERT_TRUE(until(35)) << view().state;
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(view().state, 35) << "file 0 is not there";
  for (int i = 0; i < 3; ++i) frame(ZGL_PAD_RIGHT);
  frame(ZGL_PAD_CIRCLE);
  ASSERT_EQ(view().state, 36);
  ASSERT_TRUE(until(17));
  EXPECT_EQ(std::vector<u8>(s, s + SAVE_DATA_BYTES - 80), std::vector<u8>(before.begin() + 80, before.end()));
}

// The listing asks the card for every save and ends on byte 101 = 2, the
// callback telling each number; with no save on the card, load says so.
TEST_F(MemcardTestScreen, AListingTellsEverySaveAndEndsWhenTheCardSaysSo) {
  card_menu();
  pick(0);
  ASSERT_TRUE(until(34)) << "no file on a fresh card";
  frame(ZGL_PAD_CIRCLE);
  ASSERT_TRUE(until(17));
  for (int n : {4, 9}) ASSERT_EQ(mkdir(file(n).c_str(), 0755), 0);
  for (int n : {4, 9}) {
    const std::string f = file(n) + "/" + FOLDER + (n < 10 ? "0" : "") + std::to_string(n);
    FILE *out = fopen(f.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    fputs("save", out);
    fclose(out);
  }
  zt::StdoutCapture out;
  pick(4);
  ASSERT_TRUE(until(146));
  const std::string said = out.take();
  const u8 *w = (const u8 *)zt::words_at(WORK);
  EXPECT_EQ(w[4], 2);
  EXPECT_EQ(w[9], 2);
  EXPECT_EQ(w[5], 0);
  EXPECT_EQ(w[101], 2);
  for (const char *line : {"callback:4\n", "callback:9\n", "callback:-2\n"})
    EXPECT_NE(said.find(line), std::string::npos) << line << said;
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(view().state, 16);
}

// The keep amount wraps within 0-999, by one or by a hundred with Square;
// the dummy file is the free space less it.
TEST_F(MemcardTestScreen, TheDummyFileIsTheFreeSpaceLessTheKeepAmount) {
  const struct {
    s32 keep;
    u16 buttons;
    bool hundred;
    s32 after;
  } cases[] = {{0, ZGL_PAD_LEFT, false, 999}, {999, ZGL_PAD_RIGHT, false, 0}, {950, ZGL_PAD_RIGHT, true, 50},
               {30, ZGL_PAD_LEFT, true, 930},  {5, 0, true, 5},                 {5, ZGL_PAD_RIGHT, false, 6}};
  for (const auto &c : cases) EXPECT_EQ(memcard_test_keep_step(c.keep, c.buttons, c.hundred), c.after) << c.keep;
  mc_free_kb_for_tests(1234);
  card_menu();
  pick(6);
  ASSERT_TRUE(until(178));
  EXPECT_EQ(view().result, 1234);
  frame(ZGL_PAD_LEFT, ZGL_PAD_SQUARE);  // 0 - 100: 900
  for (int i = 0; i < 3; ++i) frame(ZGL_PAD_RIGHT);
  EXPECT_EQ(view().keep, 903);
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(view().state, 176);
  EXPECT_EQ(zt::read_file(tmp / "RADAZA-99999Vazuv").size(), (size_t)(1234 - 903) * 1024);
}

// Without a card nothing is chosen; a card port that is not ready is
// skipped; a chosen card that goes away sends the screen back to the ports.
TEST_F(MemcardTestScreen, ThePortChoiceSkipsWhatIsNotReady) {
  const u32 none = 0;
  memcard_test_ports_for_tests(&none);
  frame();
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(view().state, 1);
  EXPECT_EQ(view().cursor, -1);
  const u32 second = 1u << 16;
  memcard_test_ports_for_tests(&second);
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(view().state, 16);
  EXPECT_EQ(view().device, 1);
  frame();
  memcard_test_ports_for_tests(&none);
  frame();
  EXPECT_EQ(view().state, 1);
  EXPECT_EQ(view().device, -1);
}

}  // namespace
