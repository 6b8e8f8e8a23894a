// Picture lists: their pictures and draws, the layout files read with every
// size checked, and the placement editor's pad modes.
#include "game1/robot/rg_piclist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/pad.h"
#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_debug_flags.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/zrg_paint2d.h"
#include "support/robot_files.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// A layout file: header then one record per (name, x, y, alpha, dark, hidden).
struct Rec {
  std::string name;
  s32 x = 0, y = 0;
  u32 alpha = 2, dark = 0, hidden = 0;
};
// A count of -1 writes the true number of records. Any other value goes into the header as it is,
// so a test can make the header disagree with the bytes that follow.
std::string layout(const std::vector<Rec> &recs, s32 ox = 0, s32 oy = 0, int count = -1) {
  RgPicListBinary h{};
  h.m_uNum = count < 0 ? (u32)recs.size() : (u32)count;
  h.m_nOfsX = ox;
  h.m_nOfsY = oy;
  std::string out((const char *)&h, sizeof h);
  for (const Rec &r : recs) {
    RgPicBinary b{};
    // A name of 32 bytes or more fills the field with no terminating zero, which leaves the
    // cutting to the reader. Shorter names end in the zeros of the cleared record.
    memcpy(b.m_szName, r.name.data(), r.name.size() < 32 ? r.name.size() : 32);
    b.m_nX = r.x;
    b.m_nY = r.y;
    b.m_uAlpha = r.alpha;
    b.m_bDark = r.dark;
    b.m_bNotDraw = r.hidden;
    out.append((const char *)&b, sizeof b);
  }
  return out;
}

// Gives each test a fresh picture pack and painter on a larger heap, with pad 0 at rest. The
// editor tests set the pad by hand, so its state has to be known at the start.
class RgPicListTest : public robot_rig::RobotHeaps {
 protected:
  void SetUp() override {
    RobotHeaps::SetUp();
    // This comes after the base SetUp, so the heap the pack and painter are created from is this
    // larger buffer.
    InitRgHeap(InstanceOfRgHeap(), heap_, sizeof heap_);  // the painter alone takes 50 KB
    // The last four numbers are the corners of each picture: b.bmp spans x 16 to 48 and y 0 to 24,
    // hence 32 x 24, while a.bmp is 16 x 8. The size and placement checks below depend on these
    // rectangles, and the texture indices of the editor on this order.
    pack_ = zt::bxx_pack({{"a.bmp", 8, 0, 0, 16, 8},
                          {"b.bmp", 8, 16, 0, 48, 24},
                          {"c.bmp", 8, 0, 32, 10, 42},
                          {"long_name_of_thirty_one_chars_x", 8, 0, 64, 4, 68}});
    bxx_ = CreateRgBxx_sub("test", __LINE__);
    // The pack is handed over as a pointer into pack_. Keeping that string as a member leaves the
    // bytes in place for as long as bxx_ is used.
    ASSERT_TRUE(RgBxxSetData(bxx_, pack_.data(), (u32)pack_.size()));
    paint_ = CreateZrgPaint2D_sub("test", __LINE__);
    // PadData is global, so buttons or sticks left by an earlier test would otherwise steer the
    // editor here.
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
    memset(PadData[0].stick, 0, sizeof PadData[0].stick);
  }
  void TearDown() override {
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
    memset(PadData[0].stick, 0, sizeof PadData[0].stick);
    // Painter and pack go back before the base class takes the heaps down, in the reverse order of
    // their creation.
    DisposeZrgPaint2D_sub(paint_, "test", __LINE__);
    DisposeRgBxx_sub(bxx_, "test", __LINE__);
    RobotHeaps::TearDown();
  }
  // Each call overwrites buf_, so one file image is kept at a time. The exact byte count is passed
  // on, which is what the reader has to check the header against.
  RgPicList *from(const std::string &file) {
    buf_.assign(file.begin(), file.end());  // a heap copy: reads past it are caught
    return CreateRgPicListFromBinary(bxx_, buf_.data(), (u32)buf_.size());
  }
  // Joins the names in list order with one space between them, so a single string comparison
  // checks count, order and content. An empty list gives an empty string.
  static std::string names(const RgPicList *l) {
    std::string s;
    for (u32 i = 0; i < RgPicListGetSize(l); ++i) s += std::string(i ? " " : "") + RgPicGetName(RgPicListGetPic(l, (s32)i));
    return s;
  }
  // A button pressed this frame also counts as held, as on a real pad: press(0x20) sets both
  // fields, press(0, 0x2000) sets held alone. The sticks are left as they are, so a test that
  // moves them must also centre them.
  void press(u16 pressed, u16 held = 0) {
    PadData[0].word1.pressed = pressed;
    PadData[0].word1.held = held | pressed;
  }
  std::string pack_;
  std::vector<u8> buf_;
  RgBxx *bxx_ = nullptr;
  ZrgPaint2D *paint_ = nullptr;
  // Static, so the 256 KB are not part of each fixture object. All tests of this class share the
  // buffer, and SetUp starts the heap on it anew.
  alignas(16) static inline u8 heap_[256 * 1024];
};

TEST_F(RgPicListTest, PictureListsOneTable) {
  struct Case {
    const char *what;
    std::string file;
    // The marker for no deletion is -100 because -1 is itself one of the indices tested.
    int del;  // index deleted after reading, or -100 for none
    const char *names;
  } cases[] = {
      {"in order", layout({{"a.bmp"}, {"b.bmp"}, {"c.bmp"}}), -100, "a.bmp b.bmp c.bmp"},
      {"a missing picture is dropped, order kept", layout({{"a.bmp"}, {"zz.bmp"}, {"c.bmp"}, {"b.bmp"}}), -100,
       "a.bmp c.bmp b.bmp"},
      {"deleting index 5 of three changes nothing", layout({{"a.bmp"}, {"b.bmp"}, {"c.bmp"}}), 5,
       "a.bmp b.bmp c.bmp"},
      {"deleting -1 changes nothing", layout({{"a.bmp"}, {"b.bmp"}}), -1, "a.bmp b.bmp"},
      {"deleting index 0 shifts all", layout({{"a.bmp"}, {"b.bmp"}, {"c.bmp"}}), 0, "b.bmp c.bmp"},
      {"deleting the last", layout({{"a.bmp"}, {"b.bmp"}, {"c.bmp"}}), 2, "a.bmp b.bmp"},
      {"a name of 32 characters is cut at 31", layout({{"long_name_of_thirty_one_chars_xyz"}}), -100,
       "long_name_of_thirty_one_chars_x"},
  };
  for (const Case &c : cases) {
    // Clearing the reports here makes the zero count below cover this case alone: dropping an
    // unknown picture, deleting a bad index and looking up one past the end must all stay silent.
    rg_report_reset_for_tests();
    RgPicList *l = from(c.file);
    ASSERT_NE(l, nullptr) << c.what;
    if (c.del != -100) RgPicListDelPic(l, c.del);
    EXPECT_EQ(names(l), c.names) << c.what;
    // The index equal to the size is the first invalid one. It is asked for before the report
    // count is read, so a report from this lookup would fail the case too.
    EXPECT_EQ(RgPicListGetPic(l, (s32)RgPicListGetSize(l)), nullptr) << c.what;
    EXPECT_EQ(rg_report_count(), 0) << c.what << ": " << rg_report_last();
    DisposeRgPicList(l);
  }
}

TEST_F(RgPicListTest, LayoutFilesAreCheckedAgainstTheirBytes) {
  // One name repeated 200 times is allowed in a list, so the x position, set to the index, is what
  // tells the records apart.
  std::vector<Rec> many(200, Rec{"a.bmp"});
  for (int i = 0; i < 200; ++i) many[i].x = i;
  struct Case {
    const char *what;
    std::string file;
    // The sizes follow from a 64-byte header and 256-byte records. Two records need 576 bytes, so
    // 64 + 256 + 255 is one byte short. With a count of 0x7FFFFFFF the total no longer fits in 32
    // bits, and the reader has to refuse it all the same.
    int size;  // pictures, -1 refused
  } cases[] = {
      {"200 records are cut at 128", layout(many), 128},
      {"a count beyond the bytes is refused", layout({{"a.bmp"}, {"b.bmp"}}, 0, 0, 3), -1},
      {"a huge count is refused", layout({{"a.bmp"}}, 0, 0, 0x7FFFFFFF), -1},
      {"a short header is refused", layout({}).substr(0, 63), -1},
      {"an empty list", layout({}), 0},
      {"a record cut short is refused", layout({{"a.bmp"}, {"b.bmp"}}).substr(0, 64 + 256 + 255), -1},
  };
  for (const Case &c : cases) {
    RgPicList *l = from(c.file);
    // A refused file yields no list at all, not the part that could be read, so there is nothing
    // to dispose. Too many records are a different matter: the surplus is cut and the list is
    // still made.
    if (c.size < 0) {
      EXPECT_EQ(l, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(l, nullptr) << c.what;
    EXPECT_EQ(RgPicListGetSize(l), (u32)c.size) << c.what;
    if (c.size == 128) {
      EXPECT_EQ(RgPicGetX(RgPicListGetPic(l, 127)), 127) << "the first 128 kept";
    }
    DisposeRgPicList(l);
  }
  // The size alone would pass for a bare header, so this refusal comes from the null pointer.
  EXPECT_EQ(CreateRgPicListFromBinary(bxx_, nullptr, 64), nullptr);
}

TEST_F(RgPicListTest, AListReadBackFromItsBinaryEqualsTheOriginal) {
  RgPicList *l = from(layout({{"a.bmp", 10, -20, 1, 1, 0}, {"b.bmp", 300, 400, 3, 0, 1}, {"c.bmp", -5, 7, 0, 1, 1}},
                             -256, 12));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(RgPicListGetOfsX(l), -256);
  EXPECT_EQ(RgPicListGetOfsY(l), 12);
  // The picture's own offset is set to something other than zero here so that the zero found in
  // the list read back shows that the file does not carry it.
  RgPicSetOfsXY(RgPicListGetPic(l, 0), 99, 99);  // never stored
  // The exact size needed: 64 + 3 * 256 = 832 bytes. With 831 the writer returns 0, and with 832
  // it returns the number of bytes written.
  std::vector<u8> bin(64 + 3 * 256);
  EXPECT_EQ(RgPicListToBinary(l, bin.data(), (u32)bin.size() - 1), 0u) << "too small";
  ASSERT_EQ(RgPicListToBinary(l, bin.data(), (u32)bin.size()), bin.size());
  RgPicList *back = CreateRgPicListFromBinary(bxx_, bin.data(), (u32)bin.size());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(RgPicListGetOfsX(back), -256);
  EXPECT_EQ(RgPicListGetOfsY(back), 12);
  ASSERT_EQ(RgPicListGetSize(back), 3u);
  for (s32 i = 0; i < 3; ++i) {
    const RgPic *a = RgPicListGetPic(l, i), *b = RgPicListGetPic(back, i);
    EXPECT_STREQ(a->m_szName, b->m_szName);
    // Both lists look their pictures up in the same pack, so the texture pointers must be equal
    // and not just the names.
    EXPECT_EQ(a->m_pPic, b->m_pPic);
    EXPECT_EQ(a->m_nX, b->m_nX);
    EXPECT_EQ(a->m_nY, b->m_nY);
    EXPECT_EQ(a->m_uAlpha, b->m_uAlpha);
    EXPECT_EQ(a->m_bDark, b->m_bDark);
    EXPECT_EQ(a->m_bNotDraw, b->m_bNotDraw);
    EXPECT_EQ(b->m_nOfsX, 0);
    // Colour is not part of a record either. A picture read from a file starts from this default.
    EXPECT_EQ(std::vector<s32>(b->m_anColor, b->m_anColor + 4), (std::vector<s32>{128, 128, 128, 127}));
  }
  // Writing the list that was read back covers the whole image, including the bytes that the field
  // comparisons above do not look at.
  std::vector<u8> again(bin.size());
  RgPicListToBinary(back, again.data(), (u32)again.size());
  EXPECT_EQ(again, bin) << "byte for byte, the padding zero";
  DisposeRgPicList(back);
  DisposeRgPicList(l);
}

TEST_F(RgPicListTest, DrawsInOrderWithTheListOffsetBlendAndDarkColour) {
  RgPicList *l = CreateRgPicList(bxx_);
  RgPic *a = RgPicListAddPic(l, "a.bmp"), *b = RgPicListAddPic(l, "b.bmp"), *c = RgPicListAddPic(l, "c.bmp");
  RgPic *d = RgPicListAddPic(l, "a.bmp");
  ASSERT_TRUE(a && b && c && d);
  // Picture a ends at (14, 25): set to (10, 20), moved by (3, 4), then by the (1, 1) given to the
  // whole list. Picture b starts at 0, gets the same (1, 1) and adds its own offset of (100, 200),
  // giving (101, 201).
  RgPicSetPos(a, 10, 20);
  RgPicMove(a, 3, 4);
  RgPicSetDark(a, 1);  // (128, 128, 128, 127) draws (64, 64, 64, 63)
  RgPicSetAlpha(b, 3);
  RgPicSetColor(b, 255, 1, -3, 127);
  // 255 becomes 127, 1 becomes 0 and -3 becomes -1. A plain arithmetic shift would turn -3 into
  // -2, which is why a negative component is among the values.
  RgPicSetDark(b, 1);  // halved toward zero
  RgPicSetOfsXY(b, 100, 200);
  RgPicNotDraw(c, 1);
  RgPicSetAlpha(d, 0);
  RgPicListSetOffset(l, -256, 8);
  RgPicListMoveAllPic(l, 1, 1);
  RgPicListDraw(l, paint_);
  ASSERT_EQ(paint_->m_uReqNum, 3u) << "the hidden picture is not drawn";
  // The hidden picture leaves no gap among the requests, so the third one belongs to d.
  const ZrgPaint2DReq &ra = paint_->m_aReq[0], &rb = paint_->m_aReq[1], &rd = paint_->m_aReq[2];
  EXPECT_EQ(ra.m_pPic, RgPicGetTex(a));
  EXPECT_EQ(ra.m_uShape, (u32)ZRG_PAINT2D_OWN_SIZE);
  EXPECT_EQ(ra.m_anPos[0], 14);
  EXPECT_EQ(ra.m_anPos[1], 25);
  EXPECT_EQ(ra.m_anOffset[0], -256 * 16) << "the list offset in 1/16 pixel";
  EXPECT_EQ(ra.m_anOffset[1], 8 * 16);
  EXPECT_EQ(std::vector<s32>(ra.m_anColor, ra.m_anColor + 4), (std::vector<s32>{64, 64, 64, 63}));
  EXPECT_EQ(rb.m_anPos[0], 101);
  EXPECT_EQ(rb.m_anPos[1], 201);
  EXPECT_EQ(std::vector<s32>(rb.m_anColor, rb.m_anColor + 4), (std::vector<s32>{127, 0, -1, 63}));
  // Picture a keeps the mode it was added with and b was set to 3, so the two must reach the
  // painter with different settings.
  EXPECT_NE(ra.m_uAlpha, rb.m_uAlpha) << "blend, then add by alpha";
  EXPECT_EQ(rd.m_uAlpha, 0u) << "mode 0 sets nothing: the painter's own for one draw, none";
  EXPECT_EQ(RgPicGetWidth(b), 32);
  EXPECT_EQ(RgPicGetHeight(b), 24);
  RgPicListSetDrawEnable(l, 0);
  // Requests add up until the draw job runs. A second real draw would bring the count to 6.
  RgPicListDraw(l, paint_);
  EXPECT_EQ(paint_->m_uReqNum, 3u) << "drawing disabled";
  RgDrawJob(InstanceOfRgDraw());
  DisposeRgPicList(l);
}

TEST_F(RgPicListTest, AddingPastTheLimitOrAMissingNameIsReported) {
  RgPicList *l = CreateRgPicList(bxx_);
  for (u32 i = 0; i < PIC_MAX; ++i) ASSERT_NE(RgPicListAddPic(l, "a.bmp"), nullptr);
  // Filling the list comes first, so the message checked next can stem from nothing but the one
  // picture too many.
  rg_report_reset_for_tests();
  EXPECT_EQ(RgPicListAddPic(l, "a.bmp"), nullptr);
  EXPECT_STREQ(rg_report_last(), "pList->m_uNum < PIC_MAX");
  EXPECT_EQ(RgPicListGetSize(l), (u32)PIC_MAX);
  DisposeRgPicList(l);
  rg_report_reset_for_tests();
  RgPic *p = CreateRgPic(bxx_, "nothing.bmp");
  // A picture created on its own is returned even when its name is unknown. It has no texture,
  // reports a width of 0 and draws nothing, but still has to be disposed.
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(rg_report_last(), "pPic->m_pPic != NIL");
  EXPECT_EQ(RgPicGetWidth(p), 0);
  RgPicDraw(p, paint_);
  EXPECT_EQ(paint_->m_uReqNum, 0u) << "without texture never drawn";
  DisposeRgPic(p);
  EXPECT_EQ(CreateRgPic(nullptr, "a.bmp"), nullptr);
  EXPECT_STREQ(rg_report_last(), "pBxx != NIL");
  RgPicListDelPic(nullptr, 0);
  EXPECT_STREQ(rg_report_last(), "pList != NIL");
  // The record size that the file lengths in the other tests are built on.
  EXPECT_EQ(RgPicBinarySize(), 256u);
}

TEST_F(RgPicListTest, HostFilesDoNothingWithTheFlagSetOrClear) {
  RgPicList *l = from(layout({{"a.bmp", 1, 2}}));
  ASSERT_NE(l, nullptr);
  // The result is null both ways, so the report is what distinguishes the two paths. Clear comes
  // last, which leaves the flag off at the end.
  for (s32 flag : {1, 0}) {
    InstanceOfRgDebugFlags()->m_anFlag[3] = flag;
    rg_report_reset_for_tests();
    RgPicListWrite(l, 0);
    EXPECT_EQ(RgPicListRead(0, bxx_), nullptr) << flag;
    EXPECT_EQ(RgPicRead(0, bxx_), nullptr) << flag;
    if (flag) {
      EXPECT_STREQ(rg_report_last(), "use host function") << "the host calls were made";
    } else {
      EXPECT_EQ(rg_report_count(), 0) << "gated before any host call";
    }
  }
  DisposeRgPicList(l);
}

TEST_F(RgPicListTest, EditPositionStepsAndRounds) {
  struct Case {
    // Directions move by 1, or by 8 with 0x0004 held, and then both axes are rounded down to
    // multiples of 8, even the one not moved. With 0x0004 alone (-3, 5) becomes (-8, 0): rounding
    // goes toward minus infinity, not toward zero.
    u16 held;
    s32 x, y, wx, wy;
  } cases[] = {
      {0x2000 | 0x0004, 13, 21, 16, 16},  // right with L1: (21, 21) rounded down
      {0x2000, 13, 21, 14, 21},
      {0x1000 | 0x8000, 13, 21, 12, 20},
      {0x4000 | 0x0004, 0, 0, 0, 8},
      {0x0004, -3, 5, -8, 0},
  };
  for (const Case &c : cases) {
    press(0, c.held);
    // The position is edited in place, so the const table entry is copied first.
    s32 x = c.x, y = c.y;
    RgPicDebugEditPosition(&x, &y);
    EXPECT_EQ(x, c.wx) << c.held;
    EXPECT_EQ(y, c.wy) << c.held;
  }
}

TEST_F(RgPicListTest, TheEditorAddsBesideMovesDeletesAndOffsets) {
  RgPicDebug *d = CreateRgPicDebug(bxx_);
  ASSERT_NE(d, nullptr);
  // Mode 1 is the editing state the other modes return to: 0 chooses a texture, 2 deletes and 5
  // moves offsets. A selection of -1 means that nothing is selected.
  EXPECT_EQ(d->m_eMode, 1);
  EXPECT_EQ(d->m_nSelect, -1);
  // One editor frame: input first, then display, then the draw job, which runs what the display
  // queued before the next frame adds more.
  auto frame = [&](u16 pressed, u16 held = 0) {
    press(pressed, held);
    RgPicDebugControl(d);
    RgPicDebugDisp(d, paint_);
    RgDrawJob(InstanceOfRgDraw());
  };
  frame(0x20);  // circle: choose a texture
  EXPECT_EQ(d->m_eMode, 0);
  frame(0x80);  // square: next texture (b.bmp, 32 x 24)
  frame(0x80);  // c.bmp
  frame(0x10);  // triangle: back to b.bmp
  // The index follows the order of the pack: 0, 1, 2 and back to 1.
  EXPECT_EQ(d->m_nTex, 1);
  frame(0x20);  // added with nothing selected: at (64, 128)
  EXPECT_EQ(d->m_eMode, 1);
  ASSERT_EQ(RgPicListGetSize(d->m_pList), 1u);
  const RgPic *first = RgPicListGetPic(d->m_pList, 0);
  EXPECT_STREQ(first->m_szName, "b.bmp");
  EXPECT_EQ(first->m_nX, 64);
  EXPECT_EQ(first->m_nY, 128);
  EXPECT_EQ(d->m_nSelect, 0);
  struct Beside {
    // The two sticks are added per axis and the sum must pass 80 in size. -50 and -40 make -90, so
    // the new picture goes left to 64 - 16 = 48. 41 and 40 make 81, so it goes below to 128 + 24 =
    // 152. 40 and 40 choose no side.
    s8 rx, lx, ry, ly;
    s32 x, y;  // a.bmp (16 x 8) beside b.bmp at (64, 128), 32 x 24
  } beside[] = {
      {-50, -40, 0, 0, 48, 128},  // left: x - the new width
      {50, 40, 0, 0, 96, 128},    // right: x + the selected width
      {0, 0, -41, -40, 64, 120},  // above: y - the new height
      {0, 0, 41, 40, 64, 152},    // below: y + the selected height
      {40, 40, 40, 40, 128, 128}, // sums of 80 are not beyond
  };
  for (const Beside &b : beside) {
    // A newly added picture becomes the selected one. Going back to 0 makes each case measure from
    // b.bmp and not from the picture added before.
    d->m_nSelect = 0;
    frame(0x20);
    // The texture is set directly, between the circle that opens the choice and the circle that
    // places the picture with the sticks held over.
    d->m_nTex = 0;
    PadData[0].stick[ZGL_PAD_RX] = b.rx, PadData[0].stick[ZGL_PAD_LX] = b.lx;
    PadData[0].stick[ZGL_PAD_RY] = b.ry, PadData[0].stick[ZGL_PAD_LY] = b.ly;
    frame(0x20);
    // The sticks keep their values over frames, so they are centred before the next case opens the
    // choice.
    memset(PadData[0].stick, 0, sizeof PadData[0].stick);
    const RgPic *p = RgPicListGetPic(d->m_pList, d->m_nSelect);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->m_szName, "a.bmp");
    EXPECT_EQ(p->m_nX, b.x) << (int)b.rx;
    EXPECT_EQ(p->m_nY, b.y) << (int)b.ry;
  }
  ASSERT_EQ(RgPicListGetSize(d->m_pList), 6u);
  EXPECT_EQ(d->m_nSelect, 5);
  // The blending mode wraps after 3, so two presses from 2 reach 0.
  frame(0x08);  // R1: blending 2 -> 3
  frame(0x08);  // -> 0
  EXPECT_EQ(RgPicListGetPic(d->m_pList, 5)->m_uAlpha, 0u);
  frame(0, 0x2000);  // right held: one step
  EXPECT_EQ(RgPicListGetPic(d->m_pList, 5)->m_nX, 129);
  frame(0x80);  // square at the last stays
  EXPECT_EQ(d->m_nSelect, 5);
  frame(0x10);
  EXPECT_EQ(d->m_nSelect, 4);
  frame(0x40);  // cross: delete mode
  EXPECT_EQ(d->m_eMode, 2);
  frame(0x800);  // START cancels
  EXPECT_EQ(d->m_eMode, 1);
  EXPECT_EQ(RgPicListGetSize(d->m_pList), 6u);
  // Deleting the last of six leaves index 5 outside the list, so the selection has to fall back to
  // 4.
  d->m_nSelect = 5;
  frame(0x40);
  frame(0x20);  // circle deletes the last; the selection stays within the list
  EXPECT_EQ(RgPicListGetSize(d->m_pList), 5u);
  EXPECT_EQ(d->m_nSelect, 4);
  frame(0x800);  // START: offset mode
  EXPECT_EQ(d->m_eMode, 5);
  frame(0, 0x4000 | 0x0004);  // down with L1: the list offset by 8
  EXPECT_EQ(RgPicListGetOfsY(d->m_pList), 8);
  // Taken before the move, since this frame must shift the pictures themselves and leave the list
  // offset at 0.
  const s32 x0 = RgPicListGetPic(d->m_pList, 0)->m_nX;
  frame(0, 0x8000 | 0x0008);  // left with R1: every picture by 1
  EXPECT_EQ(RgPicListGetPic(d->m_pList, 0)->m_nX, x0 - 1);
  EXPECT_EQ(RgPicListGetOfsX(d->m_pList), 0);
  frame(0x20);
  EXPECT_EQ(d->m_eMode, 1);
  DisposeRgPicDebug(d);
}

TEST_F(RgPicListTest, TheEditorsSaveAndLoadKeepTheList) {
  RgPicDebug *d = CreateRgPicDebug(bxx_);
  RgPicListAddPic(d->m_pList, "a.bmp");
  RgPicListAddPic(d->m_pList, "c.bmp");
  // The pictures were added to the list directly, past the editor, so the selection has to be set
  // by hand.
  d->m_nSelect = 0;
  // Compared by address later: a load that gets nothing must not replace or free the list being
  // edited.
  RgPicList *before = d->m_pList;
  struct Case {
    u16 held;  // the chord entering the mode
    s32 mode;
  } cases[] = {{0x0001 | 0x0004, 3}, {0x0002 | 0x0008, 4}};
  for (const Case &c : cases)
    for (s32 flag : {1, 0}) {
      InstanceOfRgDebugFlags()->m_anFlag[3] = flag;
      // The chord is read from the held buttons, with none newly pressed. The circle that follows
      // confirms and returns to mode 1.
      press(0, c.held);
      RgPicDebugControl(d);
      EXPECT_EQ(d->m_eMode, c.mode);
      RgPicDebugDisp(d, paint_);
      press(0x20);
      RgPicDebugControl(d);
      EXPECT_EQ(d->m_eMode, 1);
      EXPECT_EQ(d->m_pList, before) << "no host here: the list stays";
      EXPECT_EQ(names(d->m_pList), "a.bmp c.bmp");
      EXPECT_EQ(d->m_nSelect, 0);
    }
  // No button leads to this value. It reaches the branch that reports a mode the editor does not
  // know.
  d->m_eMode = 9;
  rg_report_reset_for_tests();
  RgPicDebugControl(d);
  EXPECT_STREQ(rg_report_last(), "unknown debug edit mode 9");
  RgDrawJob(InstanceOfRgDraw());
  DisposeRgPicDebug(d);
}

}  // namespace
