// The defocus handlers both programs share: the same slot words give the
// same GIF words whether built in the packet's room or in the handler's own
// area, never past the room they are given, and all of their copies; the pages and display word
// come from the program's frame; type 9 saves and sets the display; type
// 10 frees its own slot once spent.
#include "common/screen/defocus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/gif_told.h"

namespace {

// A packet of plain quadwords: rooms of a chosen size at its end.
struct Sink {
  std::vector<u128> q = std::vector<u128>(8192);
  u32 used = 0;
  u32 room_limit = 100000;  // the most a room offers
  std::vector<u128> added;  // what came as copies
  int rooms = 0, copies = 0;
  std::vector<std::pair<u32, u32>> page_copies;
};
Sink *sink;

ZglGifRoom room(void *, u32 most, u64 token[2]) {
  ++sink->rooms;
  const u32 n = most < sink->room_limit ? most : sink->room_limit;
  token[0] = n;
  return {sink->q.data() + sink->used, n};
}
void keep(void *, const u64 token[2], u32 qwc) {
  EXPECT_LE(qwc, token[0]);
  sink->used += qwc;
}
void add(void *, const u128 *q, u32 qwc) {
  ++sink->copies;
  sink->added.insert(sink->added.end(), q, q + qwc);
}
void copy(void *, u32 from, u32 to) { sink->page_copies.push_back({from, to}); }
s32 freed = -1;
void free_slot(s32 slot) { freed = slot; }

sDispEnv disp;
s32 scan_line;

// The first program's pages and the second's.
DefocusFrame frame(bool second) {
  DefocusFrame f{{nullptr, room, keep, add}, 0x46, 0xA8, 0x1A0, 0, 0x118, &disp, nullptr, &scan_line, copy, free_slot};
  if (second) f.disp_page = 0x70, f.draw_page = 0x8C, f.spare_page = 0xA8;
  f.saved_display_word = second ? &disp.lib.pmode : &disp.lib.smode2;
  return f;
}

// What the handler kept in place, then what it added as copies.
std::vector<u32> words(const Sink &s) {
  std::vector<u128> all(s.q.begin(), s.q.begin() + s.used);
  all.insert(all.end(), s.added.begin(), s.added.end());
  std::vector<u32> w(4 * all.size());
  memcpy(w.data(), all.data(), 16 * all.size());
  return w;
}

sDefocusLayer slot(u8 type, std::initializer_list<s32> p) {
  sDefocusLayer l{};
  l.type = type;
  int i = 0;
  for (s32 v : p) l.p[i++] = v;
  return l;
}

class SharedDefocus : public testing::Test {
 protected:
  void SetUp() override {
    sink = &a;
    freed = -1;
    memset(&disp, 0, sizeof disp);
    scan_line = 1;
  }
  Sink a, b;
};

TEST_F(SharedDefocus, TheSameWordsComeInTheRoomOrThroughACopyAndNeverPastTheRoom) {
  const sDefocusLayer layers[] = {
      slot(1, {0, 3, 0x400000, 0x40808080, 2, 2}), slot(2, {0, 0x500000}), slot(3, {2, 0x40808080, 1, 1}),
      slot(5, {0x300000, (s32)0x80808080, 0, 0, 512, 448, 3, 3}), slot(6, {0, (s32)0x80FFFFFF, 0, 0, 512, 448}),
      slot(7, {0x300000, 0x40808080, 256, 224, 300, 260, 40}), slot(11, {0, 0x40808080, 4, 8, 1, 4, 8, 1}),
  };
  for (const sDefocusLayer &l0 : layers) {
    SCOPED_TRACE((int)l0.type);
    for (bool second : {false, true}) {
      sDefocusLayer l1 = l0, l2 = l0;
      a = Sink{}, b = Sink{};
      b.room_limit = 3;  // too small: every handler builds in its area
      sink = &a;
      defocusTypeHandlers[l1.type](&l1, frame(second));
      sink = &b;
      b.q[3] = u128{0x5EED, 0x5EED};
      defocusTypeHandlers[l2.type](&l2, frame(second));
      EXPECT_GT(a.used, 0u);
      EXPECT_EQ(a.copies, 0) << "built in place";
      EXPECT_GT(b.copies, 0);
      EXPECT_EQ(b.used, 0u);
      EXPECT_EQ(words(a), words(b));
      EXPECT_EQ(b.q[3].lo, 0x5EEDu) << "nothing written past the room";
      EXPECT_EQ(b.q[0].lo, 0u) << "nor in a room too small";
    }
  }
}

// The largest repeat count (asked 40, drawn 16) and the save with its depth
// clear fit the areas they are built in: every copy is sent, in the
// packet's room or through a copy, with either program's pages.
TEST_F(SharedDefocus, SixteenCopiesAndTheDepthClearAreAllSent) {
  const struct {
    u8 type;
    s32 words[4];
    size_t prims;
  } cases[] = {{1, {0, 40, 0x100, 0x40808080}, 16}, {3, {40, 0x40808080}, 16}, {2, {0, 0x100}, 2}};
  for (const auto &c : cases)
    for (bool second : {false, true})
      for (u32 limit : {100000u, 3u}) {
        SCOPED_TRACE(testing::Message() << (int)c.type << (second ? " second" : " first") << " room " << limit);
        a = Sink{};
        a.room_limit = limit;
        sDefocusLayer l = slot(c.type, {c.words[0], c.words[1], c.words[2], c.words[3]});
        defocusTypeHandlers[c.type](&l, frame(second));
        EXPECT_EQ(zt::gif_told(words(a)).prims.size(), c.prims);
      }
}

TEST_F(SharedDefocus, PagesAndFormatComeFromTheProgramsFrame) {
  for (bool second : {false, true}) {
    a = Sink{};
    sDefocusLayer l = slot(2, {0, 0});
    DefocusMainType02(&l, frame(second));
    const zt::GifTold t = zt::gif_told(words(a));
    const auto frames = zt::gif_writes(t, 0x4C), tex = zt::gif_writes(t, 0x06);
    const DefocusFrame f = frame(second);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0] & 0x1FF, f.spare_page) << "into the work page";
    EXPECT_EQ(frames[1] & 0x1FF, f.disp_page) << "back to the page drawn";
    ASSERT_EQ(tex.size(), 1u);
    EXPECT_EQ(tex[0] & 0x3FFF, f.disp_page * 32);
  }
}

TEST_F(SharedDefocus, TypeNineSavesTheProgramsSettingsOnceAndSetsTheLineBlend) {
  for (bool second : {false, true}) {
    SCOPED_TRACE(second);
    memset(&disp, 0, sizeof disp);
    (second ? disp.lib.pmode : disp.lib.smode2) = 1;
    scan_line = 1;
    sDefocusLayer l = slot(9, {});
    DefocusMainType09(&l, frame(second));
    EXPECT_EQ(l.p[0], 1);
    EXPECT_EQ(l.p[1], 1);
    EXPECT_EQ(scan_line, 2);
    EXPECT_EQ(disp.lib.smode2 & 1, 1u);
    EXPECT_EQ(disp.lib.pmode & 1, 1u);
    EXPECT_EQ(disp.dispfb1 & 0x1FF, frame(second).spare_page);
    scan_line = 0;
    DefocusMainType09(&l, frame(second));
    EXPECT_EQ(l.p[0], 1) << "saved on the first frame only";
  }
}

TEST_F(SharedDefocus, TypeTenCopiesThePictureOnceFadesAndFreesItsSlot) {
  sDefocusLayer l = slot(10, {0x20000000});
  l.index = 6;
  int frames = 0;
  while (freed < 0 && frames < 20) {
    DefocusMainType10(&l, frame(true));
    ++frames;
  }
  EXPECT_EQ(freed, 6);
  EXPECT_EQ(frames, 3) << "alpha 0x80 in steps of 0x20, freed at the step";
  ASSERT_EQ(a.page_copies.size(), 1u);
  EXPECT_EQ(a.page_copies[0], std::make_pair(0x70u, 0xA8u));
}

}  // namespace

namespace {

const u128 OPEN[2] = {{0x0A, 0x0B}, {0x0C, 0x0D}}, CLOSE[1] = {{0x0E, 0x0F}};
int type8_frames;

// A frame of the program's slots into `s`, as a program's DefocusMain does.
bool frame_into(Sink &s, DefocusKeeping &k, const DefocusFrame &f) {
  sink = &s;
  return defocus_draw_frame(k, f, OPEN, 2, CLOSE, 1, [](sDefocusLayer *, void *) { ++type8_frames; });
}

class DefocusFrames : public SharedDefocus {
 protected:
  void SetUp() override {
    SharedDefocus::SetUp();
    memset(GameDefocusParam, 0, sizeof GameDefocusParam);
    GameDefocusParam[0] = slot(1, {0, 2, 0x400000, 0x40808080, 2, 2});
    GameDefocusParam[3] = slot(6, {0, (s32)0x80FFFFFF, 0, 0, 512, 448});
    type8_frames = 0;
  }
  void TearDown() override { memset(GameDefocusParam, 0, sizeof GameDefocusParam); }
};

}  // namespace

// An unchanged frame's words go again in one copy, the same words; a change
// of a slot, a page or a slot that keeps state builds them anew.
TEST_F(DefocusFrames, AnUnchangedFrameIsSentAgainAndAChangedOneRebuilt) {
  const struct {
    const char *change;
    void (*apply)(DefocusFrame &f);
    bool again, new_words;
  } cases[] = {
      {"nothing", [](DefocusFrame &) {}, true, false},
      {"a slot's word", [](DefocusFrame &) { GameDefocusParam[0].p[1] = 3; }, false, true},
      {"a slot's type", [](DefocusFrame &) { GameDefocusParam[3].type = 7; }, false, true},
      {"another slot in use", [](DefocusFrame &) { GameDefocusParam[9] = slot(3, {1, 0x40808080, 1, 1}); }, false,
       true},
      {"the page drawn", [](DefocusFrame &f) { f.disp_page = 0x10; }, false, true},
      {"the work page", [](DefocusFrame &f) { f.spare_page = 0x10; }, false, false},
      {"the other picture", [](DefocusFrame &f) { f.draw_page = 0x10; }, false, false},
      {"the format", [](DefocusFrame &f) { f.fpsm = 2; }, false, true},
      {"the depth page", [](DefocusFrame &f) { f.z_page = 0x10; }, false, false},
      {"a slot of type 8", [](DefocusFrame &) { GameDefocusParam[5].type = 8; }, false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.change);
    SetUp();
    DefocusKeeping k;
    DefocusFrame f = frame(true);
    a = Sink{}, b = Sink{};
    ASSERT_TRUE(frame_into(a, k, f));
    ASSERT_GT(a.rooms, 2) << "the opening, each slot and the closing in rooms";
    c.apply(f);
    ASSERT_TRUE(frame_into(b, k, f));
    if (c.again) {
      EXPECT_EQ(b.rooms, 0) << "nothing built";
      EXPECT_EQ(b.copies, 1);
      EXPECT_EQ(words(b), words(a));
    } else {
      EXPECT_GT(b.rooms, 2) << "built anew";
      EXPECT_EQ(b.copies, 0);
      if (c.new_words) EXPECT_NE(words(b), words(a));
    }
    const std::vector<u32> w = words(b);
    ASSERT_GE(w.size(), 12u);
    EXPECT_EQ(memcmp(w.data(), OPEN, sizeof OPEN), 0) << "the opening words first";
    EXPECT_EQ(memcmp(w.data() + w.size() - 4, CLOSE, sizeof CLOSE), 0) << "the closing words last";
  }
}

// Two frames are kept (the two pages drawn in turn); a frame a room was
// refused to is not kept, nor sent again.
TEST_F(DefocusFrames, TwoPagesInTurnAreBothKeptAndAShortFrameNever) {
  DefocusKeeping k;
  DefocusFrame one = frame(true), two = frame(true);
  two.disp_page = one.draw_page, two.draw_page = one.disp_page;
  for (const DefocusFrame *f : {&one, &two}) {
    a = Sink{};
    frame_into(a, k, *f);
    EXPECT_GT(a.rooms, 0);
  }
  for (const DefocusFrame *f : {&one, &two}) {
    a = Sink{};
    frame_into(a, k, *f);
    EXPECT_EQ(a.rooms, 0) << "both sent again";
  }
  DefocusKeeping short_k;
  a = Sink{};
  a.room_limit = 3;  // the slots' words go as copies: not every piece had room
  ASSERT_TRUE(frame_into(a, short_k, one));
  EXPECT_GT(a.copies, 0);
  b = Sink{};
  frame_into(b, short_k, one);
  EXPECT_GT(b.rooms, 0) << "built anew";
}

TEST_F(DefocusFrames, WithoutRoomForTheOpeningWordsNothingIsDrawn) {
  DefocusKeeping k;
  a = Sink{};
  a.room_limit = 1;
  EXPECT_FALSE(frame_into(a, k, frame(false)));
  EXPECT_EQ(a.used, 0u);
  EXPECT_EQ(a.copies, 0);
  EXPECT_EQ(a.rooms, 1);
}

TEST_F(DefocusFrames, TypeEightIsDrawnEveryFrame) {
  GameDefocusParam[5].type = 8;
  DefocusKeeping k;
  for (int i = 0; i < 3; ++i) {
    a = Sink{};
    frame_into(a, k, frame(false));
  }
  EXPECT_EQ(type8_frames, 3);
}
