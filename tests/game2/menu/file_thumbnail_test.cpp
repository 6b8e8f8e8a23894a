// The save screen's thumbnail drawn through the frame step, DMA, VIF1 and
// the software GS: each picture's pixels where it was placed, one picture
// of a frame not spoilt by the next one's upload, and a valid slot's
// picture at its row's window. A valid slot's face icons and the message
// panel's button icons read back from the cells the screen sends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game2/engine/font.h"
#include "game2/menu/file.h"
#include "game2/ui/frames.h"
#include "game2/ui/ui_rig.h"
#include "support/frame_compare.h"

namespace {

constexpr s32 W = (s32)SAVE_THUMB_W, H = (s32)SAVE_THUMB_H;

// Pixel (i, j) of picture `k`: its colour tells the column, the row and
// the picture apart.
u32 pixel(s32 k, s32 i, s32 j) {
  return (u32)(2 * i + 10) | (u32)(3 * j + 8) << 8 | (u32)(40 + 90 * k + (i ^ j) % 32) << 16;
}
std::vector<u8> picture(s32 k) {
  std::vector<u8> p(SAVE_THUMB_PIXELS_BYTES);
  for (s32 j = 0; j < H; ++j)
    for (s32 i = 0; i < W; ++i) {
      const u32 c = pixel(k, i, j) | 0x80000000u;
      memcpy(&p[4 * (size_t)(j * W + i)], &c, 4);
    }
  return p;
}
void place(std::vector<u32> &want, s32 k, s32 x, s32 y) {
  for (s32 j = 0; j < H; ++j)
    for (s32 i = 0; i < W; ++i) want[(size_t)(y + j) * 512 + (size_t)(x + i)] = pixel(k, i, j);
}

// The slot list of the save screen on card 1: slot 0 read as valid, the
// others empty.
void slot_list(SaveSlotRecord *slots) {
  memset(slots, 0, sizeof(SaveSlotRecord) * SAVE_SLOTS);
  saveSlotTable = slots;
  saveSlotIndex = 0;
  saveUiInit(0);
  mcPortResult[0] = SAVE_PORT_READY;
  saveUiSetMode(SAVE_MODE_SLOTS);
  for (s32 i = 0; i < (s32)SAVE_SLOTS; ++i) slots[i].status = i ? SAVE_SLOT_EMPTY : SAVE_SLOT_VALID;
}

class Thumbnail : public ui_rig::UiLiveDisc {
 protected:
  static void expect_frame(const std::vector<u32> &want, size_t covered) {
    const std::vector<u32> got = ui_rig::live_frame();
    const std::vector<u32> background(512 * 448, CLEAR);
    const zt::FrameDiff d = zt::frame_compare(want, got, 512, 448, 2, &background);
    EXPECT_TRUE(d.within()) << zt::frame_report(d);
    EXPECT_EQ(d.covered, covered);
  }
};

// The picture lands unscaled with its top left where it was asked, pixel
// for pixel (the grey vertex colour leaves it as it is); nothing around it.
// Two pictures of one frame each keep their own pixels.
TEST_F(Thumbnail, EachPictureShowsItsPixelsWhereItWasPlaced) {
  struct At {
    s32 x, y;
  };
  const std::vector<std::vector<At>> cases = {{{100, 120}}, {{0, 0}}, {{20, 40}, {301, 333}}};
  for (const std::vector<At> &c : cases) {
    SCOPED_TRACE(c.size() == 1 ? c[0].x : -1);
    std::vector<u32> want(512 * 448, CLEAR);
    std::vector<std::vector<u8>> pics;
    for (size_t k = 0; k < c.size(); ++k) pics.push_back(picture((s32)k));
    for (size_t k = 0; k < c.size(); ++k) {
      saveThumbnailSprite(pics[k].data(), c[k].x, c[k].y);
      place(want, (s32)k, c[k].x, c[k].y);
    }
    expect_frame(want, c.size() * (size_t)(W * H));
  }
}

// A valid slot with a picture shows it in its row's window, 12 and 24
// pixels into the first row (at 16, 53); a slot without one shows none.
TEST_F(Thumbnail, AValidSlotsPictureStandsInItsRowsWindow) {
  static SaveSlotRecord slots[SAVE_SLOTS];
  for (u8 has : {1, 0}) {
    SCOPED_TRACE(has);
    slot_list(slots);
    const std::vector<u8> pic = picture(1);
    memcpy(slots[0].thumbnail, pic.data(), pic.size());
    slots[0].hasPicture = has;
    saveScreenDraw();
    zgl_font_reset_for_tests();  // the texts are other tests'
    const std::vector<u32> got = ui_rig::live_frame();
    size_t same = 0;
    for (s32 j = 0; j < H; ++j)
      for (s32 i = 0; i < W; ++i) {
        const u32 g = got[(size_t)(53 + 24 + j) * 512 + (size_t)(16 + 12 + i)], w = pixel(1, i, j);
        bool near = true;
        for (int s = 0; s < 24; s += 8) near &= std::abs((int)((g >> s) & 0xFF) - (int)((w >> s) & 0xFF)) <= 2;
        same += near;
      }
    EXPECT_EQ(same, has ? (size_t)(W * H) : 0u);
  }
  saveSlotTable = nullptr;
}

// Our own cells at their own texel corners, so that a sprite tells which
// cell it drew: the face icons' frame and three of their kinds, the
// button icons' back and the two buttons.
const s32 ICON_CELLS[] = {343, 327, 196, 194, 68, 71, 74};
constexpr s32 ICON_SIZE = 16;
constexpr u32 ICON_V = 300;  // a row of texels no other cell starts on
u32 icon_u(size_t i) { return (u32)(8 + 24 * i); }

struct Piece {
  s32 cell, x, y;
  bool operator==(const Piece &o) const { return cell == o.cell && x == o.x && y == o.y; }
};
std::ostream &operator<<(std::ostream &o, const Piece &p) {
  return o << "{cell " << p.cell << " at " << p.x << "," << p.y << "}";
}

class FileCells : public ui_rig::UiDisc {
 protected:
  void SetUp() override {
    UiDisc::SetUp();
    if (HasFatalFailure()) return;
    static const std::string rows = [] {
      std::string r;
      for (size_t i = 0; i < sizeof ICON_CELLS / sizeof ICON_CELLS[0]; ++i)
        r += "font_cell " + std::to_string(ICON_CELLS[i]) + " 0 " + std::to_string(icon_u(i)) + " " + std::to_string(ICON_V) + " " +
             std::to_string(ICON_SIZE) + " " + std::to_string(ICON_SIZE) + " " + std::to_string(ui_rig::PALETTE_8) +
             "\n";
      return r;
    }();
    use_rows(rows, {0});
  }
  // The pieces of our cells the screen's drawing sent.
  static std::vector<Piece> drawn() {
    std::map<u32, s32> by_u;
    for (size_t i = 0; i < sizeof ICON_CELLS / sizeof ICON_CELLS[0]; ++i) by_u[icon_u(i)] = ICON_CELLS[i];
    const u32 *m = mark();
    saveScreenDraw();
    zgl_font_reset_for_tests();  // the texts are other tests'
    std::vector<Piece> out;
    for (const ui_rig::Prim &p : since(m).prims) {
      if (p.u.empty() || p.v.empty() || (p.v[0] - 8) / 16 != ICON_V) continue;
      const auto f = by_u.find((p.u[0] - 8) / 16);
      if (f != by_u.end()) out.push_back({f->second, std::min(p.x[0], p.x[1]), std::min(p.y[0], p.y[1])});
    }
    return out;
  }
};

// A valid slot shows a face icon for each filled place of its seven, 24
// pixels apart from 276 and 71 into its row (the first row at 16, 53):
// the portrait index is the face's value less one, 0 an empty place and a
// value past the icon kinds nothing.
TEST_F(FileCells, AValidSlotShowsItsFacesInTheirPlaces) {
  static SaveSlotRecord slots[SAVE_SLOTS];
  struct Case {
    std::vector<u8> faces;
    std::vector<Piece> want;
  };
  const Case cases[] = {
      {{1, 3, 0, 0, 0, 0, 2}, {{343, 292, 124}, {327, 292, 124}, {343, 316, 124}, {194, 316, 124},
                               {343, 436, 124}, {196, 436, 124}}},
      {{0, 0, 0, 0, 0, 0, 0}, {}},
      {{0, 200, 14, 0, 0, 0, 0}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.want));
    slot_list(slots);
    memcpy(slots[0].faces, c.faces.data(), sizeof slots[0].faces);
    // The same faces on an empty slot show nothing.
    memcpy(slots[1].faces, c.faces.data(), sizeof slots[1].faces);
    EXPECT_EQ(drawn(), c.want);
  }
  saveSlotTable = nullptr;
}

// The message panel's two button icons (the back cell, then kind 3 at 416
// and kind 0 at 432, 382 down) show only while a message waits for a
// button.
TEST_F(FileCells, TheButtonIconsShowWhileAMessageWaits) {
  const std::vector<Piece> icons = {{68, 416, 382}, {74, 416, 382}, {68, 432, 382}, {71, 432, 382}};
  for (u8 state : {SAVE_MESSAGE_NONE, SAVE_MESSAGE_WAIT, SAVE_MESSAGE_DISMISS}) {
    SCOPED_TRACE(state);
    saveUiInit(1);
    mcPortResult[0] = SAVE_PORT_READY;
    saveUiSetMode(SAVE_MODE_PORTS);
    saveMessageState = state;
    EXPECT_EQ(drawn(), state == SAVE_MESSAGE_NONE ? std::vector<Piece>{} : icons);
  }
  saveMessageState = SAVE_MESSAGE_NONE;
}

}  // namespace
