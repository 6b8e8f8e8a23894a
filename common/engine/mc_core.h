// The memory-card machine both games' engines share: one asynchronous card
// call served at a time, the two ports polled in turn while no request
// waits, the per-port card statuses, and the test, read and write requests.
// Each game keeps its queue, its request records and its other requests
// (folder creation, listings, scans) and hands the core a table of them.
#pragma once
#include "platform/console/types.h"

// What zglMcMain answers while it serves a request, and the status word
// after a failed one until the next poll.
constexpr s32 ZGL_MC_BUSY = 0x00FF00FF;

// Per-port card statuses.
enum : u16 {
  ZGL_MC_CARD_NONE = 0,
  ZGL_MC_CARD_PS2 = 1,
  ZGL_MC_CARD_UNFORMATTED = 2,
  ZGL_MC_CARD_CHANGED = 0x80,
  ZGL_MC_CARD_PS1 = 0x81,
  ZGL_MC_CARD_TYPE3 = 0x82,
};

// Operations the core serves; a game's own start at ZGL_MC_OP_GAME.
enum : u8 {
  ZGL_MC_OP_IDLE = 0,
  ZGL_MC_OP_POLL = 1,
  ZGL_MC_OP_TEST = 2,
  ZGL_MC_OP_WRITE = 3,
  ZGL_MC_OP_READ = 4,
  ZGL_MC_OP_GAME = 5,
};

// The head both games' card records begin with, in this order.
struct ZglMcCore {
  u8 op;
  u8 step;
  u8 pollPort;  // the port polled next
  u8 pad0;
  u32 status;   // two 16-bit per-port statuses, port 0 low
  s32 fd;       // the open file, or the port being polled
  s32 cardType, cardFormat;
};
static_assert(sizeof(ZglMcCore) == 20);

// The request being served, as the core reads it.
struct ZglMcCall {
  s32 *result;  // may be null
  s32 port;
  void *data;
  s32 length;
};

// What differs between the games.
struct ZglMcGame {
  ZglMcCore *core;
  u32 (*waiting)(void);     // requests in the game's queue
  void (*start_next)(void); // takes the next one out and starts its first call
  ZglMcCall (*call)(void);  // the request being served
  // A second file a write goes on to (path, data and length), or null.
  const char *(*write_also)(const void **data, s32 *length);
  // The game's operations from ZGL_MC_OP_GAME on, after their call ended
  // with `result`; returns what zglMcMain answers.
  s32 (*step)(s32 result);
  // A failed existence test answers the status word (else ZGL_MC_BUSY).
  bool test_error_status;
};

// Whether a queue of `size` entries holding `waiting` takes one more (one
// entry stays free so its top and end never meet); a refused request is
// logged with `type` and gets -1 in its result word at once.
bool zgl_mc_queue_takes(u32 waiting, u32 size, s32 type, s32 *result);
// One step of zglMcMain.
s32 zgl_mc_main(const ZglMcGame &game);
// The served request's result word, when it has one.
void zgl_mc_set_result(const ZglMcGame &game, s32 value);
// A request that failed: its error in the result word, the core idle and
// the status word ZGL_MC_BUSY until the next poll.
void zgl_mc_fail(const ZglMcGame &game, s32 error);
// A port's status after a card information call.
u16 zgl_mc_card_status(s32 type, s32 result, s32 format);

struct McDirEntry;

// Where a listing into a scan buffer puts the card's directory entries: the
// first 64-byte boundary at or after byte 100.
McDirEntry *zgl_mc_listing_at(void *buffer);
// The save number of a listed folder named `prefix` and two decimal digits
// (00-99), else -1.
s32 zgl_mc_slot_of(const McDirEntry &entry, const char *prefix);
// Bytes 0-100 of `marks`: 1 for each save folder among `count` entries, and
// in byte 100 the number of the newest one (0 when none).
void zgl_mc_mark_listing(u8 *marks, const McDirEntry *entries, s32 count, const char *prefix);

extern "C" {
// Synchronous calls on port 0 (development screens): the card's
// information, then open, read or write, close, each waited for. The load
// answers the bytes read or a negative code, the save 0 or -1.
s32 zglMcEasyLoad(const char *path, void *buffer, s32 size);
s32 zglMcEasySave(const char *path, const void *data, s32 length);
}
