// The second game's caption files converted in place: times (minutes,
// seconds and frames; relative to the caption before), the frame-0 caption,
// ruby pairs, line breaks, the "@" mark, comments and malformed lines, and
// a conversion whose writer would overtake the unread text; the movie
// screen on doubles: the pause and its skip (none for event movies), the
// hold-off a skip leaves, the soft reset, captions by language, a missing
// movie and names that would leave the movie folder.
#include "game2/field/movie.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/engine/pad_core.h"
#include "game2/engine/font.h"
#include "game2/field/game_work.h"
#include "game2/menu/save_data.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/font_file.h"

namespace {

struct Caption {
  s32 time;  // -1: the frame-0 text
  std::string text;
};

// The converted list read back: the frame-0 text, the entries, the end.
std::vector<Caption> read_list(const char *b, s32 n) {
  std::vector<Caption> out;
  const char *p = b, *end = b + n;
  out.push_back({-1, std::string(p)});
  p += strlen(p) + 1;
  while (p + 2 <= end) {
    const s32 t = (u8)p[0] | (u8)p[1] << 8;
    p += 2;
    out.push_back({t, std::string(p)});
    p += strlen(p) + 1;
    if (t == CAPTION2_END) break;
  }
  EXPECT_EQ(p, end) << "the length covers the list";
  return out;
}

// One converted line as the list holds it: the x-offset control by the
// line's width in the caption style, then the line.
std::string line(const std::string &text) {
  zglFontGetStringWidth(movie_caption_style);
  const s32 w = zglFontGetStringWidth(text.c_str());
  return std::string(1, (char)CAPTION2_LINE) + (char)(u8)(255 - w / 2) + text;
}

class Captions2 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zgl_font_reset_for_tests();
    static const std::string file = zt::font2_file(zt::font2_fixture());
    zgl_font_set_file_for_tests(file.data(), (u32)file.size());
  }
  // `text` converted in a buffer of `room` bytes.
  std::vector<Caption> convert(const std::string &text, u32 room = 4096) {
    buf.assign(room, '\xEE');
    memcpy(buf.data(), text.data(), text.size());
    const s32 n = caption_convert(buf.data(), (u32)text.size(), room);
    EXPECT_GT(n, 0);
    return n > 0 ? read_list(buf.data(), n) : std::vector<Caption>{};
  }
  std::vector<char> buf;
};

TEST_F(Captions2, TimesReadAsMinutesSecondsAndFramesOrRelativeToTheCaptionBefore) {
  static const struct {
    const char *file;
    std::vector<s32> times;  // of the entries after the frame-0 text, the end left out
  } cases[] = {
      {"0:10:15 a\r\n", {315}},
      {"0:10:15 a\n+30 b\n", {315, 345}},
      {"1:00 a\n", {60}},  // the first ":" times 60
      {"1:0:0 a\n", {1800}},
      {"45\ta\n90 b\r\n+0 c", {45, 90, 90}},
      {"+30 a\n+30 b\n", {30, 60}},
      {"; comment\n\n12 a\n;x\n\n13 b\n", {12, 13}},
      {"7 a\nnot a caption\n8 b\n", {7}},  // a line without a time ends the list
      {"7 a\n1x2 b\n8 c\n", {7, 8}},        // a malformed time skips its line
  };
  for (const auto &c : cases) {
    const std::vector<Caption> list = convert(c.file);
    ASSERT_EQ(list.size(), c.times.size() + 2) << c.file;
    EXPECT_EQ(list[0].text, "") << c.file;
    for (size_t i = 0; i < c.times.size(); ++i) EXPECT_EQ(list[i + 1].time, c.times[i]) << c.file << " entry " << i;
    EXPECT_EQ(list.back().time, CAPTION2_END) << c.file;
    EXPECT_EQ(list.back().text, "") << c.file;
  }
}

TEST_F(Captions2, ACaptionAtFrameZeroIsTheFrameZeroTextAndNoEntry) {
  const std::vector<Caption> list = convert("0 First\n30 Second\n");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].text, line("First"));
  EXPECT_EQ(list[1].time, 30);
  EXPECT_EQ(list[1].text, line("Second"));
}

TEST_F(Captions2, RubyPairsBecomeTheFontsEscapesAndBackslashesBreakLines) {
  static const struct {
    const char *text, *want;  // want: lines joined by '|'
  } cases[] = {
      {"a [base/read] b", "a $rubyb;base$rubys;read$rubye; b"},
      {"[x/y][p/q]", "$rubyb;x$rubys;y$rubye;$rubyb;p$rubys;q$rubye;"},
      {"one\\ntwo\\nthree", "one|two|three"},
      {"[no slash] [open/", "[no slash] [open/"},  // not a pair: kept as it is
      {"@shown anyway", " shown anyway"},
      {"not @ at the start", "not @ at the start"},
  };
  for (const auto &c : cases) {
    const std::vector<Caption> list = convert(std::string("5 ") + c.text + "\n");
    ASSERT_EQ(list.size(), 3u) << c.text;
    std::string want;
    std::string rest = c.want;
    for (size_t bar; (bar = rest.find('|')) != std::string::npos; rest = rest.substr(bar + 1))
      want += line(rest.substr(0, bar)) + "\n";
    want += line(rest);
    EXPECT_EQ(list[1].text, want) << c.text;
  }
}

TEST_F(Captions2, RubyThatGrowsEveryLineNeverOvertakesTheUnreadText) {
  // Each line grows by 18 bytes: converted in place it would overwrite the
  // lines after it unless they are moved out of the way.
  std::string file;
  for (int i = 0; i < 40; ++i) file += std::to_string(10 + i) + " [b" + std::to_string(i) + "/r]\n";
  const std::vector<Caption> list = convert(file, (u32)file.size() * 3);
  ASSERT_EQ(list.size(), 42u);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(list[i + 1].time, 10 + i);
    EXPECT_EQ(list[i + 1].text, line("$rubyb;b" + std::to_string(i) + "$rubys;r$rubye;")) << i;
  }
}

TEST_F(Captions2, WhatDoesNotFitIsLeftOutWithinTheRoom) {
  std::string file;
  for (int i = 0; i < 40; ++i) file += std::to_string(10 + i) + " [b" + std::to_string(i) + "/r]\n";
  const u32 room = (u32)file.size() + 40;
  buf.assign(room + 64, '\xEE');
  memcpy(buf.data(), file.data(), file.size());
  zt::StderrCapture err;
  const s32 n = caption_convert(buf.data(), (u32)file.size(), room);
  ASSERT_GT(n, 0);
  ASSERT_LE((u32)n, room);
  for (u32 i = room; i < buf.size(); ++i) ASSERT_EQ(buf[i], '\xEE') << "byte " << i << " past the room";
  const std::vector<Caption> list = read_list(buf.data(), n);
  ASSERT_GE(list.size(), 3u);
  EXPECT_LT(list.size(), 42u);
  for (size_t i = 1; i + 1 < list.size(); ++i) EXPECT_EQ(list[i].time, 9 + (s32)i) << "the first ones whole";
  EXPECT_EQ(list.back().time, CAPTION2_END);
  EXPECT_NE(err.take().find("movie: the captions do not fit in"), std::string::npos);
}

TEST_F(Captions2, AnEmptyOrCommentOnlyFileIsTheEndEntryAlone) {
  for (const char *file : {"", "; nothing\n", "\r\n\r\n", "text first\n0 a\n"}) {
    const std::vector<Caption> list = convert(file);
    ASSERT_EQ(list.size(), 2u) << file;
    EXPECT_EQ(list[0].text, "");
    EXPECT_EQ(list[1].time, CAPTION2_END);
  }
  char tiny[3] = {'1', ' ', 'a'};
  EXPECT_EQ(caption_convert(tiny, 3, 3), -1) << "no room for the end entry";
}

// ---- The movie screen on doubles.

struct Press {
  u32 frame;
  u16 buttons, held;
};

struct MovieRig {
  std::vector<Press> presses;
  u32 length = 300;  // frames until the player says finished
  bool on_disc = true;
  std::string caption_file;
  u32 frames = 0, starts = 0, destroys = 0, releases = 0, pauses = 0, resumes = 0;
};
MovieRig *mrig;

u16 pressed_now() {
  for (const Press &p : mrig->presses)
    if (p.frame == mrig->frames) return p.buttons;
  return 0;
}

MovieCalls movie_doubles() {
  MovieCalls c = {};
  c.frame = [] {
    if (++mrig->frames > 5000) throw std::runtime_error("the movie never ended");
  };
  c.pressed = pressed_now;
  c.held = [] {
    for (const Press &p : mrig->presses)
      if (p.frame == mrig->frames) return p.held;
    return (u16)0;
  };
  c.start = [](MoviePlayer *p, const char *) -> s32 {
    ++mrig->starts;
    if (!mrig->on_disc) return -1;
    p->frame = -1;
    return 0;
  };
  c.update = [](MoviePlayer *p) -> s32 {
    p->frame = (s32)mrig->frames;
    return mrig->frames >= mrig->length ? 1 : 0;
  };
  c.pause = [](MoviePlayer *, s32 on) { ++(on ? mrig->pauses : mrig->resumes); };
  c.destroy = [](MoviePlayer *) { ++mrig->destroys; };
  c.read = [](char *, void *buffer, u32 room) -> s32 {
    if (mrig->caption_file.empty() || mrig->caption_file.size() > room) return -1;
    memcpy(buffer, mrig->caption_file.data(), mrig->caption_file.size());
    return (s32)mrig->caption_file.size();
  };
  c.work = [](s32) -> u32 {
    static std::vector<char> area(0x20000);
    return (u32)(uintptr_t)area.data();
  };
  c.release = [] { ++mrig->releases; };
  c.sound = [](u32) {};
  return c;
}

class MovieScreen : public Captions2 {
 protected:
  void SetUp() override {
    Captions2::SetUp();
    mrig = &m;
    const MovieCalls c = movie_doubles();
    movie_calls_for_tests(&c);
    gameWork.flags = 0;
    gameWork.inputHoldOff = 0;
    gameWork.currentSceneId = 7001;
    SaveData.language = 1;
  }
  void TearDown() override { movie_calls_for_tests(nullptr); }
  std::string play(const char *name) {
    zt::StderrCapture cap;
    try {
      GameMpeg2Play(name);
    } catch (const std::exception &e) {
      ADD_FAILURE() << e.what();
    }
    return cap.take();
  }
  MovieRig m;
};

TEST_F(MovieScreen, ThePauseSkipsOtherMoviesButNotEventMoviesAndASkipLeavesItsHoldOff) {
  constexpr u16 START = ZGL_PAD_START, TRI = ZGL_PAD_TRIANGLE;
  constexpr u16 CHORD = ZGL_PAD_L1 | ZGL_PAD_L2 | ZGL_PAD_R1 | ZGL_PAD_R2 | ZGL_PAD_SELECT;
  static const struct {
    const char *name;
    std::vector<Press> presses;
    bool whole;       // played to its end
    u8 hold_off;      // left for the field
    bool to_title;
  } cases[] = {
      {"EV01", {{40, START, 0}, {80, TRI, 0}}, false, 64, false},
      {"EP01", {{40, START, 0}, {80, TRI, 0}, {120, START, 0}}, true, 0, false},
      {"EV02", {{40, START, 0}, {120, START, 0}}, true, 0, false},  // START resumes
      {"EV03", {{40, START, CHORD}}, false, 32, true},               // the soft reset
      {"EV04", {{10, START, 0}}, true, 0, false},                    // during the hold-off: no pause
  };
  for (const auto &c : cases) {
    m = MovieRig{};
    m.presses = c.presses;
    gameWork.flags = 0;
    zgl_font_reset_for_tests();
    const std::string err = play(c.name);
    // The pause overlay's hints as queued for the font: no skip for an event movie.
    const std::string q((const char *)fontPrintQueueBuffer, (const char *)pcFontState.write);
    const bool paused = c.presses.front().frame >= 32 && !c.to_title;  // the soft reset leaves at once
    EXPECT_EQ(q.find("START button: Cancel Pause") != std::string::npos, paused) << c.name;
    EXPECT_EQ(q.find("TRIANGLE button: Skip and proceed") != std::string::npos, paused && c.name[1] != 'P') << c.name;
    EXPECT_NE(err.find(std::string("movie: ") + c.name + "\n"), std::string::npos) << err;
    EXPECT_EQ(m.frames >= m.length, c.whole) << c.name << " after " << m.frames;
    EXPECT_EQ(gameWork.inputHoldOff, c.hold_off) << c.name;
    EXPECT_EQ((gameWork.flags & GAME_FLAG_TO_TITLE) != 0, c.to_title) << c.name;
    EXPECT_EQ(m.destroys, 1u) << c.name;
    EXPECT_EQ(m.releases, 1u) << c.name;
    EXPECT_EQ(m.pauses, c.presses.front().frame >= 32 ? 1u : 0u) << c.name;
  }
}

TEST_F(MovieScreen, WithLanguageZeroOnlyMarkedCaptionsShow) {
  static const struct {
    u8 language;
    std::vector<int> shown;
  } cases[] = {{0, {0, 2}}, {1, {0, 1, 2}}, {4, {0, 1, 2}}};
  for (const auto &c : cases) {
    m = MovieRig{};
    m.caption_file = "0 @Marked\r\n100 Plain\r\n200 @Again\r\n";
    SaveData.language = c.language;
    const std::string err = play("EV05");
    std::vector<int> said;
    for (size_t at = 0; (at = err.find("movie: caption ", at)) != std::string::npos; at += 15)
      said.push_back(std::stoi(err.substr(at + 15)));
    EXPECT_EQ(said, c.shown) << (int)c.language << err;
  }
}

TEST_F(MovieScreen, AMissingMovieEndsTheScreenAtOnceAndBadNamesAreRefused) {
  m.on_disc = false;
  std::string err = play("EV06");
  EXPECT_NE(err.find("movie: EV06.sfd is not on the disc"), std::string::npos) << err;
  EXPECT_LT(m.frames, 4u);
  EXPECT_EQ(m.releases, 1u);
  for (const char *bad : {"../EV01", "a\\..\\b", "", "/abs", "\\abs", "EP01.sfd"}) {
    m = MovieRig{};
    err = play(bad);
    EXPECT_EQ(m.starts, 0u) << bad;
    EXPECT_NE(err.find("would leave the movie folder"), std::string::npos) << bad;
    EXPECT_FALSE(movie_name_allowed(bad)) << bad;
  }
  EXPECT_TRUE(movie_name_allowed("EP01"));
  EXPECT_TRUE(movie_name_allowed("op/EV_02-b"));
}

}  // namespace
