/*
 * Repeats one round until a card passes or the player goes on without saving: send the queries,
 * wait for the status word to settle, judge both ports, warn. The word returned by query_cards is
 * the round's baseline; the verdict and the warning come from it, and later words are compared
 * with it to notice a changed card. The caller's result is refilled each round, but its warning is
 * left as it was when a later round passes.
 */
#include "common/field/card_check.h"

#include "common/engine/pad_core.h"
#include "common/field/boot_hooks.h"
#include "platform/console/log.h"

namespace {

constexpr s32 SETTLE_FRAMES = 8;

// 0x00020001 gives 1 for port 0 and 2 for port 1.
u16 port_state(s32 word, int port) { return (u16)((u32)word >> (16 * port)); }

bool settled(s32 word) {
  for (int port = 0; port < 2; ++port) {
    const u16 st = port_state(word, port);
    if (st == CARD_CHANGED || st == CARD_BUSY) return false;
  }
  return true;
}

bool port_passes(const CardCheckGame &g, const CardCheckResult &r, s32 word, int port) {
  const u16 st = port_state(word, port);
  // The comparison is strict: with room_kib 100 and no saves, exactly 100 KiB free does not pass.
  return st == CARD_UNFORMATTED || (st == CARD_FORMATTED && (r.saves[port] > 0 || r.free_kib[port] > g.room_kib));
}

// The requests, then frames until they are answered and the states have
// settled: the status word to judge by.
s32 query_cards(const CardCheckGame &g, CardCheckResult *r) {
  g.query(r->free_kib, r->saves);
  s32 word;
  do word = device_check_sync();
  while (!settled(word));
  for (s32 i = 0; i < SETTLE_FRAMES; ++i) word = device_check_sync();
  return word;
}

void warn(const CardCheckGame &g, const char *warning) {
  g.print(g.text_x, g.text_y, g.ordering, warning);
  boot_hooks_bound().print_direct(g.ordering, g.needs_room);
  boot_hooks_bound().print_direct(g.ordering, g.go_on);
}

}  // namespace

const char *card_check_warning(const CardCheckGame &g, s32 word) {
  const bool one = port_state(word, 0) == CARD_FORMATTED, two = port_state(word, 1) == CARD_FORMATTED;
  // Called after both ports failed, so a formatted card here is a full one. Word 0x00010000 has
  // only the second port formatted and gives slot2_full.
  return one && two ? g.both_full : one ? g.slot1_full : two ? g.slot2_full : g.no_card;
}

void card_check(const CardCheckGame &g, CardCheckResult *r) {
  for (;;) {
    const s32 word = query_cards(g, r);
    const bool passed = port_passes(g, *r, word, 0) || port_passes(g, *r, word, 1);
    pc_log("%s: card check: slot 1 state %u, %d KiB free, %d saves; slot 2 state %u, %d KiB free, %d saves: %s",
           g.log_area, port_state(word, 0), (int)r->free_kib[0], (int)r->saves[0], port_state(word, 1),
           (int)r->free_kib[1], (int)r->saves[1], passed ? "passed" : "no room for a save");
    if (passed) return;
    r->warning = card_check_warning(g, word);
    bool changed = false, insert = false;
    while (!changed && !insert) {
      warn(g, r->warning);
      const u16 pressed = g.pressed();
      if (pressed & ZGL_PAD_CIRCLE) {
        g.accept();
        pc_log("%s: card check: going on without saving", g.log_area);
        return;
      }
      if (pressed & ZGL_PAD_CROSS) {
        g.back();
        insert = true;
      } else {
        // This sync is what ends a frame of the warning, so the texts are printed anew on each
        // turn of the loop.
        changed = device_check_sync() != word;
      }
    }
    if (insert) {
      pc_log("%s: card check: asking for a card", g.log_area);
      for (;;) {
        const s32 now = device_check_sync();
        g.print(g.text_x, g.text_y, g.ordering, g.ask_insert);
        if (g.pressed() & ZGL_PAD_CROSS) {
          g.accept();
          break;
        }
        if (now != word) break;
      }
    }
    pc_log("%s: card check: again", g.log_area);
  }
}
