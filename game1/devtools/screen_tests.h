// The developers' screen test programs: a menu that starts the widget,
// window, shop, result, model, load, texture and JPEG screens, and the
// stand-alone screens beside it (terminal pages, font texture reload, the
// CD progress callback, terminal text escapes). Each takes over the game
// thread, draws its screen once a frame and returns on the exit chord.
#pragma once
#include "platform/console/types.h"

struct sFontRender;
struct sMenuModel;

typedef void (*ScreenTest)(void);
constexpr int SCREEN_MENU_ROWS = 12;

extern "C" {
void ScreenTestMenu(void);
void TextTest(void);
void ShopTest(void);
void SeisanTest(void);
void ModelTest(void);
void BattleWindowTest(void);
void eNumberTest(void);
void eModelTest(void);
void eModelTestMain(sMenuModel *model, void *data);
void eMessageTest(void);
void ePrintTest(void);
void OxaPrintTest(void);
void BgTest(void);
// The read's negative result when a texture file cannot be read.
s32 TexturTest(void);
void OxaMailDispTest(void);
void ReLoadTest(void);
void e_test(sFontRender *state, u32 argument);
void FileLoadTest(void);
// The load screen's CD progress callback.
s32 endCallback(s32 type, s32 value);
void JpegTest(void);
void UmlTest(void);
}

// The text test file's conversion: bytes copied, a backslash dropped, "\t"
// followed by a byte and three numbers each with one byte after it made the
// first number's low byte and a tab. Writes at most `room` bytes with the
// zero that ends it; the bytes written before the zero.
u32 uml_test_convert(const u8 *in, u32 in_len, u8 *out, u32 room);

// Tests: the screens the menu's rows start (null: its own), what a row
// starts, the name the load callback kept, and the state the screens keep.
void screen_menu_starts_for_tests(const ScreenTest *starts);
ScreenTest screen_menu_start(int row);
const char *screen_load_name(void);
// The model test's developer files (names without or with their extension).
struct ScreenModelFiles {
  const char *model_a;   // + ".lex", ".ztx", ".jnt"
  const char *motion_a;
  const char *motion_b;
  const char *model_c;   // + ".lex", ".ztx", ".jnt" when there
};
// Tests: files of their own for the model test (null: the program's own).
void screen_model_files_for_tests(const ScreenModelFiles *files);
struct ScreenTestView {
  s32 shop;               // the shop test's number
  s32 message_text[3];    // the message test's widgets: sample row shown, -1 none
  u32 texture_palette;    // the texture test's palette offset
  u32 load_palette;       // the load test's
  bool load_loaded;       // the load test's file is in
  s32 model_actors;       // actors the model test made
  u32 model_arena;        // where its resource arena lies (0 none)
};
const ScreenTestView &screen_test_view(void);
// Tests: the view alone forgotten, what the screens keep stays.
void screen_tests_reset_view_for_tests(void);
