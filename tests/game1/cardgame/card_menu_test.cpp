// The in-game menu with scripted pads, and the result banner's steps and
// jingles.
#include "game1/cardgame/card_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_game.h"
#include "support/sound_fixture.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

// Passed to the sequence generator so that JINGLE2's bytes differ from those of the default
// sequence. jingle() tells the two apart by content alone, and it tries the default first.
constexpr u16 JINGLE2_ID = 13;

// Built from the iterator range, so zero bytes inside a sequence stay in the string instead of
// ending it.
std::string bytes(const std::vector<uint8_t> &v) { return std::string(v.begin(), v.end()); }

class CardMenu : public testing::Test {
 protected:
  void SetUp() override {
    st = &card_rig::rules(card_rig::rules_cards(),
                          {{"holvard/snd/smd/JINGLE2.SMD", bytes(zt::sound_fixture_sequence(JINGLE2_ID))}});
    st->gameMode = CARD_MODE_2P;
    st->menuCursor = 0;
    // -1 means the options page is closed; 0 to 3 is the option the cursor is on.
    st->optionCursor = -1;
  }
  void TearDown() override { card_rig::stop(); }
  // One frame of player p's menu with `buttons` newly pressed on pad `pad`.
  s32 menu(s32 p, u16 buttons, s32 pad = -1) {
    // Clears both players' pads, so a press from an earlier call can't act again in this one.
    memset(st->pad, 0, sizeof st->pad);
    // A negative `pad` stands for the player's own; naming one lets a test press the other
    // player's pad while p's menu runs.
    st->pad[pad < 0 ? p : pad][CARD_PAD_PRESSED2] = buttons;
    card_rig::next_frame();
    return NewCMPGameModeExit(p, st, 0);
  }
  // Which jingle sits in the jingle buffer: 1, 2, or 0 for neither.
  s32 jingle() {
    // Looks at what was loaded, not at what is playing. Whatever an earlier case left in the
    // buffer would still match, so a caller has to clear it first.
    const std::vector<uint8_t> one = zt::sound_fixture_sequence(), two = zt::sound_fixture_sequence(JINGLE2_ID);
    const u8 *at = (const u8 *)(uintptr_t)CARD_JINGLE_BUFFER;
    if (!memcmp(at, one.data(), one.size())) return 1;
    if (!memcmp(at, two.data(), two.size())) return 2;
    return 0;
  }
  CardGameState *st = nullptr;
};

TEST_F(CardMenu, TheMenuOneTable) {
  struct Case {
    const char *what;
    s16 cursor, options;  // before
    u16 buttons;
    s32 result;
    s16 cursorAfter, optionsAfter;
    std::vector<s32> sounds;
  };
  // Both cursors are checked in each row, since a press may move just one: up on the options page
  // takes options 3 to 2 and leaves the menu cursor on 2. The two ways of closing differ as well:
  // cross puts cursor 2 back to 0, START leaves it on 2.
  const Case cases[] = {
      {"up on Help does nothing", 0, -1, CARD_PAD_UP, 0, 0, -1, {}},
      {"down on Game Over does nothing", 3, -1, CARD_PAD_DOWN, 0, 3, -1, {}},
      {"down from Help", 0, -1, CARD_PAD_DOWN, 0, 1, -1, {CARD_SE_CURSOR}},
      {"up on the options page", 2, 3, CARD_PAD_UP, 0, 2, 2, {CARD_SE_CURSOR}},
      {"down on the last option does nothing", 1, 3, CARD_PAD_DOWN, 0, 1, 3, {}},
      {"cross on the options page: back to the menu", 1, 2, CARD_PAD_CROSS, 0, 1, -1, {CARD_SE_CANCEL}},
      {"cross on the menu closes it, the cursor back to Help", 2, -1, CARD_PAD_CROSS, -1, 0, -1, {CARD_SE_CANCEL}},
      {"START closes it", 2, -1, CARD_PAD_START, -1, 2, -1, {CARD_SE_CANCEL}},
      {"Options opens the options page", 1, -1, CARD_PAD_CIRCLE, 0, 1, 0, {CARD_SE_CONFIRM}},
      {"End Phase asks for the end of the phase", 2, -1, CARD_PAD_CIRCLE, 1, 2, -1, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    st->menuCursor = c.cursor;
    st->optionCursor = c.options;
    // The result is dropped on purpose: this empties the record, so the check below sees just the
    // sounds of this row's press.
    card_rig::sounds();
    EXPECT_EQ(menu(0, c.buttons), c.result);
    EXPECT_EQ(st->menuCursor, c.cursorAfter);
    EXPECT_EQ(st->optionCursor, c.optionsAfter);
    EXPECT_EQ(card_rig::sounds(), c.sounds);
  }
}

TEST_F(CardMenu, AnOptionFlipsExactlyItsBit) {
  // In the order of the page's options: entry i is the bit that option i flips.
  const u8 bits[4] = {CARD_FLAG_1P_AUTO, CARD_FLAG_2P_AUTO, CARD_FLAG_INDICATOR_OFF, CARD_FLAG_AUTO_SPIN};
  // All bits clear, all set and a mixture, so each option is seen both setting and clearing its
  // bit, and a change to a neighbouring bit shows. From 0xFF, the expected value is every bit but
  // the option's own.
  for (u8 before : {0x00, 0xFF, 0x61}) {
    for (s16 i = 0; i < 4; ++i) {
      st->saveArea->cardFlags = before;
      st->optionCursor = i;
      EXPECT_EQ(menu(0, CARD_PAD_CIRCLE), 0);
      EXPECT_EQ(st->saveArea->cardFlags, (u8)(before ^ bits[i])) << (int)before << " option " << i;
      EXPECT_EQ(st->optionCursor, i) << "the page stays open";
    }
  }
}

TEST_F(CardMenu, PlayerTwosMenuReadsPadTwoAndTheItemsLeadOut) {
  st->menuCursor = 1;
  EXPECT_EQ(menu(1, CARD_PAD_CROSS, 0), 0) << "pad 1 is player 1's";
  EXPECT_EQ(menu(1, CARD_PAD_CROSS, 1), -1);
  // Help opens the help at its index for the player who asked.
  st->menuCursor = 0;
  EXPECT_EQ(menu(1, CARD_PAD_CIRCLE), 0);
  EXPECT_EQ(st->helpState, 0x30);
  EXPECT_EQ(st->helpPlayer, 1);
  // Game Over: the card game's title, no result.
  st->menuCursor = 3;
  // The result is 0, the same as for a frame in which nothing happened, so leaving shows in the
  // game mode and the fade instead.
  EXPECT_EQ(menu(0, CARD_PAD_CIRCLE), 0);
  EXPECT_EQ(st->gameMode, CARD_MODE_TO_TITLE);
  EXPECT_EQ(st->fadeFrames, CARD_FADE_FRAMES);
  EXPECT_EQ(st->fadeStep, CARD_FADE_STEP);
}

TEST_F(CardMenu, TheBannerOneTable) {
  struct Case {
    const char *what;
    s32 type, context;
    s32 jingle;
    // A last value given twice checks that the banner stays in its final step: {2, 3, 4, 5, 5} is
    // still at 5 after 17 more frames.
    std::vector<u16> steps;  // subStep after the jingle frame, then after each 17 frames
  };
  // The type picks the run of steps, while the context can change the jingle: type 0 loads jingle
  // 1 with context 1 but jingle 2 with context 5, through the same steps.
  const Case cases[] = {
      {"a win against the CPU", 0, 1, 1, {2, 3, 4, 5, 5}},
      {"the tournament's final won", 0, 5, 2, {2, 3, 4, 5}},
      {"player 1 wins a two-player battle", 1, 0, 1, {10, 11, 12, 12}},
      {"player 2 wins it", 2, 0, 1, {20, 21, 22, 22}},
      {"the championship: no jingle", 3, 5, 0, {30, 31, 32, 33, 33}},
      {"a loss", -1, 0, 0, {40, 41, 42, 43, 43}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Wipes the start of the previous case's jingle; otherwise jingle() would find it before this
    // case has loaded one.
    memset((void *)(uintptr_t)CARD_JINGLE_BUFFER, 0, 64);
    st->subStep = 0;
    // Starts at a value other than 0, so that the reset to 0 on the jingle frame can be seen.
    st->matSpinDir = 1;
    CaedGameWinMode(c.type, st, c.context);
    EXPECT_EQ(st->subStep, 1);
    // With the call above this makes 25, all in step 1. The 26th, after the checks, loads the
    // jingle and enters the first step of the type's run.
    for (s32 k = 0; k < 24; ++k) CaedGameWinMode(c.type, st, c.context);
    EXPECT_EQ(st->subStep, 1) << "25 frames before the banner";
    EXPECT_EQ(jingle(), 0);
    CaedGameWinMode(c.type, st, c.context);
    EXPECT_EQ(jingle(), c.jingle);
    EXPECT_EQ(st->matSpinDir, 0) << "the mat turns back";
    // The step is compared before the 17 calls, so entry 0 belongs to the jingle frame itself and
    // entry k to 17 * k frames later.
    for (size_t k = 0; k < c.steps.size(); ++k) {
      EXPECT_EQ(st->subStep, c.steps[k]) << k;
      for (s32 f = 0; f < 17; ++f) CaedGameWinMode(c.type, st, c.context);
    }
  }
}

}  // namespace
