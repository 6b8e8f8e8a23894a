/*
 * Loads card-game files to fixed addresses, looks up records and texts of the card table, and
 * steps the fades and slot positions held in CardGameState. A load checks the path, the size and
 * the room before it reads, and a failure at any of these zeroes the start of the destination.
 * After card.dat is loaded, card_data_file_set has to run: card_in, card_id_known and card_text
 * take their bounds from `s`, and a count of 0 makes every id unknown.
 */
#include "game1/cardgame/card_data.h"

#include <cstdio>
#include <initializer_list>
#include <cstring>

#include "game1/cardgame/card_deck.h"
#include "game1/engine/cd.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

PC_OVL_BSS(10) CardGameState proc_0;

namespace {

constexpr u32 SECTOR = 2048;
constexpr u32 HEADER_WORDS_BYTES = 16;
constexpr size_t PATH_MAX_BYTES = 256;
const char CARD_DIR[] = "data\\carddata\\";

struct CardDataFile {
  u32 bytes;                // of card.dat as read; 0 none
  u32 count;                // records used
  u8 told[CARD_IDS];        // ids without a record, logged
  u8 told_other;            // the same for ids outside 0-149
};
PC_OVL_BSS(10) CardDataFile s;

u8 *at(ps2addr a) { return (u8 *)(uintptr_t)a; }

// The bytes from the end of a file of `size` bytes at `address` to the end
// of its last sector: a read writes them, and they may be a neighbour's.
struct Tail {
  u8 bytes[SECTOR];
  u32 length;
};

// The sector holding the file's end is written whole. A 5000-byte file fills 904 bytes of its
// third sector, so 1144 bytes are kept; an exact multiple of 2048 keeps none, and so does an
// unmapped tail.
void keep_tail(Tail &t, ps2addr address, u32 size) {
  t.length = (SECTOR - size % SECTOR) % SECTOR;
  if (!pc_window_mapped(address + size, t.length)) t.length = 0;
  memcpy(t.bytes, at(address + size), t.length);
}

void put_tail(const Tail &t, ps2addr address, u32 size) { memcpy(at(address + size), t.bytes, t.length); }

void clear_header(ps2addr address, u32 room) {
  const u32 n = room < HEADER_WORDS_BYTES ? room : HEADER_WORDS_BYTES;
  if (pc_window_mapped(address, n)) memset(at(address), 0, n);
}

// `label` is used as a printf format and needs one integer conversion, which receives the index of
// the row's first entry.
void print_pile(const char *label, const s16 *pile) {
  for (s32 i = 0; i < CARD_PILE; ++i) {
    if (i % 10 == 0) printf(label, i);
    printf("%3d,", pile[i]);
    if (i % 10 == 9) printf("\n");
  }
  printf("\n");
}

// One step of a byte fade toward `target`, never past it.
u8 fade_toward(u8 level, u8 target, u8 step) {
  // Comparing the gap with the step first keeps the byte from wrapping: level 250, target 255,
  // step 10 gives 255, not 4.
  if (level > target) return level - target > step ? (u8)(level - step) : target;
  return target - level > step ? (u8)(level + step) : target;
}

f32 fade_toward(f32 level, f32 target, f32 step) {
  if (level > target) return level - target > step ? level - step : target;
  return target - level > step ? level + step : target;
}

// modelFadeFrames limits the fade: once it reaches 0 the lights stay where they are, target
// reached or not. The fourth component of a row is never moved.
void fade_models(CardGameState *st, bool out) {
  if (!st->modelFadeFrames) return;
  --st->modelFadeFrames;
  for (s32 r = 0; r < 4; ++r) {
    f32 *c = &st->ambient[r].x;
    const f32 *t = &st->ambientTarget[r].x;
    for (s32 k = 0; k < 3; ++k) c[k] = fade_toward(c[k], out ? 0.0f : t[k], st->modelFadeStep);
  }
}

// Going from 0 to 128 with fadeStep 4 takes 32 calls, so a smaller fadeFrames ends the fade short
// of the target.
void fade_screen(CardGameState *st, bool out) {
  if (!st->fadeFrames) return;
  --st->fadeFrames;
  for (s32 k = 0; k < 4; ++k) st->fadeLevel[k] = fade_toward(st->fadeLevel[k], out ? 0 : st->fadeTarget[k], st->fadeStep);
}

const CardRecord *record_of(const CardRecord *cards, u32 count, s32 id) {
  if (id == CARD_NONE) return nullptr;
  if (id >= 0 && id < CARD_IDS && (u32)id < count && cards) return &cards[id];
  u8 &told = id >= 0 && id < CARD_IDS ? s.told[id] : s.told_other;
  if (!told) {
    told = 1;
    pc_log("cardgame: card %d has no record (card.dat holds %u): taken as empty", id, count);
  }
  return nullptr;
}

void clear_slot(CardSlot &slot) {
  // Zero is a valid card id, so a zeroed stack would hold 40 copies of card 0; each entry has to
  // be marked removed after the memset.
  memset(&slot, 0, sizeof slot);
  for (CardStackEntry &e : slot.entry) {
    e.card = CARD_NONE;
    e.hp = (s8)255;
  }
}

}  // namespace

extern "C" {

s32 CardFread(ps2addr address, const char *name, u32 room) { return card_fread(address, name, room, nullptr); }

void CardFadeOut(CardGameState *state) { fade_screen(state, true); }
void CardFadeIn(CardGameState *state) { fade_screen(state, false); }
void CardModelFadeOut(CardGameState *state) { fade_models(state, true); }
void CardModelFadeIn(CardGameState *state) { fade_models(state, false); }

s32 CGPCursor2Area(const CardGameState *state, s32 *line) {
  const s32 column = state->cursor.cursorColumn, l = state->cursor.cursorLine;
  if (line) *line = l;
  if (column >= 9) return l >= 0 && l < card_pile_count(state->board[0].hand) ? CARD_AREA_HAND_1P : CARD_AREA_JUNK_1P;
  if (column >= 5) return l == 0 ? CARD_AREA_STANDBY_1P : l == 3 ? CARD_AREA_SITUATION_1P : CARD_AREA_BATTLE_1P;
  if (column >= 1) return l == 0 ? CARD_AREA_SITUATION_2P : l == 3 ? CARD_AREA_STANDBY_2P : CARD_AREA_BATTLE_2P;
  return l >= 0 && l < card_pile_count(state->board[1].hand) ? CARD_AREA_HAND_2P : CARD_AREA_JUNK_2P;
}

void CGPShuntPosSub(PlayerBoard *board) {
  for (CardSlot *row : {board->standby, board->battle})
    for (s32 i = 0; i < CARD_SLOTS; ++i) {
      CardSlot &slot = row[i];
      if (slot.entry[0].card == CARD_NONE) continue;
      memcpy(slot.savedPos, slot.pos, sizeof slot.pos);
    }
}

// Needs the positions CGPShuntPosSub stored earlier in savedPos.
void CGPRecalcPosSub(PlayerBoard *board) {
  for (CardSlot *row : {board->standby, board->battle})
    for (s32 i = 0; i < CARD_SLOTS; ++i) {
      CardSlot &slot = row[i];
      if (slot.entry[0].card == CARD_NONE) continue;
      // The flight keeps heading where it was going from the restored point.
      for (s32 k = 0; k < 3; ++k) {
        // Computed before pos is overwritten, because it needs the current point. With anim 4, vel
        // 2, pos 10 and savedPos 5, the distance left is 8 + 10 - 5 = 13, and vel becomes 1.3.
        slot.vel[k] = ((f32)slot.anim * slot.vel[k] + slot.pos[k] - slot.savedPos[k]) / 10.0f;
        slot.pos[k] = slot.savedPos[k];
      }
    }
}

void CGPPrintYama(const PlayerBoard *board) { print_pile("Yama[%2d]:", board->deck); }
void CGPPrintJunk(const PlayerBoard *board) { print_pile("Junk[%2d]:", board->junk); }
void CGPPrintSute(const PlayerBoard *board) { print_pile("Sute[%2d]:", board->lost); }

}  // extern "C"

s32 card_fread(ps2addr address, const char *name, u32 room, s32 *file_size) {
  char path[PATH_MAX_BYTES];
  if (file_size) *file_size = -1;
  // snprintf returns the length the whole path would need, so a result of 256 or more means it was
  // cut.
  if (snprintf(path, sizeof path, "%s%s", CARD_DIR, name) >= (int)sizeof path) {
    pc_log("cardgame: \"%.64s...\" is too long a file name: not read", name);
    clear_header(address, room);
    return -1;
  }
  const s32 size = zglCdGetFileSize(path);
  if (size < 0) {
    clear_header(address, room);
    return -1;
  }
  if ((u32)size > room) {
    pc_log("cardgame: %s is %d bytes, its room at %#x only %u: not read", path, size, address, room);
    clear_header(address, room);
    return -1;
  }
  Tail tail;
  keep_tail(tail, address, (u32)size);
  const s32 r = zglCdReadFile(path, at(address), 0, zgl_cd_selector(1));
  // Put back before the result is checked, since a read that fails may already have written there.
  put_tail(tail, address, (u32)size);
  if (r < 0) {
    clear_header(address, room);
    return r;
  }
  if (file_size) *file_size = size;
  return r;
}

void card_data_file_set(u32 bytes, u32 count) {
  s.bytes = bytes;
  s.count = bytes ? count : 0;
  // A new table may hold other ids, so each missing one may be logged again.
  memset(s.told, 0, sizeof s.told);
  s.told_other = 0;
}

const CardRecord *card_record(const CardGameState *state, s32 id) {
  return record_of(state->cards, state->cardCount, id);
}

bool card_id_known(s32 id) { return id >= 0 && id < CARD_IDS && (u32)id < s.count; }

// Bounded by the count in `s`, whereas card_record uses state->cardCount; both share the flags
// that limit logging.
const CardRecord *card_in(const CardRecord *cards, s32 id) { return record_of(cards, s.count, id); }

u16 card_type_word(const CardRecord *card) {
  u16 w;
  // Takes typeFlags together with the byte after it.
  memcpy(&w, &card->typeFlags, sizeof w);
  return w;
}

const char *card_text(u32 offset) {
  if (offset == 0 || offset >= s.bytes) return "";
  const char *t = (const char *)at(CARD_DATA_ADDR + offset);
  // The offset is already known to be below s.bytes, so the subtraction can't wrap, and the search
  // stops at the file's end.
  return memchr(t, 0, s.bytes - offset) ? t : "";
}

// Stops at the first gap: 5, 7, -1, 9 counts as 2.
s32 card_pile_count(const s16 *pile) {
  s32 n = 0;
  while (n < CARD_PILE && pile[n] != CARD_NONE) ++n;
  return n;
}

void card_owned_unpack(CardGameState *state) {
  // `owned` is a copy, so a later CardAddList shows in it only after another unpack.
  for (s32 i = 0; i < CARD_IDS; ++i) state->owned[i] = (s16)CardCntList(state, i);
}

void card_board_clear(PlayerBoard *board) {
  memset(board, 0, sizeof *board);
  for (s16 *pile : {board->hand, board->deck, board->lost, board->junk, board->blockPile, board->situation})
    for (s32 i = 0; i < CARD_PILE; ++i) pile[i] = CARD_NONE;
  board->playing = CARD_NONE;
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    clear_slot(board->battle[i]);
    clear_slot(board->standby[i]);
  }
}
