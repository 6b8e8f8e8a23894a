/*
 * Drives the text windows, menus and sliders of the script natives one frame at a time and checks
 * their states, typed lines, signals and draw positions. A test creates a component, queues text
 * or items, then calls the update through frame() until the expected state is reached; key presses
 * are fed through the first pad's data. The components, group states, theatre settings and text
 * speed are global, so the fixture resets them around each test. Later tests call the Java natives
 * directly, or run a script, to show that script words reach the same components.
 */
#include "game1/script/natives/twin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/font.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/window_kit.h"
#include "game1/script/vm_internal.h"
#include "platform/theatre/theatre_internal.h"
#include "support/console_memory.h"
#include "support/env_scope.h"
#include "support/game1_font.h"
#include "support/script_rig.h"

namespace {

// Window lines hold two-byte characters, so expected text is widened first, high byte before low
// byte. A line break stays one plain byte in the window; tests append "\n" themselves instead of
// passing it through here.
std::string euc(const char *ascii) {
  std::string s;
  for (const char *c = ascii; *c; ++c) {
    const u8 *after = nullptr;
    const u32 e = zglFontAscii2Euc((u8)*c, &after);
    s += (char)(e >> 8);
    s += (char)(e & 0xFF);
  }
  return s;
}

class Twin : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit();
    zt::game1_font_load_fixture();
    // The variable is cleared before the speed is reset, so a value inherited from the shell can't
    // change how much is typed per frame.
    unsetenv("ZORV_PC_TEXT_SPEED");
    twin_reset_text_speed_for_tests();
    theatre_reset();
    // A group whose status is not 0 is skipped by updates, so a leftover value would freeze the
    // components of a later test.
    memset(groupStatus, 0, sizeof groupStatus);
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
    memset(&PadData[0].word2, 0, sizeof PadData[0].word2);
    TWSYS_init();
  }
  void TearDown() override {
    TWSYS_init();
    twin_reset_text_speed_for_tests();
    theatre_reset();
    zt::game1_font_unload();
  }
  // One frame of updates with the buttons pressed (and as repeats) for it.
  void frame(u16 pressed = 0) {
    // The key is put in both pressed fields and in the repeat field, so it counts as a press and
    // as a repeat. All three are cleared after the update, which makes one call exactly one frame
    // of input.
    PadData[0].word1.pressed = pressed;
    PadData[0].word2.pressed = pressed;
    PadData[0].word2.repeat = pressed;
    TWSYS_update();
    PadData[0].word1.pressed = PadData[0].word2.pressed = PadData[0].word2.repeat = 0;
  }
  TwComponent *field_window() {
    // A full component table gives null; it is handed on so that the caller can assert on it.
    TwComponent *w = TWIN_create2(-1);
    if (w) TWIN_initCF(w);
    return w;
  }
  // Frames until the window has opened (state 0, shown).
  void open(TwComponent *w) {
    // The 30 frame limit turns a window that never opens into a failed assertion instead of an
    // endless loop. A failed ASSERT leaves just this helper, and the test body goes on.
    for (int i = 0; i < 30 && !(w->state == 0 && (w->flags & TW_SHOWN)); ++i) frame();
    ASSERT_EQ(w->state, 0);
  }
  static std::string line(TwComponent *w, int i) { return (const char *)w->win.lines[i]; }
};

// The speed is kept between 1 and 16 and doubled: "0" types 2 characters a frame, like "1", and
// "40" types 32, like "16". Unset gives 6, which is a speed of 3.
TEST_F(Twin, AFieldWindowTypesTwiceTheTextSpeedAFrame) {
  struct Case {
    const char *speed;  // null: unset
    s16 chars;
  };
  const Case cases[] = {{nullptr, 6}, {"1", 2}, {"40", 32}, {"0", 2}, {"16", 32}};
  for (const Case &c : cases) {
    // Five cases would need five windows, but the table has four slots, so it is emptied for each
    // case.
    TWSYS_init();
    twin_reset_text_speed_for_tests();
    if (c.speed)
      setenv("ZORV_PC_TEXT_SPEED", c.speed, 1);
    else
      unsetenv("ZORV_PC_TEXT_SPEED");
    TwComponent *w = field_window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->width, 460);
    EXPECT_EQ(w->height, 80);
    EXPECT_EQ(w->x, 16.0f);
    EXPECT_EQ(w->y, 305.0f);
    // Forty characters are more than the largest case types in a frame, so the text can't run out
    // and hide a wrong speed.
    MSG_print2(w, "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ", -1);
    open(w);
    frame();
    // Each character takes two bytes: 6 characters make 12. open() ends before typing starts, so
    // exactly one frame of text is counted.
    EXPECT_EQ(w->win.bytes, 2 * c.chars) << (c.speed ? c.speed : "unset");
    unsetenv("ZORV_PC_TEXT_SPEED");
  }
}

TEST_F(Twin, TheThirdFullLineWaitsForCircleThenScrollsSixPixelsAFrame) {
  TwComponent *w = field_window();
  MSG_print2(w, "A\nB\nC\nD", -1);
  open(w);
  // "A", "B" and "C" each end in a line break and fill the three lines, leaving "D" in the queue.
  for (int i = 0; i < 10 && w->state != 17; ++i) frame();
  ASSERT_EQ(w->state, 17);
  EXPECT_EQ(line(w, 0), euc("A") + "\n");
  EXPECT_EQ(line(w, 2), euc("C") + "\n");
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(w->state, 17) << "it waits for the key";
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(w->state, 10);
  std::vector<s16> scroll;
  for (int i = 0; i < 5; ++i) {
    frame();
    scroll.push_back(w->win.scroll);
  }
  // The first frame after the key doesn't move the text. Then come steps of 6, and where the next
  // would reach -24 the lines are rotated and the offset returns to 0.
  EXPECT_EQ(scroll, (std::vector<s16>{0, -6, -12, -18, 0}));
  EXPECT_EQ(w->state, 0);
  EXPECT_EQ(line(w, 0), euc("B") + "\n") << "the top line went to the bottom";
  EXPECT_EQ(line(w, 2), "");
  // The freed bottom line is empty when the scroll ends; "D" is typed on the following frame.
  frame();
  EXPECT_EQ(line(w, 2), euc("D"));
}

TEST_F(Twin, AKeyWaitLeavesItsValueInTheSignalAndACloseGives255) {
  TwComponent *w = field_window();
  MSG_print2(w, "Hi/[waitkey(7)]", -1);
  open(w);
  frame();
  EXPECT_EQ(w->state, 8);
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_EQ(w->state, 8);
  // The value 7 must not appear before the key, or a script polling the signal would go on too
  // early.
  EXPECT_EQ(w->signal, 0);
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(w->state, 0);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(w->signal, 7) << "until the script reads it";
  // Script arguments are 32-bit words, so a component is passed as its address cut to u32. That
  // works just for addresses that fit.
  u32 args[1] = {(u32)(uintptr_t)w}, result = 0;
  Java_zorv_util_Window_getSignal__(nullptr, args, &result);
  EXPECT_EQ(result, 7u);
  // Reading through the native also clears the signal, so a script gets each value once.
  EXPECT_EQ(w->signal, 0);
  Java_zorv_util_Window_close__(nullptr, args, nullptr);
  frame();
  EXPECT_EQ(w->state, 2);
  // The slot is released when closing has finished; 255 stays in the signal of the released
  // component.
  for (int i = 0; i < 15 && (w->flags & TW_IN_USE); ++i) frame();
  EXPECT_EQ(w->signal, 255);
  EXPECT_EQ(w->flags & TW_IN_USE, 0u);
  EXPECT_EQ(WIN_checkActiveWindow(), 0);
}

TEST_F(Twin, ASceneWindowShowsAPageAndWaits) {
  TwComponent *w = TWIN_create2(-1);
  TWIN_initScene(w);
  EXPECT_EQ(w->width, 480);
  EXPECT_EQ(w->height, 86);
  EXPECT_EQ(w->x, 0.0f);
  EXPECT_EQ(w->y, 324.0f);
  MSG_print2(w, "A\nB\nC\nD", -1);
  open(w);
  frame();
  EXPECT_EQ(w->state, 12);
  // The first line is searched for "A" while the other two must match whole, so extra bytes in the
  // first line are allowed.
  EXPECT_NE(line(w, 0).find(euc("A")), std::string::npos);
  EXPECT_EQ(line(w, 1), euc("B") + "\n");
  EXPECT_EQ(line(w, 2), euc("C") + "\n");
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(w->state, 12);
  frame(ZGL_PAD_CIRCLE);
  frame();
  frame();
  // The key replaces the page instead of scrolling it: "D" lands on the top line and the second is
  // empty, unlike the field window, where "B" would move up.
  EXPECT_EQ(line(w, 0), euc("D"));
  EXPECT_EQ(line(w, 1), "");
}

TEST_F(Twin, WithSubtitlesHiddenAKeyWaitEndsAfterSixtyFramesAndNothingIsDrawn) {
  zt::EnvScope off("ZORV_PC_NO_SUBTITLES", "1");
  // SetUp reset the theatre before the variable was set, so it is reset again here.
  theatre_reset();
  TwComponent *w = field_window();
  MSG_print2(w, "Hi/[waitkey(3)]", -1);
  open(w);
  frame();
  ASSERT_EQ(w->state, 8);
  int frames = 0;
  // The limit of 100 lies above the expected 60, so ending too early and ending too late both show
  // in the count. The frame that entered state 8 is not counted.
  while (w->state == 8 && frames < 100) {
    frame();
    ++frames;
  }
  EXPECT_EQ(frames, 60);
  // The wait's value is delivered as if the key had been pressed, so a script waiting for it still
  // goes on.
  EXPECT_EQ(w->signal, 3);
  TWSYS_draw();
  for (ewComponent *p : w->win.parts) {
    if (p) {
      EXPECT_EQ(p->flags & EW_VISIBLE, 0) << "part " << ew_index(p);
    }
  }
}

TEST_F(Twin, AFieldWindowDrawsItsPartsAndItsCursorAfterTheLine) {
  TwComponent *w = field_window();
  MSG_print2(w, "Hi/[waitkey(0)]", -1);
  open(w);
  frame();
  ASSERT_EQ(w->state, 8);
  TWSYS_draw();
  ewComponent *text = w->win.parts[2], *cursor = w->win.parts[5];
  // The offsets start at the window's own corner, 16 and 305, so the text sits at 44, 357.
  EXPECT_EQ(text->x, 16 + 16 + 12);
  EXPECT_EQ(text->y, 305 + 48 + 4);
  EXPECT_TRUE(cursor->flags & EW_VISIBLE);
  // The cursor follows the typed width of the first line, so it stands right behind "Hi".
  EXPECT_EQ(cursor->x, 16 + 36 + w->win.line_width[0]);
  EXPECT_EQ(cursor->y, 305 + 60);
  EXPECT_EQ(cursor->sprite.v, 176);
  frame(ZGL_PAD_CIRCLE);
  // Part flags are compared after a draw, so the key's effect on the cursor needs this second
  // call.
  TWSYS_draw();
  EXPECT_FALSE(cursor->flags & EW_VISIBLE);
}

TEST_F(Twin, SetSizeRestartsTheOpeningAndKeepsTheDefaultSize) {
  TwComponent *w = field_window();
  MSG_print2(w, "Hello", -1);
  open(w);
  frame();
  ASSERT_GT(w->win.bytes, 0);
  // A value is planted so that the restart's clearing of the signal can be seen.
  w->signal = 9;
  u32 args[3] = {(u32)(uintptr_t)w, 5, 40};
  Java_zorv_util_Window_setSize__II(nullptr, args, nullptr);
  EXPECT_EQ(w->state, 1);
  // The requested 5 by 40 is not taken over; the window keeps 460 by 80 while its text and signal
  // are cleared.
  EXPECT_EQ(w->width, 460);
  EXPECT_EQ(w->height, 80);
  EXPECT_EQ(w->signal, 0);
  EXPECT_EQ(w->win.bytes, 0);
  EXPECT_EQ(line(w, 0), "");
  EXPECT_EQ(w->flags, 0x54u);
}

TEST_F(Twin, ALongSpeakersNameIsCutAtACharacter) {
  TwComponent *w = field_window();
  std::string name = "/[label(";
  // Each pass adds one two-byte character, 200 bytes in all. The cut has to fall between pairs, so
  // the kept size of 126 is even.
  for (int i = 0; i < 100; ++i) name += "\xB0\xA1";
  name += ")]x";
  MSG_print2(w, name.c_str(), -1);
  open(w);
  frame();
  const std::string label((const char *)w->win.label);
  EXPECT_EQ(label.size(), 126u) << "63 two-byte characters and the zero byte";
}

TEST_F(Twin, FourSlotsAndGroups) {
  // Windows, menus and sliders draw on the same four slots, which is why the fifth request below
  // gets null.
  TwComponent *a = field_window(), *b = TMENU_create(-1), *c = TSLIDER_create(-1), *d = field_window();
  ASSERT_TRUE(a && b && c && d);
  EXPECT_EQ(TWIN_create2(-1), nullptr) << "four slots";
  EXPECT_EQ(b->kind, 1 | 1 << 8);
  EXPECT_EQ(WIN_checkActiveWindow(), 1);
  TWSYS_setGRPStatus(0, 1);
  EXPECT_EQ(WIN_checkActiveWindow(), 0);
  const u16 before = a->state;
  frame();
  EXPECT_EQ(a->state, before) << "a group hidden from updates";
  EXPECT_EQ(TWSYS_getGRPStatus(0), 1);
  TWSYS_setGRPStatus(0, 0);
}

TEST_F(Twin, MenuCursorAndScrolling) {
  TwComponent *m = TMENU_create(-1);
  ASSERT_NE(m, nullptr);
  TMENU_addItem(m, "a\nb\nc\nd\ne\nf");
  EXPECT_EQ(m->menu.item_count, 6);
  // Six items, but the height is for four rows: 4 * 24 + 4 = 100. The rest is reached by
  // scrolling.
  EXPECT_EQ(m->height, 4 * 24 + 4);
  for (int i = 0; i < 40 && m->state != 14; ++i) frame();
  ASSERT_EQ(m->state, 14);
  // Up on the first item must not wrap to the last. This frame also takes up the entry of state
  // 14, before the steps below.
  frame(ZGL_PAD_UP);
  EXPECT_EQ(m->menu.cursor, 0);
  struct Step {
    u16 key;
    s8 cursor;
    s16 first;
  };
  // The first visible row moves just when the cursor leaves the four rows: going down, cursor 4
  // gives row 1 and 5 gives row 2; going up, row 2 stays until the cursor reaches 1. Down on the
  // last item changes nothing.
  const Step steps[] = {
      {ZGL_PAD_DOWN, 1, 0}, {ZGL_PAD_DOWN, 2, 0}, {ZGL_PAD_DOWN, 3, 0}, {ZGL_PAD_DOWN, 4, 1},
      {ZGL_PAD_DOWN, 5, 2}, {ZGL_PAD_DOWN, 5, 2}, {ZGL_PAD_UP, 4, 2},   {ZGL_PAD_UP, 3, 2},
      {ZGL_PAD_UP, 2, 2},   {ZGL_PAD_UP, 1, 1},   {ZGL_PAD_UP, 0, 0},
  };
  for (const Step &s : steps) {
    frame(s.key);
    EXPECT_EQ(m->menu.cursor, s.cursor);
    EXPECT_EQ(m->menu.first_row, s.first) << "cursor " << (int)s.cursor;
  }
  frame(ZGL_PAD_DOWN);
  frame(ZGL_PAD_CIRCLE);
  // The result starts at 99, so a native that writes nothing can't pass for an answer.
  u32 args[1] = {(u32)(uintptr_t)m}, result = 99;
  Java_zorv_util_Menu_getSelected__(nullptr, args, &result);
  EXPECT_EQ((s32)result, 1);
  EXPECT_EQ(m->state, 15);
  for (int i = 0; i < 20 && (m->flags & TW_IN_USE); ++i) frame();
  EXPECT_EQ(m->flags & TW_IN_USE, 0u) << "closed after the decision";
}

TEST_F(Twin, CrossCancelsAMenu) {
  TwComponent *m = TMENU_create(-1);
  TMENU_addItem(m, "yes\nno");
  for (int i = 0; i < 40 && m->state != 14; ++i) frame();
  frame(ZGL_PAD_DOWN);
  frame(ZGL_PAD_CROSS);
  u32 args[1] = {(u32)(uintptr_t)m}, result = 0;
  Java_zorv_util_Menu_getSelected__(nullptr, args, &result);
  // A cancelled menu answers -1 whatever the cursor is on, so scripts must read the word as
  // signed.
  EXPECT_EQ((s32)result, -1);
}

TEST_F(Twin, AMenuQuestionIsTypedBeforeTheChoice) {
  TwComponent *m = TMENU_create(-1);
  // The empty string parts the question from the answers: one query line before it, two items
  // after it.
  const char *texts[] = {"Go on?", "", "yes", "no"};
  TMENU_addQuery2(m, texts, 4);
  EXPECT_EQ(m->menu.item_count, 2);
  EXPECT_EQ(m->menu.query_count, 1);
  // Six characters at 10 each plus 136 give at least 196, so the question widens the menu.
  EXPECT_GE(m->width, 6 * 10 + 136);
  for (int i = 0; i < 60 && m->state != 14; ++i) frame();
  ASSERT_EQ(m->state, 14);
  EXPECT_EQ(std::string((const char *)m->menu.query_lines[0]), euc("Go on?"));
}

TEST_F(Twin, SliderSteps) {
  TwComponent *s = TSLIDER_create(-1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->width, 96);
  s->slider.value = 5;
  for (int i = 0; i < 20 && s->state != 14; ++i) frame();
  ASSERT_EQ(s->state, 14);
  frame();  // the state's entry
  struct Step {
    u16 keys;
    s32 value;
  };
  // Left and right change the value by 10, up and down by 1. From 5, left would give -5 and is
  // held at 0.
  const Step steps[] = {
      {ZGL_PAD_LEFT, 0}, {ZGL_PAD_RIGHT, 10}, {ZGL_PAD_UP, 11}, {ZGL_PAD_DOWN, 10}, {ZGL_PAD_LEFT, 0},
  };
  for (const Step &st : steps) {
    frame(st.keys);
    EXPECT_EQ(s->slider.value, st.value);
  }
  s->slider.value = 98;
  frame(ZGL_PAD_RIGHT);
  // 98 + 10 is held at 100.
  EXPECT_EQ(s->slider.value, 100);
  frame(ZGL_PAD_CROSS | ZGL_PAD_RIGHT);
  // Cross sets the value to -1 and the right key of the same frame adds 10, giving 9. A cancel
  // with a direction key held therefore doesn't read as -1.
  EXPECT_EQ(s->slider.value, 9) << "-1 first, then the repeat keys";
  EXPECT_EQ(s->state, 15);
  for (int i = 0; i < 20 && (s->flags & TW_IN_USE); ++i) frame();
  EXPECT_EQ(s->flags & TW_IN_USE, 0u);
  s->slider.digits = 3;
  s->slider.flags = 2;
  s->slider.value = 500;
  // Initialising again applies the new digit count and limits the value: 500 becomes 100 and the
  // width 3 * 20 + 16 = 76.
  TSLIDER_init(s);
  EXPECT_EQ(s->slider.value, 100);
  EXPECT_EQ(s->width, 3 * 20 + 16);
}

TEST_F(Twin, Strings) {
  // STRING_int returns the end of the digits and leaves the zero byte to its caller. The lowest
  // s32 is tried because its positive counterpart doesn't fit in 32 bits.
  char out[32];
  *STRING_int(out, -1205) = 0;
  EXPECT_STREQ(out, "-1205");
  *STRING_int(out, (s32)0x80000000u) = 0;
  EXPECT_STREQ(out, "-2147483648");
  STRING_h2zEUC(out, "1-aZ");
  // The digit and letters become two-byte forms, the hyphen is dropped, and the result is
  // terminated.
  EXPECT_EQ(std::string(out), "\xA3\xB1\xA3\xE1\xA3\xDA");
}

TEST_F(Twin, ScriptsPrintStringsIntoTheirWindows) {
  zt::ScriptRig rig;
  rig.load("zorv/util/Window");
  ASSERT_NE(classJava_zorv_util_Window, nullptr);
  u32 kind[1] = {0}, ref = 0;
  Java_zorv_util_Window_create__I(nullptr, kind, &ref);
  TwComponent *w = (TwComponent *)(uintptr_t)ref;
  ASSERT_EQ(w, &tcomponent[0]);
  EXPECT_EQ(w->class_word, (u32)(uintptr_t)classJava_zorv_util_Window->type_block);
  EXPECT_EQ(twin_kind(w), TW_FIELD_WINDOW);
  // A String of the heap, as a script's new String has it.
  ScriptObject *hi = Const2JavaString(nullptr);
  ASSERT_NE(hi, nullptr);
  // The byte array is built by hand: a header followed by its elements, with the element pointer
  // set just behind the header. Word 1 of the String then refers to it.
  ScriptArray *chars = (ScriptArray *)xmalloc(sizeof(ScriptArray) + 4, HEAP_TAG_OBJECT);
  ASSERT_NE(chars, nullptr);
  chars->type = lookupArray(classByte)->type_block;
  chars->length = 2;
  chars->elements = chars + 1;
  memcpy(chars->elements, "Hi", 2);
  ((u32 *)hi)[1] = (u32)(uintptr_t)chars;
  u32 print[2] = {ref, (u32)(uintptr_t)hi};
  Java_zorv_util_Window_print__Ljava_lang_String_(nullptr, print, nullptr);
  const s16 length = w->win.queue.length;
  EXPECT_GT(length, 0);
  // The window is passed as the text and then the String as the window; both have to be refused
  // without touching the queue.
  u32 not_a_string[2] = {ref, ref};
  Java_zorv_util_Window_print__Ljava_lang_String_(nullptr, not_a_string, nullptr);
  u32 not_a_window[2] = {(u32)(uintptr_t)hi, (u32)(uintptr_t)hi};
  Java_zorv_util_Window_print__Ljava_lang_String_(nullptr, not_a_window, nullptr);
  EXPECT_EQ(w->win.queue.length, length) << "nothing else was pushed";
  // The key wait is queued behind the text, so "Hi" is typed before state 8 is reached.
  u32 wait[2] = {ref, 7};
  Java_zorv_util_Window_waitkey__I(nullptr, wait, nullptr);
  open(w);
  frame();
  EXPECT_EQ(line(w, 0), euc("Hi"));
  EXPECT_EQ(w->state, 8);
  // The coordinates are read as signed words, so a window may lie partly off the left edge.
  u32 where[3] = {ref, (u32)-5, 200};
  Java_zorv_util_Window_setLocation__II(nullptr, where, nullptr);
  EXPECT_EQ(w->x, -5.0f);
  EXPECT_EQ(w->y, 200.0f);
}

}  // namespace

namespace {

// A talk's question from a script: Menu.create() gives the menu its
// question and answers are added to, and getSelected() reads the answer.
TEST_F(Twin, AScriptsMenuAsksItsQuestionAndReadsTheAnswer) {
  zt::ScriptRig rig;
  rig.load("zorv/util/Menu");
  ASSERT_NE(rig.load("TalkScript"), nullptr);
  rig.run("TalkScript", "question");
  // The table was emptied by SetUp, so the script's menu takes slot 0.
  TwComponent *m = &tcomponent[0];
  ASSERT_EQ(twin_kind(m), TW_MENU) << "the script's menu";
  EXPECT_EQ(m->class_word, (u32)(uintptr_t)classJava_zorv_util_Menu->type_block);
  EXPECT_EQ(m->menu.item_count, 2);
  EXPECT_EQ(m->menu.query_count, 1);
  for (int i = 0; i < 60 && m->state != 14; ++i) frame();
  ASSERT_EQ(m->state, 14) << "waiting for the choice";
  frame();  // the state's entry
  frame(ZGL_PAD_DOWN);
  frame(ZGL_PAD_CIRCLE);
  ASSERT_EQ(m->menu.cursor, 1);
  // The answer is read by a second script call, after the key has been handled; the static then
  // holds the index of the second item.
  rig.run("TalkScript", "read");
  EXPECT_EQ(rig.static_int("TalkScript", "answer"), 1);
}

}  // namespace
