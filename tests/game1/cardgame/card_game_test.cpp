// The card game's front end on the fixture card files: the start-up with a
// fresh and a used save, its failures, the load table's addresses and
// rooms, the title menu under scripted pads with its sounds and its draw
// entries, the button words, the help key, the fade, the mat turn, the
// screens still to come, and the entry run on the game threads, alone and
// from an event script's Runtime.minigameExec(13).
#include "game1/cardgame/card_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/cardgame/card_command.h"
#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_mess.h"
#include "game1/engine/render.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "support/game1_sounds.h"
#include "support/script_rig.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using card_rig::Entry;
using zt::in_order;

// The number is used as the pointer itself, so it only works for an address that is mapped at that
// same place in the test process; the rig must be started before any use.
u8 *at(u32 a) { return (u8 *)(uintptr_t)a; }
std::string bytes_at(u32 a, size_t n) { return std::string((const char *)at(a), n); }

// Built on the first call and kept for the run, so the many lookups by path don't rebuild the
// fixture files.
const std::vector<zt::ArcFile> &fixture_files() {
  static const std::vector<zt::ArcFile> files = zt::card_files();
  return files;
}
// A missing path records a failure and carries on with an empty string. Comparing zero bytes would
// hold by itself, so that recorded failure is what turns the test red.
std::string fixture(const std::string &path) {
  for (const zt::ArcFile &f : fixture_files())
    if (f.path == path) return f.data;
  ADD_FAILURE() << "no fixture file " << path;
  return "";
}

// The starter deck as the save area's Part lists it.
const u8 STARTER[40] = {0,  16, 16, 17, 17, 18, 18, 19, 19, 22, 23, 23, 24, 25, 25, 36, 36, 36, 33, 33,
                        33, 43, 48, 49, 49, 49, 50, 50, 50, 83, 85, 86, 84, 84, 84, 91, 91, 91, 111, 111};

// Keeps the draw order, which the menu tests rely on when they take the i-th match as the i-th
// row.
std::vector<Entry> of_model(const std::vector<Entry> &drawn, u32 model) {
  std::vector<Entry> out;
  for (const Entry &e : drawn)
    if (e.model == model) out.push_back(e);
  return out;
}

// Plain numbers rather than lookups through the load table, so a file that moves in memory makes
// these tests fail.
constexpr u32 TITLE_MODEL = 0x1de0000, WINDOW_MODEL = 0x1da0000, MENU1 = 0x170b600, MENU2 = 0x170d600;
constexpr u32 MENU_TEXTURE = 0x170f600, M_GAME = 0x1900000, M_CARD = 0x1901000;

// Starts the rig but leaves CardMainInit to the test, which can then prepare the save area, swap
// the disc image or fill memory before start-up reads them.
class CardFront : public testing::Test {
 protected:
  void SetUp() override {
    card_rig::start(card_rig::image());
    st = &proc_0;
  }
  void TearDown() override { card_rig::stop(); }
  // Start-up on the fixture files, up to a still title menu.
  void title() {
    // A failed ASSERT here leaves only this helper, not the calling test. The result of the last
    // call, sounds(), is dropped so that what start-up played is not counted in the list a test
    // reads next.
    ASSERT_EQ(CardMainInit(st), 1);
    card_rig::to_title(st);
    card_rig::sounds();
  }
  CardGameState *st = nullptr;
};

TEST_F(CardFront, AFreshSaveGetsFiveStarterDecksTheirCountsAndTheFirstBackground) {
  // No background has index 9, so the 0 expected below must have been written by start-up. The two
  // cleared areas likewise show that the model and texture were really loaded.
  card_save_area()->bgIndex = 9;
  memset(at(CARD_BG_MODEL), 0, 256);
  memset(at(CARD_BG_TEXTURE), 0, 256);
  ASSERT_EQ(CardMainInit(st), 1);
  const CardSaveArea *a = card_save_area();
  // Two bits are set: 0x01 marks the save as used, and 0x20 is the lettering bit that selects
  // mat_moji for backdrop 5 below. The used-save test has 0x01 alone and gets mat_mojiJ.
  EXPECT_EQ(a->cardFlags, 0x21);
  EXPECT_EQ(a->bgIndex, 0);
  // The expected checksum and copy counts are worked out from STARTER itself, apart from the code
  // under test.
  u32 sum = 0;
  int copies[CARD_IDS] = {};
  for (u8 id : STARTER) {
    sum += id;
    ++copies[id];
  }
  for (const CardDeckSlot &s : a->slot) {
    EXPECT_EQ(memcmp(s.ids, STARTER, 40), 0);
    // The check is the complement of the low byte of the id sum. The starter ids add up to 1878,
    // or 0x756; the low byte 0x56 inverted gives 0xA9.
    EXPECT_EQ(s.check, (u16)(~sum & 0xFF));
  }
  // The owned count is that of one deck, not the sum over the slots, because the slots share the
  // same cards: id 36 is three times in each slot and still counts 3.
  for (int id = 0; id < CARD_IDS; ++id) {
    EXPECT_EQ(CardCntList(st, id), copies[id]) << id;
    EXPECT_EQ(st->owned[id], copies[id]) << id;
  }
  EXPECT_EQ(st->owned[36], 3);
  EXPECT_EQ(st->owned[0], 1);
  // Background 0 is "game\BG1", model and texture.
  const std::string bg1 = fixture("carddata/game/BG1.lex"), bg1t = fixture("carddata/game/BG1.ztx");
  EXPECT_EQ(bytes_at(CARD_BG_MODEL, bg1.size()), bg1);
  EXPECT_EQ(bytes_at(CARD_BG_TEXTURE, bg1t.size()), bg1t);

  EXPECT_EQ((u32)(uintptr_t)st->cards, 0x1000010u);
  EXPECT_EQ(st->cardCount, 150);
  EXPECT_EQ(st->saveArea, card_save_area());
  EXPECT_EQ(st->commandTable, CardCommandPlay);
  EXPECT_EQ(st->commandTable[23], 2);
  EXPECT_EQ(st->commandTable[82], 19);
  EXPECT_EQ(st->commandTable[119], 57);
  for (int i = 0; i < 40; ++i) {
    // Zero can't mean an empty place, since card id 0 is a real card and is in the starter deck.
    // The deck bytes use 255 and the board uses CARD_NONE.
    EXPECT_EQ(st->deck1[i], 255);
    EXPECT_EQ(st->deck2[i], 255);
    EXPECT_EQ(st->board[0].hand[i], CARD_NONE);
    EXPECT_EQ(st->board[1].deck[i], CARD_NONE);
  }
  // The backdrop: the title picture, the window and the background shown.
  for (int i = 0; i < CARD_BACKDROPS; ++i)
    EXPECT_EQ(st->backdrop[i].shown, i == 0 || i == 14 || i == 15) << i;
  EXPECT_EQ((u32)(uintptr_t)st->backdrop[0].model, TITLE_MODEL);
  EXPECT_EQ((u32)(uintptr_t)st->backdrop[0].texture, 0x1ef0000u);
  // Row 3 of a place matrix holds the offset and the diagonal holds the scale, so this reads a
  // height and the next two lines read sizes.
  EXPECT_FLOAT_EQ(st->backdrop[0].place.m[3][1], 1.4728f);
  EXPECT_FLOAT_EQ(st->backdrop[1].place.m[0][0], 1.13f);
  EXPECT_FLOAT_EQ(st->backdrop[3].place.m[1][1], 1.0f);
  EXPECT_EQ((u32)(uintptr_t)st->backdrop[5].model, 0x1e20000u) << "lettering bit set: mat_moji";
  EXPECT_EQ((u32)(uintptr_t)st->backdrop[7].texture, 0x1f70200u);
  EXPECT_EQ((u32)(uintptr_t)st->backdrop[14].model, WINDOW_MODEL);
  EXPECT_EQ((u32)(uintptr_t)st->backdrop[14].texture, 0x1db5800u);
  EXPECT_FLOAT_EQ(st->backdrop[14].place.m[3][1], -1.37f);
  EXPECT_FLOAT_EQ(st->backdrop[14].place.m[3][2], 0.1f);
  EXPECT_EQ((u32)(uintptr_t)st->backdrop[15].model, CARD_BG_MODEL);

  const sCamera *cam = zglStudioSelectGetActiveCamera(0);
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->position.z, 5.8f);
  EXPECT_FLOAT_EQ(cam->position.w, 1.0f);
  EXPECT_EQ(st->fadeFrames, 0);
  // Level 128 is the fully visible picture: the global fade is 128 minus level 3, which gives 0
  // here. Target equal to level with no frames left means that no fade is running.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(st->fadeLevel[k], 128);
    EXPECT_EQ(st->fadeTarget[k], 128);
  }
  EXPECT_FLOAT_EQ(st->ambient[0].x, 0.8f);
  EXPECT_FLOAT_EQ(st->ambientTarget[0].z, 0.8f);
  EXPECT_FLOAT_EQ(asStudioSource[0].light.ambient.y, 0.8f);
  EXPECT_FLOAT_EQ(asStudioSource[0].light.parallel[1].colour.x, 0.0f);
}

TEST_F(CardFront, AUsedSaveKeepsItsDecksCountsBackgroundAndLettering) {
  CardSaveArea *a = card_save_area();
  a->cardFlags = 0x01;
  a->bgIndex = 3;
  // Two bits per card, the lowest pair first: 0x1B is 00 01 10 11 in binary, so card 0 reads 11 =
  // 3, card 1 reads 10 = 2, card 2 reads 01 = 1 and card 3 reads 00 = 0.
  a->owned[0] = 0x1B;  // cards 0-3: 3, 2, 1, 0
  for (int i = 0; i < 40; ++i) a->slot[2].ids[i] = (u8)(100 + i);
  // A value the checksum rule can't give, as that fits in one byte. Finding it unchanged proves
  // that start-up neither recomputes the check nor replaces the deck.
  a->slot[2].check = 0x1234;
  ASSERT_EQ(CardMainInit(st), 1);
  EXPECT_EQ(a->cardFlags, 0x01);
  EXPECT_EQ(a->slot[2].ids[39], 139);
  EXPECT_EQ(a->slot[2].check, 0x1234);
  EXPECT_EQ(a->slot[0].ids[1], 0) << "no starter deck over a used save";
  EXPECT_EQ(st->owned[0], 3);
  EXPECT_EQ(st->owned[1], 2);
  EXPECT_EQ(st->owned[2], 1);
  EXPECT_EQ(st->owned[3], 0);
  EXPECT_EQ(a->bgIndex, 3);
  // Indexes count from 0 and file names from 1, so index 3 is BG4.
  const std::string bg4 = fixture("carddata/game/BG4.lex");
  EXPECT_EQ(bytes_at(CARD_BG_MODEL, bg4.size()), bg4);
  EXPECT_EQ((u32)(uintptr_t)st->backdrop[5].model, 0x1996000u) << "lettering bit clear: mat_mojiJ";
  EXPECT_EQ((u32)(uintptr_t)st->backdrop[5].texture, 0x199a000u);
}

TEST_F(CardFront, TheLoadTablePutsEachFileAtItsAddressWithinItsRoom) {
  zt::CardFiles f;
  // The sizes probe the room limits: 900 bytes leave part of a 1,024-byte room free, while 1,024
  // and 1,296 fill theirs to the last byte and must still be accepted. The comp.lex below is one
  // byte too long.
  const std::string l9 = std::string(900, '9'), field = std::string(1024, 'f'), rare = std::string(1296, 'p');
  f.extra = {{"carddata/L9.lex", l9},
             {"carddata/game/field.lex", field},
             {"carddata/card_m_p.lex", rare},
             {"carddata/deckmake/comp.lex", std::string(1025, 'c')},  // its room is 1,024 bytes
             {"carddata/deckmake/comp.ztx", std::string(1000, 'z')}};
  // SetUp has already started the rig on the default image, so it is stopped and started again
  // with these files. The memory fills must come after that and before CardMainInit.
  card_rig::stop();
  card_rig::start(card_rig::image(f));
  // Filled with a visible byte, so the zeros found later can only come from the loader marking the
  // file as absent.
  memset(at(0x1d00000), 'x', 64);  // cur2D_11.lex, not on the disc
  memset(at(0x1ddf800), 'x', 1024);
  zt::StderrCapture err;
  ASSERT_EQ(CardMainInit(st), 1);
  const std::string log = err.take();
  EXPECT_EQ(bytes_at(0x1c8a400 + 9 * 1024, l9.size()), l9) << "L9 after the 41 plates before L0";
  EXPECT_EQ(bytes_at(0x1c8f400, field.size()), field) << "the run's last file";
  EXPECT_EQ(bytes_at(0x1c8f800 + 3 * 1296, rare.size()), rare) << "card_m_p, fourth at 1,296";
  const std::string window = fixture("carddata/title/window.bin");
  // Eight windows of 11,008 bytes are 0x15800 bytes, which puts this file at 0x1db5800, the
  // address backdrop 14 uses as its texture.
  EXPECT_EQ(bytes_at(0x1da0000 + 8 * 11008, window.size()), window) << "after window1 to window8";
  const std::string m_help = fixture("carddata/title/m_help.ztx"), menu = fixture("carddata/title/menu1.lex");
  EXPECT_EQ(bytes_at(0x1a300e0, m_help.size()), m_help);
  EXPECT_EQ(bytes_at(MENU1, menu.size()), menu);
  // Only the first 16 bytes are cleared for an absent file; the next line checks that the rest of
  // the room is left alone.
  EXPECT_EQ(bytes_at(0x1d00000, 16), std::string(16, '\0')) << "a file not read reads as absent";
  EXPECT_EQ(bytes_at(0x1d00000 + 16, 48), std::string(48, 'x'));
  // Too large for its room: refused, said, and its neighbour read as it is.
  EXPECT_NE(log.find("deckmake\\comp.lex is 1025 bytes, its room at 0x1ddf800 only 1024: not read"), std::string::npos)
      << log;
  EXPECT_EQ(bytes_at(0x1ddf800, 16), std::string(16, '\0'));
  // 0x1ddfc00 is exactly 1,024 bytes after comp.lex, so one byte of the refused file would have
  // spilled into this one.
  EXPECT_EQ(bytes_at(0x1ddfc00, 1000), std::string(1000, 'z'));
  EXPECT_EQ(card_room(0x1ddf800), 1024u);
  EXPECT_EQ(card_room(0x1d00000), 1296u);
  // Files of one run are 1,296 bytes apart, but the last one may grow up to the next run: 0x2000
  // minus 5 x 1,296 leaves 1,712 bytes.
  EXPECT_EQ(card_room(0x1d00000 + 5 * 1296), 0x1d02000u - (0x1d00000 + 5 * 1296)) << "the last of a run: to the next";
  EXPECT_EQ(card_room(CARD_BG_TEXTURE), 0x2000000u - CARD_BG_TEXTURE);
}

TEST_F(CardFront, AStartUpThatCannotReadItsDataSaysWhyAndShowsNoMenu) {
  using zt::card_files_with;
  struct Case {
    const char *what;
    zt::CardFiles files;
    const char *out;
  };
  // The messages run from the innermost step outwards, as each caller adds its own line. Without
  // CARDGRAP.BIN the card data itself has loaded, so the "Card Data Load" line does not appear.
  const Case cases[] = {
      {"last id character wrong", card_files_with([](zt::CardFiles &f) { f.dat.id = "CardData1.1X"; }),
       "ID Not Mutch!!\nCard Data Load ERROR!!!\nCard Inisialize ERROR!!!\n"},
      {"no card.dat", card_files_with([](zt::CardFiles &f) { f.dat_present = false; }),
       "Card Data File Not Found!!\nCard Data Load ERROR!!!\nCard Inisialize ERROR!!!\n"},
      {"no CARDGRAP.BIN", card_files_with([](zt::CardFiles &f) { f.graphics = false; }),
       "Card Graphic Load ERROR!!!\nCard Inisialize ERROR!!!\n"},
  };
  for (const Case &c : cases) {
    card_rig::stop();
    card_rig::start(card_rig::image(c.files));
    // Puts a bank in slot 1 beforehand, so that finding ZGL_SOUND_NONE afterwards shows the failed
    // start-up still releases its sounds.
    SoundWork.effect[1] = {0x41, 3};
    zt::StdoutCapture out;
    zt::StderrCapture err;
    // Called directly, not through rotate(), which works only because a failed start-up returns
    // before the menu loop.
    CardGameRoot();  // returns at once: no frame of the menu
    const std::string log = err.take();
    EXPECT_EQ(out.take(), c.out) << c.what;
    EXPECT_TRUE(in_order(log, {"cardgame: entry", "cardgame: start-up failed", "cardgame: exit"})) << log;
    EXPECT_EQ(log.find("cardgame: mode"), std::string::npos) << log;
    EXPECT_EQ(proc_0.gameMode, 0) << c.what;
    EXPECT_EQ(SoundWork.effect[1].bank, ZGL_SOUND_NONE) << "slot 1 given back";
  }
}

TEST_F(CardFront, TitleMenuOneTable) {
  constexpr u16 U = CARD_PAD_UP, D = CARD_PAD_DOWN, O = CARD_PAD_CIRCLE, X = CARD_PAD_CROSS;
  struct Case {
    const char *what;
    s16 menu, sub;
    std::vector<u16> presses;
    s16 want_menu, want_sub;
    u16 want_mode;
    std::vector<s32> sounds;
  };
  // The top menu is 0 Game, 1 Card, 2 Help, 3 Exit, and a submenu of -1 means none is open. Sound
  // 1 is confirm, 2 cancel and 3 cursor. Choosing an entry that changes the mode plays confirm
  // twice for one press, while Help, which stays on the title, plays it once.
  const Case cases[] = {
      {"up on Game gives Exit", 0, -1, {U}, 3, -1, CARD_MODE_TITLE, {3}},
      {"down on Exit gives Game", 3, -1, {D}, 0, -1, CARD_MODE_TITLE, {3}},
      {"circle opens the submenu", 1, -1, {O}, 1, 0, CARD_MODE_TITLE, {1}},
      {"down on Change BG gives Exhibition", 0, 3, {D}, 0, 0, CARD_MODE_TITLE, {3}},
      {"up on Exhibition gives Change BG", 0, 0, {U}, 0, 3, CARD_MODE_TITLE, {3}},
      {"up on Create deck gives View cards", 1, 0, {U}, 1, 2, CARD_MODE_TITLE, {3}},
      {"down on Help gives Tutorial", 2, 1, {D}, 2, 0, CARD_MODE_TITLE, {3}},
      {"cross closes a submenu", 1, 2, {X}, 1, -1, CARD_MODE_TITLE, {2}},
      {"confirm, cancel, cursor: sounds 1, 2, 3", 0, -1, {O, X, D}, 1, -1, CARD_MODE_TITLE, {1, 2, 3}},
      {"Exhibition", 0, 0, {O}, 0, 0, CARD_MODE_EXHIBITION, {1, 1}},
      {"Tournament", 0, 1, {O}, 0, 1, CARD_MODE_TOURNAMENT, {1, 1}},
      {"2P Battle", 0, 2, {O}, 0, 2, CARD_MODE_2P, {1, 1}},
      {"Create deck", 1, 0, {O}, 1, 0, CARD_MODE_DECK, {1, 1}},
      {"Open card", 1, 1, {O}, 1, 1, CARD_MODE_OPEN, {1, 1}},
      {"View cards", 1, 2, {O}, 1, 2, CARD_MODE_VIEW, {1, 1}},
      {"Tutorial", 2, 0, {O}, 2, 0, CARD_MODE_TUTORIAL, {1, 1}},
      {"Help opens the help over the title", 2, 1, {O}, 2, 1, CARD_MODE_TITLE, {1}},
  };
  for (const Case &c : cases) {
    // The first pass starts over the rig that SetUp started, and the stop() of the last pass is
    // followed by the one in TearDown, so the rig has to accept both.
    card_rig::start(card_rig::image());
    title();
    MenuNo_1 = c.menu;
    SubNo_2 = c.sub;
    // A leftover step number: a new mode has to begin at step 0, so leaving the title must clear
    // it.
    st->modeStep = 5;
    for (u16 p : c.presses) card_rig::frame(st, p);
    EXPECT_EQ(MenuNo_1, c.want_menu) << c.what;
    EXPECT_EQ(SubNo_2, c.want_sub) << c.what;
    EXPECT_EQ(st->gameMode, c.want_mode) << c.what;
    EXPECT_EQ(card_rig::sounds(), c.sounds) << c.what;
    if (c.want_mode != CARD_MODE_TITLE) {
      EXPECT_EQ(st->modeStep, 0) << c.what;
      // Pack opening starts without a fade of the title's.
      EXPECT_EQ(st->fadeFrames, c.want_mode == CARD_MODE_OPEN ? 0 : 10) << c.what;
    }
    if (c.menu == 2 && c.sub == 1 && c.presses == std::vector<u16>{O}) {
      EXPECT_EQ(st->helpState, CARD_HELP_FROM_TITLE) << c.what;
      EXPECT_EQ(st->fadeFrames, 10) << c.what;
    }
    card_rig::stop();
  }
}

TEST_F(CardFront, ChangeBGWrapsToTheFirstAndReloadsItWithoutLeavingTheMenu) {
  title();
  // Index 4 is the last but one of six, so the first press reaches BG6 and the second has to wrap.
  card_save_area()->bgIndex = 4;
  MenuNo_1 = 0;
  SubNo_2 = 3;
  card_rig::frame(st, CARD_PAD_CIRCLE);
  EXPECT_EQ(card_save_area()->bgIndex, 5);
  const std::string bg6 = fixture("carddata/game/BG6.lex");
  EXPECT_EQ(bytes_at(CARD_BG_MODEL, bg6.size()), bg6);
  // Cleared between the presses, so the BG1 bytes found below must come from a new load.
  memset(at(CARD_BG_MODEL), 0, 256);
  memset(at(CARD_BG_TEXTURE), 0, 256);
  card_rig::frame(st, CARD_PAD_CIRCLE);
  EXPECT_EQ(card_save_area()->bgIndex, 0) << "after the sixth, the first";
  const std::string bg1 = fixture("carddata/game/BG1.lex"), bg1t = fixture("carddata/game/BG1.ztx");
  EXPECT_EQ(bytes_at(CARD_BG_MODEL, bg1.size()), bg1);
  EXPECT_EQ(bytes_at(CARD_BG_TEXTURE, bg1t.size()), bg1t);
  EXPECT_EQ(st->gameMode, CARD_MODE_TITLE);
  EXPECT_EQ(SubNo_2, 3);
  EXPECT_EQ(card_rig::sounds(), (std::vector<s32>{1, 1}));
}

TEST_F(CardFront, CircleOnExitEndsTheLoopThatFrame) {
  title();
  MenuNo_1 = 3;
  std::vector<Entry> drawn;
  // A frame returns 0 when the loop is to end and 1 when it goes on.
  EXPECT_EQ(card_rig::frame(st, CARD_PAD_CIRCLE, &drawn), 0);
  EXPECT_EQ(card_rig::sounds(), std::vector<s32>{1});
  EXPECT_EQ(of_model(drawn, TITLE_MODEL).size(), 0u) << "the frame ends at once: no backdrop";
  EXPECT_EQ(card_rig::frame(st), 1) << "no press: the menu goes on";
}

TEST_F(CardFront, ATitleFrameEntersTheBackdropTheItemsAndTheSelectedPicture) {
  title();
  std::vector<Entry> drawn;
  card_rig::frame(st, 0, &drawn);
  const std::vector<Entry> title = of_model(drawn, TITLE_MODEL), bg = of_model(drawn, CARD_BG_MODEL);
  ASSERT_EQ(title.size(), 1u);
  EXPECT_FLOAT_EQ(title[0].place.m[3][1], 1.4728f);
  EXPECT_EQ(title[0].texture, 0x1ef0000u);
  ASSERT_EQ(bg.size(), 1u);
  EXPECT_FLOAT_EQ(bg[0].light.m[3][0], 0.3f) << "the background lit dim";
  ASSERT_EQ(of_model(drawn, WINDOW_MODEL).size(), 1u);
  const std::vector<Entry> items = of_model(drawn, MENU1);
  ASSERT_EQ(items.size(), 4u);
  const f32 ys[4] = {0.6787f, 0.33f, -0.0202f, -0.3692f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(items[i].place.m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(items[i].place.m[3][1], ys[i]);
    EXPECT_EQ(items[i].texture, MENU_TEXTURE);
    // Compares two truth values, so the test fails both when the selected row is unlit and when
    // another row is lit.
    EXPECT_EQ(items[i].light.m[3][0] == 1.5f, i == 0) << "only the selected item is lit with asColor: " << i;
  }
  ASSERT_EQ(of_model(drawn, M_GAME).size(), 1u);
  EXPECT_FLOAT_EQ(of_model(drawn, M_GAME)[0].place.m[3][0], -1.8833f);
  EXPECT_FLOAT_EQ(of_model(drawn, M_GAME)[0].place.m[3][1], 0.1576f);
  EXPECT_TRUE(of_model(drawn, MENU2).empty());

  // Card's submenu open at "Open card": its three items from the third row,
  // the second lit; the top items are dimmed.
  MenuNo_1 = 1;
  SubNo_2 = 1;
  // The same vector is passed again. The empty M_GAME check further down holds only because
  // frame() replaces the entries of the previous frame instead of adding to them.
  card_rig::frame(st, 0, &drawn);
  const std::vector<Entry> sub = of_model(drawn, MENU2);
  ASSERT_EQ(sub.size(), 3u);
  const f32 sub_ys[3] = {0.1509f, -0.1976f, -0.5478f};
  for (int j = 0; j < 3; ++j) {
    EXPECT_FLOAT_EQ(sub[j].place.m[3][0], 1.8374f);
    EXPECT_FLOAT_EQ(sub[j].place.m[3][1], sub_ys[j]);
    EXPECT_EQ(sub[j].light.m[3][0] == 1.5f, j == 1) << j;
  }
  for (const Entry &e : of_model(drawn, MENU1)) EXPECT_NE(e.light.m[3][0], 1.5f);
  EXPECT_EQ(of_model(drawn, M_CARD).size(), 1u);
  EXPECT_TRUE(of_model(drawn, M_GAME).empty());
  MenuNo_1 = 3;
  SubNo_2 = -1;
  card_rig::frame(st, 0, &drawn);
  EXPECT_TRUE(of_model(drawn, M_GAME).empty() && of_model(drawn, M_CARD).empty()) << "Exit has no picture";
}

TEST_F(CardFront, EveryFooterTheMenuCanShowHasItsText) {
  // Message numbers the title can reach; the gaps, such as 54 and 59, are not checked for a text.
  // The last loop asks only that no number below CARD_TITLE_MESSAGES gives a null pointer.
  const int shown[] = {50, 51, 52, 53, 55, 56, 57, 58, 60, 61, 62, 65, 66};
  for (int n : shown) EXPECT_STRNE(CardPlayTMessList[n], "Text error") << n;
  EXPECT_STREQ(CardPlayTMessList[53], "Quit Zorv Card.");
  EXPECT_STREQ(CardPlayTMessList[58], "Change the background.");
  for (int n = 0; n < CARD_TITLE_MESSAGES; ++n) EXPECT_NE(CardPlayTMessList[n], nullptr) << n;
}

TEST_F(CardFront, ButtonWordsCopyPadZeroForBothPlayersButInTheTwoPlayerBattle) {
  title();
  // The fourth word is 0 on both pads, yet the game's copy is expected to repeat the second one
  // there: 0x0020 for pad 0 and 0x0040 for pad 1.
  PadData[0].word1 = {0x1000, 0x0020, 0x4000, 0};
  PadData[1].word1 = {0x0002, 0x0040, 0x8000, 0};
  ModeExit_4 = 1;  // no help from these presses
  CardMainProc(st);
  const u16 pad0[4] = {0x1000, 0x0020, 0x4000, 0x0020}, pad1[4] = {0x0002, 0x0040, 0x8000, 0x0040};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(st->pad[0][k], pad0[k]) << k;
    EXPECT_EQ(st->pad[1][k], pad0[k]) << k;
  }
  // Setting the mode by hand is enough, as the pads are copied anew on each call of CardMainProc:
  // player 2 changes from pad 0's words to pad 1's.
  st->gameMode = CARD_MODE_2P;
  CardMainProc(st);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(st->pad[0][k], pad0[k]) << k;
    EXPECT_EQ(st->pad[1][k], pad1[k]) << "pad 1 in the two-player battle: " << k;
  }
}

TEST_F(CardFront, SelectOpensTheHelpForThePlayerWhoPressedIt) {
  title();
  card_rig::frame(st, CARD_PAD_SELECT);
  EXPECT_EQ(st->helpState, 1);
  EXPECT_EQ(st->helpPlayer, 0);
  EXPECT_EQ(card_rig::sounds(), std::vector<s32>{1});
  card_rig::frame(st);
  EXPECT_EQ(st->helpState, 1) << "the page view stays open";
  card_rig::frame(st, CARD_PAD_SELECT);
  EXPECT_EQ(st->helpState, 0) << "the helping player's SELECT closes it";

  // During a two-player battle player 2's SELECT comes from pad 1.
  st->gameMode = CARD_MODE_2P;
  // Done step by step because the button given to frame() counts as player 1's. The press on pad 1
  // is taken back afterwards so that it can't leak into later frames.
  card_rig::next_frame();
  card_rig::press(CARD_PAD_SELECT, 1);
  CardMainProc(st);
  card_rig::press(0, 1);
  EXPECT_EQ(st->helpState, 1);
  EXPECT_EQ(st->helpPlayer, 1);

  // Not while a screen shows its quit prompt.
  st->helpState = 0;
  // Leaves the two-player mode set by hand above, so that the quit prompt is tested from a settled
  // title.
  card_to_title(st);
  card_rig::to_title(st);
  ModeExit_4 = 1;
  card_rig::frame(st, CARD_PAD_SELECT);
  EXPECT_EQ(st->helpState, 0);
}

TEST_F(CardFront, TheGlobalFadeFollowsTheFadeLevelAndTheCameraStaysPut) {
  title();
  for (u8 level : {128, 96, 32, 0}) {
    // The fade's top byte runs against the level: 128 gives 0, 96 gives 32, 32 gives 96 and 0
    // gives 128.
    st->fadeLevel[3] = level;
    sCamera *cam = zglStudioSelectGetActiveCamera(0);
    ASSERT_NE(cam, nullptr);
    // Moves the camera away first, so the position found after the frame shows that the title sets
    // it again.
    cam->position = {1, 2, 3, 1};
    card_rig::frame(st);
    EXPECT_EQ(s_nGblFade >> 24, (u32)(128 - level)) << (int)level;
    EXPECT_FLOAT_EQ(cam->position.x, 0.0f);
    EXPECT_FLOAT_EQ(cam->position.z, 5.8f);
  }
}

TEST_F(CardFront, TheMatTurnsATenthAFrameThenRestsBySide) {
  title();
  struct Case {
    s16 dir;
    f32 after3, rest;
  };
  // Direction 0 adds 0.1 a frame and direction 1 takes 0.1 away. Three frames stop well short of
  // the resting angle, so the fourth frame visibly snaps: from 0.3 to 0, and from -0.3 to -1.
  static const Case cases[] = {{0, 0.3f, 0.0f}, {1, -0.3f, -1.0f}};
  for (const Case &c : cases) {
    st->view.matSpinAngle = 0.0f;
    st->matSpinDir = c.dir;
    st->matSpinFrames = 3;
    for (int i = 0; i < 3; ++i) card_rig::frame(st);
    EXPECT_NEAR(st->view.matSpinAngle, c.after3, 1e-5f);
    EXPECT_EQ(st->matSpinFrames, 0);
    card_rig::frame(st);
    EXPECT_FLOAT_EQ(st->view.matSpinAngle, c.rest);
  }
}

TEST_F(CardFront, TheCursorLightsPulseWithTheirTimer) {
  title();
  // The timer counts 0 to 31 and each step is 11.25 degrees, so 32 steps make a full turn and the
  // wrap to 0 causes no jump. At 31 the angle is 348.75 degrees and the light is about 0.90; at 0
  // it is 1.0.
  CCtimer_5 = 30;
  card_rig::frame(st);
  EXPECT_EQ(CCtimer_5, 31);
  EXPECT_NEAR(CCColor.m[3][0], 0.5f * std::sin(31 * 11.25f * 3.14159265f / 180) + 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(KKColor.m[3][2], 1.5f);
  card_rig::frame(st);
  EXPECT_EQ(CCtimer_5, 0);
  EXPECT_FLOAT_EQ(CCColor.m[3][1], 1.0f);
  EXPECT_FLOAT_EQ(KKColor.m[3][0], 0.75f);
  EXPECT_FLOAT_EQ(CCColor.m[0][0], 0.0f) << "only the ambient row";
}

TEST_F(CardFront, ScreensThisBuildLacksGoBackToTheTitle) {
  title();
  for (u16 mode : {5}) {
    st->gameMode = mode;
    // Set as if a quit prompt were open; going back to the title has to clear it, or the help key
    // would stay blocked there.
    ModeExit_4 = 1;
    zt::StderrCapture err;
    card_rig::frame(st);
    const std::string log = err.take();
    EXPECT_EQ(st->gameMode, CARD_MODE_TO_TITLE) << mode;
    EXPECT_EQ(st->fadeFrames, 10);
    EXPECT_EQ(st->fadeStep, 16);
    EXPECT_EQ(ModeExit_4, 0);
    EXPECT_EQ(zt::occurrences(log, "cardgame: mode " + std::to_string(mode) + " has no screen in this build"), 1u)
        << log;
    // The newline is part of the search, so a longer mode number beginning with 0 would not match.
    EXPECT_NE(log.find("cardgame: mode 0\n"), std::string::npos) << log;
    card_rig::to_title(st);
  }
}

TEST_F(CardFront, OutwardVectorsOfAVertexAreItsNeighboursDirectionsSummed) {
  // Eight floats per vertex: the position is in 0 to 2 and the summed direction is written to 4 to
  // 6.
  f32 v[3][8] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}};
  // Each vertex has a count followed by that many neighbours: vertex 0 has 1 and 2, vertex 1 has
  // 0, vertex 2 has 0 and 7. With three vertices, index 7 must be skipped.
  const u16 lists[] = {2, 1, 2, 1, 0, 2, 0, 7};  // vertex 2 also names a vertex that does not exist
  EXPECT_EQ(CalcVertOutVecEdge(&v[0][0], 3, lists), 3);
  // The directions are made unit length before they are summed: (-1,0) and (0,-1) give -0.707 on
  // both axes. Raw differences would favour the neighbour two units away and give about -0.447 and
  // -0.894.
  EXPECT_NEAR(v[0][4], -0.70710678f, 1e-6f);
  EXPECT_NEAR(v[0][5], -0.70710678f, 1e-6f);
  EXPECT_FLOAT_EQ(v[0][6], 0.0f);
  EXPECT_FLOAT_EQ(v[1][4], 1.0f);
  EXPECT_FLOAT_EQ(v[2][5], 1.0f);
  EXPECT_FLOAT_EQ(v[2][4], 0.0f);
  EXPECT_FLOAT_EQ(v[1][0], 1.0f) << "positions unchanged";
}

// ---- On the game threads ----

TEST_F(CardFront, TheEntryRunsTheTitleUntilExitThenGivesBackItsSoundSlots) {
  SoundWork.effect[1] = {0x41, 3};
  SoundWork.effect[2] = {0x42, 4};
  zt::StderrCapture err;
  // The pad is driven by the turn number: UP at turn 20 wraps from Game to Exit, and circle at
  // turn 24 confirms it. The limit of 200 only stops a run that never leaves.
  const int turns = card_rig::rotate([] { CardGameRoot(); },
                                     [](int t) { card_rig::press(t == 20 ? CARD_PAD_UP : t == 24 ? CARD_PAD_CIRCLE : 0); },
                                     200);
  const std::string log = err.take();
  EXPECT_TRUE(card_rig::rotation().done) << log;
  EXPECT_LT(turns, 40) << "it left when Exit was chosen";
  EXPECT_EQ(MenuNo_1, 3);
  EXPECT_TRUE(in_order(log, {"cardgame: entry", "cardgame: start-up done", "cardgame: mode 1", "cardgame: exit"}))
      << log;
  EXPECT_EQ(SoundWork.effect[1].bank, ZGL_SOUND_NONE);
  EXPECT_EQ(SoundWork.effect[2].bank, ZGL_SOUND_NONE);
  EXPECT_EQ(card_rig::sounds(), (std::vector<s32>{3, 1})) << "cursor, then confirm";
}

TEST_F(CardFront, AnEventScriptsMiniGameThirteenIsTheCardGameAndTheFieldComesBack) {
  zt::ScriptRig rig;
  memset(&GameLoopState, 0, 256);
  // A known flag value to compare with at the end: the field has to get back the same flags it had
  // before the mini-game.
  GameLoopState.flags = 0x1;
  ACT_init();
  zt::StderrCapture err;
  card_rig::rotate([&rig] { rig.run("RuntimeScript", "cardGame"); },
                   [](int t) { card_rig::press(t == 20 ? CARD_PAD_UP : t == 24 ? CARD_PAD_CIRCLE : 0); }, 200);
  const std::string log = err.take();
  EXPECT_TRUE(card_rig::rotation().done) << log;
  EXPECT_TRUE(in_order(log, {"overlay OV10", "cardgame: entry", "cardgame: start-up done", "cardgame: mode 1",
                             "cardgame: exit", "overlay OV01"}))
      << log;
  EXPECT_EQ(pc_ovl_current, 1);
  EXPECT_EQ(GameLoopState.flags, 0x1u);
}

// The front end with a sound driver answering on the rig's IOP.
class CardMusic : public CardFront {
 protected:
  void driver(bool answers) { ASSERT_TRUE(zt::sound_driver_start(answers)); }
  void TearDown() override {
    // The driver runs on the rig's IOP, so it is stopped before the base class takes the rig down.
    zt::sound_driver_stop();
    CardFront::TearDown();
  }
  static std::vector<s32> calls() { return zt::sound_driver_calls(); }
};

TEST_F(CardMusic, WaitsForItsWaveBankOnlySoLong) {
  driver(false);  // the bank's transfer never ends
  zt::StderrCapture err;
  const int turns = card_rig::rotate([] { CardPlaySound1(); }, nullptr, 400, false);
  const std::string log = err.take();
  EXPECT_TRUE(card_rig::rotation().done) << log;
  // The wait gives up after 150 frames, so the run takes at least that many turns plus a few for
  // the rest. The limit of 400 is far enough away to tell giving up from never returning.
  EXPECT_GE(turns, 150);
  EXPECT_LT(turns, 160);
  EXPECT_NE(log.find("cardgame: the music's wave bank was still being sent after 150 frames: not waited for"),
            std::string::npos)
      << log;
  const std::vector<s32> n = calls();
  ASSERT_FALSE(n.empty());
  EXPECT_EQ(n.front(), 32) << "the bank first";
}

TEST_F(CardMusic, GoesOnOnceItsWaveBankIsSent) {
  driver(true);
  zt::StderrCapture err;
  const int turns = card_rig::rotate([] { CardPlaySound1(); }, nullptr, 400, false);
  const std::string log = err.take();
  EXPECT_TRUE(card_rig::rotation().done) << log;
  // Fewer turns than the waiting limit show that the driver's answer ended the wait, not the
  // time-out.
  EXPECT_LT(turns, 150);
  EXPECT_EQ(log.find("cardgame: the music's wave bank"), std::string::npos) << log;
  const std::vector<s32> n = calls();
  ASSERT_FALSE(n.empty());
  EXPECT_EQ(n.front(), 32) << "the bank first";
  EXPECT_GT(n.size(), 1u) << "the sequence after it";
}

}  // namespace
