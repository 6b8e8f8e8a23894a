// The defocus slots both games draw their screen post-effects from: sixteen
// slots in four groups of four, each a type, a run state the type's
// handler keeps, the slot's own index and sixteen parameter words.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/console/types.h"

constexpr int DEFOCUS_SLOTS = 16, DEFOCUS_WORDS = 16, DEFOCUS_GROUPS = 4;

struct sDefocusLayer {
  u8 type;   // 0 off, 1-11 (12 accepted and skipped)
  u8 state;  // 0 until the handler's first-frame set-up
  u8 index;  // the slot's own number
  u8 reserved;
  s32 p[DEFOCUS_WORDS];  // words 1-16
};
static_assert(sizeof(sDefocusLayer) == 68);
static_assert(offsetof(sDefocusLayer, p) == 4);

#include "common/screen/gif_build.h"
#include "common/screen/gs_env.h"

extern "C" {
// The program's slot table (both programs have one of their own).
extern sDefocusLayer GameDefocusParam[DEFOCUS_SLOTS];
}

// Whether any slot has a type: the program's hook is then installed.
bool defocus_any_slot(void);
// A slot given a type and, for a type above 0, the 16 words (zeros without
// them); the caller has finalized it.
void defocus_slot_fill(sDefocusLayer &slot, s32 type, const s32 *params);

// A program's frame packet as the shared handlers write into it: room for
// GIF data in place at its end (`at` null: none; the program keeps what it
// needs in `token`), keeping the quadwords written there, or a copy added.
struct DefocusOut {
  void *packet;
  ZglGifRoom (*room)(void *packet, u32 most, u64 token[2]);
  void (*keep)(void *packet, const u64 token[2], u32 qwc);
  void (*add)(void *packet, const u128 *q, u32 qwc);
};

// What the handlers take of the program in a frame: its packet, the pages
// (the one drawn into, the other picture, the work page), pixel format and
// depth page, its display environment with the word whose bit 0 type 9
// saves, the scan-line setting, a page copy into the packet and the free
// of a slot that ends itself.
struct DefocusFrame {
  DefocusOut out;
  u32 disp_page, draw_page, spare_page, fpsm, z_page;
  sDispEnv *disp_env;
  u64 *saved_display_word;
  s32 *scan_line;
  void (*page_copy)(void *packet, u32 from_page, u32 to_page);
  void (*free_slot)(s32 slot);
};

// GIF data of a handler: built in place when the packet has room, else in
// the caller's area; sent once.
class DefocusBuild : public ZglGifBuild {
 public:
  DefocusBuild(const DefocusOut &o, u128 *area, u32 capacity) : DefocusBuild(o, area, capacity, Token{}) {}
  ~DefocusBuild() {
    if (open_) o_.keep(o_.packet, tok_.w, 0);
  }
  // False (nothing sent) when there are none or they passed the bound.
  bool send() {
    const u32 n = kept();
    if (open_) {
      o_.keep(o_.packet, tok_.w, n);
      open_ = false;
    } else if (n) {
      o_.add(o_.packet, data(), n);
    }
    close();
    return n != 0;
  }

 private:
  struct Token {
    u64 w[2] = {0, 0};
    ZglGifRoom room{nullptr, 0};
  };
  static ZglGifRoom take(const DefocusOut &o, u32 capacity, Token &t) {
    t.room = o.room(o.packet, capacity, t.w);
    return t.room;
  }
  DefocusBuild(const DefocusOut &o, u128 *area, u32 capacity, Token t)
      : ZglGifBuild(take(o, capacity, t), area, capacity), o_(o), tok_(t) {
    open_ = in_room();
    if (t.room.at && !open_) o_.keep(o_.packet, tok_.w, 0);  // too small: given back
  }
  const DefocusOut &o_;
  Token tok_;
  bool open_ = false;
};

// The type handlers both programs share (type 8 is each program's own):
// index the type, null where a program draws the type itself or none.
using DefocusHandler = void (*)(sDefocusLayer *slot, const DefocusFrame &f);
extern const DefocusHandler defocusTypeHandlers[12];

void DefocusMainType01(sDefocusLayer *l, const DefocusFrame &f);
void DefocusMainType02(sDefocusLayer *l, const DefocusFrame &f);
void DefocusMainType03(sDefocusLayer *l, const DefocusFrame &f);
void DefocusMainType05(sDefocusLayer *l, const DefocusFrame &f);
void DefocusMainType06(sDefocusLayer *l, const DefocusFrame &f);
void DefocusMainType07(sDefocusLayer *l, const DefocusFrame &f);
void DefocusMainType09(sDefocusLayer *l, const DefocusFrame &f);
void DefocusMainType10(sDefocusLayer *l, const DefocusFrame &f);
void DefocusMainType11(sDefocusLayer *l, const DefocusFrame &f);
// Every slot of types 1-11 in slot order: type 8 by the program's own
// handler, the others by the shared ones; 0 and 12 and above skipped.
void defocus_draw_slots(const DefocusFrame &f, void (*type8)(sDefocusLayer *slot, void *packet));
// A frame's words kept with what they were built from: while the slots and
// pages stay (a camera's slots mostly do), they are sent again as they are.
// Two, for the two pages drawn in turn; each program keeps its own.
struct DefocusKept {
  bool valid = false;
  int used = 0;  // slots up to the last with a type
  sDefocusLayer slots[DEFOCUS_SLOTS];
  u32 pages[5];
  std::vector<u128> words;
};
struct DefocusKeeping {
  // Out of line: a program's static keeping makes no symbols of its own.
  DefocusKeeping();
  ~DefocusKeeping();
  DefocusKept kept[2];
  int next = 0;
  std::vector<u128> building;
};
// A frame: the program's opening GIF words, every slot as
// defocus_draw_slots draws it, the closing words. With only types 1-7 in
// use (the others keep state or draw at random) and an earlier frame's
// slots and pages, that frame's words are sent again in one copy; a frame
// whose every piece found room is kept for that. False when the opening
// words found no room (nothing drawn).
bool defocus_draw_frame(DefocusKeeping &k, const DefocusFrame &f, const u128 *open, u32 open_qw,
                        const u128 *close, u32 close_qw, void (*type8)(sDefocusLayer *slot, void *packet));
// Quadwords of the largest group types 1-7 build (the radial zoom).
constexpr u32 DEFOCUS_MOST_QW = 8 + 8 * (1 + 4 * 33);
