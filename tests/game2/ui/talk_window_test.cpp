// The conversation window: its opening clip, the narrow window's band, the
// untextured frame, the more-text arrow, the speaker name, the text cut at
// the reveal cursor, the cursor movers on other kinds and the talk state.
#include "game2/ui/talk_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/screen/gs_reg.h"
#include "game2/engine/font.h"
#include "game2/engine/render.h"
#include "game2/ui/msg_text.h"
#include "game2/ui/ui_rig.h"
#include "support/capture.h"
#include "support/font_file.h"

namespace {

using ui_rig::Prim;
using ui_rig::Sent;

// The font's queue as written, kept after its flush.
std::string queued() { return std::string((const char *)fontPrintQueueBuffer, sizeof fontPrintQueueBuffer); }

// The sprites of the A+D writes, each with the state it was drawn in.
std::vector<Prim> sprites(const Sent &s) {
  // Replays the register writes in order. State registers overwrite the current values, and the
  // second vertex completes a sprite that is stored with the state in force at that moment.
  std::vector<Prim> out;
  Prim cur;
  for (const ui_rig::GsWrite &w : s.writes) {
    switch (w.reg) {
      case zgs::PRIM: cur.prim = (u32)w.value; break;
      case zgs::TEX0_1: cur.tex0 = w.value; break;
      case zgs::CLAMP_1: cur.clamp = w.value; break;
      case zgs::RGBAQ: cur.rgbaq = w.value; break;
      case zgs::ALPHA_1: cur.alpha = w.value; break;
      case zgs::UV:
        // U and V are 14-bit fields at bits 0 and 16, kept in the register's own fixed-point units
        // and not turned into texels.
        cur.u.push_back((u32)w.value & 0x3FFF);
        cur.v.push_back((u32)(w.value >> 16) & 0x3FFF);
        break;
      case zgs::XYZ2:
        // Positions have four fraction bits, so dividing by 16 gives pixels, and taking off the
        // drawing offset gives screen coordinates. A raw x of (72 + offset) * 16 comes out as 72.
        cur.x.push_back((s32)(w.value & 0xFFFF) / 16 - FONT_OBJ_OFFSET_X);
        cur.y.push_back((s32)((w.value >> 16) & 0xFFFF) / 16 - FONT_OBJ_OFFSET_Y);
        cur.z = (u32)(w.value >> 32);
        if (cur.x.size() == 2) {
          out.push_back(cur);
          // Drops the vertices but keeps the state, because registers hold their values and the
          // next sprite may not set them again.
          cur.u.clear(), cur.v.clear(), cur.x.clear(), cur.y.clear();
        }
        break;
      default: break;
    }
  }
  return out;
}

// The scissor the frame's head sets (the first SCISSOR write of the packet).
bool first_scissor(const Sent &s, UiClipRect *r) {
  // The register holds x0, x1, y0, y1 from the low bits up, 16 bits apart, while the rectangle is
  // ordered x0, y0, x1, y1; hence the shifts 0, 32, 16, 48.
  for (const ui_rig::GsWrite &w : s.writes)
    if (w.reg == zgs::SCISSOR_1) {
      *r = {(s32)(w.value & 0x7FF), (s32)(w.value >> 32 & 0x7FF), (s32)(w.value >> 16 & 0x7FF), (s32)(w.value >> 48 & 0x7FF)};
      return true;
    }
  return false;
}

// The texture's base address is the low 14 bits of TEX0 and the palette's is the 14 bits from bit
// 37. The tests tell the frame's pieces apart by these two.
u32 tbp(const Prim &p) { return (u32)(p.tex0 & 0x3FFF); }
u32 cbp(const Prim &p) { return (u32)(p.tex0 >> 37 & 0x3FFF); }

// Draws one conversation window into a real packet and reads the writes back. The tests start
// without a texture; those that need one call textured() first.
class ConversationWindow : public ui_rig::UiDisc {
 protected:
  void SetUp() override {
    UiDisc::SetUp();
    // A fatal check in the base SetUp returns from the base alone, so this function must stop by
    // itself before using memory that may not be there.
    if (HasFatalFailure()) return;
    static const std::string font = zt::font2_file(zt::font2_fixture());
    zgl_font_set_file_for_tests(font.data(), (u32)font.size());
    memset(fontPrintQueueBuffer, 0, sizeof fontPrintQueueBuffer);
    zgl_font_reset_for_tests();
    talkActive = 0;
    msgSlotInit(&w, MSG_KIND_TEXT);
    // Covers x 40 to 472 and y 300 to 428, the numbers the clip and scissor checks use. Set after
    // msgSlotInit, which prepares the slot.
    w.x = 40, w.y = 300, w.width = 432, w.height = 128, w.z = 0x1000;
  }
  void TearDown() override {
    // Withdraws the texture, so the next test is back to the untextured frame.
    talk_texture_adopt(0, 0);
    talkActive = 0;
    talkStateReset();
    UiDisc::TearDown();
  }
  // A texture that passes the check: the frame is drawn from it.
  static void textured() {
    // The writer returns the address just past the file, so the difference is the file's size.
    const u32 end = zt::write_ztx(TEXTURE_AT, ui_rig::set_images(0));
    talk_texture_adopt(TEXTURE_AT, end - TEXTURE_AT);
  }
  // What one frame drawing sent; a fresh packet for the next.
  Sent frame(s32 kind, f32 t) {
    const u32 *m = mark();
    talkWindowDrawFrame(&w, kind, t);
    sceVif1PkEnd(&pCurrentPacket->pk, 0);  // closes the open tag
    Sent s = since(m);
    // Decoded before the packet is started again below, while this drawing is still the last thing
    // in it.
    s.prims = sprites(s);
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    return s;
  }
  static constexpr u32 TEXTURE_AT = 0x00700000;
  // Turns the renderer's texture base into the units of the TEX0 address fields, so pieces can be
  // named by their distance from it.
  u32 base() const { return 32u * sRender.sRenderTextureBase; }
  MessageSlot w;
};

TEST_F(ConversationWindow, OpeningClipFromNothingToTheWholeWindow) {
  // The window's centre, (256, 364). At t 0 an opening window is clipped to this single point.
  const s32 cx = 40 + 216, cy = 300 + 64;
  const struct {
    s32 kind;
    f32 t;
    UiClipRect clip;
  } cases[] = {
      {TALK_FRAME_OPENING, 0.0f, {cx, cy, cx, cy}},
      {TALK_FRAME_OPENING, 13 * 0.08f, {40, 300, 472, 428}},  // t past 1 is 1
      {TALK_FRAME_FULL, 0.0f, {40, 300, 472, 428}},
      {TALK_FRAME_FULL, 1.0f, {40, 300, 472, 428}},
      {TALK_FRAME_CLOSING, 1.0f, {40, 300, 472, 428}},
  };
  for (const auto &c : cases) {
    const UiClipRect r = talkWindowFrameRect(&w, c.kind, c.t);
    EXPECT_EQ(r.x0, c.clip.x0) << c.kind << " " << c.t;
    EXPECT_EQ(r.y0, c.clip.y0) << c.kind << " " << c.t;
    EXPECT_EQ(r.x1, c.clip.x1) << c.kind << " " << c.t;
    EXPECT_EQ(r.y1, c.clip.y1) << c.kind << " " << c.t;
  }
  // Closing starts wide and flat: 108 + 54 + 13 to each side.
  UiClipRect r = talkWindowFrameRect(&w, TALK_FRAME_CLOSING, 0.0f);
  // That is x 81 to 431 on the line y 364: closing at t 0 has width but no height.
  EXPECT_EQ(r.x0, cx - 175);
  EXPECT_EQ(r.x1, cx + 175);
  EXPECT_EQ(r.y0, cy);
  EXPECT_EQ(r.y1, cy);
  // The screen's edges bound it.
  w.x = 400, w.y = 400;
  // Unbounded, the window would reach x 832 and y 528; the clip stops at the last pixel of a 512
  // by 448 screen.
  r = talkWindowFrameRect(&w, TALK_FRAME_FULL, 1.0f);
  EXPECT_EQ(r.x1, 511);
  EXPECT_EQ(r.y1, 447);
}

TEST_F(ConversationWindow, CounterZeroDrawsNothingAndThirteenTheWholeFrame) {
  textured();
  EXPECT_TRUE(frame(TALK_FRAME_OPENING, 0.0f).prims.empty());
  const Sent s = frame(TALK_FRAME_OPENING, 13 * 0.08f);
  UiClipRect r;
  ASSERT_TRUE(first_scissor(s, &r));
  EXPECT_EQ(r.x0, 40);
  EXPECT_EQ(r.y0, 300);
  EXPECT_EQ(r.x1, 472);
  EXPECT_EQ(r.y1, 428);
  // 9 + 9 + 5 + 5 + 5 pieces, the conversation texture's.
  ASSERT_EQ(s.prims.size(), 33u);
  for (const Prim &p : s.prims) EXPECT_GE(tbp(p), base());
  // The middle piece spans the window's inside.
  bool middle = false;
  for (const Prim &p : s.prims)
    if (tbp(p) == base() + 12 && p.x[0] == 72 && p.x[1] == 440 && p.y[0] == 332 && p.y[1] == 396) middle = true;
  EXPECT_TRUE(middle);
}

TEST_F(ConversationWindow, ANarrowWindowHasNoMiddleBandAndItsRampsMeet) {
  textured();
  const struct {
    s32 width;
    size_t bands;
  } cases[] = {{432, 5}, {127, 5}, {126, 4}, {94, 4}};
  for (const auto &c : cases) {
    w.width = c.width;
    TalkRect rects[TALK_RECTS];
    talkWindowRects(&w, rects);
    // At width 126 this is (40 + 40 + 126) / 2 = 103, where the two ramps meet.
    const s32 mid = (w.x + w.x + c.width) / 2;
    if (c.bands == 4) {
      EXPECT_EQ(rects[15].x1, mid) << c.width;
      EXPECT_EQ(rects[17].x1, mid) << c.width;
    } else {
      EXPECT_EQ(rects[15].x1, w.x + 64) << c.width;
      EXPECT_EQ(rects[16].x1, w.x + c.width - 62) << c.width;
    }
    size_t bands = 0;
    // The band's pieces are known by their palette, 296 units above the base, and the comparison
    // adds 1 for each match.
    for (const Prim &p : frame(TALK_FRAME_FULL, 1.0f).prims) bands += cbp(p) == base() + 296;
    EXPECT_EQ(bands, c.bands) << c.width;
  }
}

TEST_F(ConversationWindow, WithoutTheTextureTheFrameIsDrawnPlainAndSaidOnce) {
  zt::StderrCapture cap;
  Sent s = frame(TALK_FRAME_FULL, 1.0f);
  // A second drawing of the same frame, so that the count below proves the message is not
  // repeated.
  frame(TALK_FRAME_FULL, 1.0f);
  ASSERT_EQ(s.prims.size(), 9u);
  // With texturing off in PRIM the sprites are plain colour, and nine of them replace the 33
  // pieces.
  for (const Prim &p : s.prims) EXPECT_FALSE(p.prim & zgs::PRIM_TME);
  EXPECT_EQ(zt::times_said(cap.take(), "talk: no usable talk01.ztx: the conversation frames are drawn untextured"), 1u);
  // A file that fails the check is not drawn from.
  const std::string bad(40, 'x');
  talk_texture_adopt((u32)(uintptr_t)bad.data(), (u32)bad.size());
  s = frame(TALK_FRAME_FULL, 1.0f);
  EXPECT_EQ(s.prims.size(), 9u);
  // No image is uploaded from the rejected data, so the check comes before any use of its
  // contents.
  EXPECT_TRUE(s.images.empty());
}

TEST_F(ConversationWindow, FadedColourKeepsItsAlphaInRange) {
  const struct {
    u32 colour;
    f32 t;
    u32 want;
  } cases[] = {
      {0x80112233u, 1.0f, 0x80112233u}, {0x80112233u, 0.5f, 0x40112233u}, {0x80112233u, 0.0f, 0x00112233u},
      {0x80112233u, 2.0f, 0x80112233u}, {0x80112233u, -1.0f, 0x00112233u}, {0xFFFFFFFFu, 0.3f, 0x4CFFFFFFu},
  };
  for (const auto &c : cases) EXPECT_EQ(talkColorFadeAlpha(c.colour, c.t), c.want) << c.t;
}

TEST_F(ConversationWindow, TheArrowBobsAtTheRevealEndUnlessTalking) {
  textured();
  static char text[] = "Hello";
  w.text.start = text;
  // The cursor stands at the end of the text with MSG_REVEALING clear, the state in which the
  // arrow may appear.
  w.text.reveal = text + 5;
  w.flags = MSG_IN_USE | MSG_SHOWN;
  auto arrows = [&] {
    std::vector<Prim> a;
    for (const Prim &p : frame(TALK_FRAME_FULL, 1.0f).prims)
      if (tbp(p) == base() + 520 && (p.tex0 >> 26 & 15) == 6) a.push_back(p);
    return a;
  };
  s32 ax = 0, ay = 0;
  talkWindowCursorPos(&ax, &ay, &w);
  std::vector<Prim> a = arrows();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].x[0], ax);
  EXPECT_EQ(a[0].y[0], ay);
  EXPECT_EQ(a[1].y[0], ay);
  EXPECT_EQ(a[1].x[1], ax + 20);
  // At blink 8 the second sprite rises four pixels while the first stays at the cursor position,
  // so one part of the arrow bobs over a fixed one.
  w.text.blink = 8;
  a = arrows();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[1].y[0], ay - 4);
  EXPECT_EQ(a[0].y[0], ay);
  talkActive = 1;
  EXPECT_TRUE(arrows().empty());
  talkActive = 0;
  w.flags |= MSG_REVEALING;
  EXPECT_TRUE(arrows().empty()) << "still revealing";
}

TEST_F(ConversationWindow, SpeakerNamesAreCutAtAWholeCharacter) {
  const std::string kanji = "\xA4\xA2";
  std::string kanji50;
  for (int i = 0; i < 50; ++i) kanji50 += kanji;
  const struct {
    std::string speaker, want;
  } cases[] = {
      {"Aldo]Hello there", "Aldo"},
      {"Aldo", "Aldo"},
      {"]words", ""},
      {std::string(100, 'a'), std::string(63, 'a')},
      {std::string(62, 'a') + kanji + "]", std::string(62, 'a')},
      {kanji50, kanji50.substr(0, 62)},
      {std::string(63, 'b') + "]rest", std::string(63, 'b')},
  };
  zt::StderrCapture cap;
  for (const auto &c : cases) {
    w.text.speaker = c.speaker.c_str();
    char name[TALK_SPEAKER_BYTES + 1];
    // Filled with a letter so that a missing terminator would show up as trailing Zs in the
    // compared name.
    memset(name, 'Z', sizeof name);
    EXPECT_EQ(talkCopySpeakerName(name, &w), (s32)c.want.size()) << c.speaker;
    EXPECT_EQ(std::string(name), c.want) << c.speaker;
  }
  // Three of the names above are cut, yet the message appears once.
  EXPECT_EQ(zt::times_said(cap.take(), "talk: a speaker name longer than 63 bytes is cut"), 1u);
}

TEST_F(ConversationWindow, TheBoxDrawsOnlyTheNameAboveAndTheTextCutAtTheCursor) {
  static char text[] = "Good day.";
  w.text.start = text;
  w.text.reveal = text + 4;
  w.text.speaker = "Aldo]Good day.";
  w.flags = MSG_IN_USE | MSG_SHOWN;
  talkDrawTextBox(&w);
  // The queue is taken by its full size and not as a C string, so the searches go on past any zero
  // byte.
  const std::string q = queued();
  // The style code follows the name directly, which shows that the bracket and the words after it
  // were left out.
  EXPECT_NE(q.find("Aldo$shadow"), std::string::npos);
  EXPECT_EQ(q.find("Aldo]"), std::string::npos);
  EXPECT_NE(q.find(std::string(TALK_TEXT_COLOUR) + "Good"), std::string::npos);
  EXPECT_EQ(q.find("Good "), std::string::npos) << "past the reveal cursor";
  EXPECT_STREQ(text, "Good day.") << "the text itself is not written";
}

TEST_F(ConversationWindow, TheCutNeverSplitsATwoByteCharacter) {
  // The literal is split because a hex escape takes in every hex digit that follows; joined, the c
  // and d would become part of the second byte.
  static char text[] = "ab\xA4\xA2" "cd";
  const std::string head = std::string(fontStylePrefix, TEXT_STYLE_PREFIX_BYTES) + "$prop1;" + TALK_TEXT_COLOUR;
  w.text.start = text;
  const struct {
    s32 reveal;
    std::string shown;
  } cases[] = {{2, "ab"}, {3, "ab"}, {4, "ab\xA4\xA2"}, {6, "ab\xA4\xA2" "cd"}, {0, ""}};
  for (const auto &c : cases) {
    w.text.reveal = text + c.reveal;
    char out[256];
    talkVisibleText(&w, out, sizeof out);
    EXPECT_EQ(std::string(out), head + c.shown) << c.reveal;
  }
  // A buffer too small for the next character ends before it.
  w.text.reveal = text + 6;
  // Four bytes beyond the prefix hold "ab" and the terminator, with one to spare. The next
  // character needs two, so it is left out and the result still ends properly.
  std::vector<char> small(head.size() + 4);
  talkVisibleText(&w, small.data(), (s32)small.size());
  EXPECT_EQ(std::string(small.data()), head + "ab");
  EXPECT_STREQ(text, "ab\xA4\xA2" "cd");
}

TEST_F(ConversationWindow, CursorMoversLeaveOtherKindsAlone) {
  static char text[] = "one\ntwo\nthree";
  msgSlotInit(&w, MSG_KIND_ENTRY);
  w.text.start = text;
  w.text.reveal = text;
  // One line of three is visible and more follow, so movers that ignored the kind would have
  // something to change, and talkHasMoreLines would answer 1 as it does below.
  w.text.firstLine = 1, w.text.visibleLines = 1, w.text.totalLines = 3;
  const MessageSlot before = w;
  talkSetScanFlag(&w);
  talkSetSetting(&w, 5);
  talkSeekToWindowEnd(&w);
  talkSeekToLimit(&w);
  talkScrollLines(&w, 1);
  talkAdvanceCounter(&w);
  EXPECT_EQ(talkHasMoreLines(&w), 0);
  // Compares the whole slot, so a change to a field not named in this test is caught too.
  EXPECT_EQ(memcmp(&before, &w, sizeof w), 0);
  // On a conversation window they act.
  w.kind = MSG_KIND_TEXT;
  talkSetScanFlag(&w);
  EXPECT_TRUE(w.flags & MSG_REVEALING);
  EXPECT_EQ(talkHasMoreLines(&w), 1);
  // 15 is the last value of the blink counter; the next step wraps to 0.
  w.text.blink = 15;
  talkAdvanceCounter(&w);
  EXPECT_EQ(w.text.blink, 0);
}

TEST_F(ConversationWindow, TalkStateAndThePendingValue) {
  int object = 0;
  // The pointer is to a local, so the reset below also keeps it from outliving the test.
  mapActiveObject = &object;
  talkSetResult(7);
  EXPECT_EQ(talkResult, 7);
  talkStateReset();
  EXPECT_EQ(talkResult, -1);
  EXPECT_EQ(mapActiveObject, nullptr);
  talkSetPending(&object);
  EXPECT_EQ(talkTakePending(), &object);
  // Taking the pending value empties it, so the same object can't be handed out twice.
  EXPECT_EQ(talkTakePending(), nullptr);
  talkActivate();
  EXPECT_EQ(talkActive, 1);
  talkEndTexture();
  EXPECT_EQ(talkActive, 0);
  EXPECT_EQ(talkTextureHandle, 0u);
}

// The replaced stand-ins said so when reached; none of them is left.
TEST_F(ConversationWindow, NoStandInIsLeft) {
  static char text[] = "Hi";
  w.text.start = text;
  w.text.reveal = text + 2;
  w.flags = MSG_IN_USE | MSG_SHOWN | MSG_ITEM_REPLACED;
  zt::StderrCapture cap;
  const struct {
    const char *name;
    void (*call)(const MessageSlot *);
  } draws[] = {
      {"talkDrawFramesBasic", talkDrawFramesBasic},   {"talkDrawFramesWithFade", talkDrawFramesWithFade},
      {"talkDrawFramesWithCursor", talkDrawFramesWithCursor}, {"talkDrawTextBox", talkDrawTextBox},
  };
  for (const auto &d : draws) {
    d.call(&w);
    // Looks for the function's own name and not for an empty capture, because drawing without a
    // texture may print its own message.
    EXPECT_EQ(cap.take().find(d.name), std::string::npos) << d.name;
  }
  const struct {
    const char *name;
    void (*call)(void);
  } state[] = {{"talkStartTextureLoad", talkStartTextureLoad}, {"talkEndTexture", talkEndTexture}, {"talkStateReset", talkStateReset}};
  for (const auto &d : state) {
    d.call();
    EXPECT_EQ(cap.take().find(d.name), std::string::npos) << d.name;
  }
}

TEST(TalkText, SkipsTwoUnits) {
  const char *t = "a\xA4\xA2z";
  // Units are characters, not bytes: the one-byte a and the two-byte character make three bytes,
  // which leaves the pointer at z.
  EXPECT_EQ(textSkipTwoUnits(t), t + 3);
  const char *one = "a";
  EXPECT_EQ(textSkipTwoUnits(one), one + 1) << "stops at the end";
}

}  // namespace
