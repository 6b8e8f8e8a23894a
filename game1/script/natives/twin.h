// The script window toolkit: message windows, menus and number sliders in
// four component slots, which scripts hold as zorv/util/Window and
// zorv/util/Menu objects. Updated and drawn once a frame by the field loop
// through the window component kit and the font printer.
#pragma once
#include <cstddef>

#include "game1/menu/msg.h"
#include "game1/menu/text_token.h"
#include "platform/console/types.h"

struct ewComponent;

constexpr int TW_SLOTS = 4;
constexpr int TWIN_LINES = 3;
constexpr int TWIN_LINE_BYTES = 192;
constexpr int TWIN_LABEL_BYTES = 128;
constexpr int TMENU_ITEMS = 16;
constexpr int TMENU_QUERY_LINES = 3;
constexpr int TMENU_TEXT_BYTES = 1024;

// Component flags.
enum : u32 {
  TW_SHOWN = 0x01,
  TW_ENTERED = 0x02,  // the current state's entry has been done
  TW_UPDATES = 0x04,
  TW_IN_USE = 0x10,
  TW_NEAR_OWNER = 0x40,
  TW_CURSOR_REQUEST = 0x200,
};

// Kinds (bits 0-3 of the kind word).
enum : u16 { TW_WINDOW = 0, TW_MENU = 1, TW_SLIDER = 2, TW_FIELD_WINDOW = 3, TW_SCENE_WINDOW = 4 };

struct TwWindowData {
  ewComponent *container;
  ewComponent *parts[8];
  sMsgQueue queue;
  msg_buffer *buffer;
  msg_buffer *buffer2;
  u8 label[TWIN_LABEL_BYTES];
  u8 line_buffers[TWIN_LINES][TWIN_LINE_BYTES];
  u8 *lines[TWIN_LINES];  // line 0 is the top line
  u16 line_count;
  u16 spacing;
  s16 line;   // current line
  s16 filled; // lines filled
  s16 bytes;  // the current line's byte count
  s16 line_width[TWIN_LINES];
  s16 limit;  // width limit of the current pop
  s16 scroll; // pixels
  s16 key_value;
  s16 blink;
};

struct TwMenuData {
  ewComponent *container;
  ewComponent *parts[16];
  msg_buffer *query_buffer;
  sMsgQueue query;
  u8 *items[TMENU_ITEMS];
  s16 item_widths[TMENU_ITEMS];
  s16 item_count;
  s16 rows;
  s16 first_row;
  s8 cursor;
  u8 decision;  // 255 when cancelled
  u8 close_after;
  s8 requested;
  u8 *query_lines[TMENU_QUERY_LINES];
  s16 query_count;
  s16 query_line;  // typing position
  s16 query_byte;
  s16 query_bytes[TMENU_QUERY_LINES];  // room of each query line
  u16 text_used;
  s16 blink;
  u8 text[TMENU_TEXT_BYTES];
};

struct TwSliderData {
  s32 value, minimum, maximum;
  u8 digits;
  u8 pad[3];
  u32 flags;  // bit 1: 20 pixels a digit
};

struct TwComponent {
  u32 class_word;
  s16 width, height;
  u32 flags;
  u16 state;
  u16 kind;  // bits 0-3 kind, 4-5 group, 8-15 slot
  f32 x, y, z;
  s16 timer;
  s16 signal;
  union {
    TwWindowData win;
    TwMenuData menu;
    TwSliderData slider;
  };
};
static_assert(offsetof(TwComponent, flags) == 8);
static_assert(offsetof(TwComponent, state) == 12);
static_assert(offsetof(TwComponent, x) == 16);
static_assert(offsetof(TwComponent, timer) == 28);

// What the event-script manager calls a talk window.
typedef TwComponent TwinWindow;
constexpr u16 TWIN_CLOSED = 2;

extern "C" {
extern TwComponent tcomponent[TW_SLOTS];
extern u8 groupStatus[3];

void TWSYS_init(void);
void TWSYS_update(void);
void TWSYS_draw(void);
s32 TWSYS_createComponent(s32 slot, s32 kind);
void TWSYS_setGRPStatus(s32 group, u8 status);
u8 TWSYS_getGRPStatus(s32 group);
s32 WIN_checkActiveWindow(void);
s32 pcTextUnits(s32 n);

// A window of kind 0 in a free slot (slot -1: any), or null.
TwComponent *TWIN_create2(s32 slot);
void TWIN_init2(TwComponent *window);
void TWIN_initCF(TwComponent *window);
void TWIN_initScene(TwComponent *window);
void TWIN_dispose(TwComponent *window);
void TWIN_update2(TwComponent *window);
// The window's state field, which becomes 2 when it closes; null without a window.
u16 *createItemGetWin(const char *text);

TwComponent *TMENU_create(s32 slot);
void TMENU_dispose(TwComponent *menu);
void TMENU_addQuery(TwComponent *menu, const char *text);
void TMENU_addQuery2(TwComponent *menu, const char *const *texts, s32 count);
void TMENU_addItem(TwComponent *menu, const char *text);
void TMENU_setItem(TwComponent *menu, s32 index, const char *text);
void TMENU_updateDefault(TwComponent *menu);
// Places a menu next to the window owner while flag 0x40 is set.
void TW_setPos(TwComponent *menu);

TwComponent *TSLIDER_create(s32 slot);
void TSLIDER_init(TwComponent *slider);
void TSLIDER_updateDefault(TwComponent *slider);

char *STRING_int(char *out, s32 value);
void STRING_h2zEUC(char *out, const char *text);
// Converts and pushes onto the window's queue. Returns 0.
s32 MSG_print2(TwComponent *window, const char *text, s32 length);
}

// The message queue of a window in a slot, or null.
sMsgQueue *twin_queue(TwComponent *window);
// The kind of a component in a slot, or -1.
s32 twin_kind(const TwComponent *component);
// Reads the text speed from the environment (at start-up, with the other
// numbers, so a value out of range is said there).
void twin_text_speed_init(void);
// Forgets the text speed read from the environment.
void twin_reset_text_speed_for_tests(void);
