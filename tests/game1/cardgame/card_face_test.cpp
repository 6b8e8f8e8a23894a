// Card faces and card texts: what each face enters, where, and the text
// escapes.
#include "game1/cardgame/card_face.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game1/cardgame/card_game.h"
#include "support/capture.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using card_rig::Drawn;
using card_rig::Recorder;

// ---- Texts ----

struct TextCase {
  const char *in;
  const char *out;
  s32 length;
};

// Bytes written out so control codes and zero bytes are visible.
std::string bytes(const char *t) { return std::string(t); }

TEST(CardText, EscapesAndPrintableLengthOneTable) {
  static const TextCase cases[] = {
      {"A#B", "A'B", 3},
      {"one$two", "one\ntwo", 7},
      {"a@b", "a,b", 3},
      {"x\\\\\\y", "x#73y", 5},        // three backslashes
      {"x\\\\%y", "x#23y", 5},         // two backslashes and a percent sign
      {"\x0D\x01" "AB", "\x0D\x01" "AB", 2},  // a code and its argument are no characters
      {"AB\x0D", "AB\x0D", 2},         // cut short at the terminator: the text ends
      {"A\x0C\x10", "A\x0C\x10", 1},   // three arguments wanted, one there
      // The positions count bytes, codes included: past the first n bytes an
      // escape stays as it is.
      {"\x0D\x01#", "\x0D\x01#", 1},
      {"\xA4\xA2#", "\xA4\xA2'", 3},   // a two-byte character counts two
  };
  for (const TextCase &c : cases) {
    char text[32];
    snprintf(text, sizeof text, "%s", c.in);
    EXPECT_EQ(CDTSGetStrLen(text), c.length) << c.in;
    CardNameConvert(text);
    EXPECT_EQ(bytes(text), bytes(c.out)) << c.in;
  }
}

TEST(CardText, ANegativeCodeSizeEndsTheCount) {
  // Code 21's size is its first argument plus one: 0xFF makes it 256, far
  // past the terminator, so the text ends there.
  EXPECT_EQ(CDTSGetStrLen("AB\x15\xFF" "CD"), 2);
}

// ---- Faces ----

class CardFace : public testing::Test {
 protected:
  void SetUp() override { st = &card_rig::rules(cards()); }
  void TearDown() override { card_rig::stop(); }

  static zt::CardDat cards() {
    zt::CardDat d = card_rig::rules_cards();
    d.cards[10].hp = 7;
    d.cards[11].hp = 12;
    d.cards[11].atk = 34;
    d.cards[11].cost = 13;
    d.cards[12].typeFlags = 0x20;  // a heavy weapon
    d.cards[12].hp = 12;
    d.cards[13].typeFlags = 0x40;
    d.cards[30].need[0] = 1;
    d.cards[30].need[1] = 31;
    d.cards[30].need[2] = 6;  // no icon: a gap
    d.cards[30].attackType = 2;
    d.cards[30].rarity = 'R';
    d.cards[31].title = "Don#t \\\\\\ go";
    return d;
  }

  static ZglMatrix unit() {
    ZglMatrix m;
    zglMatrixUnit(&m);
    return m;
  }

  // Entries of `model` at the offset (x, y) of the identity.
  static size_t at_offset(const Drawn &d, ps2addr model, f32 x, f32 y) {
    size_t n = 0;
    for (const CardDrawn &e : d.of(model)) n += std::fabs(e.place.m[3][0] - x) < 1e-4f && std::fabs(e.place.m[3][1] - y) < 1e-4f;
    return n;
  }
  static ps2addr digit(s32 d) { return card_file("o0.lex") + 1024u * (u32)d; }

  CardGameState *st = nullptr;
};

TEST_F(CardFace, TheFullCardShowsItsNumbersByKindOneTable) {
  struct Case {
    s32 card;
    bool hp_tens, hp_units, atk, type;
    s32 hp_digit;  // units digit of the HP when shown
  };
  static const Case cases[] = {
      {10, false, true, true, true, 7},   // HP 7: no tens digit
      {11, true, true, true, true, 2},    // HP 12: both
      {12, false, false, true, true, 0},  // a heavy weapon: ATK without HP
      {13, false, false, true, true, 0},  // a light weapon
      {30, false, false, false, false, 0},  // an event card
  };
  for (const Case &c : cases) {
    Drawn d;
    {
      Recorder r(d);
      const ZglMatrix m = unit();
      CardDisp(&m, c.card, CARD_FACE_UP, 0);
    }
    const CardRecord &rec = card_rig::card(c.card);
    EXPECT_EQ(at_offset(d, digit(rec.hp / 10 % 10), 1.2442f, 0.5994f), c.hp_tens ? 1u : 0u) << c.card;
    EXPECT_EQ(at_offset(d, digit(rec.hp % 10), 1.3422f, 0.5992f), c.hp_units ? 1u : 0u) << c.card;
    EXPECT_EQ(at_offset(d, digit(rec.atk % 10), 1.3422f, 0.4406f), c.atk ? 1u : 0u) << c.card;
    EXPECT_EQ(at_offset(d, digit(rec.cost % 10), 1.3422f, -0.644f), 1u) << "every card shows its cost: " << c.card;
    size_t types = 0;
    for (int k = 1; k <= 6; ++k) types += d.of(card_file(("Btype_" + std::to_string(k) + ".lex").c_str())).size();
    EXPECT_EQ(types, c.type ? 1u : 0u) << c.card;
    EXPECT_EQ(d.of(card_file("cardgrap.lex")).size(), 1u);
    EXPECT_EQ(d.of(card_file("cardgrap.lex"))[0].texture, CARD_GRAPHICS_ADDR + CARD_PICTURE_BYTES * (u32)c.card);
    EXPECT_EQ(d.of(card_file("line1.lex")).size(), 1u) << "the outline last";
    EXPECT_EQ(d.entries.back().model, card_file("line1.lex"));
  }
  EXPECT_EQ(card_rig::card(11).cost, 13);
}

TEST_F(CardFace, AnEventCardShowsCostNeedsAttackTypeAndRarity) {
  Drawn d;
  {
    Recorder r(d);
    const ZglMatrix m = unit();
    CardDisp(&m, 30, CARD_FACE_UP, 0);
  }
  EXPECT_EQ(at_offset(d, card_file("Ftype_1.lex"), CardCondPos[0][0], CardCondPos[0][1]), 1u);
  EXPECT_EQ(at_offset(d, card_file("Ftype_Any1.lex"), CardCondPos[1][0], CardCondPos[1][1]), 1u);
  EXPECT_EQ(d.of(card_file("Ftype_2.lex")).size() + d.of(card_file("Ftype_3.lex")).size() +
                d.of(card_file("Ftype_4.lex")).size(),
            0u)
      << "mark 6 has no icon";
  ASSERT_EQ(d.of(card_file("Atype_2.lex")).size(), 1u);
  EXPECT_EQ(d.of(card_file("Atype_2.lex"))[0].texture, card_file("CardInfo1.bin"));
  EXPECT_EQ(d.of(card_file("card_m_r.lex")).size(), 1u);
  EXPECT_EQ(d.of(card_file("NewCard_E.lex")).size(), 1u);
}

TEST_F(CardFace, FaceDownDrawsTheBackAndOutlineAndStillPrintsTheEmptyPanel) {
  Drawn d;
  {
    Recorder r(d);
    const ZglMatrix m = unit();
    CardDisp(&m, 10, 0, 1);
  }
  ASSERT_EQ(d.entries.size(), 2u);
  EXPECT_EQ(d.entries[0].model, card_file("deckmake\\zg_ura_up.lex"));
  EXPECT_EQ(d.entries[1].model, card_file("line1.lex"));
  const std::vector<std::string> title = d.at(24, 312), body = d.at(24, 412);
  ASSERT_EQ(title.size(), 1u);
  ASSERT_EQ(body.size(), 1u);
  const std::string line_code("\x15\x03\x03\x01\xE3", 5);  // 23 x 21
  EXPECT_EQ(title[0], line_code) << "the title's place, empty";
  EXPECT_EQ(body[0], line_code);
  EXPECT_EQ(d.at(120, 288).size(), 2u) << "the panel's opening and closing codes";
}

TEST_F(CardFace, IdsWithoutAPictureDrawNothing) {
  for (s32 id : {148, 149, -1, 400}) {
    Drawn d;
    {
      Recorder r(d);
      const ZglMatrix m = unit();
      CardDisp(&m, id, CARD_FACE_UP | CARD_FACE_SHADOW, 5);
      CardDispLight(&m, id, 2, 0xFF);
    }
    EXPECT_TRUE(d.entries.empty()) << id;
    EXPECT_TRUE(d.prints.empty()) << id;
  }
}

TEST_F(CardFace, TheSmallCardRefusesIdsAbove147AndSaysSo) {
  Drawn d;
  zt::StdoutCapture out;
  {
    Recorder r(d);
    const ZglMatrix m = unit();
    CardDispCard(&m, 148, 1);
    CardDispCard(&m, 5, 0);  // flags 0: nothing
    CardDispCard(&m, -1, 1);
  }
  EXPECT_EQ(out.take(), "CardDispCallError No[148]\n");
  EXPECT_TRUE(d.entries.empty());
  {
    Recorder r(d);
    const ZglMatrix m = unit();
    CardDispCard(&m, 5, CARD_SMALL_DIM | CARD_SMALL_SHADOW);
  }
  ASSERT_EQ(d.entries.size(), 4u) << "picture, plate, frame, shadow";
  EXPECT_EQ(d.entries[1].model, card_file("name.lex"));
  EXPECT_FLOAT_EQ(d.entries[1].place.m[3][0], -0.436f);
  EXPECT_EQ(d.entries[1].texture, d.entries[0].texture) << "the plate is cut from the picture";
  EXPECT_EQ(d.entries[3].model, card_file("card_kage.lex"));
  for (const CardDrawn &e : d.entries) EXPECT_FLOAT_EQ(e.light.m[3][0], 0.6f) << "MiddleColor";
}

TEST_F(CardFace, TheSameCardShownTwicePrintsTheSameBytesAndCardDatStaysAsRead) {
  const std::vector<u8> before((u8 *)(uintptr_t)CARD_DATA_ADDR, (u8 *)(uintptr_t)CARD_DATA_ADDR + 16 + 36 * 150 + 4096);
  std::vector<std::string> shown;
  for (int k = 0; k < 2; ++k) {
    Drawn d;
    {
      Recorder r(d);
      const ZglMatrix m = unit();
      CardDisp(&m, 31, CARD_FACE_UP, 1);
    }
    ASSERT_EQ(d.at(24, 312).size(), 1u);
    shown.push_back(d.at(24, 312)[0]);
  }
  EXPECT_EQ(shown[0], shown[1]);
  EXPECT_EQ(shown[0].substr(5), "Don't #73 go");
  const std::vector<u8> after((u8 *)(uintptr_t)CARD_DATA_ADDR, (u8 *)(uintptr_t)CARD_DATA_ADDR + before.size());
  EXPECT_TRUE(before == after);
}

TEST_F(CardFace, TheHighlightedCardLightsTheChosenParts) {
  Drawn d;
  {
    Recorder r(d);
    const ZglMatrix m = unit();
    CardDispLight(&m, 11, 1, CARD_LIT_HP | CARD_LIT_RARITY);
  }
  ASSERT_FALSE(d.entries.empty());
  EXPECT_EQ(d.entries.front().model, card_file("cardgrap.lex"));
  for (const CardDrawn &e : d.entries) {
    const bool hp = (e.model == digit(1) || e.model == digit(2)) && std::fabs(e.place.m[3][1] - 0.5994f) < 1e-3f;
    const bool lit = hp || e.model == card_file("card_m_c.lex");
    EXPECT_EQ(e.light.m[3][0] == CCColor.m[3][0] && e.light.m[3][1] == CCColor.m[3][1], lit) << std::hex << e.model;
  }
  Drawn none;
  {
    Recorder r(none);
    const ZglMatrix m = unit();
    CardDispLight(&m, 0x8000 | 11, 1, 0xFF);
  }
  EXPECT_TRUE(none.entries.empty());
}

TEST_F(CardFace, TheNameListCutsNamesAtTheirWidthAndStopsAtTheListsEnd) {
  CardRecord &c = card_rig::card(40);
  // A name of its own inside card.dat's text area: the offset of card 0's.
  char *name = (char *)(uintptr_t)(CARD_DATA_ADDR + card_rig::card(0).listName);
  const std::string long_name = "Bo#b Longname";
  ASSERT_LE(long_name.size(), strlen(name) + 10);
  c.listName = card_rig::card(0).listName;
  memcpy(name, long_name.c_str(), long_name.size() + 1);
  CardList list = {};
  list.x = 10;
  list.y = 20;
  list.width = 2;  // four bytes
  list.rows = 4;
  list.length = 2;
  list.top = 1;
  list.cursor = 0;
  list.entries[1] = {40, 3};
  list.entries[2] = {41, 1};
  list.entries[3] = {42, 2};  // past the end: not shown, whatever it holds
  Drawn d;
  {
    Recorder r(d);
    CardDeckDisp(&list, proc_0.cards);
  }
  // Header, the one row (its code, its name, its count), footer: the list
  // ends after entry 1, so entry 2 is no row though the window has room.
  ASSERT_EQ(d.prints.size(), 5u);
  EXPECT_EQ(d.prints[1].text, std::string("\x0C\x80\x80\x80")) << "the cursor row's code";
  EXPECT_EQ(d.prints[2].text, std::string("\x19\x03" "Bo'b", 6)) << "cut at 2 x width, then converted";
  EXPECT_EQ(d.prints[3].x, 10 + 10 * 2 + 6);
  EXPECT_EQ(d.prints[3].text, std::string("\x0C\x80\x80\x80" "3")) << "the cursor row's count";
  EXPECT_EQ(list.limit, 2);
  EXPECT_EQ(std::string(name), long_name) << "the list converts a copy";
}

}  // namespace
