// Message markup, message queues and message buffers: script and menu texts
// are converted from their markup ("/[" command "(" arguments ")" "]") into
// an intermediate text of characters, font codes and event blocks, queued per
// window, and taken out a line or a few characters at a time with wrapping.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct TwComponent;
struct sFontRender;

// A window's queue of converted text.
struct sMsgQueue {
  u8 *buffer;
  u32 word1;
  s16 read;      // read offset
  s16 length;
  s16 capacity;
  s16 chars;     // characters taken on the current line
  s16 width;     // current line width in pixels
  u16 last_code; // 10 after a new line, the event byte after an event, else 0
  s16 wrap_width;
  u16 pad;
  u32 word2;
  s32 arg;       // the event's argument byte, or the address of a label's text
};
static_assert(sizeof(sMsgQueue) == 32);

// One of the eight message buffers.
struct msg_buffer {
  s32 flags;  // bit 0 in use
  s32 size;
  u8 **lines;
  u8 *area;
  u8 data[2048];
};
static_assert(sizeof(msg_buffer) == 2064);

constexpr int MSG_BUFFERS = 8;

// Event bytes of converted text.
enum : u8 {
  MSG_EV_WAITKEY = 0x80,
  MSG_EV_CLEAR = 0x81,
  MSG_EV_82 = 0x82,
  MSG_EV_WAIT = 0x83,
  MSG_EV_CLOSE = 0x84,
  MSG_EV_LABEL = 0x85,
};

// What MSG_copyln moves: the output pointer (left on the zero byte it
// writes; never past `out_end`, the output's last byte), the input pointer
// (past the new line, or null at the end of the text) and the flags (bit 0
// keeps blocks with their markers, bit 1 copies the new line).
struct sMsgCopy {
  u8 **out;
  const u8 **in;
  u32 flags;
  u8 *out_end;
};

struct sMsgInfo {
  s32 longest;  // characters
  s32 lines;
  s32 widest;   // pixels
};

extern "C" {
extern u32 ctrlCodeFlags;
extern s32 cnvCW;
extern msg_buffer msgBuffer[MSG_BUFFERS];

void MSG_init(void);
// Converts markup (length < 0: up to its zero byte) into at most `size`
// bytes of converted text, the zero byte included. Returns 0.
s32 MSG_convert(u8 *out, s32 size, const char *text, s32 length);
// The new length, or -1 when the text does not fit (nothing is stored).
s32 MSG_queuePush(sMsgQueue *queue, const u8 *text, s32 ignored, s32 size);
// Takes up to `max` characters (< 0: 1,024) into `out`, never more than
// `out_bytes` bytes with its zero byte; returns the bytes written.
s32 MSG_queuePop(sMsgQueue *queue, u8 *out, s32 max, u32 out_bytes);
s32 MSG_queueGetInfo(const sMsgQueue *queue, sMsgInfo *info);
void MSG_queueReset(sMsgQueue *queue, s32 how);
s32 MSG_getSize(const u8 *text);
s32 MSG_copyln(sMsgCopy *copy);
// The matching closing bracket of the one at `text`, or null.
const char *matchBracket(const char *text);
void MSG_send(void);
void MSG_dump(void);

void MBUF_init(void);
msg_buffer *MBUF_create2(void);
msg_buffer *MBUF_create(s32 line_size, s32 lines);
void MBUF_dispose(msg_buffer *buffer);
// The inline function of ruby readings (font code 23).
void rubyFont(sFontRender *state, u32 argument);
extern s32 rubyX1, rubyX2;
}

// The width in pixels of the two-byte character (c1, c2), `forced` measuring
// it proportionally whatever the code flags say.
s32 msg_char_width(u8 c1, u8 c2, bool forced);
