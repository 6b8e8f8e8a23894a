// The board display: what the views enter where, the flights they run and
// the information layer.
#include "game1/cardgame/card_board.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game1/cardgame/card_battle.h"
#include "game1/cardgame/card_face.h"
#include "game1/cardgame/card_pile.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using card_rig::Drawn;
using card_rig::Lay;
using card_rig::Recorder;

ZglMatrix unit() {
  ZglMatrix m;
  zglMatrixUnit(&m);
  return m;
}

// The ten digit models are read as blocks of 1024 bytes from the start of o0.lex, so digit 3 is at
// offset 3072.
ps2addr digit(s32 d) { return card_file("o0.lex") + 1024u * (u32)d; }

// Absolute tolerance, because places reached by summing floats, such as -1.574f + 0.455f, need not
// match bit for bit. It is far below the gap between a number's columns (0.371 against 0.455), so
// a tens digit is not taken for a units digit.
bool near(f32 a, f32 b) { return std::fabs(a - b) < 1e-4f; }

// Digit entries at mat point (x, y), as the digits they show.
std::vector<s32> digits_at(const Drawn &d, f32 x, f32 y) {
  // Entries are visited in recorded order and repeats are kept, so comparing with {1} proves both
  // the digit and that it was drawn once; no digit at the point gives an empty vector.
  std::vector<s32> out;
  for (const CardDrawn &e : d.entries)
    for (s32 k = 0; k < 10; ++k)
      if (e.model == digit(k) && near(e.place.m[3][0], x) && near(e.place.m[3][1], y)) out.push_back(k);
  return out;
}

// Fixture around one rig run: SetUp starts the rules with the adjusted cards in phase 1, and
// TearDown stops them. The tests reach the game through st, then lay boards and call side() or
// frame() once per simulated frame.
class CardBoard : public testing::Test {
 protected:
  void SetUp() override {
    st = &card_rig::rules(cards());
    st->phase = 1;
  }
  void TearDown() override { card_rig::stop(); }

  static zt::CardDat cards() {
    zt::CardDat d = card_rig::rules_cards();
    // An attack of 120 needs three digits, which the two-column power display has to cap; card
    // 21's HP of 5 is the start value that the countdown test checks against.
    d.cards[20].atk = 120;
    d.cards[21].hp = 5;
    return d;
  }

  // Every view of player 1's side once, recorded.
  Drawn side(s32 player = 0) {
    Drawn d;
    Recorder r(d);
    const ZglMatrix t = unit();
    // Calling the views is what moves the flights: the tests count each call of side() as one
    // frame, so an extra call would shift their timings.
    PlayerBoard *b = &st->board[player];
    CardPlayDispHand(player, 0, b, &t);
    CardPlayDispBattle(player, st, b, &t);
    CardPlayDispDispose(b, &t);
    CardPlayDispOperation(b, &t);
    CardPlayDispYama(player, b, &t);
    CardPlayDispSute(b, &t);
    CardPlayDispJunk(b, &t);
    return d;
  }

  // The per-frame HP check of player 1's slots, then the views.
  Drawn frame() {
    PlayerBoard &b = st->board[0];
    // The check comes first, so the views draw the HP and the slots as it leaves them within the
    // same frame.
    for (CardSlot &s : b.battle) CGPHPCheckSub(st->cards, &b, &s, CARD_AREA_BATTLE_1P);
    for (CardSlot &s : b.standby) CGPHPCheckSub(st->cards, &b, &s, CARD_AREA_STANDBY_1P);
    return side();
  }

  CardGameState *st = nullptr;
};

TEST_F(CardBoard, BoardCasesOneTable) {
  struct Case {
    const char *what;
    Lay lay;
    std::function<void(PlayerBoard &)> change;
    std::function<void(const Drawn &, PlayerBoard &)> check;
  };
  const ps2addr picture = card_file("cardgrap.lex");
  const Case cases[] = {
      {"a hand of one card lies at the first hand point",
       {.hand = {5}},
       nullptr,
       [&](const Drawn &d, PlayerBoard &) {
         ASSERT_EQ(d.of(picture).size(), 1u);
         EXPECT_FLOAT_EQ(d.of(picture)[0].place.m[3][0], -2.516f);
         EXPECT_FLOAT_EQ(d.of(picture)[0].place.m[3][1], -1.839f);
         EXPECT_FLOAT_EQ(d.of(picture)[0].place.m[0][0], 0.175f);
         EXPECT_EQ(digits_at(d, -0.85f, -1.876f), std::vector<s32>{1}) << "the hand count";
       }},
      {"three cards spread from the first point to the last",
       {.hand = {5, 6, 7}},
       nullptr,
       [&](const Drawn &d, PlayerBoard &) {
         const auto cards = d.of(picture);
         ASSERT_EQ(cards.size(), 3u);
         // The cards divide the way from -2.516 to -1.26 evenly: 1.256 over two gaps is 0.628,
         // which puts the middle card at -1.888.
         EXPECT_FLOAT_EQ(cards[1].place.m[3][0], -2.516f + 0.628f);
         EXPECT_FLOAT_EQ(cards[2].place.m[3][0], -1.26f);
         EXPECT_FLOAT_EQ(cards[2].place.m[3][2], 0.002f + 0.01f);
       }},
      {"a negative shownHp shows 0 and becomes 0",
       {.battle = {{21}}},
       [](PlayerBoard &b) {
         // Still counting down its delay, so the HP check leaves it on the mat.
         CardStackEntry &e = b.battle[0].entry[0];
         e.hp = -5;
         // As a byte this is 251. A view that read it unsigned would not show a single 0, so the
         // case depends on the value being taken as signed before it is clamped.
         e.shownHp = (u8)-5;
         e.hpDelay = 2;
       },
       [&](const Drawn &d, PlayerBoard &b) {
         // Slot 0's place plus the offset of the HP's units column; power uses the same column
         // offset with 0.1079 in y instead of 0.277.
         EXPECT_EQ(digits_at(d, -1.574f + 0.455f, -0.397f + 0.277f), std::vector<s32>{0});
         EXPECT_EQ(b.battle[0].entry[0].shownHp, 0);
       }},
      {"power above 99 shows 99",
       {.battle = {{}, {20}}},
       [](PlayerBoard &b) { b.battle[0].entry[0].card = CARD_NONE; },
       [&](const Drawn &d, PlayerBoard &) {
         // Attack 120 must come out as 9 and 9. Merely dropping the hundreds would give 2 and 0,
         // so both columns are checked.
         EXPECT_EQ(digits_at(d, 1.574f + 0.371f, -0.397f + 0.1079f), std::vector<s32>{9});
         EXPECT_EQ(digits_at(d, 1.574f + 0.455f, -0.397f + 0.1079f), std::vector<s32>{9});
       }},
      {"a deck of 0 shows one 0 and no top",
       {},
       nullptr,
       [&](const Drawn &d, PlayerBoard &) {
         EXPECT_EQ(digits_at(d, 0.547f, -1.855f), std::vector<s32>{0});
         EXPECT_TRUE(digits_at(d, 0.401f, -1.855f).empty());
         EXPECT_TRUE(d.of(0x1911800).empty());
       }},
      {"a deck of 12 shows 12 and its top in the pulsing light",
       {.deck = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
       nullptr,
       [&](const Drawn &d, PlayerBoard &) {
         EXPECT_EQ(digits_at(d, 0.401f, -1.855f), std::vector<s32>{1});
         EXPECT_EQ(digits_at(d, 0.547f, -1.855f), std::vector<s32>{2});
         ASSERT_EQ(d.of(0x1911800).size(), 1u);
         // The light is compared with CMColor as it stands after the frame, since the colour
         // pulses and has no fixed value to expect.
         EXPECT_FLOAT_EQ(d.of(0x1911800)[0].light.m[3][0], CMColor.m[3][0]);
       }},
      {"a deck whose last card flies away shows 0 while it flies",
       {.deck = {8}},
       [](PlayerBoard &b) { CardPlayDrawCard(&b); },
       [&](const Drawn &d, PlayerBoard &b) {
         EXPECT_EQ(digits_at(d, 0.547f, -1.855f), std::vector<s32>{0});
         EXPECT_TRUE(d.of(0x1911800).empty());
         EXPECT_EQ(b.display[CARD_ROW_HAND][0].style, CARD_STYLE_NEW);
       }},
      {"a card flying back into an empty deck is not counted until it lands",
       {.lost = {8}},
       [](PlayerBoard &b) { CardPlayRecavery(&b); },
       [&](const Drawn &d, PlayerBoard &) {
         EXPECT_EQ(digits_at(d, 0.547f, -1.855f), std::vector<s32>{0});
         EXPECT_TRUE(d.of(0x1911800).empty());
       }},
      {"an empty slot's state and flight are cleared",
       {},
       [](PlayerBoard &b) {
         b.battle[2].state = CARD_SLOT_DOWN | CARD_SLOT_E_MARK;
         b.battle[2].anim = 4;
         b.standby[1].state = CARD_SLOT_E_MARK;
         b.standby[1].anim = 3;
       },
       [&](const Drawn &, PlayerBoard &b) {
         // One frame resets an empty slot, including its place, so the next card put there does
         // not start with the marks or the flight of the last one.
         EXPECT_EQ(b.battle[2].state, 0);
         EXPECT_EQ(b.battle[2].anim, 0);
         EXPECT_FLOAT_EQ(b.battle[2].pos[1], BattlePos1P[2][1]);
         EXPECT_EQ(b.standby[1].state, 0);
         EXPECT_EQ(b.standby[1].anim, 0);
       }},
      {"a standby card shows its HP beside it and its marks",
       {.standby = {{}, {11}}},
       [](PlayerBoard &b) {
         b.standby[0].entry[0].card = CARD_NONE;
         b.standby[1].state = CARD_SLOT_E_MARK;
         b.standby[1].entry[0].hp = 11;
       },
       [&](const Drawn &d, PlayerBoard &) {
         EXPECT_EQ(digits_at(d, DisposeHP10pos[1][0], DisposeHP10pos[1][1]), std::vector<s32>{1});
         EXPECT_EQ(digits_at(d, DisposeHP01pos[1][0], DisposeHP01pos[1][1]), std::vector<s32>{1});
         ASSERT_EQ(d.of(0x1900400).size(), 1u) << "the E mark";
         EXPECT_FLOAT_EQ(d.of(0x1900400)[0].place.m[3][1], DisposePos1P[1][1]);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PlayerBoard &b = st->board[0];
    card_rig::lay(b, c.lay);
    if (c.change) c.change(b);
    const Drawn d = frame();
    c.check(d, b);
  }
}

TEST_F(CardBoard, ACardDrawnToTheHandGrowsTurnsWaitsAndLandsInItsLastTenFrames) {
  PlayerBoard &b = st->board[0];
  card_rig::lay(b, {.hand = {3}, .deck = {7, 8}});
  ASSERT_EQ(CardPlayDrawCard(&b), 0);
  // Empties the queue, so the sound of the draw itself cannot be mistaken for the landing.
  card_rig::card_sounds();
  const CardFlight &r = b.display[CARD_ROW_HAND][1];
  // Style 4 grows out of the deck for its ten frames, 16 frames turning,
  // 5 waiting, then the flight home.
  s32 frames = 0;
  while (r.style != CARD_STYLE_LANDING && frames < 60) {
    side();
    ++frames;
  }
  // Each of the three stages takes one frame more than its length: 11, 17 and 6 make 34.
  EXPECT_EQ(frames, 10 + 1 + 16 + 1 + 5 + 1);
  const f32 home_x = -1.26f;
  for (s32 k = 1; k <= 10; ++k) {
    side();
    // Both sides must agree on every frame, so reaching home early fails as well as not being
    // there on the tenth.
    EXPECT_EQ(near(r.pos[0], home_x) && near(r.pos[1], -1.839f), k == 10) << k;
  }
  EXPECT_TRUE(card_rig::card_sounds().empty()) << "not landed yet";
  // Arriving and landing are separate: the card is home after the tenth frame, and the next one
  // settles it and plays the sound.
  side();
  EXPECT_EQ(r.style, CARD_STYLE_SETTLED);
  EXPECT_EQ(card_rig::card_sounds(), std::vector<s32>{CARD_SE_LANDING});
}

TEST_F(CardBoard, ShownHpFollowsAHitOnceItsDelayHasRunOut) {
  PlayerBoard &b = st->board[0];
  card_rig::lay(b, {.battle = {{21}}});
  CardStackEntry &e = b.battle[0].entry[0];
  ASSERT_EQ(e.shownHp, 5);
  // The hit is set up by hand. With a delay of 3, three frames still draw 5 and the fourth draws
  // 2.
  e.hp = 2;
  e.hpDelay = 3;
  const f32 x = -1.574f + 0.455f, y = -0.397f + 0.277f;
  for (s32 k = 0; k < 3; ++k) EXPECT_EQ(digits_at(frame(), x, y), std::vector<s32>{5}) << k;
  EXPECT_EQ(digits_at(frame(), x, y), std::vector<s32>{2});
}

TEST_F(CardBoard, ASlotFlightLandsWithItsSoundAndOnlyThenShowsItsPlate) {
  PlayerBoard &b = st->board[0];
  card_rig::lay(b, {.battle = {{21}}});
  CardSlot &s = b.battle[0];
  // Two frames of flight at half the home x each bring the card from 0 to its place. The plate is
  // missing in both, the sound comes with the second, and the plate appears in the third.
  s.anim = 2;
  s.pos[0] = 0.0f;
  s.vel[0] = BattlePos1P[0][0] / 2;
  card_rig::card_sounds();
  EXPECT_TRUE(side().of(card_file("game\\mat_info.lex")).empty());
  EXPECT_TRUE(card_rig::card_sounds().empty());
  EXPECT_TRUE(side().of(card_file("game\\mat_info.lex")).empty()) << "the landing frame still flies";
  EXPECT_EQ(card_rig::card_sounds(), std::vector<s32>{CARD_SE_LANDING});
  EXPECT_FLOAT_EQ(s.pos[0], BattlePos1P[0][0]);
  const Drawn d = side();
  ASSERT_EQ(d.of(card_file("game\\mat_info.lex")).size(), 1u);
  EXPECT_FLOAT_EQ(d.of(card_file("game\\mat_info.lex"))[0].light.m[3][2], 1.2f) << "player 1's tint";
}

// ---- The information layer ----

class CardInfo : public CardBoard {
 protected:
  // Frames of the layer until the plate rests.
  Drawn settle() {
    // Gives the plate at most 40 frames to reach state 4, reports it when it does not, and returns
    // the drawing of one further frame, made with the plate at rest.
    for (int i = 0; i < 40 && st->plateState != 4; ++i) info();
    EXPECT_EQ(st->plateState, 4);
    return info();
  }
  Drawn info() {
    Drawn d;
    Recorder r(d);
    CardPlayDispInfo(st);
    return d;
  }
  static bool has(const Drawn &d, u32 model) { return !d.of(model).empty(); }
};

TEST_F(CardInfo, WhatTheLayerDrawsOneTable) {
  struct Case {
    const char *what;
    // Phase and step decide together: phase 5 at step 10 hides the whole layer, while step 9 of
    // the same phase shows it.
    u16 phase, step;
    bool indicator_off;
    bool plate, list;
  };
  static const Case cases[] = {
      {"a Move phase", 1, 0, false, true, true},
      {"Battle phase resolution", 5, 10, false, false, false},
      {"player 2's Battle phase resolution", 12, 12, false, false, false},
      {"a Battle phase before its attacks", 5, 9, false, true, true},
      {"indicator off", 3, 0, true, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    st->phase = c.phase;
    st->step = c.step;
    // The plate may be at rest from the case before, so its entry has to be restarted. settle()
    // expects state 4 in the hidden cases too: the plate's state moves on although nothing is
    // drawn.
    st->plateState = 0;
    st->saveArea->cardFlags = c.indicator_off ? CARD_FLAG_INDICATOR_OFF : 0;
    const Drawn d = settle();
    EXPECT_EQ(has(d, CPISMdlLst[c.phase]), c.plate);
    EXPECT_EQ(has(d, 0x1921800), c.plate) << "the turn counter";
    EXPECT_EQ(has(d, CPIPhaseMdlLst[6]), c.list);
  }
}

TEST_F(CardInfo, ThePlateShrinksIntoItsCornerAndTheListPulsesTheCurrentPhase) {
  st->phase = 8;  // player 2's Move
  // Turns are stored from 0 and shown from 1, so 11 is expected as the digits 1 and 2.
  st->turn = 11;
  st->plateState = 0;
  const Drawn first = info();
  ASSERT_EQ(st->plateState, 1);
  ASSERT_EQ(first.of(CPISMdlLst[8]).size(), 1u);
  // The first frame draws the plate at scale 20; at rest it has scale 0.5 and lies at about (1.55,
  // -1.83).
  EXPECT_FLOAT_EQ(first.of(CPISMdlLst[8])[0].place.m[0][0], 20.0f);
  const Drawn d = settle();
  const CardDrawn plate = d.of(CPISMdlLst[8])[0];
  EXPECT_NEAR(plate.place.m[0][0], 0.5f, 1e-3f);
  EXPECT_NEAR(plate.place.m[3][0], 6 * 0.25833f, 1e-3f);
  EXPECT_NEAR(plate.place.m[3][1], 6 * -0.305f, 1e-3f);
  EXPECT_EQ(digits_at(d, 0.213f, 1.72f - 0.003f), std::vector<s32>{1});
  EXPECT_EQ(digits_at(d, 0.311f, 1.72f - 0.003f), std::vector<s32>{2});
  // The list at x 2.3: Move is entry 1, lit with the pulse of player 2.
  const CardDrawn move = d.of(CPIPhaseMdlLst[1])[0];
  EXPECT_FLOAT_EQ(move.place.m[3][0], 2.3f);
  const std::vector<CardDrawn> backing = d.of(0x1922800 + 0x1000);
  ASSERT_EQ(backing.size(), 1u);
  EXPECT_FLOAT_EQ(backing[0].light.m[3][0], CLP2Color.m[3][0]);
  const CardDrawn block = d.of(0x1922800 + 4 * 0x1000)[0];
  EXPECT_FLOAT_EQ(block.light.m[3][2], 1.0f) << "Block takes player 1's blue";
}

TEST_F(CardInfo, TheMessageLineWaitsForThePlateToEnter) {
  st->operationMess = "Move now";
  st->phase = 1;
  st->plateState = 0;
  std::vector<bool> shown;
  for (int i = 0; i < 12; ++i) shown.push_back(!info().at(2, 2).empty());
  // The first frame is the plate's start; then it enters over 10 frames and
  // the line shows from the last three of them.
  EXPECT_EQ(shown, (std::vector<bool>{true, false, false, false, false, false, false, false, true, true, true, true}));
  EXPECT_EQ(info().at(2, 2)[0], std::string("\x0B\x0D\x01\x19\x03" "Move now"));
}

// ---- The cursor layer and the list windows ----

TEST_F(CardBoard, MarksAreFramedOnBothSidesWithTheCursorLight) {
  // Marks lie in one array with four cells to an area, so player 1's battlefield starts at 4 and
  // player 2's standby area at 12.
  st->cursor.marks[4 + 1] = 2;   // player 1's battlefield slot 1: chosen
  st->cursor.marks[12 + 3] = 3;  // player 2's standby slot 3
  Drawn d;
  {
    Recorder r(d);
    const ZglMatrix t = unit();
    CardPlayDispCursor(0, st, &t);
  }
  ASSERT_EQ(d.entries.size(), 2u);
  EXPECT_EQ(d.entries[0].model, (u32)(uintptr_t)CAMASub(2));
  EXPECT_EQ(d.entries[0].model, card_file("game\\Cur_WakuG.lex"));
  EXPECT_FLOAT_EQ(d.entries[0].place.m[3][0], BattlePos1P[1][0]);
  EXPECT_FLOAT_EQ(d.entries[0].place.m[0][0], 0.355f);
  EXPECT_EQ(d.entries[1].model, card_file("game\\Cur_WakuR.lex"));
  // Player 2's side is player 1's table turned about the mat's centre, so x and y both change
  // sign.
  EXPECT_NEAR(d.entries[1].place.m[3][0], -DisposePos1P[3][0], 1e-5f) << "turned half a turn";
  EXPECT_NEAR(d.entries[1].place.m[3][1], -DisposePos1P[3][1], 1e-5f);
  EXPECT_FLOAT_EQ(d.entries[1].light.m[3][0], CLColor.m[3][0]);
  EXPECT_EQ(st->cursor.pulse[0], 1);
  EXPECT_EQ(CAMASub(0), CAMASub(1)) << "any other mark is yellow";
}

TEST_F(CardBoard, ListWindowsPrintOwnedNamesAndHideTheOthers) {
  st->owned[40] = 2;
  st->owned[41] = 0;
  CardList w = {};
  w.x = 12;
  w.y = 60;
  w.width = 3;
  w.rows = 9;
  w.length = 2;
  w.showCounts = 1;
  w.cursor = 1;
  w.entries[0] = {40, 0};
  w.entries[1] = {41, 0};
  Drawn d;
  {
    Recorder r(d);
    CardListDisp(&w, st);
  }
  ASSERT_EQ(d.prints.size(), 6u);
  // The length is given because the text holds a zero byte, at which the plain constructor would
  // stop.
  EXPECT_EQ(d.prints[0].text, std::string("\x19\x00\x0D\x01", 4));
  // The literal is split after the 03 byte because C and a are hex digits, which would otherwise
  // be read as part of the escape. Width 3 lets six characters of the name through.
  EXPECT_EQ(d.prints[1].text, std::string("\x0B\x0D\x01\x19\x03" "Card 4"));
  EXPECT_EQ(d.prints[2].text, std::string("\x0C\x40\x40\x40" "2"));
  EXPECT_EQ(d.prints[2].x, 12 + 30 + 6);
  EXPECT_EQ(d.prints[3].y, 85);
  EXPECT_EQ(d.prints[3].text, std::string("\x0C\x80\x80\x80\x19\x03\xA1\xA9\xA1\xA9\xA1\xA9\xA1\xA9\xA1\xA9"));
  EXPECT_EQ(d.prints[5].text, std::string("\x0B\x19\x00", 3));

  Drawn decks;
  {
    Recorder r(decks);
    w.cursor = (s8)CARD_LIST_INACTIVE;
    CardDeckListDisp(&w);
  }
  ASSERT_EQ(decks.prints.size(), 7u);
  EXPECT_EQ(decks.prints[5].text, std::string("\x19\x03" "Dec")) << "width bytes, no row style while inactive";
  EXPECT_EQ(decks.prints[5].y, 60 + 4 * 24);
}

}  // namespace
