// The page viewer: the text conversion (passages, anchors, the end call,
// codes of the data, the bounds of an in-place conversion) and page loads
// from a disc (pictures, bad offsets, sizes, the load frame).
#include "game1/menu/terminal/uml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/font.h"
#include "game1/engine/render.h"
#include "game1/world/save_data.h"
#include "platform/device/gs_lib.h"
#include "platform/gs/gs_mem.h"
#include "support/frame_compare.h"
#include "support/game1_render.h"
#include "support/jpeg_fixture.h"
#include "support/live_gs.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/menu/print_fixture.h"

namespace {

// Four different bytes, so a call whose argument is written in the wrong byte order does not
// compare equal.
constexpr u32 RECORD = 0x12345678;

// Builds the eight bytes the converter should write for a call: code 23, the function's index in
// three bytes and the argument in four, both with the high byte first. The length is given to the
// string because the index can contain zero bytes.
std::string call(ZglFontExtFunc f, u32 argument) {
  const s32 i = zgl_font_ext_index(f);
  const char c[8] = {23, (char)(i >> 16), (char)(i >> 8), (char)i, (char)(argument >> 24), (char)(argument >> 16),
                     (char)(argument >> 8), (char)argument};
  return std::string(c, 8);
}

// A conversion's result with its fixed ending taken off, so the tests compare just the text.
struct Out {
  std::string text;  // without the end call and the zero byte
  sUmlConverted r;
};

Out convert(const std::string &in, u16 flags) {
  static u8 out[65536];
  // The buffer is static and shared by all conversions; the fill keeps bytes of an earlier one
  // from passing for output of this one.
  memset(out, 0xEE, sizeof out);
  Out o;
  o.r = uml_convert((const u8 *)in.data(), (u32)in.size(), out, out + sizeof out, flags, RECORD);
  const std::string all((const char *)out, o.r.bytes);
  // The ending is nine bytes, eight for the call and one zero. It is checked here for each
  // conversion and then cut off, so the tests need not repeat it.
  const std::string end = call(tail, RECORD) + std::string(1, '\0');
  EXPECT_GE(all.size(), end.size());
  EXPECT_EQ(all.substr(all.size() - end.size()), end) << "the end call and the zero byte close the text";
  o.text = all.substr(0, all.size() - end.size());
  return o;
}

// How many obscuring sequences `s` is, or -1 when it is something else.
int hidden_count(const std::string &s) {
  // An empty string passes this test and gives 0, not -1.
  if (s.size() % UML_HIDDEN_BYTES) return -1;
  const std::string head("\x13\x83\x83\x57\x08\x88\xFF\xF5", 8);
  for (size_t at = 0; at < s.size(); at += UML_HIDDEN_BYTES) {
    if (s.compare(at, 8, head)) return -1;
    // strchr also finds the zero byte that closes its string, so a zero here needs the second test
    // to be turned down.
    if (!strchr("OQVY", s[at + 8]) || s[at + 8] == 0) return -1;
    if (s.compare(at + 9, 3, std::string("\x13\0\0", 3))) return -1;
  }
  return (int)(s.size() / UML_HIDDEN_BYTES);
}

class UmlConvert : public zt_menu::PrintListTest {};

// The round passage opens with bit 0x10 alone, while the angled one needs 0x10 and 0x20 together
// and stays hidden with either by itself. Hidden text gives one sequence per byte, so the single
// two-byte character in the last case counts as 2.
TEST_F(UmlConvert, PassagesShowWithTheirBitsAndAreObscuredWithout) {
  struct Case {
    const char *in;
    u16 flags;
    const char *plain_before, *plain_after;
    int hidden;  // -1: shown
    const char *shown;
  };
  static const Case kCases[] = {
      {"A@(BC@)D", 0x0000, "A", "D", 2, nullptr},
      {"A@(BC@)D", 0x0010, nullptr, nullptr, -1, "ABCD"},
      {"A@<BC@>D", 0x0010, "A", "D", 2, nullptr},
      {"A@<BC@>D", 0x0020, "A", "D", 2, nullptr},
      {"A@<BC@>D", 0x0030, nullptr, nullptr, -1, "ABCD"},
      {"A@(\xA4\xA2@)D", 0x0000, "A", "D", 2, nullptr},
  };
  for (const Case &c : kCases) {
    const Out o = convert(c.in, c.flags);
    if (c.hidden < 0) {
      EXPECT_EQ(o.text, c.shown) << c.in << " " << c.flags;
      continue;
    }
    ASSERT_GE(o.text.size(), 2u);
    EXPECT_EQ(o.text.substr(0, 1), c.plain_before) << c.in;
    EXPECT_EQ(o.text.substr(o.text.size() - 1), c.plain_after) << c.in;
    EXPECT_EQ(hidden_count(o.text.substr(1, o.text.size() - 2)), c.hidden) << c.in << " " << c.flags;
  }
}

// Twelve anchors go in. The first ten become calls; the last two lose their mark bytes and leave
// no call, but the text behind them stays.
TEST_F(UmlConvert, AnchorsBecomeMarkCallsUpToTen) {
  Out o = convert("a@*b@*c@*d", 0);
  const std::string m = call(mark, RECORD);
  EXPECT_EQ(o.text, "a" + m + "b" + m + "c" + m + "d");
  EXPECT_EQ(o.r.anchors, 3u);
  std::string many;
  for (int i = 0; i < 12; ++i) many += "@*x";
  o = convert(many, 0);
  EXPECT_EQ(o.r.anchors, UML_ANCHORS);
  std::string want;
  for (int i = 0; i < 12; ++i) want += (i < 10 ? m : "") + "x";
  EXPECT_EQ(o.text, want);
}

TEST_F(UmlConvert, CodesKeepTheirParametersAndTheDatasOwnCallsAreLeftOut) {
  const std::string colour("\x0C\x40\x20\x10", 4);  // code 12 and its three bytes, one of them the mark byte
  Out o = convert("x" + colour + "y", 0);
  EXPECT_EQ(o.text, "x" + colour + "y");
  // 0x17 is code 23, the same call code that the converter writes itself. A call found in the data
  // is removed together with its seven parameter bytes, and dropped reports it.
  o = convert(std::string("\x17\x00\x00\x00\x12\x34\x56\x78", 8) + "z", 0);
  EXPECT_EQ(o.text, "z");
  EXPECT_TRUE(o.r.dropped);
  // A code whose parameters pass the end ends the text there.
  o = convert(std::string("ab\x0C\x10", 4), 0);
  EXPECT_EQ(o.text, "ab");
  // A mark byte with anything else, or at the end, is nothing.
  o = convert("p@xq@", 0);
  EXPECT_EQ(o.text, "pq");
  // The explicit length carries the zero byte and the "uv" behind it into the input; a plain
  // literal would end at "st" and prove nothing.
  o = convert(std::string("st\0uv", 5), 0);
  EXPECT_EQ(o.text, "st") << "the text ends at its zero byte";
}

// The hardest case for converting in place: the input lies at the end of the buffer, the output
// grows up from its start, and each hidden byte becomes UML_HIDDEN_BYTES of output. The writer
// would soon run over input not yet read, so the conversion has to stop early.
TEST_F(UmlConvert, AnObscuredPageInPlaceIsCutBelowItsUnreadInputAndTheBuffersEnd) {
  // The page buffer with guard bytes behind it; the file read into its end.
  constexpr u32 GUARD = 64, FILE_BYTES = 200 * 1024;
  std::vector<u8> area(UML_BUFFER_BYTES + GUARD, 0xA5);
  u8 *const buf = area.data();
  // Rounds the file up to whole blocks of 2048 bytes. 200 x 1024 is exactly 100 blocks, so here
  // the file ends right at the buffer's end.
  const u32 rounded = (FILE_BYTES + 2047) & ~2047u;
  u8 *const file = buf + UML_BUFFER_BYTES - rounded;
  std::string page(UML_HEAD_BYTES, '\0');
  page += "@(";
  while (page.size() < FILE_BYTES - 1) page += (page.size() & 1) ? "\xA4" : "\xA2";
  // The loop stops one byte short so that this zero byte brings the page to exactly FILE_BYTES.
  page += '\0';
  memcpy(file, page.data(), page.size());
  // Taken before the conversion, which works in the same memory, so the unread part can be
  // compared with what it was.
  const std::vector<u8> before(file, file + page.size());
  const sUmlConverted r = uml_convert(file + UML_HEAD_BYTES, (u32)page.size() - UML_HEAD_BYTES,
                                      buf + UML_HEAD_BYTES, buf + UML_BUFFER_BYTES, 0, RECORD);
  EXPECT_TRUE(r.cut);
  EXPECT_LT(r.read, page.size() - UML_HEAD_BYTES);
  // The first input byte the converter did not take. Output may reach up to here but not past it,
  // and from here on the file must be unchanged.
  const u8 *const reader = file + UML_HEAD_BYTES + r.read;
  EXPECT_LE(buf + UML_HEAD_BYTES + r.bytes, reader) << "the writer stays behind the reader";
  EXPECT_EQ(r.read % 2, 0u) << "cut between two-byte characters";
  EXPECT_EQ(std::vector<u8>(reader, (const u8 *)file + page.size()),
            std::vector<u8>(before.begin() + (reader - file), before.end()));
  for (u32 i = 0; i < GUARD; ++i) ASSERT_EQ(area[UML_BUFFER_BYTES + i], 0xA5) << i;
  // What was written is whole sequences, the end call and the zero byte.
  const std::string all((const char *)buf + UML_HEAD_BYTES, r.bytes);
  const std::string end = call(tail, RECORD) + std::string(1, '\0');
  ASSERT_EQ(all.substr(all.size() - end.size()), end);
  // Of the bytes read, two are the passage's opening mark and write nothing; each of the others
  // gave one sequence.
  EXPECT_EQ(hidden_count(all.substr(0, all.size() - end.size())), (int)r.read - 2);
}

TEST_F(UmlConvert, APlainRunCutAtTheLimitEndsOnACharacter) {
  static u8 out[64];
  // Two letters and seven two-byte characters, 16 bytes in all, which is more than the room
  // allowed below.
  const std::string in = "ab\xA4\xA2\xA4\xA2\xA4\xA2\xA4\xA2\xA4\xA2\xA4\xA2\xA4\xA2";
  // Room for 13 bytes of text before the end call: "ab" and five characters.
  const sUmlConverted r = uml_convert((const u8 *)in.data(), (u32)in.size(), out, out + 13 + 9, 0, RECORD);
  EXPECT_TRUE(r.cut);
  // A sixth character would need bytes 13 and 14, so the thirteenth byte of room stays unused: 2 +
  // 5 x 2 = 12. The output adds the nine bytes of the ending.
  EXPECT_EQ(r.read, 12u);
  EXPECT_EQ(r.bytes, 12u + 9u);
}

// ---- Loads from a disc.

std::string le32(u32 v) { return std::string{(char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24)}; }
std::string le16(u16 v) { return std::string{(char)v, (char)(v >> 8)}; }

// A page file: colour, picture records {offset (0: none; ~0u: the JPEG's),
// x, y}, text, then the JPEG.
std::string page_file(const std::string &text, const std::vector<std::tuple<u32, s16, s16>> &pictures,
                      const std::string &jpeg = {}) {
  std::string head(UML_HEAD_BYTES, '\0');
  head.replace(4, 4, "\x10\x20\x30\x80");
  // The text's zero byte is added first and then more zeros up to a multiple of four, so an empty
  // text is still ended and the JPEG starts on a four-byte boundary behind the head.
  std::string body = text + std::string(1, '\0');
  while (body.size() % 4) body += '\0';
  const u32 jpeg_at = UML_HEAD_BYTES + (u32)body.size();
  for (size_t k = 0; k < pictures.size(); ++k) {
    const auto [off, x, y] = pictures[k];
    // The picture records begin at byte 32 of the head and take eight bytes each: offset, x, y.
    // Record 1, for example, lies at byte 40.
    head.replace(32 + 8 * k, 8, le32(off == ~0u ? jpeg_at : off) + le16((u16)x) + le16((u16)y));
  }
  return head + body + jpeg;
}

// Loads pages from a test disc into the viewer's own area. The fill value 0xA5 lets a test tell
// bytes the loader wrote from bytes it left alone.
class UmlLoad : public zt_menu::PrintListTest {
 protected:
  void SetUp() override {
    PrintListTest::SetUp();
    memset(&SaveData, 0, sizeof SaveData);
    // The viewer's own fixed area in console memory, guard bytes behind it.
    ASSERT_TRUE(zt::console_windows());
    area_ = zt_cd::at(0x01000000);
    memset(area_, 0xA5, UML_BUFFER_BYTES + 64);
    gefUmlDispInit();
    // The guard bytes and the offsets checked below are measured from area_, so they mean nothing
    // unless the viewer chose this same address.
    ASSERT_EQ(buffer, area_);
    gefUmlDispParamReset(&r_);
  }
  void TearDown() override {
    gefUmlDispInit2(nullptr);
    PrintListTest::TearDown();
  }
  u8 *area_ = nullptr;
  sUmlDisp r_{};
};

TEST_F(UmlLoad, PicturesDecodeBehindTheTextAndBadOffsetsAreIgnored) {
  const std::string jpeg = zt::flat_jpeg({}, [](int) { return 128; });
  // Three records for three outcomes: offset 0 is no picture, the second points at the JPEG, and
  // the third points far past the file's end and has to be skipped without spoiling the load.
  zt_cd::disc({{"oxa/0001.uml", page_file("Hello", {{0, 0, 0}, {~0u, 40, 50}, {0x7FFFFF, 0, 0}}, jpeg)}});
  r_.page = 1;
  gefUmlDispLoad(&r_);
  EXPECT_EQ(r_.loaded, 1);
  EXPECT_EQ(image[0].data, nullptr) << "no tile: a flat background";
  EXPECT_EQ(image[2].data, nullptr) << "its offset lies past the file";
  ASSERT_NE(image[1].data, nullptr);
  EXPECT_EQ(image[1].w, 16);
  EXPECT_EQ(image[1].h, 16);
  EXPECT_EQ(image[1].x, 40);
  EXPECT_EQ(image[1].y, 50);
  const u32 *head = (const u32 *)image[1].data;
  // The pixels take two bytes each, 512 in all, counted in units of 16 bytes: 32 + 0x8000 =
  // 0x8020.
  EXPECT_EQ(head[0], 16u * 16 * 2 / 16 + 0x8000);
  EXPECT_EQ(head[1], 0x08000000u);
  EXPECT_EQ(((uintptr_t)image[1].data) % 16, 0u);
  EXPECT_GT(image[1].data, area_ + UML_HEAD_BYTES + 5);
  // The bytes used run from the start of the area to the end of the last picture: its 16-byte head
  // and then 512 bytes of pixels.
  EXPECT_EQ(r_.use, (s32)(image[1].data + 16 + 16 * 16 * 2 - area_));
  EXPECT_EQ(std::string((const char *)area_ + UML_HEAD_BYTES, 5), "Hello");
  EXPECT_EQ(std::string((const char *)area_ + 4, 4), "\x10\x20\x30\x80") << "the head copied";
  for (u32 i = 0; i < 64; ++i) ASSERT_EQ(area_[UML_BUFFER_BYTES + i], 0xA5);
}

TEST_F(UmlLoad, ANewPageDrawsNothingInItsLoadFrame) {
  zt_cd::disc({{"oxa/0002.uml", page_file("@*a@*b@*c", {})}});
  r_.page = 2;
  // FS.write is where the next drawing data goes, so an unchanged pointer means that nothing was
  // queued. The second call finds the page loaded and moves it.
  const u8 *before = FS.write;
  EXPECT_EQ(gefUmlDispMain(&r_), 0);
  EXPECT_EQ(FS.write, before) << "the load frame queues nothing";
  EXPECT_EQ(r_.loaded, 2);
  gefUmlDispMain(&r_);
  EXPECT_NE(FS.write, before);
  EXPECT_EQ(gefUmlDispMain(nullptr), -1);
}

TEST_F(UmlLoad, PagesOutsideTheRangeOrTooLargeLoadNothing) {
  zt_cd::disc({{"oxa/0003.uml", std::string(UML_BUFFER_BYTES + 1, 'x')}});
  // Two numbers outside the range on either side, then page 3, whose file is one byte larger than
  // the buffer, and page 4, which is not on the disc.
  for (s16 page : {(s16)-2, (s16)10000, (s16)3, (s16)4}) {
    // Puts something in the text's place before each load, so the zero byte found afterwards was
    // written by that load and is not left from the one before.
    memset(area_ + UML_HEAD_BYTES, 'q', 16);
    r_.page = page;
    gefUmlDispLoad(&r_);
    // The requested number is recorded although nothing was loaded.
    EXPECT_EQ(r_.loaded, page);
    EXPECT_EQ(area_[UML_HEAD_BYTES], 0) << page << ": an empty text";
    EXPECT_EQ(r_.use, 0);
  }
}

// ---- Drawn through the render step on the live GS.

class UmlLive : public zt_menu::PrintListTest {
 protected:
  static constexpr u32 CLEAR = 0x80102030;
  static constexpr s32 BX = 96, BY = 80, BW = 160, BH = 64;
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    PrintListTest::SetUp();
    memset(&SaveData, 0, sizeof SaveData);
    area_ = zt_cd::at(0x01000000);
    memset(area_, 0, UML_BUFFER_BYTES);
    gefUmlDispInit2(area_);
    gefUmlDispParamReset(&r_);
    zt::game1_render_start(CLEAR);
  }
  void TearDown() override {
    zt::game1_render_stop();
    gefUmlDispInit2(nullptr);
    PrintListTest::TearDown();
  }
  // `text` converted with `flags` as the loaded page 5, in the test's box.
  void page(const std::string &text, u16 flags) {
    memset(area_, 0, UML_HEAD_BYTES);
    memcpy(area_ + 4, "\x10\x20\x30\x80", 4);
    // The calls in the text carry the address of r_ as their argument, cut to 32 bits. Drawing the
    // text then reports its anchors and height into this record.
    uml_convert((const u8 *)text.data(), (u32)text.size(), area_ + UML_HEAD_BYTES,
                area_ + UML_BUFFER_BYTES, flags, (u32)(uintptr_t)&r_);
    // Pictures are kept outside the record, so those of an earlier test would otherwise be drawn
    // with this text.
    for (sUmlImage &im : image) im = sUmlImage{};
    // page and loaded agree, so the next frame draws the converted text instead of loading from
    // the disc.
    r_.page = 5, r_.loaded = 5;
    r_.box_x = (s16)(1792 + BX), r_.box_y = (s16)(1824 + BY), r_.box_w = BW, r_.box_h = BH;
  }
  // Sets the box alone, for a test that lets the viewer load its page from the disc.
  void box() {
    r_.box_x = (s16)(1792 + BX), r_.box_y = (s16)(1824 + BY), r_.box_w = BW, r_.box_h = BH;
  }
  // One frame of the viewer: the box's pixels (RGB).
  std::vector<u32> frame() {
    gefUmlDispMain(&r_);
    zt::game1_render_step();
    const std::vector<u8> mem(gs_mem, gs_mem + GS_MEM_BYTES);
    // The area read is four pixels larger than the box on each side, so the tests can also see
    // drawing that spills over its edges.
    std::vector<u32> px = zt::frame_pixels(mem, (u32)sRender.draw_page * 32, 8, PSMCT32, BX - 4, BY - 4, BW + 8, BH + 8);
    for (u32 &p : px) p &= 0xFFFFFF;
    return px;
  }
  u8 *area_ = nullptr;
  sUmlDisp r_{};
};

TEST_F(UmlLive, WithoutPictureZeroTheBoxIsFlatInThePagesColour) {
  page("", 0);
  const std::vector<u32> px = frame();
  for (s32 y = 0; y < BH + 8; ++y)
    for (s32 x = 0; x < BW + 8; ++x) {
      // The page's colour bytes are 0x10, 0x20, 0x30 in the order red, green, blue. A pixel holds
      // red in its lowest byte, so the same colour reads 0x302010.
      const bool inside = x >= 4 && x < BW + 4 && y >= 4 && y < BH + 4;
      ASSERT_EQ(px[(u32)(y * (BW + 8) + x)], inside ? 0x302010u : (CLEAR & 0xFFFFFF)) << x - 4 << "," << y - 4;
    }
}

TEST_F(UmlLive, AnchorsAreRecordedOnEveryFrameTheTextIsDrawn) {
  page("@*one\n@*two\n@*three\n", 0);
  // Several frames, because the count must stay at 3: it has to start again with each drawing and
  // not add up.
  for (int f = 0; f < 3; ++f) {
    frame();
    ASSERT_EQ(r_.anchor_count, 3) << f;
    EXPECT_EQ(r_.anchor[0], 0);
    EXPECT_GT(r_.anchor[1], r_.anchor[0]);
    EXPECT_GT(r_.anchor[2], r_.anchor[1]);
    EXPECT_GT(r_.page_h, r_.anchor[2]) << "the end call gives the text's height";
  }
}

TEST_F(UmlLive, APassageShowsItsTextOnlyWithItsBits) {
  page("", 0);
  const std::vector<u32> empty = frame();
  page("AB", 0);
  const std::vector<u32> plain = frame();
  // If the plain text drew nothing, the comparisons below would hold for any page, so the test
  // stops here.
  ASSERT_NE(plain, empty) << "the text draws";
  struct Case {
    const char *text;
    u16 flags;
    bool shown;
  };
  static const Case kCases[] = {{"@(AB@)", 0x10, true}, {"@(AB@)", 0x00, false}, {"@<AB@>", 0x10, false},
                                {"@<AB@>", 0x30, true}};
  for (const Case &c : kCases) {
    page(c.text, c.flags);
    const std::vector<u32> px = frame();
    EXPECT_EQ(px == plain, c.shown) << c.text << " " << c.flags;
    EXPECT_NE(px, empty) << "garbled glyphs stand in for the hidden text: " << c.text << " " << c.flags;
  }
}

TEST_F(UmlLive, ATileCoversTheBoxTintedAndAPlacedPictureShowsWhereItIs) {
  // Picture 0: a 16 x 16 tile of grey 64; picture 1: 16 x 16 of white at
  // page (8, 8), scrolled to (4, 2).
  const std::string tile = zt::flat_jpeg({}, [](int) { return 64; });
  const std::string white = zt::flat_jpeg({}, [](int) { return 255; });
  std::string file = page_file("", {{~0u, 0, 0}, {0, 8, 8}}, tile);
  // page_file places one JPEG only. The second is added behind the finished file, and record 1,
  // written with offset 0 until then, is pointed at it.
  const u32 white_at = (u32)file.size();
  file.replace(32 + 8, 4, le32(white_at));
  file += white;
  zt_cd::disc({{"oxa/0007.uml", file}});
  r_.page = 7;
  box();
  r_.scroll_x = 4, r_.scroll_y = 2;
  // This frame loads the page and draws nothing; the pixels are taken from the next one.
  std::vector<u32> px = frame();
  ASSERT_EQ(r_.loaded, 7);
  ASSERT_NE(image[0].data, nullptr);
  ASSERT_NE(image[1].data, nullptr);
  px = frame();
  auto at = [&px](s32 x, s32 y) { return px[(u32)((y + 4) * (BW + 8) + x + 4)]; };
  // Compares channel by channel with a tolerance of 3, since JPEG decoding need not return the
  // exact grey that went in.
  auto near = [](u32 got, u32 want) {
    for (int k = 0; k < 24; k += 8)
      if (std::abs((int)((got >> k) & 255) - (int)((want >> k) & 255)) > 3) return false;
    return true;
  };
  // The tile's grey (64 of 128) times the page's colour (0x10, 0x20, 0x30).
  const u32 tinted = 0x181008;
  // The tile is 16 pixels wide and high, so its colour near the far corner of a 160 x 64 box shows
  // that it repeats.
  EXPECT_TRUE(near(at(BW - 2, BH - 2), tinted)) << std::hex << at(BW - 2, BH - 2);
  EXPECT_TRUE(near(at(0, 40), tinted)) << std::hex << at(0, 40);
  // The picture at box (4, 6) to (20, 22).
  EXPECT_TRUE(near(at(5, 7), 0xF8F8F8)) << std::hex << at(5, 7);
  EXPECT_TRUE(near(at(19, 21), 0xF8F8F8)) << std::hex << at(19, 21);
  EXPECT_TRUE(near(at(21, 7), tinted)) << std::hex << at(21, 7);
  EXPECT_EQ(at(-2, -2), CLEAR & 0xFFFFFF) << "nothing outside the box";
}

}  // namespace
