// The item blocks over a fixture party: the cursor's wrap and disabled
// skip, the move by direction, the ring layout, the copilot layout's reset
// and the checks on counts and member indexes.
#include "game2/menu/menu_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game2/menu/party.h"
#include "support/capture.h"

namespace {

// Every case gets a new fixture, so `saved` takes the global party state before the test body
// changes it and TearDown puts it back. The block is the fixture's own and needs no restoring.
struct MenuBlock : testing::Test {
  PartyState saved = ptState;
  MenuItemBlock b{};
  void TearDown() override { ptState = saved; }
  // A normal layout of n members, laid out at once as the member list.
  void party(s32 n) {
    // Each slot is written, so a small party leaves no member from a larger one before it. At most
    // seven records are seated: party(7) fills slots 0 to 6 and empties the rest.
    for (s32 i = 0; i < PARTY_SLOTS; ++i) ptState.slots[i] = i < n && i < 7 ? &ptMemberRecords[i] : nullptr;
    for (PartyMember *&p : ptState.pilots) p = nullptr;
    ptState.memberCount = (u8)n;
    // The reset comes after the party is set, because it takes the block's count and members from
    // ptState.
    menuResetItems(&b, 0);
    menuHide(&b, 1);
  }
  void disable(std::initializer_list<s32> items) {
    for (s32 i : items) b.items[i].flags |= MENU_ITEM_DISABLED;
  }
};

// A cursor move is heard as this line on stderr, so counting the line counts the sounds.
const char *const CURSOR_SOUND = "menu: sound 0x1000001";

TEST_F(MenuBlock, CursorMovesTable) {
  struct Case {
    const char *name;
    s32 members;
    std::function<void(MenuBlock &)> setup;
    std::function<void(MenuItemBlock &)> act;
    s32 cursor;
    size_t sounds;
  };
  auto move = [](s32 d) { return [d](MenuItemBlock &b) { menuMoveCursor(&b, d); }; };
  auto nav = [](s32 dir) { return [dir](MenuItemBlock &b) { menuNavigate(&b, dir); }; };
  auto at = [](s32 c, std::initializer_list<s32> off = {}) {
    return [c, off](MenuBlock &t) {
      t.b.cursor = t.b.previousCursor = c;
      t.disable(off);
    };
  };
  // With four members, one step on from item 3 wraps to 0 and sounds once. A refused move keeps
  // the cursor and is silent. menuSetCursor is silent too, even where it goes on from the disabled
  // item 2 to item 3.
  const std::vector<Case> cases = {
      {"an empty block keeps cursor 0", 0, at(0), move(1), 0, 0},
      {"an empty block keeps cursor 0 going back", 0, at(0), move(-1), 0, 0},
      {"past the last wraps to the first", 4, at(3), move(1), 0, 1},
      {"past the last wraps to the first enabled", 4, at(3, {0}), move(1), 1, 1},
      {"a disabled item is skipped going on", 5, at(1, {2, 3}), move(1), 4, 1},
      {"a disabled item is skipped going back", 4, at(2, {1}), move(-1), 0, 1},
      {"before the first wraps to the last enabled", 4, at(0, {3}), move(-1), 2, 1},
      {"all disabled: no move", 4, at(1, {0, 1, 2, 3}), move(1), 1, 0},
      {"all disabled: no move going back", 4, at(1, {0, 1, 2, 3}), move(-3), 1, 0},
      {"all targeted ignores moves", 4, [](MenuBlock &t) { t.b.flags |= MENU_BLOCK_ALL_TARGETED; }, move(1), 0, 0},
      {"all targeted ignores directions", 4, [](MenuBlock &t) { t.b.flags |= MENU_BLOCK_ALL_TARGETED; },
       nav(MENU_NAV_DOWN), 0, 0},
      {"nothing above the first: no move, no sound", 7, at(0), nav(MENU_NAV_UP), 0, 0},
      {"nothing left of the first: no move, no sound", 7, at(0), nav(MENU_NAV_LEFT), 0, 0},
      {"down takes the card below", 7, at(0), nav(MENU_NAV_DOWN), 1, 1},
      {"right takes the nearest of the column", 7, at(0), nav(MENU_NAV_RIGHT), 3, 1},
      {"up within the column", 7, at(5), nav(MENU_NAV_UP), 4, 1},
      {"a disabled item is no target", 7, at(5, {4}), nav(MENU_NAV_UP), 3, 1},
      {"left back to the cards", 7, at(3), nav(MENU_NAV_LEFT), 0, 1},
      {"a set cursor onto a disabled item goes on", 4, [](MenuBlock &t) { t.disable({2}); },
       [](MenuItemBlock &b) { menuSetCursor(&b, 2); }, 3, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilding the block for each case matters: an all-targeted flag left from one case would
    // stop the moves of the later ones.
    party(c.members);
    c.setup(*this);
    // The capture starts after the setup, so the count covers what the move itself writes.
    zt::StderrCapture err;
    c.act(b);
    const std::string log = err.take();
    EXPECT_EQ(b.cursor, c.cursor);
    EXPECT_EQ(zt::occurrences(log, CURSOR_SOUND), c.sounds) << log;
  }
}

TEST_F(MenuBlock, TheRingKeepsTheCursorItemAtPositionOne) {
  party(5);
  const MenuLayoutSlot &one = menuLayoutSlotTable[2][1];
  for (s32 c = 0; c < 5; ++c) {
    menuSetCursor(&b, c);
    // Positions in the ring depend on the cursor, so the layout is applied again after each cursor
    // change. With the cursor on 4 of 5 items, item (4 + 1) % 5 = 0 is the one at position 2.
    menuHide(&b, 2);
    EXPECT_EQ(b.items[c].position.x, one.x) << c;
    EXPECT_EQ(b.items[c].position.y, one.y) << c;
    // The item after the cursor sits at position 2.
    EXPECT_EQ(b.items[(c + 1) % 5].position.y, menuLayoutSlotTable[2][2].y) << c;
  }
}

TEST_F(MenuBlock, ModesPlaceItemsAndTheCursor) {
  party(4);
  menuHide(&b, 4);
  EXPECT_EQ(b.items[2].position.x, 273);
  EXPECT_EQ(b.items[2].position.y, 179);
  menuSetCursor(&b, 2);
  // Applying the mode again puts the cursor's track at item 2 without drawn frames: 20 left of the
  // item's position and 9 below it.
  menuHide(&b, 4);
  EXPECT_EQ(b.cursorTrack.x, 273 - 20);
  EXPECT_EQ(b.cursorTrack.y, 179 + 9);
  // The member list: a narrow item gets the wide frame.
  menuSetCursor(&b, 3);
  menuHide(&b, 1);
  EXPECT_EQ(b.cursorTrack.x, 238 - 10);
  EXPECT_EQ(b.cursorSize.x, 246);
  // Easing moves the items towards a new layout over frames.
  menuSetMode(&b, 0);
  // Item 4 lies past the four members and is still laid out. menuSetMode gives it its target at
  // once, while the position keeps its old value until menuDrawObject eases it, so `start` has to
  // be read before the first draw.
  const s32 start = b.items[4].position.y;
  EXPECT_EQ(b.items[4].position.targetY, 174);
  // The limit of 200 draws makes an easing that never arrives fail the check below instead of
  // hanging the test.
  for (s32 i = 0; i < 200 && b.items[4].position.y != 174; ++i) menuDrawObject(&b);
  EXPECT_NE(start, 174);
  EXPECT_EQ(b.items[4].position.y, 174);
}

TEST_F(MenuBlock, EnableMasksAndMissingMembers) {
  party(3);
  // Items 0-2 only; the missing members stay disabled.
  menuEnableItems(&b, 0x100);
  for (s32 i = 0; i < 7; ++i) EXPECT_EQ((b.items[i].flags & MENU_ITEM_DISABLED) != 0, i >= 3) << i;
  // Item 1 was enabled by the call above. With its slot now empty the next call has to disable it
  // again, so the party is looked at on each call and not just at the reset.
  ptState.slots[1] = nullptr;
  menuEnableItems(&b, 0x100 | 0x200 | 0x400);
  EXPECT_NE(b.items[1].flags & MENU_ITEM_DISABLED, 0u);
  EXPECT_EQ(b.items[2].flags & MENU_ITEM_DISABLED, 0u);
  // Selection marks one item.
  menuSetSelected(&b, 2);
  for (s32 i = 0; i < MENU_BLOCK_ITEMS; ++i) EXPECT_EQ((b.items[i].flags & MENU_ITEM_SELECTED) != 0, i == 2) << i;
  // An index of -1 marks no item and clears the earlier mark.
  menuSetSelected(&b, -1);
  for (s32 i = 0; i < MENU_BLOCK_ITEMS; ++i) EXPECT_EQ(b.items[i].flags & MENU_ITEM_SELECTED, 0u) << i;
}

TEST_F(MenuBlock, TheCopilotLayout) {
  party(0);
  // party(0) has emptied both tables, so slot 7 and the first pilot are the only members present
  // when the copilot layout is built. The count of 13 below therefore comes from the layout and
  // not from memberCount, which is 0.
  ptState.slots[7] = &ptMemberRecords[7];
  ptState.pilots[0] = &ptMemberRecords[0];
  menuResetItems(&b, 1);
  EXPECT_EQ(b.count, 13);
  EXPECT_EQ(b.mode, 5);
  EXPECT_EQ(b.flags, MENU_BLOCK_COPILOT);
  EXPECT_EQ(b.items[0].member, 7);
  EXPECT_NE(b.items[2].flags & MENU_ITEM_NARROW, 0u);
  EXPECT_EQ(b.items[3].member, 0);
  // The flags are compared whole: the filled seat 3 differs from the empty seat 5 by lacking the
  // narrow flag.
  EXPECT_EQ(b.items[3].flags, MENU_ITEM_LIST_B | MENU_ITEM_SEAT | MENU_ITEM_DISABLED);
  EXPECT_EQ(b.items[5].flags, MENU_ITEM_LIST_B | MENU_ITEM_SEAT | MENU_ITEM_DISABLED | MENU_ITEM_NARROW);
  EXPECT_EQ(b.items[12].flags, MENU_ITEM_LIST_B | MENU_ITEM_ALT_EMPTY | MENU_ITEM_NARROW | MENU_ITEM_DISABLED);
  // The item's list decides which table its member index is looked up in: index 0 of item 3 leads
  // to pilots[0], as slots[0] is empty here, and index 7 of item 0 leads to slots[7].
  EXPECT_EQ(*menuItemMemberEntry(&b.items[3]), &ptMemberRecords[0]);
  EXPECT_EQ(*menuItemMemberEntry(&b.items[0]), &ptMemberRecords[7]);
  // The member list becomes its copilot counterpart; an empty seat under a
  // missing vehicle stays disabled and dark with mask 0x800.
  menuHide(&b, 1);
  EXPECT_EQ(b.mode, 6);
  menuEnableItems(&b, 0x002 | 0x004 | 0x800);
  EXPECT_EQ(b.items[3].flags & MENU_ITEM_DISABLED, 0u);
  EXPECT_NE(b.items[4].flags & MENU_ITEM_DISABLED, 0u);
  menuRefreshItems(&b);
  EXPECT_EQ(b.items[6].highlight.targetX, 128);  // empty seat, vehicle there
  EXPECT_EQ(b.items[7].highlight.targetX, 0);    // empty seat, no vehicle
}

TEST_F(MenuBlock, CountsAndIndexesOutsideTheBlockAreRefused) {
  party(7);
  ptState.memberCount = 40;
  menuResetItems(&b, 0);
  EXPECT_EQ(b.count, MENU_BLOCK_ITEMS);
  // This count is written past the reset's limit on purpose. A step of 150 must still end within
  // the block's items; which item it ends on is left open.
  b.count = 200;
  menuMoveCursor(&b, 150);
  EXPECT_GE(b.cursor, 0);
  EXPECT_LT(b.cursor, MENU_BLOCK_ITEMS);
  MenuBlockItem it{};
  for (s32 m : {-1, PARTY_SLOTS, 1000}) {
    it.member = m;
    EXPECT_EQ(menuItemMemberEntry(&it), nullptr) << m;
  }
  // A copy of the whole block is compared byte for byte, so the three calls with an index just
  // outside the block may not change any field.
  const MenuItemBlock before = b;
  menuPlaceItemCursor(&b, -1);
  menuPlaceItemCursor(&b, MENU_BLOCK_ITEMS);
  menuDrawItemHighlighted(&b, MENU_BLOCK_ITEMS);
  EXPECT_EQ(memcmp(&before, &b, sizeof b), 0);
  MenuRangeState r;
  // The bytes start as 0xAB, so the zeros found afterwards can only come from menuResetState.
  memset(&r, 0xAB, sizeof r);
  menuResetState(&r);
  for (u8 v : r.bytes) EXPECT_EQ(v, 0);
  menuResetState(nullptr);
}

}  // namespace
