/*
 * Developer screen tests and the button menu that starts them. A typical test loads its files,
 * builds its widgets or actors, then runs its own frame loop until the exit chord and returns to
 * the menu. Files and buffers come from work memory by moving WorkEnd up; work_take and work_read
 * do this and refuse what would pass the end of main memory. Settings that survive a call sit in
 * the one Kept object, whose view the test hooks at the end expose. File names and sample texts
 * come from kDev, and a file that can't be read generally leaves its part of the screen out.
 */
#include "game1/devtools/screen_tests.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "common/formats/jpeg.h"
#include "game1/actors/actor.h"
#include "game1/battle/battle_proc.h"
#include "game1/battle/presentation/result.h"
#include "common/engine/exit_chord.h"
#include "game1/engine/camera.h"
#include "game1/engine/cd.h"
#include "game1/engine/db.h"
#include "game1/engine/font.h"
#include "game1/engine/gif_build.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/memory.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "game1/engine/thread.h"
#include "game1/field/snapshot.h"
#include "game1/menu/battle_win.h"
#include "game1/menu/file.h"
#include "game1/menu/menu_model.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/message.h"
#include "game1/menu/print.h"
#include "game1/menu/shop.h"
#include "game1/menu/terminal/guide.h"
#include "game1/menu/terminal/oxa_main.h"
#include "game1/menu/terminal/uml.h"
#include "game1/menu/widget.h"
#include "game1/stage/model_id.h"
#include "game1/stage/resource.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"

namespace {

constexpr u32 kMainMemoryEnd = 0x2000000;
// Texture memory addresses in words. TEX0 takes blocks of 64 words, so 0xE0000 becomes block
// 0x3800 and 0xF0000 block 0x3C00.
constexpr u32 kTextureWords = 0xE0000, kMenuTextureWords = 0xF0000;
// 256 words are four blocks, so each step moves the palette block by 4.
constexpr u32 kPaletteStep = 256;
// The UML reserve is split in two equal halves, the file in the first and the converted text in
// the second.
constexpr u32 kLoadReserve = 0x100000, kJpegBuffer = 0x80000, kUmlReserve = 0x20000, kUmlHalf = 0x10000;
constexpr s32 kShops = 20;
constexpr u32 kNameBytes = ZGL_CD_NAME_MAX;

// The developers' data files and sample texts: only the names the screens'
// description gives (the folders are ours); the rest (the motion packs, the
// menu's title, the sample texts of the message, battle-window and model
// tests, the enemy analysis values) were the developers' own data and stay
// empty here.
struct DevData {
  const char *shop_data;
  const char *menu01_newd;
  const char *menu01_data;
  const char *floor;
  const char *menu00;
  const char *uml_text;
  // Actor A's and C's models are their kinds' names in the model tables
  // (null here); the motion packs under "newd" were the developers'.
  ScreenModelFiles models;
  const char *menu_title;
  const char *message_samples[4];
  const char *model_samples[4];
  const char *window_samples[3];  // the paged text, the message's two
  const char *list_entry;
  const char *upper, *lower;
};
const DevData kDev = {
    "data\\velkard\\shop\\shopdata.bin",
    "newd\\velkard\\menu01.ztx",
    "data\\velkard\\menu01.ztx",
    "data\\velkard\\floor.ztx",
    "data\\velkard\\menu00.ztx",
    "data\\velkard\\test00.txt",
    {nullptr, "", "", nullptr},
    "",
    {"", "", "", ""},
    {"", "", "", ""},
    {"", "", ""},
    "G One",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "abcdefghijklmnopqrstuvwxyz",
};

// Titles and labels in EUC-JP, each title after the style reset.
const char kTextTitle[] = "\v\xa5\xc6\xa5\xad\xa5\xb9\xa5\xc8\xa5\xc6\xa5\xb9\xa5\xc8";        // テキストテスト
const char kShopTitle[] = "\v\xa5\xb7\xa5\xe7\xa5\xc3\xa5\xd7\xa5\xc6\xa5\xb9\xa5\xc8";        // ショップテスト
const char kShopChange[] =
    "\xa5\xca\xa5\xf3\xa5\xd0\xa1\xbc\xa5\xc1\xa5\xa7\xa5\xf3\xa5\xb8\xa1\xa1\xa2\xac\xa2\xad";  // ナンバーチェンジ　↑↓
const char kShopRun[] = "\xbc\xc2\xb9\xd4\xa1\xa1\xa1\xfb\xa1\xa1\xa1\xa1\xbd\xaa\xce\xbb\xa1\xa1\xa1\xdf";  // 実行　○　　終了　×
const char kWindowTitle[] =
    "\v\xa5\xd0\xa5\xc8\xa5\xeb\xa5\xa6\xa5\xa3\xa5\xf3\xa5\xc9\xa1\xbc\xa5\xc6\xa5\xb9\xa5\xc8";  // バトルウィンドーテスト
const char kNumberTitle[] = "\v\xa4\xa4\xa4\xed\xa4\xa4\xa4\xed\xa5\xc6\xa5\xb9\xa5\xc8";  // いろいろテスト
const char kModelTitle[] = "\v\xa5\xe2\xa5\xc7\xa5\xeb\xa5\xc6\xa5\xb9\xa5\xc8";          // モデルテスト
const char kMessageTitle[] = "\v\xa5\xe1\xa5\xc3\xa5\xbb\xa1\xbc\xa5\xb8\xa5\xc6\xa5\xb9\xa5\xc8";  // メッセージテスト
const char kTextureTitle[] =
    "\v\xa5\xc6\xa5\xaf\xa5\xb9\xa5\xc1\xa5\xe3\xa1\xbc\xa5\xc6\xa5\xb9\xa5\xc8";  // テクスチャーテスト
const char kMailTitle[] =
    "\v\xa3\xcf\xa1\xa5\xa3\xd8\xa1\xa5\xa3\xc1\xa1\xa5\xa3\xcd\xa3\xe1\xa3\xe9\xa3\xec\xa3\xc4\xa3\xe9\xa3\xf3\xa3\xf0";  // Ｏ．Ｘ．Ａ．ＭａｉｌＤｉｓｐ
const char kReloadTitle[] = "\v\xa5\xea\xa5\xed\xa1\xbc\xa5\xc9\xa5\xc6\xa5\xb9\xa5\xc8";  // リロードテスト
const char kKanji[] =
    "\xb4\xc1\xbb\xfa\xa4\xce\xa5\xc6\xa5\xb9\xa5\xc8\xa3\xb0\xa3\xb1\xa3\xb2\xa3\xb3\xa3\xc1\xa3\xc2\xa3\xc3\xa3\xc4";  // 漢字のテスト０１２３ＡＢＣＤ
const char kLoadTitle[] = "\v\xa5\xed\xa1\xbc\xa5\xc9\xa5\xc6\xa5\xb9\xa5\xc8";            // ロードテスト
const char kJpegTitle[] = "\v\xa3\xca\xa3\xd0\xa3\xc5\xa3\xc7\xa5\xc6\xa5\xb9\xa5\xc8";    // ＪＰＥＧテスト
const char kUmlTitle[] = "\v\xa3\xd5\xa3\xcd\xa3\xcc\xa5\xc6\xa5\xb9\xa5\xc8";            // ＵＭＬテスト
// Colour escape: 0x0C followed by the red, green and blue bytes.
const char kWhite[] = "\x0c\x80\x80\x80";
const char *const kShopRows[SHOP_CATEGORIES + 1] = {"I ", "CW", "CA", "CB", "AW", "AA", "AB", "AF", "AE", "A "};

// Adapters to the argument-free ScreenTest type. The two file screens differ only in the argument,
// and TexturTest's result is dropped.
void load_screen(void) { MenuFileMain(1); }
void save_screen(void) { MenuFileMain(0); }
void texture_screen(void) { TexturTest(); }

struct MenuRow {
  const char *label;
  u16 button;
  bool held;  // SQUARE: held, the others newly pressed
};
// Each row's index is also its index in kMenuStarts, so the two tables must be reordered together.
const MenuRow kMenuRows[SCREEN_MENU_ROWS] = {
    {"\xc0\xb6\xbb\xbb\xb2\xe8\xcc\xcc\xa5\xc6\xa5\xb9\xa5\xc8\xa1\xa1\xa1\xa1\xa2\xa4", ZGL_PAD_TRIANGLE, false},  // 清算画面テスト　　△
    {"\xa5\xc6\xa5\xad\xa5\xb9\xa5\xc8\xa1\xa1\xa2\xa2", ZGL_PAD_SQUARE, true},  // テキスト　□
    {"\xa5\xe1\xa5\xc3\xa5\xbb\xa1\xbc\xa5\xb8\xa5\xc6\xa5\xb9\xa5\xc8\xa1\xa1\xa1\xdf", ZGL_PAD_CROSS, false},  // メッセージテスト　×
    {"\xa4\xa4\xa4\xed\xa4\xa4\xa4\xed\xa5\xc6\xa5\xb9\xa5\xc8\xa1\xa1\xa1\xa1\xa1\xfb", ZGL_PAD_CIRCLE, false},  // いろいろテスト　　○
    {"\xa5\xe2\xa5\xc7\xa5\xeb\xa5\xc6\xa5\xb9\xa5\xc8\xa1\xa1\xa1\xa1\xa3\xcc\xa3\xb1", ZGL_PAD_L1, false},  // モデルテスト　　Ｌ１
    {"\xa5\xed\xa1\xbc\xa5\xc9\xa5\xc6\xa5\xb9\xa5\xc8\xa1\xa1\xa1\xa1\xa3\xcc\xa3\xb2", ZGL_PAD_L2, false},  // ロードテスト　　Ｌ２
    {"\xa5\xc6\xa5\xaf\xa5\xb9\xa5\xc1\xa5\xe3\xa5\xc6\xa5\xb9\xa5\xc8\xa3\xd2\xa3\xb1", ZGL_PAD_R1, false},  // テクスチャテストＲ１
    {"\xa3\xca\xa3\xd0\xa3\xc5\xa3\xc7\xa5\xc6\xa5\xb9\xa5\xc8\xa1\xa1\xa3\xd2\xa3\xb2", ZGL_PAD_R2, false},  // ＪＰＥＧテスト　Ｒ２
    {"\xa5\xd0\xa5\xc8\xa5\xeb\xa5\xa6\xa5\xa3\xa5\xf3\xa5\xc9\xa1\xbc\xa1\xa1\xa2\xac", ZGL_PAD_UP, false},  // バトルウィンドー　↑
    {"\xa5\xbb\xa1\xbc\xa5\xd6\xa5\xc6\xa5\xb9\xa5\xc8\xa1\xa1\xa1\xa1\xa1\xa1\xa2\xad", ZGL_PAD_DOWN, false},  // セーブテスト　　　↓
    {"\xa5\xe2\xa5\xc7\xa5\xeb\xa5\xc6\xa5\xb9\xa5\xc8\xa1\xa1\xa1\xa1\xa1\xa1\xa2\xaa", ZGL_PAD_RIGHT, false},  // モデルテスト　　　→
    {"\xa5\xb7\xa5\xe7\xa5\xc3\xa5\xd7\xa5\xc6\xa5\xb9\xa5\xc8\xa1\xa1\xa1\xa1\xa2\xab", ZGL_PAD_LEFT, false},  // ショップテスト　　←
};
const ScreenTest kMenuStarts[SCREEN_MENU_ROWS] = {
    SeisanTest, TextTest,       eMessageTest,     eNumberTest, eModelTest, load_screen,
    texture_screen, JpegTest, BattleWindowTest, save_screen, ModelTest,  ShopTest,
};

// What the screens keep between calls.
struct Kept {
  const ScreenTest *starts = kMenuStarts;
  const ScreenModelFiles *model_files = &kDev.models;
  // Word offsets added to the texture's own address. The first gives block (0xDE00 + 0xE0000) / 64
  // = 0x3B78, the second (0xCF00 + 0xF0000) / 64 = 0x3F3C. A changed offset is still there when
  // the screen is opened again.
  u32 texture_palette = 0xDE00;
  u32 load_palette = 0xCF00;
  // ModelTest never resets these, so its camera reopens where it was left.
  f32 camera_pitch = 0, camera_yaw = 0, camera_distance = 0;
  s32 model_message = 0;
  u32 number_frames = 0;
  bool window_second = false;
  char load_name[kNameBytes] = "";
  // The current screen's state the tests read.
  ScreenTestView view{};
  // e_test's texture.
  const u8 *floor = nullptr;
  // Passed through here because e_test is called back with only the font state and one argument.
  u32 floor_bytes = 0;
};
Kept k;

const sPadButtons &pad() { return PadData[0].word1; }
bool pressed(u16 b) { return pad().pressed & b; }
bool held(u16 b) { return pad().held & b; }
bool repeat(u16 b) { return pad().repeat & b; }

// Printed through "%s" so that no byte of a title can act as a format directive.
void title(const char *t) { zglFontDebugPrintf(0, 0, "%s", t); }

// Clears the frame and lets one frame pass.
void clear_and_wait() {
  zglRenderClearFrame();
  dev_frame_end();
}

// `a` must be a power of two: 0x1001 with 16 gives 0x1010. A sum past 32 bits wraps to a small
// value, which callers detect as an address below WorkEnd.
u32 align_up(u32 v, u32 a) { return (v + a - 1) & ~(a - 1); }

// Work memory from WorkEnd: `bytes` at an `align` boundary, or null (told)
// when it would pass the end of main memory.
u8 *work_take(u32 bytes, u32 align) {
  const u32 at = align_up(WorkEnd, align);
  // The size is compared with the room left, not added to `at` first, so a huge request can't wrap
  // past the test. WorkEnd stays put on refusal.
  if (at < WorkEnd || at >= kMainMemoryEnd || bytes > kMainMemoryEnd - at) {
    pc_log("screen test: %u bytes of work memory at 0x%x pass the end of main memory: refused", bytes, at);
    return nullptr;
  }
  WorkEnd = at + bytes;
  return (u8 *)(uintptr_t)at;
}

// A whole file into work memory at an `align` boundary, WorkEnd moved past
// it: its size, or the read's negative result (a file that does not fit
// the rest of main memory is refused).
s32 work_read(const char *name, u32 align, u8 **out, u32 *bytes) {
  // The read goes straight to its final place. WorkEnd moves only after success, so a failed read
  // costs no memory and leaves *out null.
  const u32 at = align_up(WorkEnd, align);
  *out = nullptr;
  if (at < WorkEnd || at >= kMainMemoryEnd) {
    pc_log("screen test: no work memory left for %s", name);
    return -1;
  }
  s32 size = 0;
  const s32 r = zgl_cd_read_within(name, (void *)(uintptr_t)at, kMainMemoryEnd - at, &size);
  if (r == -2) pc_log("screen test: %s (%d bytes) does not fit the rest of main memory: not read", name, size);
  if (r < 0) return r;
  *out = (u8 *)(uintptr_t)at;
  if (bytes) *bytes = (u32)r;
  // Advances by the rounded size, while the caller is told the exact one.
  WorkEnd = at + zgl_cd_round((u32)r);
  return r;
}

// The images of a texture file up to GS memory from `words`, inside its bytes.
void texture_upload(ZglPacket *p, const u8 *ztx, u32 bytes, u32 words) {
  // A missing file arrives here as null and simply uploads nothing, so a screen can go on without
  // it.
  if (p && ztx) zgl_packet_texture_upload(p, ztx, bytes, words);
}

// An 8-bit texture at `texture_block` drawn 512 x 256 at (0, 64) with the
// palette at `palette_block`, into the frame packet after its upload.
void palette_sprite(u32 texture_block, u32 palette_block) {
  // Without a current packet nothing is drawn.
  ZglPacket *p = zglPacketGetCurrent();
  if (!p) return;
  u128 area[12];
  ZglGifPacketBuild g(area, 12);
  g.ad_tag(4, false);
  g.ad(zgs::TEXFLUSH, 0);
  // The palette block is part of TEX0, so stepping the palette needs no new upload, only another
  // register value.
  g.ad(zgs::TEX0_1, zgs::tex0(texture_block, 16, zgs::PSMT8, 10, 8, 1, 1, palette_block, 0, 1));
  g.ad(zgs::TEST_1, 0x30000);
  g.ad(zgs::ALPHA_1, zgs::alpha(0, 1, 0, 1, 0));
  g.tag(1, zgs::PRIM_SPRITE | zgs::PRIM_TME | zgs::PRIM_FST, 4, zgs::UV | zgs::XYZ2 << 4 | zgs::UV << 8 | zgs::XYZ2 << 12);
  // Texture coordinates are in sixteenths of a texel, hence the factor 16. The lower edge is 64 +
  // 256 = 320.
  g.uv_sprite(0, 0, print_gs_x(0), print_gs_y(64), 512 * 16, 256 * 16, print_gs_x(512), print_gs_y(320), 1);
  g.send(p);
}

// The palette offset shown and stepped, and the sprite drawn with the
// palette block (offset + base) / 64.
void palette_frame(u32 &offset, u32 texture_block, u32 base) {
  // The offset is printed before it is stepped, so on the frame of a press the number is the old
  // one and the sprite already uses the new one.
  zglFontDebugHex(0, 32, offset, 5);
  if (repeat(ZGL_PAD_RIGHT)) offset += kPaletteStep;
  if (repeat(ZGL_PAD_LEFT)) offset -= kPaletteStep;
  palette_sprite(texture_block, (offset + base) / 64);
}

// Screens that draw through the print queue call this as the last thing before dev_frame_end,
// after all their widgets and messages.
void flush() { endPrintExtFunc(0, PRINT_FLUSH, nullptr); }

const u8 *U(const char *s) { return (const u8 *)s; }

// An actor of `kind` with the files of `base` (".lex", ".ztx" and, unless
// it may lack one, ".jnt"; kind 1 takes the field's resources of its kind)
// and the motion pack `motion`, each read to 128-byte aligned work memory.
sActor *file_actor(int kind, const char *base, const char *motion, bool joints_optional) {
  // The actor keeps pointers into work memory for its model, texture, joints and motions, so
  // WorkEnd must not be moved back below them while it is in use. An unread file leaves its
  // pointer null.
  sActor *x = ACT_create(-1, kind);
  if (!x) return nullptr;
  ++k.view.model_actors;
  ACT_initMotion(x);
  x->position = {0, 0, 0, 1};
  x->rotation[0] = x->rotation[1] = x->rotation[2] = 0;
  x->scale = {1, 1, 1, 1};
  char path[kNameBytes];
  u8 *file[3] = {};
  static const char *const kExt[3] = {".lex", ".ztx", ".jnt"};
  for (int i = 0; *base && i < 3; ++i) {
    // A path that would be cut short is not opened; the loop ends and the remaining files stay
    // null.
    if (snprintf(path, sizeof path, "%s%s", base, kExt[i]) >= (int)sizeof path) break;
    // Asks for the size first, so that a missing optional joint file is not even tried.
    if (i == 2 && joints_optional && zglCdGetFileSize(path) < 0) break;
    work_read(path, 128, &file[i], nullptr);
  }
  // The pointers must be in place before the matrices are allocated and the model wrapper is set.
  if (kind != 1) {
    x->model = (LexModel *)file[0];
    x->texture = (u32)(uintptr_t)file[1];
    x->joints = file[2];
    ACT_allocMatrix(x, -1);
    ACT_setModelWrapper(x);
  } else {
    ACT_loadResource(x, kind);
  }
  u8 *pack = nullptr;
  // Motion 0 is started only when the pack was really read; otherwise the actor keeps no pack from
  // here.
  if (*motion && work_read(motion, 128, &pack, nullptr) >= 0) {
    x->packs[0] = pack;
    ACT_setMotion(x, 0);
  }
  return x;
}

}  // namespace

extern "C" {

void ScreenTestMenu(void) {
  zglRenderClearColor(0x00004000);
  // Drops the press that opened the menu, which would otherwise start a test on the first frame.
  PadData[0].word1.pressed = 0;
  endPrintInit();
  while (!dev_exit_chord()) {
    zglRenderClearFrame();
    zglFontDebugPrintf(0, 0, "\v%s", kDev.menu_title);
    for (int i = 0; i < SCREEN_MENU_ROWS; ++i) zglFontDebugPrintf(0, 16 + 16 * i, "%s", kMenuRows[i].label);
    // In the table's order: several in one frame run one after another.
    for (int i = 0; i < SCREEN_MENU_ROWS; ++i) {
      const MenuRow &r = kMenuRows[i];
      // The started test runs its whole loop inside this call. The pad is read anew for each row,
      // so the rows after it see the buttons as they are when it returns.
      if (r.held ? held(r.button) : pressed(r.button)) k.starts[i]();
    }
    dev_frame_end();
  }
}

void TextTest(void) {
  zglCdLoadOverlay(2);
  zglRenderClearFrame();
  // The talk's text area and the file it is read from.
  u8 *area = work_take(OXA_TALK_BYTES, 16);
  u8 *file = area ? work_take(OXA_EVENT_TEXT_BYTES, 16) : nullptr;
  if (!file) return;
  // The text area and the work pointer must both be set before OxaEventTextMake, and the entries
  // can be fetched only after it.
  OxaEventTextInit(area);
  OxaEventTextMakeWork = file;
  OxaEventTextMake(1);
  endPrintInit();
  const sOxaTalkEntry *e = OxaEventTextNextGet(0);
  if (!e) return;
  eMessage m;
  eMessageSet(&m, OxaEventTextMessage(e));
  m.x = 64, m.y = 64;
  m.r = 0xF0, m.g = 0xFF, m.b = 0xFF;  // 0xFFFFF0
  eMessageModeChange(&m, 0x22);
  while (!dev_exit_chord()) {
    title(kTextTitle);
    eMessageMain(&m);
    // R1 fetches the next entry only from the last page on. When no entry is left the test ends.
    if (pressed(ZGL_PAD_R1) && m.page >= m.pages) {
      e = OxaEventTextNextGet(1);
      if (!e) return;
      eMessageTextChange(&m, OxaEventTextMessage(e));
      eMessageModeChange(&m, 0x22);
    }
    flush();
    dev_frame_end();
  }
}

void ShopTest(void) {
  zglCdLoadOverlay(1);
  entryFirstInit();
  ACT_init();
  u8 *data = nullptr;
  u32 bytes = 0;
  // Without the file the number list is left out, but the shop itself can still be started.
  if (work_read(kDev.shop_data, 16, &data, &bytes) < 0) data = nullptr;
  // Party members, techniques and money are changed in the running game's own data, and nothing
  // here takes them back on leaving.
  for (s32 id : {3, 2, 7}) PartyFriendOn(id);
  for (s32 id : {17, 24}) PartyTakeVaveOn(id);
  // SELECT held on entry chooses the small sum, 100 instead of 1000000.
  SaveData.money += held(ZGL_PAD_SELECT) ? 100 : 1000000;
  // A reference into the view, so the test hooks see the number as it is stepped.
  s32 &shop = k.view.shop;
  shop = 1;
  bool circle = false;
  while (!dev_exit_chord()) {
    if (pressed(ZGL_PAD_CROSS)) return;
    // Acts on the press noted at the end of the previous pass: the shop opens one frame after
    // CIRCLE, and the flag is then taken afresh.
    if (circle) {
      MenuShopMain(shop);
      zglRenderClearFrame();
    } else {
      // Shops run from 1 to 20 and wrap: up from 1 gives 20, down from 20 gives 1.
      if (repeat(ZGL_PAD_UP)) shop = shop <= 1 ? kShops : shop - 1;
      if (repeat(ZGL_PAD_DOWN)) shop = shop >= kShops ? 1 : shop + 1;
      title(kShopTitle);
      zglFontDebugPrintf(0, 32, "%s", kShopChange);
      zglFontDebugPrintf(128, 32, "%s", kShopRun);
      db_debug_printf(0, 48, "ShopNo = %2d", shop);
      for (int row = 0; row <= SHOP_CATEGORIES; ++row) zglFontDebugPrintf(0, 64 + 16 * row, "%s", kShopRows[row]);
      // Ten numbers a line in one print: three digits are the 24-pixel step,
      // and 184 prints a frame would overflow the font's queue.
      const u32 ids = SHOP_RECORD_BYTES / 2, first = ids * (u32)(shop - 1);
      const u16 *all = (const u16 *)data;
      // The line count is rounded up so that a short last line is printed too. The whole record of
      // the shop must lie inside the file, otherwise no line is shown.
      for (u32 line = 0; data && line < (ids + 9) / 10 && first + ids <= bytes / 2; ++line) {
        char text[64];
        u32 n = 0;
        for (u32 i = line * 10; i < line * 10 + 10 && i < ids; ++i)
          n += (u32)snprintf(text + n, sizeof text - n, "%3d", all[first + i]);
        const u32 row = line / 2;
        zglFontDebugPrintf(16, row < (u32)SHOP_CATEGORIES ? 64 + 16 * (s32)row + 8 * (s32)(line % 2) : 208, "%s", text);
      }
    }
    circle = pressed(ZGL_PAD_CIRCLE);
    dev_frame_end();
  }
}

void SeisanTest(void) {
  zglCdLoadOverlay(1);
  SeisanInit();
  zglRenderClearFrame();
  while (!dev_exit_chord()) {
    SeisanMain();
    SeisanDisp();
    dev_frame_end();
  }
}

void ModelTest(void) {
  // Cleared first, so that an early return for want of the arena reads as no actors and no arena.
  k.view.model_actors = 0;
  k.view.model_arena = 0;
  zglStudioChange(0);
  sLightSet *light = zglStudioGetLight2();
  const ZglVector ambient = {0.3f, 0.3f, 0.3f, 0}, white = {0.6f, 0.6f, 0.6f, 0}, black = {0, 0, 0, 0};
  const ZglVector along = {0, 0, 1, 0};
  zglLightIntensityAmbient(light, &ambient);
  zglLightIntensityParallel(light, 0, &white);
  zglLightDirection(light, 0, &along);
  // The other two parallel lights are set to black, so that intensities left by another screen do
  // not add to this one.
  zglLightIntensityParallel(light, 1, &black);
  zglLightIntensityParallel(light, 2, &black);
  sCamera *cam = zglStudioGetCamera2(0), *cam1 = zglStudioGetCamera2(1);
  cam->position = {0, 1, 4, 1};
  cam->angles = {0, 0, 0, 0};
  cam1->position = {-1, 1, 4, 1};
  cam1->angles = {0, 0, 0, 0};
  const u32 arena = dev_test_arena(DEV_TEST_ARENA_BYTES);
  if (!arena) return;
  k.view.model_arena = arena;
  // The resource and actor systems must be started on the arena before any file_actor call.
  GameResourceInit((s32)arena, (s32)DEV_TEST_ARENA_BYTES);
  ACT_init();
  ACT_resourceInit();
  const ScreenModelFiles &f = *k.model_files;
  char name_a[MODEL_NAME_BYTES] = "", name_c[MODEL_NAME_BYTES] = "";
  // A name given by the model files wins; a null one is looked up by kind in the model tables.
  if (f.model_a) snprintf(name_a, sizeof name_a, "%s", f.model_a);
  else RES_GetMdlFileName(name_a, 0x2101);
  if (f.model_c) snprintf(name_c, sizeof name_c, "%s", f.model_c);
  else RES_GetMdlFileName(name_c, 0x3003);
  if (!*name_a || !*name_c || !*f.motion_a || !*f.motion_b)
    pc_log("model test: models or motion packs without names (the developers' data) are left out");
  sActor *a = file_actor(0x2101, name_a, f.motion_a, false);
  sActor *b = file_actor(1, "", f.motion_b, false);
  sActor *c = file_actor(0x3003, name_c, "", true);
  // The third model is tied to the first, so this needs both to exist.
  if (a && c) ACT_setArms(c, a, 264, 0);
  eMessage msg;
  eMessageSet(&msg, U(kDev.model_samples[0]));
  u32 motion = 0, frames = 0;
  while (!dev_exit_chord()) {
    // Everything in this block is skipped without the first actor, the left stick's camera turn
    // included; the camera distance below still works.
    if (a) {
      if (pressed(ZGL_PAD_R1)) ACT_setMotion(a, ++motion);
      // Motion numbers stop at 0 going down. R1 and R2 also change the camera distance below while
      // they are held.
      if (pressed(ZGL_PAD_R2)) ACT_setMotion(a, motion ? --motion : 0);
      if (held(ZGL_PAD_SELECT)) {
        a->position = {0, 0, 0, 1};
        a->rotation[0] = a->rotation[1] = a->rotation[2] = 0;
        a->scale = {1, 1, 1, 1};
      }
      // TRIANGLE turns the same six buttons from moving into scaling.
      ZglVector &v = held(ZGL_PAD_TRIANGLE) ? a->scale : a->position;
      const f32 step = 0.1f;
      if (held(ZGL_PAD_RIGHT)) v.x += step;
      if (held(ZGL_PAD_LEFT)) v.x -= step;
      if (held(ZGL_PAD_UP)) v.y += step;
      if (held(ZGL_PAD_DOWN)) v.y -= step;
      if (held(ZGL_PAD_L1)) v.z += step;
      if (held(ZGL_PAD_L2)) v.z -= step;
      const s8 *st = PadData[0].stick_dz;
      // Values from -64 to 64 count as rest. Beyond that the turn is a fixed 0.04 a frame, however
      // far the stick is pushed.
      if (st[ZGL_PAD_RX] > 64) a->rotation[1] += 0.04f;
      if (st[ZGL_PAD_RX] < -64) a->rotation[1] -= 0.04f;
      if (st[ZGL_PAD_RY] > 64) a->rotation[0] += 0.04f;
      if (st[ZGL_PAD_RY] < -64) a->rotation[0] -= 0.04f;
      if (st[ZGL_PAD_LX] > 64) k.camera_yaw += 0.04f;
      if (st[ZGL_PAD_LX] < -64) k.camera_yaw -= 0.04f;
      if (st[ZGL_PAD_LY] > 64) k.camera_pitch += 0.04f;
      if (st[ZGL_PAD_LY] < -64) k.camera_pitch -= 0.04f;
    }
    if (held(ZGL_PAD_R1)) k.camera_distance += 0.2f;
    if (held(ZGL_PAD_R2)) k.camera_distance -= 0.2f;
    cam->angles = {k.camera_pitch, k.camera_yaw, 0, 0};
    cam->position = {0, 1, 4 + k.camera_distance, 1};
    // The second actor copies the first one's placement every frame before both are updated and
    // drawn, so they can't drift apart.
    if (a && b) {
      b->position = a->position;
      memcpy(b->rotation, a->rotation, sizeof b->rotation);
      b->scale = a->scale;
    }
    for (sActor *x : {a, b}) {
      if (!x) continue;
      ACT_updateMotion(x);
      ACT_modelDraw(x);
    }
    // A new sample every 64 frames, 0 to 3 and round again. The index is kept between runs, so
    // reopening goes on from where it was.
    if (++frames % 64 == 0) {
      k.model_message = (k.model_message + 1) % 4;
      eMessageTextChange(&msg, U(kDev.model_samples[k.model_message]));
    }
    eMessageMain(&msg);
    flush();
    dev_frame_end();
  }
}

void BattleWindowTest(void) {
  clear_and_wait();
  zglCdLoadOverlay(1);
  eBattleWinInit();
  // The entry with a null name ends the list.
  static const sBattleWinSource items[] = {{U(kDev.list_entry), U(""), 0, 0, {}}, {nullptr, nullptr, 0, 0, {}}};
  sBattleWinList list = {16, 144, 0, 0, 0, items, U(""), 0, -1};
  sBattleWinText paged = {16, 32, 0, 300, U(kDev.window_samples[0]), U("Test")};
  sBattleWinText message = {16, 32, 0, 300, U(""), U("BattleWindowTest")};
  sBattleWinAnalysis analysis{};
  analysis.x = 16, analysis.y = 32;
  analysis.name = analysis.item_name = analysis.rare_name = U("");
  while (!dev_exit_chord()) {
    title(kWindowTitle);
    if (pressed(ZGL_PAD_TRIANGLE)) {
      eBattleWinOpen4(&paged);
      eBattleWinOpen3(&analysis);
    }
    // The paged window closes only when its page check agrees; the analysis window is closed in
    // any case.
    if (pressed(ZGL_PAD_SQUARE)) {
      if (eBattleWinPageCheck4()) eBattleWinClose4();
      eBattleWinClose3();
    }
    if (pressed(ZGL_PAD_L1)) {
      // Each L1 press shows the other of samples 1 and 2. The flag is kept, so the order carries
      // over to the next run.
      message.text = U(kDev.window_samples[k.window_second ? 2 : 1]);
      k.window_second = !k.window_second;
      eBattleWinOpen2(&message);
    }
    if (pressed(ZGL_PAD_L2)) eBattleWinClose2();
    if (pressed(ZGL_PAD_R1)) eBattleWinOpen(&list);
    if (pressed(ZGL_PAD_R2)) eBattleWinClose(&list);
    zglFontDebugPrintf(0, 32, "%d", pad().repeat);
    // The list window gets its input through this field, so it has to be filled before
    // eBattleWinMain on every frame.
    list.pad = pad().repeat;
    eBattleWinMain(&list);
    eBattleWinMain2();
    eBattleWinMain3();
    eBattleWinMain4();
    flush();
    dev_frame_end();
  }
}

void eNumberTest(void) {
  eSprite sprites[5];
  for (int i = 0; i < 5; ++i) {
    eSpriteSet(&sprites[i], uv_index(UV_OTHERS, (u32)i));
    sprites[i].x = (s16)(256 + 32 * i), sprites[i].y = 64;
  }
  eRibbon ribbons[3];
  for (int i = 0; i < 3; ++i) {
    eRibbonSet(&ribbons[i], i);
    ribbons[i].x = 256, ribbons[i].y = (s16)(128 + 24 * i), ribbons[i].w = 200, ribbons[i].h = 16;
  }
  static const u8 kLineColours[4][4] = {{128, 0, 0, 128}, {0, 0, 128, 128}, {0, 128, 0, 128}, {128, 128, 128, 128}};
  eLine lines[4];
  for (int i = 0; i < 4; ++i) {
    // The line is cleared first and its input points filled next, because eLineSet works on a
    // prepared structure.
    memset(&lines[i], 0, sizeof lines[i]);
    lines[i].count = 4;
    lines[i].limit = 8;
    for (int j = 0; j < 4; ++j) {
      eLinePoint &pt = lines[i].in[j];
      // Odd points lie 12 lower, which makes a zigzag: the first line runs through y 224, 236,
      // 224, 236.
      pt = {256 + 48 * j, 224 + 24 * i + (j & 1) * 12, 1, kLineColours[j][0], kLineColours[j][1], kLineColours[j][2],
            kLineColours[j][3]};
    }
    eLineSet(&lines[i]);
  }
  eCursol cursor;
  eCursolSet(&cursor, CURSOL_HAND);
  cursor.x = 16, cursor.y = 96;
  eTagFont tags[2];
  eTagFontSet(&tags[0], U(kDev.upper));
  eTagFontSet(&tags[1], U(kDev.lower));
  tags[0].x = 16, tags[0].y = 32;
  tags[1].x = 16, tags[1].y = 48;
  zglRenderClearFrame();
  zglStudioChange(0);
  zglStudioGetCamera2(0)->active = 1;
  WindowTexLoad(nullptr, 0);
  eNumber numbers[4];
  struct NumberRow {
    u8 type;
    s32 value;
    u8 digits;
    s16 x, y;
  };
  static const NumberRow kNumbers[4] = {{NUMBER_PLAIN, -1, 5, 16, 128}, {NUMBER_CLOCK, 0, 0, 16, 160},
                                        {NUMBER_OF, 0, 0, 64, 192}, {NUMBER_SIGNED, 1234, 4, 64, 224}};
  for (int i = 0; i < 4; ++i) {
    // eNumberSet comes first and the row's own values after it, so that they are not overwritten
    // by its defaults.
    eNumberSet(&numbers[i], 0);
    numbers[i].type = kNumbers[i].type;
    numbers[i].value = kNumbers[i].value;
    numbers[i].digits = kNumbers[i].digits;
    numbers[i].x = kNumbers[i].x, numbers[i].y = kNumbers[i].y;
  }
  // Up and down move only the first sprite, through this pointer.
  s16 *moved = &sprites[0].y;
  while (!dev_exit_chord()) {
    title(kNumberTitle);
    for (eNumber &n : numbers) eNumberMain(&n);
    ++k.number_frames;
    // The last sprite swaps between images 4 and 5 every 16 frames: counts 16 to 31 give 5, 32 to
    // 47 give 4.
    sprites[4].sprite.uv = uv_index(UV_OTHERS, (k.number_frames / 16) % 2 ? 5 : 4);
    for (eSprite &s : sprites) eSpriteMain(&s);
    for (eRibbon &r : ribbons) eRibbonMain(&r);
    for (eLine &l : lines) eLineMain(&l);
    eCursolMain(&cursor);
    for (eTagFont &t : tags) eTagFontMain(&t);
    if (pressed(ZGL_PAD_CIRCLE)) {
      eCursolModeChange(&cursor, 32);
      for (int i = 0; i < 4; ++i) sprites[i].mode = 34;
    }
    if (pressed(ZGL_PAD_START))
      for (eLine &l : lines) l.mode = 32;
    if (pressed(ZGL_PAD_SELECT))
      for (eLine &l : lines) l.mode = 16;
    if (held(ZGL_PAD_UP)) *moved -= 2;
    if (held(ZGL_PAD_DOWN)) *moved += 2;
    flush();
    dev_frame_end();
  }
}

void eModelTest(void) {
  zglCdLoadOverlay(1);
  ACT_init();
  zglRenderClearFrame();
  MenuLoadInit();
  // Fixed addresses in main memory, not taken from WorkEnd. The second area runs from 0x1100000 to
  // 0x1600000, below the end at 0x2000000.
  MenuModelInit((u8 *)(uintptr_t)0x1000000);
  MenuModelMemoryInit((u8 *)(uintptr_t)0x1100000, 0x500000);
  void *back = nullptr;
  MenuModelCreate(&back, 29);
  // Only registered here; the model's work is then driven from MenuModelMain in the loop.
  if (back) MenuModelExtFuncSet((sMenuModel *)back, eModelTestMain, nullptr);
  while (!dev_exit_chord()) {
    title(kModelTitle);
    MenuModelMain();
    flush();
    dev_frame_end();
  }
  // The models are released on leaving, since they live in the menu model system and not in this
  // function's locals.
  MenuModelAllBreak();
}

// Does nothing until the model has reached its shown state and has an actor. page_step then serves
// as a once-only flag: the unit is opened on the first such call, while the control runs on that
// call and each later one.
void eModelTestMain(sMenuModel *model, void *data) {
  (void)data;
  if (!model || model->state < MM_SHOWN || !model->actor) return;
  if (!model->page_step) {
    model->page_step = 1;
    MenuModelUnitOpen(model, 2);
  }
  MenuModelControl(model);
}

void eMessageTest(void) {
  WindowTexLoad(nullptr, 0);
  endPrintInit();
  eMessage m[3];
  const char *first = kDev.message_samples[0];
  eMessageSet(&m[0], U(first));
  eMessageSet(&m[1], U(first));
  eMessageSet(&m[2], U(kDev.message_samples[1]));
  for (int i = 0; i < 3; ++i) m[i].x = 32, m[i].y = (s16)(64 + 96 * i);
  // The sample number each message shows, kept in the view for the tests; -1 stands for no text.
  s32 *shown = k.view.message_text;
  shown[0] = shown[1] = 0;
  shown[2] = 1;
  // A press left over from the menu must not turn a page or change a text on the first frame.
  PadData[0].word1.pressed = 0;
  zglRenderClearColor(0x00004000);
  while (!dev_exit_chord()) {
    title(kMessageTitle);
    if (pressed(ZGL_PAD_CIRCLE)) eMessageNextPage(&m[2], 0);
    if (pressed(ZGL_PAD_SELECT)) {
      // Four texts, then none.
      shown[1] = shown[1] >= 3 ? -1 : shown[1] + 1;
      eMessageTextChange(&m[1], shown[1] < 0 ? nullptr : U(kDev.message_samples[shown[1]]));
    }
    if (pressed(ZGL_PAD_R1))
      for (eMessage &x : m) {
        eMessageModeChange(&x, 0x22);
        eMessageNextPage(&x, 0);
      }
    if (pressed(ZGL_PAD_R2))
      for (eMessage &x : m) eMessageModeChange(&x, 0x70);
    if (held(ZGL_PAD_L1)) m[0].x += 1;
    if (held(ZGL_PAD_L2)) m[0].x -= 1;
    if (held(ZGL_PAD_UP)) m[0].y -= 1;
    if (held(ZGL_PAD_DOWN)) m[0].y += 1;
    // Narrowed to 16 bits before printing, so an x of -1 shows as FFFF and not as eight digits.
    zglFontDebugHex(0, 16, (u32)(u16)m[0].x, 4);
    // A message left without text, as after the fourth step of SELECT, is passed over.
    for (eMessage &x : m)
      if (x.text) eMessageMain(&x);
    flush();
    dev_frame_end();
  }
}

void ePrintTest(void) {}
void OxaPrintTest(void) {}

void BgTest(void) {
  // A page of texture memory is 32 blocks, the unit TEX0 takes.
  const u32 tbp = (u32)sRender.spare_page * 32;
  // Ten quadwords: the tag and the nine register writes below. A further register needs both this
  // size and the tag's count raised.
  u128 q[10];
  ZglGifPacketBuild g(q, 10);
  g.ad_tag(9);
  g.ad(zgs::TEXFLUSH, 0);
  g.ad(zgs::TEX0_1, zgs::tex0(tbp, 8, 0x01, 9, 9, 0, 1, 0, 0, 0));
  g.ad(zgs::TEST_1, 0x30000);
  g.ad(zgs::PRIM, zgs::PRIM_SPRITE | zgs::PRIM_TME | zgs::PRIM_FST);
  g.ad(zgs::RGBAQ, 0x80808080u);
  g.ad(zgs::UV, 0);
  g.ad(zgs::XYZ2, (u64)print_gs_x(0) | (u64)print_gs_y(0) << 16);
  // Corners in texels times 16. The sprite covers 512 x 448, one texel to a pixel.
  g.ad(zgs::UV, (u64)(512 * 16) | (u64)(448 * 16) << 16);
  g.ad(zgs::XYZ2, (u64)print_gs_x(512) | (u64)print_gs_y(448) << 16);
  g.send(zglPacketGetCurrent());
}

s32 TexturTest(void) {
  // Both files are given back on leaving: WorkEnd returns to this value on the failure path as
  // well as at the end.
  const ps2addr saved = WorkEnd;
  u8 *first = nullptr, *second = nullptr;
  u32 first_bytes = 0;
  s32 r = work_read(kDev.menu01_newd, 16, &first, &first_bytes);
  // The second file is tried only after the first was read, so `r` holds the first failure, which
  // is also the return value.
  if (r >= 0) r = work_read(kDev.menu01_data, 16, &second, nullptr);
  if (r < 0) {
    WorkEnd = saved;
    return r;
  }
  zglRenderClearDepth();
  while (!dev_exit_chord()) {
    title(kTextureTitle);
    // The background goes into the packet first, so that the sprite from palette_frame lies over
    // it.
    BgTest();
    texture_upload(zglPacketGetCurrent(), first, first_bytes, kTextureWords);
    palette_frame(k.texture_palette, kTextureWords / 64, kTextureWords);
    k.view.texture_palette = k.texture_palette;
    dev_frame_end();
  }
  zglRenderClearFrame();
  WorkEnd = saved;
  return 0;
}

void OxaMailDispTest(void) {
  gefUmlDispInit();
  sUmlDisp d[2];
  for (int i = 0; i < 2; ++i) {
    gefUmlDispParamReset(&d[i]);
    d[i].page = (s16)(2 + i);
    d[i].box_x = 1808;
    // The two boxes leave 8 units on either side of 2048: the first ends at 1840 + 200 = 2040, the
    // second starts at 2056. In x, 1808 + 240 is 2048 too.
    d[i].box_y = (s16)(i ? 2056 : 1840);
    d[i].box_w = 480, d[i].box_h = 200;
    d[i].page_w = 480, d[i].page_h = 384;
  }
  // The position in this table is the page number, so R1 shows page 0 and CROSS page 5.
  static const u16 kPages[6] = {ZGL_PAD_R1, ZGL_PAD_R2, ZGL_PAD_TRIANGLE, ZGL_PAD_CIRCLE, ZGL_PAD_SQUARE, ZGL_PAD_CROSS};
  while (!dev_exit_chord()) {
    title(kMailTitle);
    if (repeat(ZGL_PAD_UP)) d[0].scroll_y -= 8;
    if (repeat(ZGL_PAD_DOWN)) d[0].scroll_y += 8;
    if (repeat(ZGL_PAD_LEFT)) d[0].scroll_x -= 8;
    if (repeat(ZGL_PAD_RIGHT)) d[0].scroll_x += 8;
    // Only the first display reacts to the pad; the second stays on page 3, unscrolled.
    for (int i = 0; i < 6; ++i)
      if (pressed(kPages[i])) d[0].page = (s16)i;
    gefUmlDispMain(&d[0]);
    gefUmlDispMain(&d[1]);
    dev_frame_end();
  }
}

void ReLoadTest(void) {
  clear_and_wait();
  u8 *floor = nullptr;
  u32 bytes = 0;
  if (work_read(kDev.floor, 16, &floor, &bytes) < 0) floor = nullptr;
  // Must be set before the first print call below, since e_test reads the texture from here. Null,
  // after a failed read, makes it upload nothing.
  k.floor = floor;
  k.floor_bytes = bytes;
  char text[96];
  snprintf(text, sizeof text, "%s%s", kWhite, kKanji);
  while (!dev_exit_chord()) {
    title(kReloadTitle);
    // One text before and one after the callback, so that the effect of the texture reload can be
    // seen on the screen.
    zglFontPrint(64, 40, 0x1FFFFFF, text);
    zglFontPrintExtFunc(0x1FFFFFF, 0, e_test);
    zglFontPrint(64, 72, 0x2FFFFFF, kKanji);
    dev_frame_end();
  }
}

void e_test(sFontRender *state, u32 argument) {
  (void)argument;
  if (!state) return;
  // Uploads into the same packet the font is using, then has the font reload its own texture for
  // the text that follows.
  texture_upload(state->packet, k.floor, k.floor_bytes, kMenuTextureWords);
  zglFontReloadTexture(state, 1);
}

void FileLoadTest(void) {
  clear_and_wait();
  k.view.load_loaded = false;
  u8 *area = work_take(kLoadReserve, 128);
  // The callback is global, so the previous one is kept and put back at the end.
  const ZglCdCallback before = zglCdSetCallback(endCallback);
  static char name[kNameBytes];
  snprintf(name, sizeof name, "%s", kDev.menu00);
  u32 bytes = 0;
  const s32 size = zglCdGetFileSize(name);
  // A missing file has a negative size and passes this test; the read below then fails and reports
  // it. Here the callback is called by hand, first with the name and then with the error, as no
  // read takes place.
  if (!area || size > (s32)kLoadReserve) {
    pc_log("screen test: %s (%d bytes) does not fit its 1 MiB: not read", name, size);
    endCallback(0, (s32)(uintptr_t)name);
    endCallback(-2, 0);
  } else {
    // The lookup tells the callback the name; the engine's reads tell no
    // missing file, so the test says it.
    const s32 r = zglCdReadFile(name, area, 0, zgl_cd_selector(0));
    // The size looked up before the read tells the two failures apart: negative means not found,
    // anything else a read error.
    if (r < 0) endCallback(size < 0 ? -1 : -2, 0);
    bytes = r > 0 ? (u32)size : 0;
  }
  // Stays false when nothing was read, which keeps the loop from uploading the untouched area.
  k.view.load_loaded = area && bytes;
  while (!dev_exit_chord()) {
    title(kLoadTitle);
    if (k.view.load_loaded) {
      texture_upload(zglPacketGetCurrent(), area, bytes, kMenuTextureWords);
      palette_frame(k.load_palette, kMenuTextureWords / 64, kMenuTextureWords);
      k.view.load_palette = k.load_palette;
    }
    dev_frame_end();
  }
  zglCdSetCallback(before);
}

// Types 0 to 2 follow a read and return 0. The two error types hold the screen until the exit
// chord, showing the name stored by the last type 0 call, so that call has to come first.
s32 endCallback(s32 type, s32 value) {
  switch (type) {
    case 0: {
      // The name as far as it lies in game memory, cut to the buffer.
      const char *p = (const char *)(uintptr_t)(u32)value;
      u32 n = 0;
      // The order matters: room for the terminator is checked first, then that the byte lies in
      // game memory, and only then is it read.
      while (n + 1 < kNameBytes && zgl_game_memory(p + n, 1) && p[n]) {
        k.load_name[n] = p[n];
        ++n;
      }
      k.load_name[n] = 0;
      return 0;
    }
    case 1:
      return 0;
    case 2:
      // The callback lets a frame pass here, so the screen is kept going from inside the read.
      dev_frame_end();
      return 0;
    case -1:
    case -2:
      // Shown until the developer leaves with the exit chord.
      while (!dev_exit_chord()) {
        zglFontDebugPrintf(8, 216, type == -1 ? "%s/NotFound" : "%s/ReadError", k.load_name);
        dev_frame_end();
      }
      return 0;
    default:
      return type + 2;
  }
}

void JpegTest(void) {
  u8 *encoded = work_take(kJpegBuffer, 128);
  u8 *decoded = encoded ? work_take(kJpegBuffer, 128) : nullptr;
  if (!decoded) return;
  // Both buffers are cleared, so whatever the decoder does not fill is zero and not old memory.
  memset(encoded, 0, kJpegBuffer);
  memset(decoded, 0, kJpegBuffer);
  const s32 bytes = GameSnapShotSaveThumbnail(100, encoded);
  sJpegInfo info{};
  info.src = encoded;
  info.dst = decoded;
  // The encoded length goes in through this field; without a thumbnail it is 0, and the decoder is
  // not called at all.
  info.result = bytes > 0 ? (u32)bytes : 0;
  info.width = 128, info.height = 112;
  if (bytes > 0) zglJpegDecode(&info);
  // The decoded picture is read as 32-bit pixels: 128 x 112 x 4 = 57344 bytes, well inside the 512
  // KiB buffer.
  sPrintRect picture = {100, 100, 1, 128, 112, (const u32 *)decoded};
  while (!dev_exit_chord()) {
    title(kJpegTitle);
    if (bytes > 0) endPrintExtFunc(0, PRINT_THUMBNAIL, &picture);
    flush();
    dev_frame_end();
  }
}

void UmlTest(void) {
  clear_and_wait();
  u8 *area = work_take(kUmlReserve, 16);
  if (!area) return;
  memset(area, 0, kUmlHalf);
  u8 *out = area + kUmlHalf;
  // An empty result from the start, so that a failed read prints nothing after the colour escape.
  out[0] = 0;
  s32 size = 0;
  const s32 r = zgl_cd_read_within(kDev.uml_text, area, kUmlHalf, &size);
  if (r >= 0) {
    // Ends the text even when the file fills the whole half.
    area[kUmlHalf - 1] = 0;
    uml_test_convert(area, (u32)(size < (s32)kUmlHalf ? size : (s32)kUmlHalf), out, kUmlHalf);
  }
  while (!dev_exit_chord()) {
    title(kUmlTitle);
    zglFontDebugPrintf(0, 64, "%s%s", kWhite, (const char *)out);
    dev_frame_end();
  }
}

}  // extern "C"

// Copies text while reducing its backslash commands, and returns the length without the
// terminator. The input A\t(12,3,4)B gives A, byte 12, a tab and B, so 4. With no room at all
// nothing is written, not even the terminator.
u32 uml_test_convert(const u8 *in, u32 in_len, u8 *out, u32 room) {
  if (!room) return 0;
  u32 i = 0, o = 0;
  // The input ends at its length or at a zero byte, whichever comes first.
  auto more = [&]() { return i < in_len && in[i]; };
  auto number = [&]() {
    // The value is cut to six digits after each one, so a long run of digits can't overflow. With
    // no digit the result is 0 and nothing is consumed.
    u32 v = 0;
    while (more() && in[i] >= '0' && in[i] <= '9') v = v * 10 + (u32)(in[i++] - '0'), v %= 1000000;
    return v;
  };
  // Steps over one separator without looking at it, so any character will do as bracket or comma.
  auto skip = [&]() {
    if (more()) ++i;
  };
  // One byte is always held back for the terminator.
  while (more() && o + 1 < room) {
    if (in[i] != '\\') {
      out[o++] = in[i++];
      continue;
    }
    ++i;
    // A backslash at the very end is dropped.
    if (!more()) break;
    if (in[i] != 't') {  // the backslash dropped, the character copied
      out[o++] = in[i++];
      continue;
    }
    ++i;
    skip();
    const u32 v = number();
    // Only the low byte of the number is kept: 300 is written as 44.
    out[o++] = (u8)(v % 256);
    // The tab is left out when only the terminator's byte remains.
    if (o + 1 < room) out[o++] = 0x09;
    skip();
    // The command's second and third numbers are read past and not used, each with its separator.
    for (int n = 0; n < 2; ++n) {
      number();
      skip();
    }
  }
  out[o] = 0;
  return o;
}

void screen_menu_starts_for_tests(const ScreenTest *starts) { k.starts = starts ? starts : kMenuStarts; }
// Looks in the built-in table even when the menu runs on a replaced one, and gives null for a row
// out of range.
ScreenTest screen_menu_start(int row) { return row >= 0 && row < SCREEN_MENU_ROWS ? kMenuStarts[row] : nullptr; }
const char *screen_load_name(void) { return k.load_name; }
// A reference to the live state, so its values change as the screens run.
const ScreenTestView &screen_test_view(void) { return k.view; }
void screen_model_files_for_tests(const ScreenModelFiles *files) { k.model_files = files ? files : &kDev.models; }
// Resets the view alone; palette offsets, camera, message index and the replaced tables stay as
// they are.
void screen_tests_reset_view_for_tests(void) { k.view = ScreenTestView{}; }
