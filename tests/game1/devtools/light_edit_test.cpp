// The light and wind editors with a scripted pad, the light script they
// save, and that script read back through the mini interpreter.
#include "game1/devtools/light_edit.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/wind.h"
#include "game1/devtools/debug_shapes.h"
#include "game1/devtools/js_exec.h"
#include "game1/menu/text_token.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/studio.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/temp_dir.h"

namespace {

// Steps the light and wind editors frame by frame and checks their globals, the studio's light set
// and the text queued for the panel. The fixture fills the studio first and then calls initLight2,
// which loads the editor's lightCol and lightDir from it; each light_frame edits those and applies
// them back. DB_lightWrite turns the lights into script statements, and JS_exec runs such
// statements against the same studio lights. The later tests cover the interpreter's argument
// kinds and its tokenizer, while no_packets takes the debug shapes' output and drops it.
void no_packets(const u128 *, u32) {}

class LightEditor : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(zt::console_windows()); }
  void SetUp() override {
    zglStudioChange(0);
    sLightSet *set = zglStudioGetLight2();
    set->ambient = {0.2f, 0.2f, 0.2f, 1};
    // Each direction has length 1 (the third: 0.36 + 0.4096 + 0.2304), because the editor works Y
    // out from X and Z. The third points down, which covers the negative sign.
    const ZglVector dirs[3] = {{0, 0.6f, 0.8f, 0}, {0.8f, 0.6f, 0, 0}, {-0.6f, -0.64f, -0.48f, 0}};
    for (int i = 0; i < 3; ++i) {
      set->parallel[i].colour = {0.6f, 0.6f, 0.6f, 1};
      set->parallel[i].direction = dirs[i];
    }
    for (int k = 0; k < 3; ++k) GameLoopState.mapColor[k] = 1.0f;
    lightIndex = 0;
    // Cursor 0 to 2 picks one of R, G and B; 3 changes all three together.
    lightColIndex = 3;
    lightSpeed = 1;
    lightStateOffset = 0;
    csr_1 = 0;
    // Must follow the studio and mapColor values above, which it copies into the editor's entries.
    initLight2();
    debug_shapes_sink_for_tests(no_packets);
    zgl_font_reset_for_tests();
    zglFontSetFlags(ZGL_FONT_PRINT);
    zglFontDebugMode(1);
    clear_queue();
    memset(PadData, 0, sizeof PadData);
  }
  void TearDown() override {
    debug_shapes_sink_for_tests(nullptr);
    memset(PadData, 0, sizeof PadData);
    zglFontDebugMode(0);
  }
  static void clear_queue() {
    // The first 4 bytes per list are left as they are. The rest is zeroed so that queued() cannot
    // find text from an earlier frame.
    memset(fontPrintQueueBuffer + 4 * ZGL_FONT_LISTS, 0, ZGL_FONT_QUEUE_BYTES - 4 * ZGL_FONT_LISTS);
  }
  static bool queued(const std::string &text) {
    // Built with an explicit length because the buffer contains zero bytes, at which a plain C
    // string search would stop.
    const std::string q((const char *)fontPrintQueueBuffer, ZGL_FONT_QUEUE_BYTES);
    return q.find(text) != std::string::npos;
  }
  static void light_frame(u16 held, u16 pressed = 0) {
    // The light editor reads pad 0 and the wind editor pad 1. A pressed button counts as held too,
    // and the pad is cleared after the frame.
    PadData[0].word1.held = (u16)(held | pressed);
    PadData[0].word1.pressed = pressed;
    updateLight(0);
    memset(PadData, 0, sizeof PadData);
  }
  static void wind_frame(ExmWind *w, u16 held, u16 pressed = 0) {
    PadData[1].word1.held = (u16)(held | pressed);
    PadData[1].word1.pressed = PadData[1].word1.repeat = pressed;
    updateWind(w);
    memset(PadData, 0, sizeof PadData);
  }
};

TEST_F(LightEditor, ComponentsStopAtTheirMaximumAndTheEntryIsApplied) {
  lightColIndex = 0;
  // Nearer to the limit than one step, so the very first frame has to clamp.
  lightCol[0][0] = 0.995f;
  light_frame(ZGL_PAD_RIGHT);
  EXPECT_FLOAT_EQ(lightCol[0][0], 1.0f);
  light_frame(ZGL_PAD_RIGHT);
  EXPECT_FLOAT_EQ(lightCol[0][0], 1.0f);
  EXPECT_FLOAT_EQ(zglStudioGetLight2()->parallel[0].colour.x, 1.0f) << "applied to light 1";
  EXPECT_FLOAT_EQ(lightCol[0][1], 0.6f) << "the cursor on R alone";
  // The stage colour goes to 10, all three components at cursor 3.
  lightIndex = 5;
  lightColIndex = 3;
  // More frames than the way from 1 to 10 needs, so the result is the limit and not a count of
  // steps.
  for (int i = 0; i < 1000; ++i) light_frame(ZGL_PAD_RIGHT);
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(lightCol[5][k], 10.0f);
  EXPECT_FLOAT_EQ(GameLoopState.mapColor[1], 10.0f);
  EXPECT_FLOAT_EQ(lightCol[5][3], 10.0f) << "the average";
}

TEST_F(LightEditor, EntriesCursorSpeedAndPanelOffset) {
  lightColIndex = 1;
  // Six entries, 0 to 5: R1 steps down and wraps to 5, R2 steps up and wraps back to 0. Changing
  // the entry also puts the cursor back to 3.
  light_frame(0, ZGL_PAD_R1);
  EXPECT_EQ(lightIndex, 5) << "R1 on entry 0";
  EXPECT_EQ(lightColIndex, 3);
  light_frame(0, ZGL_PAD_R2);
  EXPECT_EQ(lightIndex, 0);
  light_frame(0, ZGL_PAD_DOWN);
  EXPECT_EQ(lightColIndex, 0) << "past all, back to R";
  light_frame(0, ZGL_PAD_UP);
  EXPECT_EQ(lightColIndex, 3);
  // The last of four speeds, so UP wraps to 0. The panel shows the index plus one, hence "SPD: 1".
  lightSpeed = 3;
  clear_queue();
  light_frame(ZGL_PAD_CIRCLE, ZGL_PAD_UP);
  EXPECT_EQ(lightSpeed, 0);
  EXPECT_TRUE(queued("SPD: 1"));
  EXPECT_EQ(lightIndex, 0) << "nothing else while circle is held";
  // While CIRCLE is held, R1 moves the panel and must leave the entry alone.
  light_frame(ZGL_PAD_CIRCLE, ZGL_PAD_R1);
  EXPECT_EQ(lightStateOffset, LIGHT_PANEL_SHIFT);
  EXPECT_EQ(lightIndex, 0);
  light_frame(0, ZGL_PAD_L3);
  // The middle element of lightDir holds the sign of Y, 1 or -1, and not its size.
  EXPECT_EQ(lightDir[0][1], -1.0f) << "the up sign flips";
}

TEST_F(LightEditor, ADirectionOffTheUnitDiscShowsYZero) {
  // 0.81 + 0.81 is 1.62, over 1, so no Y gives a unit vector and 0 is shown in place of the root
  // of a negative number. In the second case 1 - 0.36 leaves 0.64, whose root is 0.8.
  lightDir[0][0] = 0.9f;
  lightDir[0][2] = 0.9f;
  clear_queue();
  light_frame(0);
  EXPECT_TRUE(queued("X: 0.900\nY: 0.000\nZ: 0.900"));
  lightDir[0][0] = 0.6f;
  lightDir[0][2] = 0.0f;
  clear_queue();
  light_frame(0);
  EXPECT_TRUE(queued("X: 0.600\nY: 0.800\nZ: 0.000"));
}

TEST_F(LightEditor, TheWindEditorsRowsStepsAndLimits) {
  ExmWind w{};
  for (int i = 0; i < 2; ++i) wind_frame(&w, 0, ZGL_PAD_DOWN);
  EXPECT_EQ(csr_1, 2);
  clear_queue();
  wind_frame(&w, 0, ZGL_PAD_CIRCLE);
  EXPECT_EQ(w.kind, EXM_WIND_POINT);
  EXPECT_TRUE(queued("\x0c\x80\x01\x01\vPOINT")) << "the type's row in red";
  wind_frame(&w, 0, ZGL_PAD_DOWN);
  wind_frame(&w, 0, ZGL_PAD_DOWN);
  EXPECT_EQ(csr_1, 4);
  // Enough frames to pass the maximum if nothing stopped the value.
  for (int i = 0; i < 1000; ++i) wind_frame(&w, ZGL_PAD_RIGHT);
  EXPECT_FLOAT_EQ(w.shake_speed, WIND_SHAKE_SPEED_MAX);
  wind_frame(&w, 0, ZGL_PAD_DOWN);
  EXPECT_EQ(csr_1, 0) << "wraps";
  // Both buttons act in the same frame, one on the power and the other on vector[1].
  wind_frame(&w, ZGL_PAD_L1 | ZGL_PAD_R1);
  EXPECT_FLOAT_EQ(w.power, 0.001f);
  EXPECT_FLOAT_EQ(w.vector[1], 0.05f) << "a point wind: 5 times the step";
  // R2 lowers what was raised, and SQUARE makes the step a tenth: 0.05 - 0.005 is 0.045.
  wind_frame(&w, ZGL_PAD_SQUARE | ZGL_PAD_R2);
  EXPECT_FLOAT_EQ(w.vector[1], 0.045f);
  w.kind = EXM_WIND_DIRECTIONAL;
  // TRIANGLE resets the values, with power going to 1 and the others to 0, but must not touch the
  // kind.
  wind_frame(&w, 0, ZGL_PAD_TRIANGLE);
  EXPECT_EQ(w.kind, EXM_WIND_DIRECTIONAL) << "the type kept";
  EXPECT_EQ(w.vector[1], 0.0f);
  EXPECT_EQ(w.shake_speed, 0.0f);
  EXPECT_EQ(w.power, 1.0f);
}

TEST_F(LightEditor, TheSavedLightScriptReadsBackTheSameLights) {
  zt::TempDir dir;
  const std::string path = dir / "lgt00.rc";
  sLightSet *set = zglStudioGetLight2();
  // Set behind the editor's back, so the Stage line has one component that differs from the rest.
  GameLoopState.mapColor[0] = 0.5f;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(DB_lightWrite(fd), 0);
  close(fd);
  const std::string text = zt::read_file(path);
  std::vector<std::string> lines;
  for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(text.substr(at, nl - at));
  // One line for the ambient, a colour and a direction for each of three lights, and one for the
  // stage: 1 + 3 * 2 + 1. Script number 0 is the ambient, so light 1 is parallel[0].
  ASSERT_EQ(lines.size(), 8u) << text;
  EXPECT_EQ(lines[0], "light.setColor( 0,   0.200f,   0.200f,   0.200f);");
  EXPECT_EQ(lines[1], "light.setColor( 1,   0.600f,   0.600f,   0.600f);");
  EXPECT_EQ(lines[2], "light.setDirection2( 1,   0.000f,   0.600f,   0.800f);");
  EXPECT_EQ(lines[7], "Stage.setColor(0.500f, 1.000f, 1.000f);");

  const sLightSet before = *set;
  set->ambient = {0, 0, 0, 1};
  // Wiped first, so that matching values afterwards can only have come from the script.
  for (sLightParallel &p : set->parallel) p.colour = {0, 0, 0, 1}, p.direction = {0, 1, 0, 0};
  js_register_light_class();
  JS_exec(text.data(), text.data() + text.size());
  // The file keeps three decimals, so rounding may move a value by up to 0.0005.
  EXPECT_NEAR(set->ambient.x, before.ambient.x, 0.0005f);
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR((&set->parallel[i].colour.x)[k], (&before.parallel[i].colour.x)[k], 0.0005f) << i;
      EXPECT_NEAR((&set->parallel[i].direction.x)[k], (&before.parallel[i].direction.x)[k], 0.001f) << i;
    }
  EXPECT_FLOAT_EQ(lightCol[2][0], 0.6f) << "the editor reloaded";

  // A full disc: the write fails, said once, the file stops.
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  zt::StderrCapture err;
  EXPECT_EQ(DB_lightWrite(full), -1);
  close(full);
  const std::string e = err.take();
  EXPECT_EQ(zt::occurrences(e, "light: writing the light script failed"), 1u) << e;
}

// The interpreter against the studio light, the light class registered.
class LightScript : public LightEditor {
 protected:
  void SetUp() override {
    // The studio lights must be in place before a script runs, so the base set-up comes first.
    LightEditor::SetUp();
    js_register_light_class();
  }
  static void run(const std::string &text) { JS_exec(text.data(), text.data() + text.size()); }
  static const ZglVector &light(int n) { return zglStudioGetLight2()->parallel[n - 1].colour; }
};

TEST_F(LightScript, StatementsOneTable) {
  struct Case {
    const char *name, *text;
    int light;           // 0 ambient
    f32 r, g, b;         // afterwards
  };
  // Rows that must change nothing expect 0.6, the fixture's own colour. Integer components are
  // divided by 255, so 128 becomes about 0.502, while floats are taken as they are.
  static const Case cases[] = {
      {"a saved line", "light.setColor( 1,   0.300f,   0.300f,   0.300f);\n", 1, 0.3f, 0.3f, 0.3f},
      {"integers over 255", "light.setColor(1, 255, 128, 0);", 1, 1.0f, 128 / 255.0f, 0.0f},
      {"the ambient", "light.setColor(0, 0.1f, 0.2f, 0.3f);", 0, 0.1f, 0.2f, 0.3f},
      {"no Stage class", "Stage.setColor(0.1f, 0.1f, 0.1f);", 1, 0.6f, 0.6f, 0.6f},
      {"a comment of slashes", "// light.setColor(1, 0.1f, 0.1f, 0.1f);\n", 1, 0.6f, 0.6f, 0.6f},
      {"a comment of a hash", "# light.setColor(1, 0.1f, 0.1f, 0.1f);\n", 1, 0.6f, 0.6f, 0.6f},
      {"light 4", "light.setColor(4, 0.1f, 0.1f, 0.1f);", 1, 0.6f, 0.6f, 0.6f},
      {"no semicolon at the end", "light.setColor(1, 0.1f, 0.1f, 0.1f)", 1, 0.6f, 0.6f, 0.6f},
      {"too few arguments", "light.setColor(1, 0.1f);", 1, 0.6f, 0.6f, 0.6f},
      {"an unknown method", "light.setColour(1, 0.1f, 0.1f, 0.1f);", 1, 0.6f, 0.6f, 0.6f},
      {"the second of two", "light.setColor(2, 0.1f, 0.1f, 0.1f); light.setColor(1, 0.9f, 0.8f, 0.7f);", 1, 0.9f,
       0.8f, 0.7f},
      {"a named constant", "light.setColor(one, 0.4f, 0.4f, 0.4f);", 1, 0.4f, 0.4f, 0.4f},
  };
  for (const Case &c : cases) {
    // Run again for each row, or a colour set by one row would hide a failure in the next.
    SetUp();
    JS_loadConstInteger("one", 1);
    run(c.text);
    const ZglVector &v = c.light ? light(c.light) : zglStudioGetLight2()->ambient;
    EXPECT_NEAR(v.x, c.r, 1e-5f) << c.name;
    EXPECT_NEAR(v.y, c.g, 1e-5f) << c.name;
    EXPECT_NEAR(v.z, c.b, 1e-5f) << c.name;
  }
  // Lights run from 1 to 3, so the second statement must be dropped and not land on another light.
  run("light.setDirection2(2, 0.0f, 0.0f, 1.0f); light.setDirection2(4, 1.0f, 0.0f, 0.0f);");
  EXPECT_FLOAT_EQ(zglStudioGetLight2()->parallel[1].direction.z, 1.0f);
  EXPECT_FLOAT_EQ(zglStudioGetLight2()->parallel[0].direction.z, 0.8f) << "light 4 changes nothing";
}

TEST_F(LightScript, ArgumentsAndClassesByTheirKinds) {
  // Static, because the callbacks are plain function pointers: a lambda with captures would not
  // convert, but it can use statics.
  static JsArgs seen;
  static std::string text_arg, name_arg;
  static int calls;
  calls = 0;
  JS_loadClass("probe");
  JsClass *c = js_class_named("probe");
  ASSERT_NE(c, nullptr);
  // The peer encodes the index it was asked for, so probe[3] must arrive as 0x1003.
  JS_classSetup(c, [](s32 index) -> void * { return (void *)(uintptr_t)(0x1000 + index); });
  // Eight equal names fill the method table, and the ninth finds no room.
  for (int i = 0; i < 9; ++i)
    JS_classAddMethod(c, i == 8 ? "ninth" : "see", [](JsArgs *a) {
      seen = *a;
      // Texts live in the call's own buffers: kept here.
      text_arg = a->type[2] == JS_STRING ? (const char *)(uintptr_t)a->value[2] : "";
      name_arg = a->type[5] == 0 && a->value[5] ? (const char *)(uintptr_t)a->value[5] : "";
      ++calls;
    });
  EXPECT_EQ(c->method_count, 8) << "a ninth method is ignored";
  // Ten arguments, one of each kind among them, of which the first eight are kept.
  run("probe[2].see(7, -1.5f, \"text\", probe[3], light, nothing, 1, 2, 3, 4);");
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(seen.count, 8) << "eight taken, the rest ignored";
  EXPECT_EQ(seen.type[0], JS_INTEGER);
  EXPECT_EQ((s32)seen.value[0], 7);
  EXPECT_EQ(seen.type[1], JS_FLOAT);
  f32 f;
  // The slot holds the float's bits, so they are copied; a cast would convert the number instead.
  memcpy(&f, &seen.value[1], 4);
  EXPECT_EQ(f, -1.5f);
  EXPECT_EQ(seen.type[2], JS_STRING);
  EXPECT_EQ(text_arg, "text");
  EXPECT_EQ(seen.type[3], JS_OBJECT);
  EXPECT_EQ(seen.value[3], 0x1003u) << "the referenced object's peer";
  EXPECT_EQ(seen.type[4], 0) << "a class named as a whole is no object reference";
  EXPECT_EQ(seen.type[5], 0);
  // An unknown name keeps type 0 but still carries its text, which sets it apart from an empty
  // slot.
  EXPECT_EQ(name_arg, "nothing");
  run("probe.see();");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(seen.count, 0);
  // With no index the class is asked for object -1, hence 0x1000 - 1.
  EXPECT_EQ(seen.type[7], 0x1000 - 1) << "the object's peer in the eighth type slot";
  run("probe[x].see(1);");
  EXPECT_EQ(calls, 2) << "a malformed index runs nothing";
  // More classes than the tables hold are left out.
  for (int i = 0; i < 10; ++i) JS_loadClass("extra");
  EXPECT_LE(numClass, 4);
}

TEST(JsTokens, TokensTrimAndLookUps) {
  // Writable arrays, since the tokenizer ends tokens inside the text itself. Passing nullptr goes
  // on from where the last call stopped.
  char t1[] = "a,b";
  EXPECT_STREQ(STR_tokenGetNext(t1, ","), "a");
  EXPECT_EQ(STR_tokenGetType(), ',');
  EXPECT_STREQ(STR_tokenGetNext(nullptr, ","), "b");
  // The end of the text ended "b", so the type is still that of the comma before it.
  EXPECT_EQ(STR_tokenGetType(), ',');
  EXPECT_EQ(STR_tokenGetNext(nullptr, ","), nullptr);
  char t2[] = "\"quoted\"";
  EXPECT_EQ(STR_tokenGetNext(t2, ","), nullptr) << "a lone quoted string at the end";
  char t3[] = "light2.setColor";
  EXPECT_STREQ(STR_tokenGetNext(t3, "."), "light2.setColor") << "the number run keeps the point";
  char t4[] = "\"open, never closed";
  EXPECT_EQ(STR_tokenGetNext(t4, ","), nullptr) << "stops at the end";
  char t5[] = "  two words ";
  // Trimming also cuts at the first blank after the word, so only one word is left.
  EXPECT_STREQ(STR_trim(t5), "two");
  // Literals are told by their spelling and need no object table; a plain name needs one, so it
  // finds nothing here.
  EXPECT_EQ(JS_findObject("12", nullptr, 0)->kind, JS_INTEGER);
  EXPECT_EQ(JS_findObject("-1.5f", nullptr, 0)->kind, JS_FLOAT);
  EXPECT_EQ(JS_findObject("\"s\"", nullptr, 0)->kind, JS_STRING);
  EXPECT_EQ(JS_findObject("name", nullptr, 0), nullptr);
}

}  // namespace
