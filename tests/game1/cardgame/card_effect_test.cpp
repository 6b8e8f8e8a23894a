// The card animations: what starting one stores, the stages one plays frame
// by frame, where the board's drawing pass draws it, and its pixels.
#include "game1/cardgame/card_effect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/cardgame/card_game.h"
#include "game1/cardgame/card_turn.h"
#include "game1/engine/render.h"
#include "game1/engine/render_internal.h"
#include "support/console_memory.h"
#include "support/nml_pixels.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

// The alpha is 128 because the console's GS counts 128, not 255, as full strength.
const float WHITE[4] = {255, 255, 255, 128};

ps2addr file(const char *name) { return card_match_file(name); }

class CardEffects : public testing::Test {
 protected:
  void SetUp() override { start(); }
  void TearDown() override { card_rig::stop(); }
  // A test may call this again after card_rig::stop() to get other effect files; `frames` cuts
  // them short, and -1 is what every other test uses. The pass matrix is the unit matrix, so the
  // places read back from the drawn entries are in the same coordinates as the records' positions.
  void start(int frames = -1) {
    st = &card_rig::rules(card_rig::rules_cards(), zt::card_effect_files(WHITE, frames));
    CardGameInit(st);
    zglMatrixUnit(&pass);
  }
  // One drawing pass of `player`; what it drew.
  card_rig::Drawn frame(s32 player = 0) {
    card_rig::Drawn d;
    card_rig::Recorder r(d);
    CardDispEffect(player, st, &pass);
    return d;
  }
  // A kind of 0 marks a free record, so this counts the animations that have not ended yet.
  int running() const {
    int n = 0;
    for (const CardEffect &e : st->effects) n += e.kind != 0;
    return n;
  }
  const CardEffect &first() const { return st->effects[0]; }
  CardGameState *st = nullptr;
  ZglMatrix pass;
};

TEST_F(CardEffects, StartingOneStoresItsKindValueAndMotion) {
  CardSlot target = {};
  target.pos[0] = 0.5f;
  target.pos[1] = -1.0f;
  const struct {
    const char *name;
    s32 kind, value;
    bool positioned, targeted;
    // The kind left in the record can differ from the one asked for: 23 is stored as 3, and 13 as
    // 12 with stage 1.
    int kindAfter;  // 0 freed at once
    int valueAfter, stage;
    // The velocity is a step per frame over 15 frames. For kind 23 the target (0.5, -1) is negated
    // to (-0.5, 1), since it lies in the other player's half; from (1, 1) that gives (-1.5 / 15, 0
    // / 15) = (-0.1, 0), and the height falls or rises by 0.1 / 15 = 0.0066667.
    f32 pos[3], vel[3];
    u8 timer;
  } cases[] = {
      {"a gain of 0 frees its record", 12, 0, false, true, 0, 0, 0, {}, {}, 0},
      {"a loss of 0 frees its record", 11, 0, false, true, 0, 0, 0, {}, {}, 0},
      {"a gain rises", 12, 5, false, true, 12, 5, 0, {0, 0, 0.1f}, {0, 0.0053333f, 0}, 15},
      {"kind 13 is a gain record with loss digits", 13, -5, false, false, 12, 5, 1, {0, 0, 0.1f}, {0, -0.0033333f, 0}, 15},
      {"loss 11 of 120 shows 99", 11, 120, false, true, 11, 99, 0, {0, 0, 0.1f}, {0, 0.0053333f, 0}, 15},
      {"loss 15 of 120 shows 99 after 24 frames", 15, 120, false, true, 15, 99, 0, {0, 0, 0.1f}, {0, 0.0053333f, 0}, 24},
      {"loss 16 of 120 shows 99 after 33 frames", 16, 120, false, true, 16, 99, 0, {0, 0, 0.1f}, {0, 0.0053333f, 0}, 33},
      {"kind 14 is capped too", 14, 120, false, true, 14, 99, 0, {0, 0, 0.1f}, {0, 0.0053333f, 0}, 15},
      {"a flash without position and 0 sits at the near deck", 10, 0, false, false, 10, 0, 0, {0, -1.81f, 0.1f}, {}, 30},
      {"a flash with a value sits at the far deck", 10, 1, false, false, 10, 0, 0, {0, 1.81f, 0.1f}, {}, 30},
      {"kind 23 flies toward its target as kind 3", 23, 0, true, true, 3, 0, 0, {1, 1, 0.1f},
       {(-0.5f - 1) / 15, (1.0f - 1) / 15, 0.0066667f}, 15},
      {"kind 23 without a target flies to the middle", 23, 0, true, false, 3, 0, 0, {1, 1, 0.1f},
       {(0 - 1.0f) / 15, (0.7885f - 1) / 15, 0.0066667f}, 15},
      {"kind 2 without a target flies to the far deck", 2, 0, true, false, 2, 0, 0, {1, 1, 0.1f},
       {(0 - 1.0f) / 15, (1.81f - 1) / 15, 0.0066667f}, 15},
      {"kind 1 without a target stays", 1, 0, true, false, 1, 0, 0, {1, 1, 0.1f}, {0, 0, 0}, 15},
      {"an impact without position", 5, 0, false, false, 5, 0, 0, {0, 1.81f, 0.15f}, {}, 15},
      {"a double impact starts aside", 25, 0, false, false, 25, 0, 0, {-0.125f, 1.81f - 0.125f, 0.15f}, {}, 15},
  };
  const f32 at[3] = {1, 1, 0};
  for (const auto &k : cases) {
    SCOPED_TRACE(k.name);
    // Emptying the whole table makes each request land in record 0, the one first() reads.
    for (CardEffect &e : st->effects) e.kind = 0;
    // The counter goes up by one for each request that gets a record, even when a value of 0 frees
    // that record at once, so it is not the number of running animations.
    const u16 count = st->effectCount;
    CardSetEffect(0, st, k.kind, k.value, 0, k.positioned ? at : nullptr, k.targeted ? &target : nullptr);
    EXPECT_EQ(st->effectCount, count + 1);
    ASSERT_EQ(first().kind, k.kindAfter);
    // The other fields of a freed record mean nothing and are not compared.
    if (!k.kindAfter) continue;
    EXPECT_EQ(first().value, k.valueAfter);
    EXPECT_EQ(first().stage, k.stage);
    EXPECT_EQ(first().timer, k.timer);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(first().pos[c], k.pos[c], 1e-5) << c;
      EXPECT_NEAR(first().vel[c], k.vel[c], 1e-5) << c;
    }
  }
}

TEST_F(CardEffects, AFlashWithoutPositionIsDrawnAtTheNearDeck) {
  CardSetEffect(0, st, 10, 0, 0, nullptr, nullptr);
  const card_rig::Drawn d = frame(0);
  ASSERT_EQ(d.entries.size(), 1u);
  const CardDrawn &e = d.entries[0];
  EXPECT_EQ(e.model, file("effect\\effect0.lex"));
  EXPECT_EQ(e.texture, file("effect\\flas.bin"));
  EXPECT_FLOAT_EQ(e.place.m[3][0], 0.0f);
  EXPECT_FLOAT_EQ(e.place.m[3][1], -1.81f);
  EXPECT_FLOAT_EQ(e.place.m[0][0], 1.5f) << "upright and scaled";
  EXPECT_TRUE(frame(1).entries.empty()) << "the other pass does not draw it";
}

// Frames an attack of kind 2 plays, and how many of them draw the explosion.
TEST_F(CardEffects, AnAttackExplodesOnlyWhenItsTargetIsDestroyed) {
  // The explosion's pictures lie one after another, 5248 bytes each, so a texture address inside
  // the file gives its picture number: (address - start) / 5248.
  const ps2addr bom = file("effect\\bom.bin");
  // Zero and a negative hp must both count as destroyed; only 1 leaves the target standing.
  for (s8 hp : {1, 0, -1}) {
    SCOPED_TRACE((int)hp);
    CardSlot target = {};
    target.entry[0].card = 1;
    target.entry[0].hp = hp;
    const f32 at[3] = {0, 0, 0};
    CardSetEffect(0, st, 2, 0, 0, at, &target);
    int frames = 0, explosion = 0;
    std::vector<u32> bom_frames;
    // The limit of 100 frames ends the loop even if a record never frees itself.
    for (; frames < 100 && running(); ++frames)
      for (const CardDrawn &e : frame().entries)
        if (e.texture >= bom && e.texture < bom + 11 * 5248) bom_frames.push_back((e.texture - bom) / 5248);
    explosion = (int)bom_frames.size();
    // A surviving target gives 15 + 16 + 1 = 32 frames, a destroyed one 52; the 20 extra frames
    // are the ones that draw the explosion.
    EXPECT_EQ(frames, hp > 0 ? 15 + 16 + 1 : 15 + 16 + 20 + 1);
    EXPECT_EQ(explosion, hp > 0 ? 0 : 20);
    // The 20 explosion frames run from picture 1 to picture 10; picture 0 is not the one it starts
    // with.
    if (!bom_frames.empty()) {
      EXPECT_EQ(bom_frames.front(), 1u);
      EXPECT_EQ(bom_frames.back(), 10u);
    }
  }
}

TEST_F(CardEffects, A65thRequestIsDroppedAndTheOthersGoOn) {
  for (int k = 0; k < CARD_EFFECTS; ++k) CardSetEffect(0, st, 5, 0, 0, nullptr, nullptr);
  EXPECT_EQ(running(), 64);
  CardSetEffect(0, st, 10, 0, 0, nullptr, nullptr);
  // With the table full the request must not overwrite a running record, so no kind 10 may turn
  // up, and the counter stays at 64 as well.
  for (const CardEffect &e : st->effects) EXPECT_EQ(e.kind, 5);
  EXPECT_EQ(st->effectCount, 64);
  EXPECT_EQ(frame().entries.size(), 64u);
}

TEST_F(CardEffects, LossNumbersAreDrawnInTheOtherPassWithLossDigits) {
  CardSetEffect(0, st, 11, 120, 0, nullptr, nullptr);
  // Both passes run in each turn, yet the wait of 15 lasts 15 full turns. Only one of the two
  // passes may therefore step a record; if both did, the digits would appear after about half as
  // many turns.
  for (int f = 0; f < 15; ++f) {
    EXPECT_TRUE(frame(0).entries.empty());
    EXPECT_TRUE(frame(1).entries.empty()) << "waiting " << f;
  }
  const card_rig::Drawn d = frame(1);
  // 120 is capped at 99, which takes two digits and so two entries, 0.1 apart in x.
  ASSERT_EQ(d.entries.size(), 2u);
  for (const CardDrawn &e : d.entries) {
    EXPECT_EQ(e.model, card_file("R9.lex"));
    EXPECT_EQ(e.texture, card_file("CardInfo2.bin"));
  }
  EXPECT_NEAR(d.entries[0].place.m[3][0], 0.15f, 1e-5);
  EXPECT_NEAR(d.entries[1].place.m[3][0], 0.25f, 1e-5);
  // The first drawn frame has already moved by one step of 0.0053333, so the height is not exactly
  // -1.81.
  EXPECT_NEAR(d.entries[1].place.m[3][1], -1.81f + 0.0053333f, 1e-5);
  EXPECT_NEAR(d.entries[1].place.m[3][2], 0.2f, 1e-5);
}

TEST_F(CardEffects, FramesPastTheEndOfAShortFileAreNotDrawn) {
  // SetUp has already started the rig with the full files, so it is stopped before starting over
  // with files of two pictures.
  card_rig::stop();
  start(2);
  CardSetEffect(0, st, 10, 0, 0, nullptr, nullptr);
  int drawn = 0, frames = 0;
  for (; frames < 40 && running(); ++frames) drawn += (int)frame().entries.size();
  // The timer of 30 does not depend on the file: 30 frames and the one that ends the record make
  // 31, of which only the first two find a picture.
  EXPECT_EQ(frames, 31) << "the flash runs its 30 frames all the same";
  EXPECT_EQ(drawn, 2);
}

}  // namespace

// The road to the screen: a flight frame of a fixture effect file where the
// record's first step puts it.
TEST(CardEffectPixels, AnAttackFlightFrameIsDrawnWhereItsFirstStepPutsIt) {
  ASSERT_TRUE(zt::nml_pixels_start());
  sCamera *cam = zt::nml_pixels_reset();
  ASSERT_NE(cam, nullptr);
  // The plate reaches 0.5 to each side of its middle, which fixes the sample points used at the
  // end.
  const std::string plate = zt::card_plate_file(-0.5f, -0.5f, 0.5f, 0.5f, 0.0f, WHITE);
  const ps2addr model = card_match_file("effect\\effect0.lex"), frames = card_match_file("effect\\atac_d.bin");
  memcpy(zt::bytes_at(model), plate.data(), plate.size());
  const std::string picture = zt::card_picture_file();
  for (int k = 0; k < 15; ++k) memcpy(zt::bytes_at(frames + (u32)k * 5248), picture.data(), picture.size());
  // The pictures were copied in by hand, so the file's length, 15 * 5248 = 78720 bytes, is given
  // here; frames past a file's end are not drawn.
  card_effect_file_read("effect\\atac_d.bin", 15 * 5248);
  static CardGameState st;
  memset(&st, 0, sizeof st);
  CardSlot target = {};
  target.pos[0] = -3.0f;  // the other half's (3, 4) in this pass
  target.pos[1] = -4.0f;
  const f32 from[3] = {-3.0f, -2.0f, 0.0f};
  CardSetEffect(0, &st, 2, 0, 0, from, &target);
  ZglMatrix pass;
  zglMatrixUnit(&pass);
  CardDispEffect(0, &st, &pass);
  zt::nml_pixels_step();
  const u32 page = sRender.draw_page;
  // One step of (6, 6) / 15 from (-3, -2): the plate's middle at (-2.6, -1.6).
  EXPECT_NE(zt::nml_pixel_at(cam, page, -2.6f, -1.6f, 0.1f), 0u);
  // After the step the plate covers x -3.1 to -2.1 and y -2.1 to -1.1, so this point lies just
  // inside its upper right corner.
  EXPECT_NE(zt::nml_pixel_at(cam, page, -2.2f, -1.2f, 0.1f), 0u);
  // This point would be covered by a plate still at (-3, -2), which spans x -3.5 to -2.5, but it
  // is outside once the step is taken.
  EXPECT_EQ(zt::nml_pixel_at(cam, page, -3.2f, -2.2f, 0.1f), 0u) << "where it started";
  // To the right of the edge at x = -2.1, so a plate that moved too far or was drawn too large
  // would show here.
  EXPECT_EQ(zt::nml_pixel_at(cam, page, -1.9f, -1.6f, 0.1f), 0u);
}
