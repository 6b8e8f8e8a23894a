// The console's pad library, answered from one button word and four stick
// bytes that the device thread refreshes at every presentation from the
// keyboard, one game controller, ZORV_PC_AUTOPAD and the control file.
#pragma once
#include <cstddef>

#include "platform/core/types.h"

union SDL_Event;

// Button bits of the console word (a set bit: pressed).
enum : u32 {
  PAD_SELECT = 0x0001,
  PAD_L3 = 0x0002,
  PAD_R3 = 0x0004,
  PAD_START = 0x0008,
  PAD_UP = 0x0010,
  PAD_RIGHT = 0x0020,
  PAD_DOWN = 0x0040,
  PAD_LEFT = 0x0080,
  PAD_L2 = 0x0100,
  PAD_R2 = 0x0200,
  PAD_L1 = 0x0400,
  PAD_R1 = 0x0800,
  PAD_TRIANGLE = 0x1000,
  PAD_CIRCLE = 0x2000,
  PAD_CROSS = 0x4000,
  PAD_SQUARE = 0x8000,
  // The automatic sources' left-stick directions, above the button word.
  PAD_LSUP = 0x10000,
  PAD_LSDOWN = 0x20000,
  PAD_LSLEFT = 0x40000,
  PAD_LSRIGHT = 0x80000,
};

// What scePadRead fills: the console's 32-byte record.
struct PadReadBuffer {
  u8 status;        // 0
  u8 mode;          // 0x79: analog with pressure
  u8 buttons[2];    // the button word inverted, little-endian
  u8 sticks[4];     // right x, right y, left x, left y
  u8 pressure[12];  // Right, Left, Up, Down, Triangle, Circle, Cross, Square, L1, R1, L2, R2
  u8 unused[12];
};
static_assert(sizeof(PadReadBuffer) == 32);
static_assert(offsetof(PadReadBuffer, buttons) == 2);
static_assert(offsetof(PadReadBuffer, sticks) == 4);
static_assert(offsetof(PadReadBuffer, pressure) == 8);
static_assert(offsetof(PadReadBuffer, unused) == 20);

extern "C" {
// The last sample: the button word (low 16 bits) and the sticks (right x,
// right y, left x, left y; 128 at rest). Each is read and written as one
// 32-bit word.
extern u32 pc_buttons;
extern u8 pc_sticks[4];
// Requests of the control file, taken (and cleared) by the field loop.
extern s32 pc_jump_event;
extern s32 pc_test_fight_request;  // 1 an encounter, 2 the game-over test

int scePadInit(int mode);
int scePadPortOpen(int port, int slot, void *dma_area);
int scePadGetState(int port, int slot);
int scePadGetReqState(int port, int slot);
int scePadInfoMode(int port, int slot, int term, int offs);
int scePadInfoAct(int port, int slot, int actno, int term);
int scePadInfoPressMode(int port, int slot);
int scePadEnterPressMode(int port, int slot);
int scePadSetMainMode(int port, int slot, int offs, int lock);
int scePadSetActAlign(int port, int slot, const u8 *data);
int scePadSetActDirect(int port, int slot, const u8 *data);
// 32 for port 0 with the record filled; 0 with it zeroed for other ports.
int scePadRead(int port, int slot, u8 *record);

u16 pc_pad_buttons(void);
void pc_pad_sticks(u8 out[4]);
}

// Device thread, with a window: SDL events the pad cares about (keys,
// controllers coming and going), then one sample of everything.
void pad_handle_event(const SDL_Event &ev);
void pad_sample(u32 frame);
// Device thread, headless: the automatic sources alone.
void pad_sample_headless(u32 frame);
// Opens the first connected game controller when none is open.
void pad_open_first_controller(void);
// The control file's pending screenshot path: copied out (and the request
// cleared) when there is one. Namespace pc_pad keeps the short name off the
// program's global symbols.
namespace pc_pad {
bool control_take_shot(char *path, size_t size);
}
using pc_pad::control_take_shot;
