// The new-game configuration screen: its frames run over a card double
// holding first-game clear data on both ports, and its settings page
// stepped press by press.
#include "game2/menu/config_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game2/engine/mc.h"
#include "game2/engine/pad.h"
#include "game2/field/game_work.h"
#include "game2/menu/file.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/save_data.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/txd_table.h"

namespace {

constexpr u16 CIRCLE = ZGL_PAD_CIRCLE, LEFT = ZGL_PAD_LEFT, RIGHT = ZGL_PAD_RIGHT;
// A run still going after this many frames gets the soft reset's buttons from frame(), so a script
// that stalls ends in failed checks and not in a hang.
constexpr int FRAME_LIMIT = 2000;
constexpr s32 BOTH_READY = 0x00010001;

// Waits for a state and not for a frame number: it is made on the first free frame where
// configState equals `state`, so the script holds however long a fade or a scan takes.
struct Press {
  u8 state;
  u16 buttons;
};

// The card double: both ports hold a card; a first-game scan answers, a
// frame later, with the port's summary and the scan's end.
struct Card {
  // What mc_request keeps of an accepted scan until mc_main answers it.
  struct Scan {
    s32 port;
    ZglMcScanCallback callback;
    u8 *buffer;
  };
  std::vector<Scan> pending;
  // Eight bytes for each port, zero unless a test fills them; a first byte of 0 in a summary of
  // kind 0 raises no notice.
  u8 summary[2][8] = {};
  std::vector<s32> scanned_ports;
  std::vector<Press> script;
  size_t next = 0;
  int frames = 0;
  bool pressed_last = false;
  // The states met, with repeats in a row folded into one. It is sampled once a frame, so a state
  // entered and left between two frames is not in it.
  std::vector<u8> states;
} card;

// Stands in for the wait for the next frame: it notes the state the screen has reached, then sets
// the pad the screen reads next.
void frame() {
  ++card.frames;
  if (card.states.empty() || card.states.back() != configState) card.states.push_back(configState);
  PadData[0] = PadPort{};
  if (card.frames > FRAME_LIMIT) {
    // The busy mark is cleared along with the reset buttons so that a card request still open
    // cannot keep the screen waiting.
    saveCardBusy = 0;
    PadData[0].buttons = ZGL_PAD_L1 | ZGL_PAD_L2 | ZGL_PAD_R1 | ZGL_PAD_R2 | ZGL_PAD_SELECT;
    PadData[0].pressed = ZGL_PAD_START;
    return;
  }
  u16 b = 0;
  // A press needs an empty frame before it, so two equal presses in a row are seen as two and not
  // as one held button.
  if (!card.pressed_last && card.next < card.script.size() && card.script[card.next].state == configState)
    b = card.script[card.next++].buttons;
  card.pressed_last = b != 0;
  PadData[0].buttons = PadData[0].pressed = PadData[0].repeat = b;
}

// Answers one scan per call, oldest first. The entry leaves the queue before its callbacks run, so
// a callback may ask for another scan without disturbing this one.
s32 mc_main() {
  if (card.pending.empty()) return BOTH_READY;
  const Card::Scan s = card.pending.front();
  card.pending.erase(card.pending.begin());
  // The record lies 8192 bytes into the caller's buffer, so that buffer must hold at least 8200
  // bytes. Code 0 hands over the record, then code -2 ends the scan.
  u8 *record = s.buffer + 8192;
  memcpy(record, card.summary[s.port], 8);
  s.callback(0, record);
  s.callback(-2, s.buffer);
  return ZGL_MC_BUSY;
}

s32 mc_request(s32 port, s32 type, const s32 *args, s32 *result) {
  // Another kind of request is refused with -1, its result word left as it was.
  if (type != ZGL_MC_FIRST_GAME) return -1;
  card.scanned_ports.push_back(port);
  // The callback and the buffer travel as 32-bit arguments, so both must have addresses that fit
  // in 32 bits.
  card.pending.push_back({port, (ZglMcScanCallback)(uintptr_t)args[3], (u8 *)(uintptr_t)args[1]});
  *result = 0;
  return 0;
}

s32 no_load(const char *, void *, u32) { return -1; }
s32 no_thumbnail(s32, u8 *) { return 0; }
// The order is that of FileCalls' members; those after the fifth stay null.
const FileCalls DOUBLES = {frame, mc_main, mc_request, no_load, no_thumbnail};

class ConfigScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    // The menu's text pointer below points into this string, so it has to live as long as the
    // fixture; TearDown clears the pointer before the string goes.
    txd = zt::game2_main_menu_txd();
    menuMainTxd = (const u8 *)txd.data();
    menuMainTxdBytes = (u32)txd.size();
    // The double is a global and would otherwise carry the last test's script, frames and queue
    // into this one.
    card = Card{};
    file_calls_for_tests(&DOUBLES);
    memset(&gameWork, 0, sizeof gameWork);
    memset(&SaveData, 0, sizeof SaveData);
    SaveData.language = 2;
    SaveData.soundOutput = 1;
  }
  void TearDown() override {
    file_calls_for_tests(nullptr);
    menuMainTxd = nullptr;
    menuMainTxdBytes = 0;
    PadData[0] = PadPort{};
  }
  // Runs the screen to its end with the script and keeps what it wrote to stderr in `log`, where
  // count() looks.
  s32 run(std::vector<Press> script) {
    card.script = std::move(script);
    zt::StderrCapture err;
    const s32 r = configScreenRun();
    log = err.take();
    return r;
  }
  int count(const std::string &line) const {
    int n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  }
  bool visited(u8 state) const {
    for (u8 s : card.states)
      if (s == state) return true;
    return false;
  }
  std::string txd, log;
};

TEST_F(ConfigScreen, NoToTheFirstQuestionGoesToTheSettings) {
  // RIGHT puts the question's cursor on No and CIRCLE takes it; the settings then need one CIRCLE
  // in state 21 and one in 22.
  const s32 r = run({{0, RIGHT}, {0, CIRCLE}, {21, CIRCLE}, {22, CIRCLE}});
  EXPECT_EQ(r, 1) << log;
  EXPECT_EQ(card.next, card.script.size()) << log;
  EXPECT_TRUE(card.scanned_ports.empty()) << "no card was looked at";
  for (u8 s : {1, 2, 3, 4, 5, 10, 15, 16, 19}) EXPECT_FALSE(visited(s)) << (int)s;
  EXPECT_TRUE(visited(21));
  EXPECT_EQ(configFadeStep, 128);
  EXPECT_EQ(count("config: message 206: Look for clear data of the first game?"), 1) << log;
  EXPECT_EQ(count("config: settings confirmed: language 2, sound mode 1, movie mode 0"), 1) << log;
  // The soft reset would have set this flag, so the run ended by its confirmation and not at the
  // frame limit.
  EXPECT_EQ(gameWork.flags & GAME_FLAG_TO_TITLE, 0u);
}

TEST_F(ConfigScreen, ClearDataOnBothCardsShowsItsNoticeOnce) {
  // The six maxima come from bytes 1, 2, 3, 5, 6 and 7 of the two summaries, the larger of each
  // pair: 3 and 7 give 7, 9 and 2 give 9, 200 and 2 give 200, held at 127.
  const u8 first[8] = {1, 3, 9, 1, 0, 200, 4, 5}, second[8] = {1, 7, 2, 1, 0, 2, 8, 0};
  memcpy(card.summary[0], first, 8);
  memcpy(card.summary[1], second, 8);
  const s32 r = run({{0, CIRCLE}, {15, CIRCLE}, {16, CIRCLE}, {21, CIRCLE}, {22, CIRCLE}});
  EXPECT_EQ(r, 1) << log;
  EXPECT_EQ(card.next, card.script.size()) << log;
  EXPECT_EQ(card.scanned_ports, (std::vector<s32>{0, 1}));
  EXPECT_EQ(count("config: message 215"), 1) << log;
  EXPECT_EQ(count("config: message 213"), 1) << log;
  s8 maxima[6];
  const s32 shown = oldDataMaximaCopy(maxima);
  EXPECT_EQ(shown, 0x1D) << "clear data of the first kind, the third finding and both marks";
  const s8 want[6] = {7, 9, 1, 127, 8, 5};  // 200 from the card is held at 127
  for (int i = 0; i < 6; ++i) EXPECT_EQ(maxima[i], want[i]) << i;
  configScreenStateReset();
  EXPECT_EQ(oldDataMaximaCopy(maxima), 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(maxima[i], 0) << i;
}

TEST_F(ConfigScreen, TheFirstGameSummaryAddsItsKinds) {
  struct Case {
    s32 kind;
    u8 b0, b1;
    u8 pending;
    bool raised;
  };
  static const Case cases[] = {
      {0, 1, 5, 0x1D, true}, {1, 1, 5, 0x1E, true}, {0, 0, 5, 0, false}, {2, 1, 0, 0x08, false},
      {2, 2, 127, 0x14, false}, {2, 0, 127, 0x04, false}, {1, 2, 5, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind * 100 + c.b0 * 10 + c.b1);
    // Without a reset the findings and maxima of the case before would still stand in this one.
    configScreenStateReset();
    u8 rec[8] = {c.b0, c.b1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(configOldDataCallback(c.kind, rec), 0);
    EXPECT_EQ(configNoticePending, c.pending);
    EXPECT_EQ(saveTextMaxima[0], c.raised ? c.b1 : 0);
  }
}

TEST_F(ConfigScreen, TheLanguageTakesOnly0And2) {
  struct Case {
    u8 start;
    u16 button;
    u8 after_one, after_two;
  };
  // A value other than 0 and 2 goes to 0 whichever way it is stepped: 1 with RIGHT and 5 with LEFT
  // both give 0, then 2.
  static const Case cases[] = {{2, RIGHT, 0, 2}, {0, LEFT, 2, 0}, {1, RIGHT, 0, 2}, {5, LEFT, 0, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.start);
    configState = 21;
    configCursor = 0;
    SaveData.language = c.start;
    PadData[0] = PadPort{};
    // The page steps on the repeat word alone. It stays set for the second update, so a held
    // direction steps again.
    PadData[0].repeat = c.button;
    configScreenUpdate();
    EXPECT_EQ(SaveData.language, c.after_one);
    configScreenUpdate();
    EXPECT_EQ(SaveData.language, c.after_two);
  }
}

TEST_F(ConfigScreen, TheSoundModeStepsBothWays) {
  struct Case {
    u16 button;
    std::vector<u8> modes;
  };
  // Three values in a ring from 1: right gives 2, 0, 1 and left gives 0, 2, 1, each back at its
  // start after three steps.
  const Case cases[] = {{RIGHT, {2, 0, 1}}, {LEFT, {0, 2, 1}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.button);
    configState = 21;
    configCursor = 1;
    SaveData.soundOutput = 1;
    std::vector<u8> got;
    for (size_t i = 0; i < c.modes.size(); ++i) {
      PadData[0] = PadPort{};
      PadData[0].repeat = c.button;
      configScreenUpdate();
      got.push_back(SaveData.soundOutput);
    }
    EXPECT_EQ(got, c.modes);
    EXPECT_EQ(configState, 21);
  }
}

TEST_F(ConfigScreen, TheMovieModeToggles) {
  configState = 21;
  configCursor = 2;
  SaveData.movieSound = 0;
  for (u8 want : {1, 0, 1}) {
    PadData[0] = PadPort{};
    PadData[0].repeat = RIGHT;
    // A new capture for each step, so the message found below was said by this step.
    zt::StderrCapture err;
    configScreenUpdate();
    const std::string l = err.take();
    EXPECT_EQ(SaveData.movieSound, want);
    EXPECT_NE(l.find(want ? "config: message 391" : "config: message 385"), std::string::npos) << l;
  }
}

}  // namespace
