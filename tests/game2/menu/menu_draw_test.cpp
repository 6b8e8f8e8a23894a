// The menu's drawing: the HP gauge's colours at its edges and the lists'
// pages (which rows a page draws, the highlighted row, the cursor sprite
// only on the linked list).
#include "game2/menu/menu_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/battle/batdat.h"
#include "game2/battle/entry.h"
#include "game2/menu/menu_pages.h"
#include "game2/menu/party.h"
#include "menu_party_fixture.h"
#include "game2/menu/selection.h"
#include "game2/ui/cursor.h"
#include "game2/ui/ui_rig.h"

namespace {

TEST(MenuDraw, HpColoursAtTheirEdges) {
  // The quarter is compared without rounding it up: 1 of 4 is exactly a quarter and low, 1 of 3 is
  // above it. Above a quarter and full share the text colour and differ in the draw colour alone.
  const struct {
    s32 current, maximum;
    u32 text, draw;
  } cases[] = {
      {0, 100, 0x80120b50, 0x80575480},    // empty
      {-3, 100, 0x80120b50, 0x80575480},   // below empty
      {25, 100, 0x8029224a, 0x8060ffff},   // exactly a quarter: low
      {1, 4, 0x8029224a, 0x8060ffff},
      {26, 100, 0x8054200b, 0x80787878},   // above a quarter
      {1, 3, 0x8054200b, 0x80787878},
      {100, 100, 0x8054200b, 0x80808080},  // full: neutral
  };
  for (const auto &c : cases) {
    // No expected colour is 0, so an output left unwritten fails the comparison.
    u32 text = 0, draw = 0;
    menuHpColours(c.current, c.maximum, &text, &draw);
    EXPECT_EQ(text, c.text) << c.current << " of " << c.maximum;
    EXPECT_EQ(draw, c.draw) << c.current << " of " << c.maximum;
  }
}

// The gauges' figures as the GIF stream has them: the faces of the
// digits' strip (7 wide, so a digit advances 9 as a space of the decimal
// drawers does), read left to right as the glyphs they show.
class MenuGauges : public ui_rig::UiDisc {
 protected:
  // Both figures repeat the second font_cell row in SetUp, where the digits' strip starts at v 160
  // with faces 7 wide. They have to change together with it.
  static constexpr s32 FACE_V = 160, FACE_W = 7;
  void SetUp() override {
    UiDisc::SetUp();
    // A failed ASSERT in the base SetUp returns from that method alone, so this one has to stop by
    // itself.
    if (HasFatalFailure()) return;
    static const std::string rows = "font_cell 20 0 0 0 15 24\nfont_cell 23 0 0 160 7 16\n";
    use_rows(rows, {0});
  }
  // One character in `text` goes with one entry in `xs` and one in `ys`, in the order the sprites
  // were sent.
  struct Read {
    std::string text;
    std::vector<s32> xs, ys;
  };
  // The coloured pass only: a shadow's faces are black.
  static Read faces(const ui_rig::Sent &s) {
    Read r;
    for (const ui_rig::Prim &p : s.prims) {
      // Texture coordinates come in sixteenths of a texel with half a texel added. The digit 3
      // starts at texel 21, sent as 21 * 16 + 8 = 344; (344 - 8) / 16 gives 21 again, and 21 / 7
      // gives the index 3.
      const u32 u = (p.u[0] - 8) / 16, v = (p.v[0] - 8) / 16;
      if (((p.tex0 >> 20) & 0x3F) != zgs::PSMT4 || v != FACE_V || (u32)p.rgbaq == 0x80000000u) continue;
      const u32 index = u / FACE_W;
      // Face 10 is the slash. A face beyond it reads as ':', which no expected text contains, so a
      // wrong glyph shows up in the comparison.
      r.text += index < 10 ? (char)('0' + index) : index == 10 ? '/' : ':';
      r.xs.push_back(p.x[0]);
      r.ys.push_back(p.y[0]);
    }
    return r;
  }
};

TEST_F(MenuGauges, TheFiguresAndTheirSlashKeepTheirColumns) {
  using Draw = void (*)(s32, s32, s32, s32);
  // The columns are for a gauge drawn at x 100. For HP 120 the field of four starts at 124, so
  // three digits leave one advance of 9 free and begin at 133. The slash stands at 160, and the
  // maximum's field starts at 169, which puts its first digit at 178.
  const struct {
    const char *name;
    Draw draw;
    s32 current, maximum;
    const char *text;
    std::vector<s32> xs;
  } cases[] = {
      // Current right-aligned in 4 from x + 24, "/" at x + 60, maximum from x + 69.
      {"HP", menuDrawHp, 120, 120, "120/120", {133, 142, 151, 160, 178, 187, 196}},
      {"HP, four digits", menuDrawHp, 1013, 1013, "1013/1013", {124, 133, 142, 151, 160, 169, 178, 187, 196}},
      {"HP, shadowed", menuDrawHpShadow, 120, 120, "120/120", {133, 142, 151, 160, 178, 187, 196}},
      // 3 from x + 33, "/" at x + 60, 3 from x + 69.
      {"EP", menuDrawEp, 12, 30, "12/30", {142, 151, 160, 178, 187}},
      {"EP, shadowed", menuDrawEpShadow, 12, 30, "12/30", {142, 151, 160, 178, 187}},
      // 5 from x + 24, "/" at x + 68, 5 from x + 77.
      {"HP wide", menuDrawHpWide, 12345, 12345, "12345/12345", {124, 133, 142, 151, 160, 168, 177, 186, 195, 204, 213}},
      {"HP wide, shadowed", menuDrawHpWideShadow, 800, 1200, "800/1200", {142, 151, 160, 168, 186, 195, 204, 213}},
      // 3 from x + 41, "/" at x + 68, 3 from x + 77.
      {"EP wide", menuDrawEpWide, 99, 99, "99/99", {150, 159, 168, 186, 195}},
      {"EP wide, shadowed", menuDrawEpWideShadow, 5, 140, "5/140", {159, 168, 177, 186, 195}},
  };
  for (const auto &c : cases) {
    // The mark is taken before the draw so that since() returns this gauge's sprites without those
    // of the cases before.
    const u32 *m = mark();
    c.draw(100, 50, c.current, c.maximum);
    const Read r = faces(since(m));
    EXPECT_EQ(r.text, c.text) << c.name;
    EXPECT_EQ(r.xs, c.xs) << c.name;
    EXPECT_EQ(r.ys, std::vector<s32>(r.text.size(), 54)) << c.name << ": on the icon's row, 4 below its top";
  }
}

struct Row {
  s32 position;
  bool lit, cursor;
};

struct MenuLists : testing::Test {
  std::vector<Row> rows;
  // The callback is a plain function without captures, so the fixture travels through `self`.
  MenuListObserver o{this, [](void *self, s32 at, bool lit, bool cursor) {
                       static_cast<MenuLists *>(self)->rows.push_back({at, lit, cursor});
                     }};
  void SetUp() override {
    dataBoxClearAll();
    menu_draw_observe_for_tests(&o);
  }
  void TearDown() override {
    // The observer is a member of the fixture and must be taken off before the fixture is
    // destroyed, or later draws would call through a dangling pointer.
    menu_draw_observe_for_tests(nullptr);
    selectionWindowCount = selectionPlainCount = 0;
  }
  // Writes the recorded rows as text, with * for the lit row and c for the cursor sprite: "10 11
  // 12*c 13". The record is emptied, so the next call gives just the rows drawn since.
  std::string drawn() {
    std::string s;
    for (const Row &r : rows) s += (s.empty() ? "" : " ") + std::to_string(r.position) + (r.lit ? "*" : "") + (r.cursor ? "c" : "");
    rows.clear();
    return s;
  }
};

// Builds the expected text in the notation of drawn(). The cursor mark goes on the lit row alone,
// and a lit row outside the range leaves no mark.
std::string range(s32 first, s32 last, s32 lit, bool cursor) {
  std::string s;
  for (s32 i = first; i <= last; ++i)
    s += (s.empty() ? "" : " ") + std::to_string(i) + (i == lit ? "*" : "") + (i == lit && cursor ? "c" : "");
  return s;
}

TEST_F(MenuLists, EachListDrawsOnePageFromTheCursorsAlignedOffset) {
  selectionWindowCount = 23;
  for (s32 i = 0; i < 23; ++i) selectionWindowList[i] = (u8)(i + 1);
  selectionPlainCount = 10;
  for (s32 i = 0; i < 10; ++i) selectionAccessoryList[i] = (u8)(i + 1);
  using Draw = s32 (*)(s32, s32, const CursorBuffer *);
  // A page starts at the position rounded down to a multiple of the page size and ends at the
  // list's last entry if that comes first. Position 21 with 10 to a page gives rows 20 to 22 of
  // 23; position 106 with 18 to a page starts at 5 * 18 = 90 and draws 17 rows.
  const struct {
    const char *name;
    Draw draw;
    u32 count;
    s32 position;
    s32 first, last;
  } cases[] = {
      {"items: the second page", menuDrawItemList, 23, 12, 10, 19},
      {"items: the last page, short", menuDrawItemList, 23, 21, 20, 22},
      {"items: the first page ends after 10", menuDrawItemList, 23, 9, 0, 9},
      {"key items: 18 to a page", menuDrawItemListDetail, 107, 20, 18, 35},
      {"key items: the last page", menuDrawItemListDetail, 107, 106, 90, 106},
      {"accessories: 8 to a page", menuDrawPlainItemList, 10, 7, 0, 7},
      {"accessories: the second page", menuDrawPlainItemList, 10, 9, 8, 9},
  };
  for (const auto &c : cases) {
    // The row at the cursor is lit in both passes; the link flag decides the cursor sprite alone.
    for (bool linked : {false, true}) {
      CursorBuffer cur;
      cursorBufferInit(&cur, c.count, 1, linked ? MENU_LINK_ACTIVE : 0);
      cursorBufferSetOffset(&cur, c.position);
      const s32 n = c.draw(13, 95, &cur);
      EXPECT_EQ(n, c.last - c.first + 1) << c.name;
      EXPECT_EQ(drawn(), range(c.first, c.last, c.position, linked)) << c.name << (linked ? ", linked" : ", not linked");
    }
  }
}

TEST_F(MenuLists, AnEmptyListDrawsNoRowAndNoCursor) {
  CursorBuffer cur;
  // The link is active here, so the missing cursor comes from the empty list and not from an
  // unlinked one.
  cursorBufferInit(&cur, 0, 10, MENU_LINK_ACTIVE);
  EXPECT_EQ(menuDrawItemList(13, 95, &cur), 0);
  EXPECT_EQ(drawn(), "");
}

TEST_F(MenuLists, TheConfigurationDrawsItsNineRowsOnOnePage) {
  CursorBuffer cur;
  cursorBufferInit(&cur, 9, 10, MENU_LINK_ACTIVE);
  // The cursor stands on the last of the nine rows, which must still be drawn together with row 0.
  cursorBufferSetOffset(&cur, 8);
  EXPECT_EQ(menuDrawConfig(121, 100, &cur), 9);
  EXPECT_EQ(drawn(), range(0, 8, 8, true));
}


// The stats preview on the equipment page: member 1 (the first front
// member) with skill 7 (maximum HP and EP +50 %) on row 0, previewing
// skill 6 (Str and Agl +3) on the free row and the removal of row 0.
struct MenuStats : MenuPartyFixture {
  std::vector<std::pair<s32, s32>> stats;  // before, after by row
  // The observer's row number is ignored: the pairs are kept in the order the stats are drawn, and
  // the expected lists below rely on that order.
  MenuStatObserver o{this, [](void *self, s32, s32 before, s32 after) {
                       static_cast<MenuStats *>(self)->stats.push_back({before, after});
                     }};
  PartyMember *m = nullptr;
  void SetUp() override {
    MenuPartyFixture::SetUp();
    if (HasFatalFailure()) return;
    ptReset();
    menuCopilotModeFlag = 0;
    m = ptState.slots[0];
    ASSERT_TRUE(m && m->equipment);
    // The loaded records are overwritten in place, so the bonuses the cases expect are set here
    // and do not depend on the game's data.
    auto skill = [](s32 id) { return const_cast<SkillRecord *>(skillRecordGet(id)); };
    ASSERT_TRUE(skill(6) && skill(7));
    skill(6)->category = 0x8000;
    skill(6)->value = 0x8000 | 0x0200 | 3;
    skill(7)->category = 0x8000;
    skill(7)->value = 0x0100 | 50;
    // Member ids start at 1 and the table at 0, hence the - 1.
    BattleEntry &e = battleSlotTable[m->id - 1];
    e = {};
    e.key = (s16)m->id;
    e.record = {};
    e.record.maxHp = 800;
    e.record.maxEp = 30;
    e.record.physAttack = 40;
    e.record.physDefence = 31;
    e.record.accuracy = 50;
    e.record.evasion = 12;
    e.record.agility = 5;
    e.record.etherAttack = 22;
    e.record.etherDefence = 23;
    // Skill 7 has to stand in two places that agree: in the entry's record here, and in row 0 of
    // the member's equipment below with a row count of 1.
    e.record.skills[0] = 7;
    // Both current values lie between the maximum without skill 7 and the one with it: 1150
    // between 800 and 1200, 44 between 30 and 45. A preview that cut them to the lower maximum and
    // did not put them back would be noticed.
    e.hp = 1150;  // above the 800 it would be without skill 7
    e.ep = 44;
    memset(m->equipment, 0, PARTY_EQUIPMENT_BYTES);
    m->equipment[MEMBER_EQUIPPED_AT] = 7;
    m->equipment[MEMBER_EQUIPPED_COUNT_AT] = 1;
    menu_draw_observe_stats_for_tests(&o);
  }
  void TearDown() override {
    menu_draw_observe_stats_for_tests(nullptr);
    MenuPartyFixture::TearDown();
  }
};

TEST_F(MenuStats, ThePreviewComparesEachStatAndLeavesTheMemberAsHeWas) {
  const BattleEntry kept = battleSlotTable[m->id - 1];
  // The length is given because the rows contain zero bytes, which would end a plain C string
  // early.
  const std::string rows((const char *)m->equipment, PARTY_EQUIPMENT_BYTES);
  using V = std::vector<std::pair<s32, s32>>;
  // Skill 6 raises Str from 40 to 43 and Agl from 5 to 8, on the free row as well as in place of
  // row 0. Skill 7 acts on maximum HP and EP, which are not among the seven stats, so removing it
  // changes none of these pairs.
  const struct {
    const char *name;
    s32 candidate, row;
    V want;  // Str, Vit, Dex, Eva, Agl, Eatk, Edef
  } cases[] = {
      {"no candidate", 0, -1, {{40, 40}, {31, 31}, {50, 50}, {12, 12}, {5, 5}, {22, 22}, {23, 23}}},
      {"skill 6 on the free row", 6, 1, {{40, 43}, {31, 31}, {50, 50}, {12, 12}, {5, 8}, {22, 22}, {23, 23}}},
      {"skill 6 in place of row 0", 6, 0, {{40, 43}, {31, 31}, {50, 50}, {12, 12}, {5, 8}, {22, 22}, {23, 23}}},
      {"row 0 removed", 0, 0, {{40, 40}, {31, 31}, {50, 50}, {12, 12}, {5, 5}, {22, 22}, {23, 23}}},
  };
  for (const auto &c : cases) {
    // The observer appends, so the pairs of the case before have to go first.
    stats.clear();
    menuDrawCharStats(180, 99, m, c.candidate, c.row);
    EXPECT_EQ(stats, c.want) << c.name;
    const BattleEntry &now = battleSlotTable[m->id - 1];
    EXPECT_EQ(memcmp(&now, &kept, sizeof kept), 0) << c.name << ": HP " << now.hp << ", skills " << (int)now.record.skills[0]
                                                   << " " << (int)now.record.skills[1];
    EXPECT_EQ(std::string((const char *)m->equipment, PARTY_EQUIPMENT_BYTES), rows) << c.name;
    // 800 plus 50 % is 1200, so the totals worked out after the preview must count skill 7 again.
    EXPECT_EQ(calcTotalParaMenu((s32)m->id)->record.maxHp, 1200) << c.name << ": the view as it was";
  }
  // Removing skill 7 for the moment lowers the maximum below the current
  // HP: the preview still gives it back.
  menuDrawCharStats(180, 99, m, 0, 0);
  EXPECT_EQ(battleSlotTable[m->id - 1].hp, 1150);
  EXPECT_EQ(battleSlotTable[m->id - 1].ep, 44);
}

TEST_F(MenuStats, TheEquipmentPagePreviewsTheListsEntryOnTheNextFreeRowAndARemoval) {
  MenuSlotRecord slot{};
  cursorBufferInit(&equipSlotCursor, 1, 4, 0);
  // Entry 7 is already on row 0 of the member and entry 6 is not, so the list position picks
  // between the refused and the accepted case.
  equipItemCount = 2;
  equipItemList[0] = 7;
  equipItemList[1] = 6;
  cursorBufferInit(&equipItemCursor, 2, 4, MENU_LINK_ACTIVE);
  cursorBufferInit(&menuTabCursor, 0, 4, 0);
  menuEquipRowCount = 3;
  // Row -1 means no preview at all, while entry 0 with row 0 means a preview with that row
  // emptied. With one of three rows filled, the next free one is row 1.
  const struct {
    const char *name;
    u8 state;
    s32 at, tab;
    u32 rowCount;
    s32 entry, row;
  } cases[] = {
      {"the list's entry on the next free row", 4, 1, 0, 1, 6, 1},
      {"replacing: the same", 5, 1, 0, 1, 6, 1},
      {"an entry already equipped: nothing", 4, 0, 0, 1, 0, -1},
      {"another tab: nothing", 4, 1, 1, 1, 0, -1},
      {"the tab row: nothing", 1, 1, 0, 1, 0, -1},
      {"removing: row 0 empty", 6, 1, 0, 1, 0, 0},
  };
  for (const auto &c : cases) {
    slot.pageState = c.state;
    cursorBufferSetOffset(&equipItemCursor, c.at);
    menuTabCursor.position = c.tab;
    // No case expects -5, so both outputs must be written even when there is nothing to preview.
    s32 entry = -5, row = -5;
    menu_equip_preview(&slot, m, &entry, &row);
    EXPECT_EQ(entry, c.entry) << c.name;
    EXPECT_EQ(row, c.row) << c.name;
  }
  // All rows full: the row under the row cursor.
  m->equipment[MEMBER_EQUIPPED_AT + 1] = 2;
  m->equipment[MEMBER_EQUIPPED_AT + 2] = 3;
  // The count now equals menuEquipRowCount, so no row is free and the row cursor's position 2 is
  // used.
  m->equipment[MEMBER_EQUIPPED_COUNT_AT] = 3;
  cursorBufferInit(&equipSlotCursor, 3, 4, 0);
  cursorBufferSetOffset(&equipSlotCursor, 2);
  slot.pageState = 5;
  cursorBufferSetOffset(&equipItemCursor, 1);
  s32 entry = 0, row = 0;
  menu_equip_preview(&slot, m, &entry, &row);
  EXPECT_EQ(entry, 6);
  EXPECT_EQ(row, 2);
  // Neither the list nor the rows linked: nothing.
  equipItemCursor.flags = 0;
  menu_equip_preview(&slot, m, &entry, &row);
  EXPECT_EQ(row, -1);
}

}  // namespace
