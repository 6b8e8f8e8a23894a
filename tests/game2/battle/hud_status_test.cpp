// The battle HUD's permanent pieces: the party status panels and their
// easing, the turn stock's faces, the damage numbers' staggered digits,
// and creators that find no free slot.
#include "game2/battle/hud_status.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "common/battle/gr.h"
#include "game2/battle/batdat.h"
#include "game2/battle/entry.h"
#include "game2/battle/hud_kit.h"
#include "game2/battle/stock.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "hud_capture.h"
#include "hud_party_fixture.h"
#include "support/console_memory.h"
#include "support/gif_told.h"

namespace {

// Bound by reference to the buffer that zt::hud_words() returns, so a clear here empties the
// captured words themselves. Tests clear it before a draw so that what they decode comes from that
// draw alone.
std::vector<u32> &g_words = zt::hud_words();

// Owns the entries and units that a test puts into the global unitTbl. SetUp leaves the table
// itself to the tests, so each one places just the units it needs, and the place it picks decides
// where the HUD puts them.
struct HudStatus : testing::Test {
  BattleEntry e[UNIT_PLACES] = {};
  BattleUnit u[UNIT_PLACES] = {};
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ov01ResetAll();
    unitInit();
    actStockInit();
    tgtSelectInit();
    for (s32 i = 0; i < UNIT_PLACES; ++i) {
      // Places 0 to 2 get keys 1 to 3 and the rest count on from 23, so no two units share a key.
      e[i].key = (s16)(i < 3 ? i + 1 : 20 + i);
      e[i].record.maxHp = 500;
      e[i].record.maxEp = 40;
      e[i].hp = 500;
      e[i].ep = 40;
      u[i].entry = &e[i];
      // These units are array members, not slots handed out by the allocator, so the used flag has
      // to be set by hand.
      u[i].head.flags = OV01_SLOT_USED;
    }
    zt::hud_capture_bind();
  }
  void TearDown() override {
    grPacketBind({});
    // The table is global and outlives the fixture, so a pointer left here would dangle into the
    // destroyed array u.
    for (BattleUnit *&p : unitTbl) p = nullptr;
    ov01ResetAll();
    actStockInit();
  }
  // Runs one frame of an object through its own update pointer. Nothing is drawn, so tests of
  // motion call this alone and tests of pictures call draw themselves.
  void step(Ov01SlotHead *h) { h->update(h); }
};

TEST_F(HudStatus, StatusPanelsStand167ApartFromTheFirstAndAnEmptyPlaceLeavesAGap) {
  unitTbl[0] = &u[0];
  unitTbl[2] = &u[2];
  menuStatRecordsCreate();
  ASSERT_NE(menuStatRecords[0], nullptr);
  EXPECT_EQ(menuStatRecords[1], nullptr);
  ASSERT_NE(menuStatRecords[2], nullptr);
  // The table holds pointers to the slot head at the front of each record, so the cast gives back
  // the whole panel.
  const MenuStatRecord *a = (const MenuStatRecord *)menuStatRecords[0], *c = (const MenuStatRecord *)menuStatRecords[2];
  EXPECT_EQ(obj_x(a->motion), 16);
  EXPECT_EQ(obj_y(a->motion), 12);
  // 16 + 2 * 167 = 350: the offset follows the unit's place in unitTbl, not the number of panels
  // made, which would give 183 for the second panel.
  EXPECT_EQ(obj_x(c->motion), 16 + 2 * 167);
  EXPECT_EQ(obj_y(c->motion), 12);
  EXPECT_EQ(a->unit, &u[0]);
  EXPECT_EQ(c->unit, &u[2]);
}

// Displayed values ease an eighth of the way each frame, snap within half
// a point and never pass the maximum.
TEST_F(HudStatus, DisplayedHpEasesTowardTheEntryAndNeverPassesTheMaximum) {
  struct Case {
    const char *what;
    // least is the smallest number of frames the change may take; a value that jumped to its goal
    // would need only one.
    s32 from, to, least;
  } cases[] = {{"rising to full", 0, 500, 9}, {"falling", 500, 120, 9}, {"an entry above its maximum", 0, 900, 4}};
  unitTbl[0] = &u[0];
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Frees the slots used by the previous case, so each case starts with a newly made panel.
    ov01ResetAll();
    menuStatRecordsCreate();
    MenuStatRecord *r = (MenuStatRecord *)menuStatRecords[0];
    ASSERT_NE(r, nullptr);
    r->hp = (f32)c.from;
    e[0].hp = c.to;
    // An entry of 900 must settle at the maximum, so the goal is capped at 500 just as the panel
    // caps what it shows.
    const f32 goal = c.to > 500 ? 500.0f : (f32)c.to;
    f32 last = r->hp;
    s32 frames = 0;
    // The exact float comparison can end the loop only because the value snaps at the end. Easing
    // over 500 points leaves 500 * (7/8)^n, which drops under half a point after about 52 frames,
    // so 200 is ample; a value that never lands fails the check after the loop.
    for (; frames < 200 && r->hp != goal; ++frames) {
      step(&r->head);
      EXPECT_LE(r->hp, 500.0f) << "frame " << frames;
      // The distance to the goal may stay equal but not grow, which catches an overshoot in either
      // direction.
      EXPECT_LE(std::abs(goal - r->hp), std::abs(goal - last)) << "frame " << frames;
      last = r->hp;
    }
    EXPECT_EQ(r->hp, goal);
    EXPECT_GE(frames, c.least) << "eased, not jumped";
  }
}

TEST_F(HudStatus, AFrozenPanelKeepsItsValuesAndAMembersPointsStopAtThree) {
  unitTbl[0] = &u[0];
  menuStatRecordsCreate();
  MenuStatRecord *r = (MenuStatRecord *)menuStatRecords[0];
  ASSERT_NE(r, nullptr);
  // Level 5 lies above the three points a panel can show, so the eased value has to stop at the
  // cap and not at the entry's number.
  e[0].actionLevel = 5;
  for (s32 i = 0; i < 60; ++i) step(&r->head);
  EXPECT_EQ(r->third, 3.0f);
  EXPECT_EQ(r->hp, 500.0f);
  // State 1 freezes the panel. If it still eased, the first frame would already take (500 - 10) /
  // 8 = 61.25 points off.
  r->state = 1;
  e[0].hp = 10;
  for (s32 i = 0; i < 10; ++i) step(&r->head);
  EXPECT_EQ(r->hp, 500.0f);
}

// Each digit's stagger byte turns positive two frames after the one to its
// right and grows by 4 to 27; the number goes in its 26th frame.
TEST_F(HudStatus, DamageDigitsAppearTwoFramesApartAndGrowTo27) {
  DmgNumObj *o = objDmgNumCreate(&u[3], 1234, 1, 0);
  ASSERT_NE(o, nullptr);
  // -1 marks a digit that has not turned positive yet. Frames are counted from 1, so it cannot be
  // mistaken for a real frame.
  s32 first[6] = {-1, -1, -1, -1, -1, -1};
  s32 frames = 0;
  // The number frees itself by clearing its used flag during an update, and that flag is the
  // loop's normal end; the limit of 40 stops a number that never goes.
  while (o->head.flags & OV01_SLOT_USED) {
    ASSERT_LT(frames, 40);
    step(&o->head);
    ++frames;
    // Leaves before the stagger bytes of a freed slot are looked at. The frame is already counted,
    // so the total includes the one that freed it.
    if (!(o->head.flags & OV01_SLOT_USED)) break;
    for (s32 i = 0; i < 6; ++i)
      if (first[i] < 0 && o->stagger[i] > 0) first[i] = frames;
    // 27 is not a multiple of 4, so the last growth step must be cut short: a byte at 24 goes to
    // 27, not 28.
    for (s32 i = 0; i < 6; ++i) EXPECT_LE(o->stagger[i], DMG_NUM_GROWN);
  }
  EXPECT_EQ(frames, 26);
  // This fits bytes that start at -8 * i: digit 1 runs -8, -4, 0, 4 and is first positive after
  // frame 3, digit 5 starts at -40 and follows after frame 11.
  for (s32 i = 0; i < 6; ++i) EXPECT_EQ(first[i], 2 * i + 1) << "digit " << i;
  // -48 is -8 * 6, the next value in the same series, still untouched when the number goes.
  EXPECT_EQ(o->stagger[6], -48) << "the seventh byte does not grow";
}

// One drawn digit: its left edge in the coordinates given to dmgNumPut, and its height in pixels.
struct Glyph {
  s32 x, h;
};
// Draws the number at (200, 100) into a packet of its own and decodes that packet, so the
// fixture's capture buffer is not involved. Glyphs come back in drawing order, which is left to
// right.
std::vector<Glyph> dmg_glyphs(const DmgNumObj &o) {
  sGrGp gp;
  grGpInit(&gp);
  dmgNumPut(&gp, 200, 100, &o);
  const u32 *w = (const u32 *)gp.p;
  std::vector<Glyph> out;
  // gp.n counts units of four words, hence the factor 4. Each sprite is a pair of corner vertices
  // in sixteenths of a pixel with x shifted by 1792: a raw x of 31776 is 1986 pixels, or 194 after
  // the shift.
  for (const zt::GifPrim &p : zt::gif_told(std::vector<u32>(w, w + 4 * gp.n)).prims)
    for (size_t i = 0; i + 1 < p.v.size(); i += 2)
      out.push_back({(s32)p.v[i].x / 16 - 1792, (s32)(p.v[i + 1].y - p.v[i].y) / 16});
  return out;
}

TEST_F(HudStatus, ADamageNumberDrawsItsGrownDigitsFromTheRightAndZeroAsOne) {
  DmgNumObj o{};
  o.kind = 1;
  for (s32 i = 0; i < 6; ++i) o.stagger[i] = 27;
  o.value = 0;
  std::vector<Glyph> g = dmg_glyphs(o);
  ASSERT_EQ(g.size(), 1u);
  // The number is centred on x with 6 pixels to the left for each digit: 200 - 6 for one digit,
  // 200 - 24 for the four of 1234.
  EXPECT_EQ(g[0].x, 200 - 6);
  EXPECT_EQ(g[0].h, 27);
  o.value = 1234;
  // Index 0 is the rightmost digit, so only the 4 and the 3 have positive bytes. Bytes 4 and 5
  // still hold 27 but add no glyph, because 1234 has no digits there.
  o.stagger[0] = 12, o.stagger[1] = 4, o.stagger[2] = -4, o.stagger[3] = -12;
  g = dmg_glyphs(o);
  ASSERT_EQ(g.size(), 2u) << "only the two rightmost have grown";
  const MenuNumStyle &s = menuStyleTable[1];
  // The first glyph drawn is the 3, so the widths of the skipped 1 and 2 are added to the left
  // edge; the widths are looked up by digit value.
  EXPECT_EQ(g[0].x, 200 - 24 + s.width[1] + s.width[2]) << "skipped digits still take their place";
  EXPECT_EQ(g[0].h, 4);
  EXPECT_EQ(g[1].h, 12);
}

TEST_F(HudStatus, WithoutAFreeSlotTheCreatorsMakeNothing) {
  // Takes slots until the allocator returns null, so every creator below must fail.
  while (objSlotAlloc()) {
  }
  // With a unit at place 0 a null panel can only mean that no slot was free, not that the place
  // was empty.
  unitTbl[0] = &u[0];
  menuStatRecordsCreate();
  menuStockObjCreate();
  menuBoostObjCreate();
  menuBoostGaugeCreate();
  menuKeyGuideObjCreate();
  EXPECT_EQ(menuStatRecords[0], nullptr);
  for (Ov01SlotHead *h : pStockObj) EXPECT_EQ(h, nullptr);
  EXPECT_EQ(menuCursor, nullptr);
  EXPECT_EQ(menuValuePanelObj, nullptr);
  EXPECT_EQ(menuIconListObj, nullptr);
  EXPECT_EQ(objDmgNumCreate(&u[0], 5, 0, 0), nullptr);
  menuStockNext();  // nothing to move
  menuBoostDispOn();
}

TEST_F(HudStatus, TheStockSlidesOnePlaceForwardAndTheFirstGoes) {
  menuStockObjCreate();
  for (s32 i = 0; i < STOCK_OBJECTS; ++i) ASSERT_NE(pStockObj[i], nullptr);
  menuStockNext();
  const StockObj *o[STOCK_OBJECTS];
  // The objects keep their index in pStockObj; a move changes only their position field, so object
  // i is expected at position i - 1.
  for (s32 i = 0; i < STOCK_OBJECTS; ++i) o[i] = (const StockObj *)pStockObj[i];
  EXPECT_EQ(o[0]->visible, 0);
  for (s32 i = 1; i < 4; ++i) {
    EXPECT_EQ(o[i]->position, i - 1);
    EXPECT_EQ(o[i]->state, STOCK_SLIDING);
  }
  // Sixteen frames are enough for the slide to finish and the state to fall back to idle.
  for (s32 f = 0; f < 16; ++f)
    for (Ov01SlotHead *h : pStockObj) step(h);
  for (s32 i = 1; i < 4; ++i) {
    EXPECT_EQ(o[i]->state, STOCK_IDLE) << i;
    EXPECT_EQ(obj_x(o[i]->motion), stockPosTbl[i - 1][0]) << i;
    EXPECT_EQ(o[i]->grow, 24) << "grown to the full width";
  }
  menuStockBoost();
  // Object 4 is the boost slot. It is left out of the loops above because it enters on its own,
  // from x 288 to 376 within three frames.
  EXPECT_EQ(o[4]->visible, 1);
  EXPECT_EQ(obj_x(o[4]->motion), 288);
  for (s32 f = 0; f < 3; ++f) step(pStockObj[4]);
  EXPECT_EQ(obj_x(o[4]->motion), 376);
  EXPECT_EQ(o[4]->state, STOCK_IDLE);
}

// The faces the stock draws: the entries still to come, not the boost slot
// outside boost mode, none of a unit that is out.
// The step icon shows the step counter's value as its cell of the icon
// texture: steps 0-2 themselves, step 3 its extra value 4-6.
TEST_F(HudStatus, TheStepIconShowsTheCountersValuesCell) {
  ASSERT_NE(actStepIconCreate(), nullptr);
  struct Case {
    s32 step, extra, u, v;
  } cases[] = {{0, 0, 440, 130}, {1, 0, 464, 130}, {2, 0, 488, 130}, {3, 4, 440, 172}, {3, 6, 488, 172}};
  for (const Case &c : cases) {
    // No update runs between this write and the draw, so the icon has to read the counter at the
    // time it is drawn.
    actStepCounter.step = c.step;
    actStepCounter.extra = c.extra;
    g_words.clear();
    actStepIconObj->draw(actStepIconObj);
    const std::vector<zt::HudSprite> s = zt::hud_sprites(g_words);
    ASSERT_EQ(s.size(), 1u) << c.step << " " << c.extra;
    EXPECT_EQ(s[0].x, 348);
    EXPECT_EQ(s[0].y, 386);
    EXPECT_EQ(s[0].w, 24);
    EXPECT_EQ(s[0].h, 42);
    // Cells are 24 by 42: value 2 gives u = 440 + 2 * 24 = 488 in the first row, and value 4
    // starts the second row at u 440, v 130 + 42 = 172.
    EXPECT_EQ(s[0].u, c.u) << c.step << " " << c.extra;
    EXPECT_EQ(s[0].v, c.v) << c.step << " " << c.extra;
  }
  // The extra value counts only at step 3, so the step must be 3 for the bad value to be looked up
  // at all.
  actStepCounter.step = 3;
  actStepCounter.extra = 9;  // past the table
  g_words.clear();
  actStepIconObj->draw(actStepIconObj);
  EXPECT_TRUE(zt::hud_sprites(g_words).empty());
}

TEST_F(HudStatus, TheStockDrawsTheFacesOfTheEntriesToCome) {
  menuStockObjCreate();
  for (s32 f = 0; f < 20; ++f)
    for (Ov01SlotHead *h : pStockObj) step(h);
  ActStock *s = actStockGet();
  s->order[0] = &u[0], s->order[1] = &u[1], s->order[2] = &u[2];
  s->count = 3, s->index = 1;
  u[1].flags |= UNIT_OUT;
  // The results fit objects 0 to 2 showing order[0] to order[2]: object 1 is blank because u[1] is
  // out, object 3 lies past the count of 3, and object 4 is the boost slot.
  struct Case {
    s32 object;
    bool drawn;
  } cases[] = {{0, true}, {1, false}, {2, true}, {3, false}, {4, false}};
  for (const Case &c : cases) {
    g_words.clear();
    pStockObj[c.object]->draw(pStockObj[c.object]);
    EXPECT_EQ(!zt::gif_told(g_words).prims.empty(), c.drawn) << c.object;
  }
}

}  // namespace

namespace {

constexpr s32 GUIDE_TEC = 32;
constexpr s32 G_CHAR = zt::HudParty::CHARACTER, G_MECH = zt::HudParty::MECH;

// The acting unit's guide: every command key names one technique on the
// other side.
struct KeyGuide : zt::HudParty {
  void SetUp() override {
    zt::HudParty::SetUp();
    menuKeyGuideObjCreate();
    ASSERT_NE(menuIconListObj, nullptr);
  }
};

// One button icon as decoded from the sprites. The comparison and the stream operator let gtest
// compare whole lists and print readable differences.
struct Button {
  s32 x, y, button, state;
  bool operator==(const Button &o) const {
    return x == o.x && y == o.y && button == o.button && state == o.state;
  }
};
std::ostream &operator<<(std::ostream &o, const Button &b) {
  return o << "(" << b.x << ", " << b.y << ": " << b.button << "/" << b.state << ")";
}

// Buttons: 0 circle, 1 square, 2 triangle, 3 cross; state 1 is the button
// already pressed or a command that cannot be given now. Rows stand 20
// apart from (8, 312); a command without a technique takes no row. Each
// available command's icons follow its buttons (36 in, or after them for
// keys 8-10); closing (cross) draws none, the turn's end its own.
TEST_F(KeyGuide, TheGuideShowsTheButtonsOfTheStepsNextCommands) {
  struct Case {
    const char *what;
    s32 unit, step, level;
    // 0 takes nothing away.
    s32 noTechnique;  // a command key whose technique is taken away
    std::vector<Button> buttons;
    std::vector<std::pair<s32, s32>> icons;  // first icon of each row
  } cases[] = {
      {"a mech's first button", G_MECH, 0, 0, 0,
       {{8, 312, 1, 0}, {8, 332, 2, 0}, {8, 352, 3, 0}},
       {{44, 312}, {44, 332}, {44, 352}}},
      {"a character's first button", G_CHAR, 0, 0, 0,
       {{8, 312, 1, 0}, {26, 312, 1, 0}, {8, 332, 1, 0}, {26, 332, 2, 0}, {8, 352, 2, 0}, {26, 352, 1, 0},
        {8, 372, 2, 0}, {26, 372, 2, 0}, {8, 392, 0, 0}, {8, 412, 3, 0}},
       {{44, 312}, {44, 332}, {44, 352}, {44, 372}, {44, 392}, {44, 412}}},
      {"after square", G_CHAR, 1, 0, 0,
       {{8, 312, 1, 1}, {26, 312, 1, 0}, {8, 332, 1, 1}, {26, 332, 2, 0}, {8, 352, 3, 0}},
       {{44, 312}, {44, 332}}},
      {"after square, key 3 without a technique", G_CHAR, 1, 0, 3,
       {{8, 312, 1, 1}, {26, 312, 2, 0}, {8, 332, 3, 0}},
       {{44, 312}}},
      {"after triangle", G_CHAR, 2, 0, 0,
       {{8, 312, 2, 1}, {26, 312, 1, 0}, {8, 332, 2, 1}, {26, 332, 2, 0}, {8, 352, 3, 0}},
       {{44, 312}, {44, 332}}},
      {"the fourth circle with a level to pay", G_CHAR, 9, 1, 0,
       {{8, 312, 0, 1}, {26, 312, 0, 1}, {44, 312, 0, 0}, {8, 332, 3, 0}},
       {{62, 312}}},
      {"the fourth circle without one", G_CHAR, 9, 0, 0,
       {{8, 312, 0, 1}, {26, 312, 0, 1}, {44, 312, 0, 1}, {8, 332, 3, 0}},
       {}},
      {"after the last key", G_CHAR, 10, 1, 0, {}, {}},
      {"a mech after its command", G_MECH, 1, 0, 0, {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Loads the battle data anew for each case, since the lines below write into its tables.
    ASSERT_TRUE(zt::batdat_take(zt::batdat_us()));
    for (s16 k : {1, 12}) {
      CommandKeyRow *row = const_cast<CommandKeyRow *>(tableKeyRowGet(k));
      for (u16 &t : row->technique) t = GUIDE_TEC;
      // Must follow the fill, which would put the technique back. Keys count from 1 and the array
      // from 0. Without key 3, the row for key 4 moves up from y 332 to 312.
      if (c.noTechnique) row->technique[c.noTechnique - 1] = 0;
    }
    *zt::batdat_tec(GUIDE_TEC) = TecRecord{};
    zt::batdat_tec(GUIDE_TEC)->targetFlags = 0x2;
    e[c.unit].actionLevel = (s8)c.level;
    tgtSelectState.choosing = &u[c.unit];
    tgtSelectState.inputMode = 1;
    // The guide works out its rows from the last command key entered; 0 means that no button has
    // been pressed yet.
    tgtSelectState.lastKeyCommand = c.step;
    zt::hud_words().clear();
    menuIconListObj->draw(menuIconListObj);
    std::vector<Button> buttons;
    std::vector<std::pair<s32, s32>> icons;
    for (const zt::HudSprite &s : zt::hud_sprites(zt::hud_words())) {
      // Button icons are told from other sprites by their size and their block of the texture,
      // four columns by two rows of 18 pixels. For example u 108, v 102 is column 2, row 1: a
      // triangle already pressed.
      if (s.w == 18 && s.h == 18 && s.u >= 72 && s.u < 144 && s.v >= 84 && s.v < 120)
        buttons.push_back({s.x, s.y, (s.u - 72) / 18, (s.v - 84) / 18});
      // Keeps only the first 36 by 17 icon of a row by comparing y with the last one kept, which
      // relies on the icons of a row being drawn one after another.
      if (s.w == 36 && s.h == 17 && (icons.empty() || icons.back().second != s.y)) icons.push_back({s.x, s.y});
    }
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_EQ(icons, c.icons);
  }
}

TEST_F(KeyGuide, NothingShowsOutsideCommandInputOrForAThinkingUnit) {
  // The first case is the one that draws; each of the others changes a single condition from it,
  // so an empty result points to that condition.
  struct Case {
    const char *what;
    s32 inputMode;
    u32 flags;
    bool chooser;
    bool drawn;
  } cases[] = {{"command input", 1, 0, true, true},
               {"a panel open", 2, 0, true, false},
               {"after the confirm", 0, 0, true, false},
               {"a unit its script moves", 1, UNIT_THINKS, true, false},
               {"nobody choosing", 1, 0, false, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    u[G_MECH].flags = c.flags;
    tgtSelectState.choosing = c.chooser ? &u[G_MECH] : nullptr;
    tgtSelectState.inputMode = c.inputMode;
    // At the start of input a mech has rows to show, so a blank guide cannot come from a lack of
    // commands.
    tgtSelectState.lastKeyCommand = 0;
    zt::hud_words().clear();
    menuIconListObj->draw(menuIconListObj);
    EXPECT_EQ(!zt::hud_sprites(zt::hud_words()).empty(), c.drawn);
  }
}

}  // namespace
