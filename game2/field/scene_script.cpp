// The script text is disc data: the parser reads a zero-ended copy of at
// most 2,048 bytes of what was read, every name is bounded, and entries and
// names beyond their tables are refused with a line. The jump-point walk
// over the scene image steps by the machine's instruction lengths and never
// leaves the image's code.
#include "game2/field/scene_script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/field/scene_text.h"
#include "common/formats/table_rows.h"
#include "game2/effect/sef_start.h"
#include "game2/engine/cd_read.h"
#include "game2/field/disc_synopsis.h"
#include "game2/field/file_sets.h"
#include "game2/field/game_work.h"
#include "game2/field/resource.h"
#include "game2/field/scene_sound.h"
#include "game2/field/screens.h"
#include "game2/field/undu.h"
#include "game2/script/sb_image.h"
#include "game2/script/sb_interp.h"
#include "game2/script/sb_native.h"
#include "platform/console/log.h"

namespace {

constexpr s32 JUMP_STACK = 64;  // the simulated word stack
// JUMP_FAR fills the position of a record that has no triangle yet; JUMP_NO_NEIGHBOUR is the
// radius when no record with another target exists.
constexpr f32 JUMP_FAR = -1000.0f, JUMP_NO_NEIGHBOUR = 100000.0f;
constexpr s32 JUMP_MESHES = 16, JUMP_GROUND_KEY = 0x100;
// The low byte of an attribute in this range, 0-31, is matched with a jump record's id.
constexpr s32 JUMP_ATTRIBUTE_FIRST = 256, JUMP_ATTRIBUTE_LAST = 287;
// While one of these is the current scene, resJumpPointsUpdate reads nothing ahead.
constexpr s32 NO_PRELOAD_SCENE_A = 1520, NO_PRELOAD_SCENE_B = 1560;

// State shared by the parser, resEntryAdd and the jump-point code. reset_lists clears the pool use
// and the refusal flags, parse the footstep and enemy counters; the image and jumpsDirty outlive
// both.
struct ScriptState {
  s32 size;  // bytes the read brings, at most RES_SCRIPT_READ_BYTES
  // Next free byte of resNamePool, and so the offset the next entry with data carries in its low
  // 16 bits.
  s32 poolUsed;
  u8 parseFoot[SE_FOOT_MATERIALS];  // the script's own materials while it is parsed
  s32 parseFootCount;
  s32 enemies, nextEnemyBank;
  // Each keeps its refusal to one log line until reset_lists clears it.
  bool refusedEntries, refusedNames;
  // Set by a new image or an applied scene; the next resJumpPointsUpdate rebuilds the jump records
  // and clears it.
  bool jumpsDirty;
  const SbImage *image;
};
ScriptState st = {0, 0, {}, 0, 0, 0, false, false, true, nullptr};

bool blank(char c) { return scene_text_blank(c); }
bool line_end(char c) { return scene_text_line_end(c); }
const char *skip_space(const char *p) { return scene_text_skip_space(p); }

// The base names compared as the scripts write them: case and '_' ignored.
bool same_base_name(const char *a, size_t an, const char *b) {
  size_t i = 0;
  for (;;) {
    while (i < an && a[i] == '_') ++i;
    while (*b == '_') ++b;
    // Tested after the underscores are skipped, so trailing ones do not count: "A_01_" equals
    // "a01", while "a01" and "a012" differ because just one of them has ended.
    const bool a_end = i >= an, b_end = *b == '\0';
    if (a_end || b_end) return a_end && b_end;
    if (tolower((unsigned char)a[i]) != tolower((unsigned char)*b)) return false;
    ++i;
    ++b;
  }
}

// A name at `p` ending at a blank, ',' or the line's end: its length, -1
// when it is longer than a name may be.
s32 name_length(const char *p) {
  s32 n = 0;
  while (!line_end(p[n]) && !blank(p[n]) && p[n] != ',') {
    // A name of exactly RES_NAME_MAX characters still passes; one more gives -1. An empty name
    // gives 0.
    if (++n > RES_NAME_MAX) return -1;
  }
  return n;
}

s32 scene_of() { return resCfCurrent.scene; }

// A sound record: the type byte, then `size` bytes of data.
void add_sound(u8 type, const void *data, s32 size) {
  // Room for the type byte and cmd_bgm's longest list of RES_NAME_MAX * 4 bytes; a larger or
  // negative size is dropped without a line.
  u8 rec[2 + RES_NAME_MAX * 4];
  if (size < 0 || (size_t)size + 1 > sizeof rec) return;
  rec[0] = type;
  if (size) memcpy(rec + 1, data, (size_t)size);
  resEntryAdd(RES_ENTRY_SOUND, rec, size + 1);
}

// n must lie in 0..RES_NAME_MAX: name_length's -1 has to be caught by the caller, since it would
// become a huge copy size here. The closing zero is part of the record.
void add_sound_name(u8 type, const char *name, s32 n) {
  char buf[RES_NAME_MAX + 1];
  memcpy(buf, name, (size_t)n);
  buf[n] = '\0';
  add_sound(type, buf, n + 1);
}

// ---- Commands ---------------------------------------------------------

void file_command(const char *p, s32 kind, const char *word) {
  s32 id = -1;
  const char *end = resParseFileGroup(p, kind, &id);
  // Null means the name was too long. A name found in no group still returns its end and leaves id
  // at -1.
  if (!end) {
    pc_log("res: scene %d: a %s name longer than %d characters: skipped", scene_of(), word, (int)RES_NAME_MAX);
    return;
  }
  if (id < 0) pc_log("res: scene %d: %s %.*s is in no file group", scene_of(), word, (int)(end - p), p);
  // An unknown name is entered as -1 too. It takes a slot, but settle drops repeats and sorts it
  // last, and run_entry passes over it.
  resEntryAdd(id, nullptr, 0);
}

void cmd_map(const char *p) { file_command(p, ZGL_FILE_MAP, "map"); }
void cmd_act(const char *p) { file_command(p, ZGL_FILE_MODEL, "act"); }
void cmd_mot(const char *p) { file_command(p, ZGL_FILE_MOTION, "mot"); }
void cmd_mobj(const char *p) { file_command(p, ZGL_FILE_MAP_OBJECT, "mobj"); }

void cmd_effect(const char *p) {
  // A comma stays in the name here, unlike in name_length. The count stops at RES_NAME_MAX + 1,
  // which is enough to tell that the name is too long.
  s32 n = 0;
  while (!line_end(p[n]) && !blank(p[n]) && n <= RES_NAME_MAX) ++n;
  if (n == 0 || n > RES_NAME_MAX) {
    pc_log("res: scene %d: an effect line without a name of at most %d characters: skipped", scene_of(),
           (int)RES_NAME_MAX);
    return;
  }
  char name[RES_NAME_MAX + 1];
  memcpy(name, p, (size_t)n);
  name[n] = '\0';
  resEntryAdd(RES_ENTRY_EFFECT, name, n + 1);
}

void cmd_mapse(const char *p) {
  const s32 a = name_length(p);
  if (a <= 0) {
    pc_log("res: scene %d: a mapse line without a bank name of at most %d characters: skipped", scene_of(),
           (int)RES_NAME_MAX);
    return;
  }
  const char *q = p + a;
  s32 b = 0;
  if (*q == ',') {
    ++q;
    b = name_length(q);
    if (b < 0) {
      pc_log("res: scene %d: the second mapse bank name is too long: left out", scene_of());
      b = 0;
    }
  }
  add_sound_name(3, p, a);
  // Added even without a second name, as type 4 with an empty string; b is then 0, so nothing is
  // copied from q.
  add_sound_name(4, q, b);
}

void cmd_bgm(const char *p) {
  char names[RES_NAME_MAX * 4];
  s32 used = 0;
  for (;;) {
    p = skip_space(p);
    const s32 n = name_length(p);
    // The 2 covers this name's zero and the zero that closes the list, so the write after the loop
    // has room. "a,b" is stored as a, 0, b, 0, 0: five bytes.
    if (n < 0 || used + n + 2 > (s32)sizeof names) {
      pc_log("res: scene %d: a bgm name too long or too many: the rest left out", scene_of());
      break;
    }
    // An empty name between two commas is passed over; stored, it would read as the end of the
    // list.
    if (n > 0) {
      memcpy(names + used, p, (size_t)n);
      used += n;
      names[used++] = '\0';
    }
    p += n;
    // The comma must follow the name directly: a blank after a name ends the list.
    if (*p != ',') break;
    ++p;
  }
  if (!used) return;
  names[used++] = '\0';  // an empty name ends the list
  add_sound('s', names, used);
}

void cmd_bgmvol(const char *p) {
  char *end = nullptr;
  const long v = strtol(p, &end, 10);
  // end == p means that no digit was read. Text after the number is ignored.
  if (end == p || v < 0 || v > 255) {
    pc_log("res: scene %d: bgmvol wants a number 0-255: skipped", scene_of());
    return;
  }
  const u8 b = (u8)v;
  add_sound('v', &b, 1);
}

bool separator(char c) { return c == ',' || c == ' ' || c == '\t'; }

void cmd_foot(const char *p) {
  for (;;) {
    while (separator(*p)) ++p;
    if (line_end(*p)) break;
    // Checked in order, so p[2] is not read when p[1] already ends the line, and the step of three
    // below cannot pass the line's end.
    if (line_end(p[1]) || line_end(p[2])) {
      pc_log("res: scene %d: a footstep code shorter than three letters: the rest left out", scene_of());
      break;
    }
    if (st.parseFootCount >= SE_FOOT_MATERIALS) {
      pc_log("res: scene %d: more than %d footstep materials: the rest left out", scene_of(), (int)SE_FOOT_MATERIALS);
      break;
    }
    const char code[4] = {p[0], p[1], p[2], '\0'};
    // An unknown code gives 0, the same number as "kon".
    const s32 m = footMaterialFind(code);
    const u8 rec[2] = {(u8)st.parseFootCount, (u8)m};
    // Kept for cmd_enefoot, which makes one bank per material seen so far; a foot line must
    // therefore stand before the enefoot lines that are to use it.
    st.parseFoot[st.parseFootCount++] = (u8)m;
    add_sound('f', rec, 2);
    // No separator is required between codes: "konrai" reads as kon and rai.
    p += 3;
  }
}

void cmd_enefoot(const char *p) {
  for (;;) {
    while (separator(*p)) ++p;
    if (line_end(*p)) break;
    const s32 n = name_length(p);
    if (n < 0) {
      pc_log("res: scene %d: an enemy name longer than %d characters: the rest left out", scene_of(),
             (int)RES_NAME_MAX);
      break;
    }
    if (st.enemies >= SE_ENEMY_FOOT_GROUPS) {
      pc_log("res: scene %d: more than %d footstep enemies: the rest left out", scene_of(), (int)SE_ENEMY_FOOT_GROUPS);
      break;
    }
    s32 id = -1;
    // The result can be ignored, as name_length has already refused a name that is too long. An
    // enemy in no model group is recorded with id -1.
    resParseFileGroup(p, ZGL_FILE_MODEL, &id);
    u8 rec[5] = {(u8)st.enemies};
    // Copied bytewise because the id starts at the odd offset 1; the enemy's number stands before
    // it.
    memcpy(rec + 1, &id, 4);
    add_sound('e', rec, 5);
    ++st.enemies;
    for (s32 k = 0; k < st.parseFootCount; ++k) {
      // Stops the banks of this enemy but not the line: later enemies still get their 'e' record.
      if (st.nextEnemyBank >= SE_BANK_SLOTS) {
        pc_log("res: scene %d: enemy footstep banks past slot %d: left out", scene_of(), (int)SE_BANK_SLOTS - 1);
        break;
      }
      char name[RES_NAME_MAX + 12];
      const char *letters = footMaterialKey(st.parseFoot[k]);
      const int w = snprintf(name, sizeof name, "fs_%.*s_%s", (int)n, p, letters ? letters : "kon");
      // The record's type byte is the bank slot itself. With materials kon and rai, enemy abc gets
      // fs_abc_kon in the next free slot and fs_abc_rai in the one after.
      add_sound((u8)st.nextEnemyBank++, name, w + 1);
    }
    p += n;
  }
}

void cmd_disk(const char *p) {
  if (*p < '0' || *p > '9') {
    pc_log("res: scene %d: disk wants a disc digit: skipped", scene_of());
    return;
  }
  // One digit is read; run_entry takes it back from the entry's low byte.
  resEntryAdd(RES_ENTRY_DISC + (*p - '0'), nullptr, 0);
}

void cmd_save(const char *p) {
  char *end = nullptr;
  const long v = strtol(p, &end, 10);
  if (end == p || v < 0 || v > 255) {
    pc_log("res: scene %d: save wants a number 0-255: skipped", scene_of());
    return;
  }
  resEntryAdd(RES_ENTRY_SAVE + (s32)v, nullptr, 0);
}

struct Command {
  const char *word;
  void (*run)(const char *args);
};
// In their order of matching. (A movie row ";mpeg2" could never match: a
// line beginning with ';' is a comment.)
const Command kCommands[] = {
    {"map", cmd_map},       {"act", cmd_act},         {"mot", cmd_mot},         {"mobj", cmd_mobj},
    {"effect", cmd_effect}, {"mapse", cmd_mapse},     {"bgm", cmd_bgm},         {"bgmvol", cmd_bgmvol},
    {"foot", cmd_foot},     {"enefoot", cmd_enefoot}, {"disk", cmd_disk},       {"save", cmd_save},
};

// The bits above the kind must be clear, so an owner word with the preload bit does not pass, nor
// does the -1 of an unknown name.
bool is_file_entry(s32 e) {
  if (e < 0) return false;
  const s32 kind = game_res_owner_kind(e);
  return (e & ~0xFFFFFF) == 0 &&
         (kind == ZGL_FILE_MODEL || kind == ZGL_FILE_MAP || kind == ZGL_FILE_MOTION || kind == ZGL_FILE_MAP_OBJECT);
}

void remove_entry(s32 i) {
  s32 &n = resEntryTable.count;
  // The count is one more than the number of entries, hence the 2: with three entries count is 4,
  // and removing entry 0 moves 4 - 2 - 0 = 2 words down. The order is kept.
  memmove(&resEntryTable.entries[i], &resEntryTable.entries[i + 1], sizeof(s32) * (size_t)(n - 2 - i));
  --n;
}

// The pool bytes of entry e (a kind with an offset), null outside the pool.
const u8 *pool_at(s32 e, s32 *room) {
  const s32 off = e & 0xFFFF;
  if (off >= st.poolUsed) return nullptr;
  *room = st.poolUsed - off;
  return (const u8 *)resNamePool + off;
}

void parse(const char *text) {
  if (strncmp(text, "#scn", 4) != 0) {
    pc_log("res: scene %d: the script does not begin with #scn: ignored", scene_of());
    return;
  }
  st.parseFootCount = st.enemies = 0;
  st.nextEnemyBank = SE_ENEMY_FOOT_FIRST_SLOT;
  bool ended = false;
  // The walk starts at the line after #scn.
  for (const char *p = scene_text_next_line(text, ';'); *p; p = scene_text_next_line(p, ';')) {
    if (*p == '#') {
      if (strncmp(p, "#end", 4) == 0) {
        ended = true;
        break;
      }
      pc_log("res: scene %d: a line beginning with # other than #end: skipped", scene_of());
      continue;
    }
    size_t w = 0;
    while (p[w] && !blank(p[w])) ++w;
    for (const Command &c : kCommands) {
      // The whole word must match, length first, so "mapse" is not taken for "map" nor "bgmvol"
      // for "bgm". A word in no row is passed over without a line.
      if (strlen(c.word) != w || strncmp(p, c.word, w) != 0) continue;
      c.run(skip_space(p + w));
      break;
    }
  }
  if (!ended) pc_log("res: scene %d: the script has no #end: read to its end", scene_of());
}

// After the commands: duplicates out, resident blocks kept, the rest freed
// later, the list sorted.
void settle() {
  // n - 1 is the end of the entries, and n shrinks with each removal, so k moves on just when
  // nothing was removed. Entries with pool data carry their own offsets, so two equal sound lines
  // both stay.
  s32 &n = resEntryTable.count;
  for (s32 i = 0; i < n - 1; ++i)
    for (s32 k = i + 1; k < n - 1;)
      if (resEntryTable.entries[k] == resEntryTable.entries[i])
        remove_entry(k);
      else
        ++k;
  resOwnerTable.count = 0;
  const s32 base = game_res_base_index();
  // Record 0 is the arena itself. A resident file leaves the entry list, as it needs no load.
  // Other blocks from the base index up are noted for freeing until the owner table is full; those
  // below it are permanent and stay.
  for (s32 b = 1; b < game_res_block_count(); ++b) {
    const s32 owner = gameResBlockTable[b].owner;
    if (owner == GAME_RES_OWNER_FREE || owner == GAME_RES_OWNER_UNUSED) continue;
    bool listed = false;
    // Only file entries name blocks: a save or disc entry can equal an
    // anonymous block's owner word by chance.
    for (s32 i = 0; i < n - 1; ++i)
      if (is_file_entry(resEntryTable.entries[i]) && resEntryTable.entries[i] == owner) {
        remove_entry(i);
        listed = true;
        break;
      }
    if (!listed && b >= base && resOwnerTable.count < (s32)(sizeof resOwnerTable.owners / sizeof(s32)))
      resOwnerTable.owners[resOwnerTable.count++] = owner;
  }
  // Unsigned order puts -1 last. Within one pool kind the growing offsets keep the records in
  // script order, so foot and bank records are applied as written.
  std::sort(resEntryTable.entries, resEntryTable.entries + (n - 1),
            [](s32 a, s32 b) { return (u32)a < (u32)b; });
  // Progress is the 1-based number of the next entry to load ahead; 1 is set even for an empty
  // list, which the first resPreloadStep turns to idle.
  resCfCurrent.progress = 1;
}

void parse_buffer() {
  char text[RES_SCRIPT_BYTES + 1];
  s32 n = st.size;
  if (n > RES_SCRIPT_BYTES) {
    pc_log("res: scene %d: the script has %d bytes: only its first %d are read", scene_of(), (int)n,
           (int)RES_SCRIPT_BYTES);
    n = RES_SCRIPT_BYTES;
  }
  if (n < 0) n = 0;
  memcpy(text, resScriptBuffer, (size_t)n);
  text[n] = '\0';
  parse(text);
  settle();
  pc_log("res: scene %d: %d entries, %d blocks to free", scene_of(), (int)resEntryTable.count - 1,
         (int)resOwnerTable.count);
}

// ---- Applying ---------------------------------------------------------

// The set's five header addresses moved with its block.
void rebase(u32 from, u32 to, s32 size, s32 owner) {
  // Motion blocks are left as they are. For a block moved from 0x1200000 to 0x1100000, a header
  // word of 0x1200040 becomes 0x1100040. The data must already be at the new place, since the
  // header is read there.
  const s32 kind = game_res_owner_kind(owner);
  if (kind != ZGL_FILE_MODEL && kind != ZGL_FILE_MAP && kind != ZGL_FILE_MAP_OBJECT) return;
  u32 *h = (u32 *)(uintptr_t)to;
  for (int w = 0; w < 5; ++w)
    // Only addresses inside the old block: a map's data may lie in the
    // map data buffer, which did not move.
    if (h[w] >= from && h[w] < from + (u32)size) h[w] = h[w] - from + to;
}

// Preloaded blocks moved down into the free room below them.
void compact() {
  const s32 base = game_res_base_index() < 1 ? 1 : game_res_base_index();
  // A pass moves one block at most and then starts over, because the free and the assign change
  // the table's records. The bound keeps the loop finite.
  for (s32 pass = 0; pass < GAME_RES_BLOCKS * GAME_RES_BLOCKS; ++pass) {
    bool moved = false;
    for (s32 i = base; i < game_res_block_count() && !moved; ++i) {
      GameResBlock &b = gameResBlockTable[i];
      if (b.owner <= 0 || !(b.owner & GAME_RES_OWNER_PRELOAD)) continue;
      // Prefers the lowest-numbered free block that is large enough; 0 stands for none, since
      // record 0 is the arena.
      s32 j = 0;
      for (s32 k = base; k < i; ++k)
        if (gameResBlockTable[k].owner == GAME_RES_OWNER_FREE && gameResBlockTable[k].size >= b.size) {
          j = k;
          break;
        }
      // A free neighbour just below will do even when it is smaller than the block: freeing block
      // i merges the two, so the block can slide down by the neighbour's size.
      if (!j && i > base && i - 1 >= 1 && gameResBlockTable[i - 1].owner == GAME_RES_OWNER_FREE) j = i - 1;
      const s32 owner = b.owner & ~GAME_RES_OWNER_PRELOAD;
      if (!j) {
        // A block that cannot move stays in place and loses the preload bit, so its owner word is
        // the plain file id again.
        b.owner = owner;
        continue;
      }
      // Address and size are taken out first, as the free changes the record b refers to.
      const u32 from = b.address;
      const s32 size = b.size;
      GameResBlockFree(i);
      const u32 to = GameResBlockAssign(j, owner, size);
      if (!to) {
        pc_log("res: block of %#x could not move down: its data are lost", (unsigned)owner);
        continue;
      }
      // The old range is already free here, so nothing may write to it before this copy. Old and
      // new range can overlap, which memmove allows.
      memmove((void *)(uintptr_t)to, (const void *)(uintptr_t)from, (size_t)size);
      rebase(from, to, size, owner);
      moved = true;
    }
    if (!moved) return;
  }
}

void run_entry(s32 e) {
  if (e == -1) return;
  if (is_file_entry(e)) {
    if (game_res_load_id_waiting(e, nullptr, nullptr, nullptr) < 0)
      pc_log("res: scene %d: file %#x could not be loaded", scene_of(), (unsigned)e);
    return;
  }
  // The upper half names a pool kind, with the offset in the lower half. Save and disc entries are
  // compared on all but the low byte, which holds their number.
  const s32 kind = e & 0xFFFF0000;
  s32 room = 0;
  if (kind == RES_ENTRY_EFFECT) {
    if (const u8 *name = pool_at(e, &room)) sefLoadEffectCfName(nullptr, (const char *)name);
  } else if (kind == RES_ENTRY_SOUND) {
    if (const u8 *rec = pool_at(e, &room)) resApplySoundRecord(rec, room);
  } else if (kind == RES_ENTRY_NAMED) {
    if (const u8 *name = pool_at(e, &room)) GameResLoadName((char *)name, nullptr, nullptr, nullptr);
  } else if ((e & 0xFFFFFF00) == RES_ENTRY_SAVE) {
    pc_log("res: scene %d: save point %d", scene_of(), (int)(e & 0xFF));
    Intermission(e & 0xFF);
  } else if ((e & 0xFFFFFF00) == RES_ENTRY_DISC) {
    pc_log("res: scene %d: disc %d asked for", scene_of(), (int)(e & 0xFF));
    GameDiskChange(e & 0xFF);
  }
}

// ---- Jump points ------------------------------------------------------

s32 code_u16(const SbImageView &v, s32 pc) {
  // Positions count two-byte units, so the byte offset is 2 * pc; -1 marks a position outside the
  // code.
  if (pc < 0 || pc >= v.codeUnits) return -1;
  u16 x;
  memcpy(&x, v.code + 2 * pc, 2);
  return x;
}

// The word in the two units after `pc`'s opcode; false outside the code.
bool code_word(const SbImageView &v, s32 pc, s32 *out) {
  // The opcode takes one unit and the word two, so three units must fit.
  if (pc < 0 || pc + 3 > v.codeUnits) return false;
  memcpy(out, v.code + 2 * pc + 2, 4);
  return true;
}

s32 length_at(const SbImageView &v, s32 pc) {
  // A result of 0 means no usable instruction: outside the code, an unknown opcode or one running
  // past the end. Walkers stop on it, as adding 0 would hold them in place.
  const s32 op = code_u16(v, pc);
  if (op < 0 || op >= SB_OPCODES) return 0;
  s32 operand = 0;
  // A switch's length depends on its case count, so the count is read and bounded before
  // sbOpLength uses it.
  if (op == SB_OP_SWITCH && (!code_word(v, pc, &operand) || operand < 0 || operand > v.codeUnits)) return 0;
  const s32 n = sbOpLength(op, operand);
  return pc + n <= v.codeUnits ? n : 0;
}

// One case from `pc`: the target of its "jumpCF" call, 0 when none; true
// when the case met the end of the code (opcode 28).
bool simulate_case(const SbImageView &v, s32 pc, s32 jump_cf, s32 *target) {
  s32 stack[JUMP_STACK];
  s32 top = 0;
  // Bounded by the code's size, so the walk ends whatever the code holds.
  for (s32 steps = 0; steps < v.codeUnits; ++steps) {
    const s32 op = code_u16(v, pc), len = length_at(v, pc);
    if (op < 0 || len == 0) return false;
    s32 w = 0;
    // These push the word after their opcode as it stands; nothing is evaluated.
    if ((op >= 3 && op <= 9) || op == 38) {
      if (!code_word(v, pc, &w)) w = 0;
      if (top == JUMP_STACK) {
        pc_log("res: the mapjump case at pc %d pushes more than %d words: its walk stops", (int)pc, (int)JUMP_STACK);
        return false;
      }
      stack[top++] = w;
    } else if (op == 1 || op == 2 || op == 10 || op == 11) {
      if (top) --top;
    } else if (op == SB_OP_CALL_NATIVE) {
      code_word(v, pc, &w);
      if (jump_cf >= 0 && w == jump_cf && top > 0) {
        // The top word tells how far below it the target lies: with 520, 7, 2 pushed, 2 leads to
        // stack[0], 520. A distance outside the stack leaves *target at the caller's value.
        const s32 below = stack[top - 1];
        if (below >= 0 && below < top) *target = stack[top - 1 - below];
        return false;
      }
      // A call to another native empties the simulated stack.
      top = 0;
    } else if (op == SB_OP_JUMP) {
      return false;
    } else if (op == SB_OP_END) {
      return true;
    }
    pc += len;
  }
  return false;
}

void reset_lists() {
  // A count of 1 is the empty list. The pool's bytes stay, but pool_at refuses offsets past
  // poolUsed.
  resEntryTable.count = 1;
  resOwnerTable.count = 0;
  st.poolUsed = 0;
  st.refusedEntries = st.refusedNames = false;
}

void end_list_at(s32 i) {
  // A full table has no end record; the loops over it stop at RES_JUMP_RECORDS as well.
  if (i < RES_JUMP_RECORDS) resJumpRecords[i].id = RES_JUMP_END;
}

}  // namespace

extern "C" {

// Four zero bytes at the front mean that no script was read; resApplyCfFile decides on them.
alignas(64) u8 resScriptBuffer[RES_SCRIPT_READ_BYTES];
ResEntryTable resEntryTable = {1, {}};
ResOwnerTable resOwnerTable;
char resNamePool[RES_NAME_POOL];
// Progress is idle, reading, or the 1-based number of the next entry to load ahead.
ResCfCurrent resCfCurrent = {-1, RES_PROGRESS_IDLE};
ResJumpRecord resJumpRecords[RES_JUMP_RECORDS] = {{RES_JUMP_END, 0, 0, {0, 0, 0}, 0}};
const char *const footMaterialKeys[RES_FOOT_KEYS] = {"kon", "rai", "gla", "flo", "iro", "sto", "car",
                                                     "woo", "clo", "wat", "tur", "ear", "sno", "sna"};

// Null and unknown codes give 0. Just the first three characters count, so code may point into
// longer text.
s32 footMaterialFind(const char *code) {
  if (!code) return 0;
  for (s32 i = 0; i < RES_FOOT_KEYS; ++i)
    if (strncmp(code, footMaterialKeys[i], 3) == 0) return i;
  // Materials past the listed ones are release data.
  for (s32 i = RES_FOOT_KEYS; i < 256; ++i) {
    const char *row = table_row_text("foot_material", i);
    // The first missing row ends the search. A row that is not three letters long is passed over
    // but keeps its number.
    if (!row) break;
    if (strlen(row) == 3 && strncmp(code, row, 3) == 0) return i;
  }
  return 0;
}

const char *footMaterialKey(s32 n) {
  if (n >= 0 && n < RES_FOOT_KEYS) return footMaterialKeys[n];
  const char *row = n >= RES_FOOT_KEYS && n < 256 ? table_row_text("foot_material", n) : nullptr;
  return row && strlen(row) == 3 ? row : nullptr;
}

const char *resParseFileGroup(const char *text, s32 kind, s32 *id) {
  *id = -1;
  const s32 n = name_length(text);
  if (n < 0) return nullptr;
  if (n > 0)
    for (const ZglCdFileGroup *g = zglCdFileGroups; g->first != -1 && *id == -1; ++g) {
      // The search starts at a group's second id, so a group of fewer than two has nothing to
      // compare. The first match ends it.
      if (game_res_owner_kind(g->first) != kind || g->count < 2) continue;
      for (s32 k = 1; k < g->count; ++k) {
        const char *name = zglCdFindFileName(g->first + k);
        if (name && same_base_name(text, (size_t)n, name)) {
          *id = g->first + k;
          break;
        }
      }
    }
  return text + n;
}

s32 resEntryAdd(s32 entry, const void *data, s32 size) {
  if (resEntryTable.count - 1 >= RES_ENTRIES) {
    if (!st.refusedEntries)
      pc_log("res: scene %d: more than %d entries: the rest are left out", scene_of(), (int)RES_ENTRIES);
    st.refusedEntries = true;
    return 0;
  }
  if (data) {
    // Comparing with the room left, and not adding to poolUsed, keeps a large size from
    // overflowing the sum.
    if (size <= 0 || size > RES_NAME_POOL - st.poolUsed) {
      if (!st.refusedNames)
        pc_log("res: scene %d: more than %d bytes of names: the rest are left out", scene_of(), (int)RES_NAME_POOL);
      st.refusedNames = true;
      return 0;
    }
    memcpy(resNamePool + st.poolUsed, data, (size_t)size);
    // The entry's low 16 bits must come in as 0 to take the offset. After the two-byte record that
    // resLoadCfFile adds first, the next data get offset 2.
    entry |= st.poolUsed;
    st.poolUsed += size;
  }
  resEntryTable.entries[resEntryTable.count - 1] = entry;
  ++resEntryTable.count;
  return 1;
}

void resResetScriptState(void) {
  zglCdReadCancel(0);
  reset_lists();
  // Blocks loaded ahead for a scene that is no longer coming.
  for (s32 i = 1; i < game_res_block_count();) {
    const s32 owner = gameResBlockTable[i].owner;
    if (owner > 0 && (owner & GAME_RES_OWNER_PRELOAD)) {
      GameResBlockFree(i);
      // Freeing merges neighbours and can renumber the records, so the scan starts again from the
      // first.
      i = 1;
      continue;
    }
    ++i;
  }
  resCfCurrent.scene = -1;
  resCfCurrent.progress = RES_PROGRESS_IDLE;
}

void resScriptRun(s32 event, s32, s32) {
  if (event == ZGL_CD_EVENT_NOT_READ) {
    pc_log("res: scene %d: its script could not be read", scene_of());
    // Marks the buffer as not read, so that applying the scene takes the path for a missing
    // script.
    memset(resScriptBuffer, 0, 4);
    resCfCurrent.progress = RES_PROGRESS_IDLE;
    return;
  }
  // In any other progress state the event is dropped and the buffer is not parsed.
  if (event != 4 || resCfCurrent.progress != RES_PROGRESS_READING) return;
  parse_buffer();
}

// Does one step of loading ahead. Returns 254 while the script is being read, the service's
// pending value while the disc is busy, the next progress otherwise, and 0 when the list is done.
s32 resPreloadStep(s32 flag) {
  if (resCfCurrent.progress == RES_PROGRESS_READING) return 254;
  if (!(flag & RES_PRELOAD_NO_WAIT) && zglCdGetServicePending()) return zglCdGetServicePending();
  const s32 i = resCfCurrent.progress;
  if (i < 1 || i >= resEntryTable.count) {
    resCfCurrent.progress = RES_PROGRESS_IDLE;
    return 0;
  }
  const s32 e = resEntryTable.entries[i - 1];
  // Other kinds wait for resApplyCfFile, since running them acts at once on sound, effects, saving
  // or the disc.
  if (is_file_entry(e)) {
    const s32 owner = GameResLoadID((s32)((u32)e | ZGL_CD_LOAD_QUEUED), nullptr, nullptr, nullptr);
    // The mark lets resResetScriptState free the block if the scene does not come, and compact
    // move it down if it does.
    if (owner > 0)
      if (const s32 b = GameResBlockFindByOwner(owner)) gameResBlockTable[b].owner |= GAME_RES_OWNER_PRELOAD;
  }
  const s32 next = i + 1;
  // With two entries count is 3: progress 1 loads the first and becomes 2, 2 loads the second, and
  // 3 reaches count and gives 0. The second test keeps progress from taking the reading marker's
  // value.
  resCfCurrent.progress = next >= resEntryTable.count || next >= RES_PROGRESS_READING ? 0 : (u8)next;
  return resCfCurrent.progress;
}

s32 resLoadCfFile(s32 scene) {
  const s16 n = (s16)(scene & 0xFFFF);
  // A repeated call for the same scene goes one step further and gives -1 once idle; -1 itself
  // means no scene and starts afresh. The bits above the low 16 go on to resPreloadStep as flags.
  if (resCfCurrent.scene == n && n != -1) {
    if (resCfCurrent.progress == RES_PROGRESS_READING) return 254;
    if (resCfCurrent.progress == RES_PROGRESS_IDLE) return -1;
    return resPreloadStep(scene & ~0xFFFF);
  }
  resResetScriptState();
  resCfCurrent.scene = n;
  // Comes before the script's own records and takes pool offset 0, so it sorts ahead of the other
  // sound entries.
  add_sound(SE_ENEMY_FOOT_FIRST_SLOT, "", 1);
  memset(resScriptBuffer, 0, 4);
  char path[16] = "cf\\";
  zglCdFormatFileName(path + 3, n);
  // The name fills bytes 3-8 and the extension with its zero 9-13, so 14 of the 16 bytes are used.
  memcpy(path + 9, ".txt", 5);
  const s32 size = zglCdGetFileSize(path);
  if (size <= 0) {
    pc_log("res: scene %d: %s is not on the disc", (int)n, path);
    return size;
  }
  if (size > RES_SCRIPT_READ_BYTES) {
    pc_log("res: scene %d: %s has %d bytes, more than %d: not read", (int)n, path, (int)size,
           (int)RES_SCRIPT_READ_BYTES);
    return 0;
  }
  st.size = size;
  // Set before the read is requested, because resScriptRun parses in this state alone.
  resCfCurrent.progress = RES_PROGRESS_READING;
  const s32 r = zglCdReadFile(path, resScriptBuffer, ZGL_READ_QUEUED, resScriptRun);
  if (r < 0) {
    pc_log("res: scene %d: %s could not be read (%d)", (int)n, path, (int)r);
    resCfCurrent.progress = RES_PROGRESS_IDLE;
  }
  return r;
}

void resApplyCfFile(s32 scene) {
  const s16 n = (s16)(scene & 0xFFFF);
  s32 steps = 0;
  // Drives the loading to its end within this call: each round takes one step and then lets the
  // disc service work. Idle for scene n ends it, which a missing script reaches at once.
  for (; steps < RES_APPLY_STEPS; ++steps) {
    resLoadCfFile((scene & 0xFFFF) | RES_PRELOAD_NO_WAIT);
    if (resCfCurrent.scene == n && resCfCurrent.progress == RES_PROGRESS_IDLE) break;
    zglCdServiceIfPending();
  }
  if (steps == RES_APPLY_STEPS) {
    pc_log("res: scene %d: its script was not read after %d service steps: applied as read so far", (int)n,
           (int)RES_APPLY_STEPS);
    zglCdReadCancel(0);
    // A script still being read counts as missing; one already parsed is applied with the entries
    // it has.
    if (resCfCurrent.progress == RES_PROGRESS_READING) memset(resScriptBuffer, 0, 4);
  }
  resResetDescriptorTables();
  gameWork.mapHandle = 0;
  mapLoadBlock(nullptr, 0);
  resJumpRecords[0].id = RES_JUMP_END;
  st.jumpsDirty = true;
  seBgmVolume = 255;
  zglCdWaitIdle();
  const bool read = memcmp(resScriptBuffer, "\0\0\0\0", 4) != 0;
  if (!read) {
    GameResourceReset();
    resClearRecordTable();
  }
  // Blocks are freed first, so that compact can use their room and the loads after it find the
  // space joined up.
  for (s32 i = 0; i < resOwnerTable.count; ++i) GameResBlockFreeByOwner(resOwnerTable.owners[i]);
  // Must precede the closing resResetScriptState, which frees blocks that still carry the preload
  // bit; compact clears it from the base index up.
  compact();
  const s32 entries = resEntryTable.count - 1;
  for (s32 i = 0; i < entries; ++i) run_entry(resEntryTable.entries[i]);
  pc_log("res: scene %d: script %s, %d entries applied, %d blocks freed", (int)n, read ? "read" : "missing",
         (int)entries, (int)resOwnerTable.count);
  resResetScriptState();
}

void resGetEntryTables(ResEntryTable **entries, ResOwnerTable **owners) {
  if (entries) *entries = &resEntryTable;
  if (owners) *owners = &resOwnerTable;
}

void resJumpRecordSet(s32 index, s32 target, const f32 *position) {
  // A negative index appends: the record goes where the end marker stands.
  if (index < 0) {
    index = 0;
    while (index < RES_JUMP_RECORDS && resJumpRecords[index].id != RES_JUMP_END) ++index;
  }
  if (index >= RES_JUMP_RECORDS) {
    pc_log("res: all %d jump records are taken: the jump to %d is not kept", (int)RES_JUMP_RECORDS, (int)target);
    return;
  }
  // Read before the id is overwritten. Writing over the end marker means a new one is needed after
  // it.
  const bool appended = resJumpRecords[index].id == RES_JUMP_END;
  ResJumpRecord &r = resJumpRecords[index];
  r.id = RES_JUMP_NATIVE;
  r.count = 0;
  r.target = (s16)target;
  // Without a position the record keeps the one it had.
  if (position) memcpy(r.position, position, sizeof r.position);
  if (appended) end_list_at(index + 1);
}

void resParseJumpTarget(void) {
  // Emptied first, so each early return below leaves an empty list.
  end_list_at(0);
  const SbImageView *v = st.image ? sb_image_view(st.image) : nullptr;
  if (!v) return;
  const s32 entry = sbNameTableFind(st.image, "mapjump");
  if (entry <= 0) return;
  const s32 jump_cf = sbFindNative("runtime", "jumpCF");
  s32 pc = entry;
  bool jumped = false;
  for (s32 steps = 0;; ++steps) {
    const s32 op = code_u16(*v, pc), len = length_at(*v, pc);
    if (op < 0 || len == 0 || op == SB_OP_END || steps > v->codeUnits) return;
    // A switch counts once the first jump has been followed; later jumps are stepped over by their
    // length.
    if (op == SB_OP_SWITCH && jumped) break;
    if (op == SB_OP_JUMP && !jumped) {
      // The operand is the new position itself, not a distance.
      code_word(*v, pc, &pc);
      jumped = true;
      continue;
    }
    pc += len;
  }
  s32 keys = 0;
  code_word(*v, pc, &keys);
  s32 i = 0;
  // Leaves the last record for the end marker.
  for (; i < keys && i < RES_JUMP_RECORDS - 1; ++i) {
    s32 key = 0, target = 0;
    // code_word skips one unit, hence the -1: case i has its key at unit pc + 5 + 4 * i and its
    // target two units on. For i = 1 these are pc + 9 and pc + 11.
    code_word(*v, pc + 5 + 4 * i - 1, &key);
    code_word(*v, pc + 5 + 4 * i + 1, &target);
    ResJumpRecord &r = resJumpRecords[i];
    // Key 1 gives id 0, which matches mesh attribute 256. The far position is replaced by the
    // first triangle.
    r = ResJumpRecord{(u8)((key & 0xFF) - 1), 0, 0, {JUMP_FAR, JUMP_FAR, JUMP_FAR}, 0};
    s32 scene = 0;
    const bool ended = simulate_case(*v, target, jump_cf, &scene);
    r.target = (s16)scene;
    // A case that runs to the end of the code closes the list and is not kept itself.
    if (ended) {
      r.id = RES_JUMP_END;
      return;
    }
  }
  if (keys >= RES_JUMP_RECORDS) pc_log("res: the mapjump switch has %d cases: %d kept", (int)keys, (int)i);
  end_list_at(i);
}

void resJumpPointsBuild(void) {
  for (s32 mesh = 0; mesh < JUMP_MESHES; ++mesh) {
    const u8 *m = (const u8 *)UnduDataGetHeader(JUMP_GROUND_KEY, mesh);
    if (!m) continue;
    // A relocated mesh entry (its offsets checked when the block was taken).
    u16 triangles;
    u32 vertices, attributes;
    memcpy(&triangles, m, 2);
    memcpy(&vertices, m + 4, 4);
    memcpy(&attributes, m + 12, 4);
    for (u32 t = 0; t < triangles; ++t) {
      u16 tri[8];
      // Triangles follow the 16-byte head, 16 bytes each: tri[0] picks an 8-byte attribute, tri[4]
      // to tri[6] the 16-byte corner vertices.
      memcpy(tri, m + 16 + 16 * t, sizeof tri);
      s32 attribute;
      memcpy(&attribute, (const u8 *)(uintptr_t)attributes + 8 * (u32)tri[0], 4);
      f32 corner[3][4];
      for (int c = 0; c < 3; ++c) memcpy(corner[c], (const u8 *)(uintptr_t)vertices + 16 * (u32)tri[4 + c], 16);
      res_jump_points_add_triangle(attribute, corner[0], corner[1], corner[2]);
    }
  }
  // Must follow all meshes, as the distances need the finished positions.
  res_jump_points_radii();
}

void resJumpPointsUpdate(void) {
  seVoiceRecordsUpdatePan();
  if (st.jumpsDirty) {
    st.jumpsDirty = false;
    resParseJumpTarget();
    resJumpPointsBuild();
  }
  const s32 scene = gameWork.currentSceneId;
  // With disc work pending nothing is asked for, so reading ahead moves on while the service is
  // idle.
  if (scene == NO_PRELOAD_SCENE_A || scene == NO_PRELOAD_SCENE_B || zglCdGetServicePending()) return;
  const ScenePlayer &p = scene_player();
  if (!p.present) return;
  for (s32 i = 0; i < RES_JUMP_RECORDS && resJumpRecords[i].id != RES_JUMP_END; ++i) {
    const ResJumpRecord &r = resJumpRecords[i];
    const f32 dx = r.position[0] - p.position[0], dy = r.position[1] - p.position[1],
              dz = r.position[2] - p.position[2];
    // A target of 0 means that no jump was found for the case. The first record in range wins.
    if (r.target > 0 && r.radius > sqrtf(dx * dx + dy * dy + dz * dz)) {
      if (resCfCurrent.scene != r.target) pc_log("res: near the jump to scene %d: its files are read ahead", (int)r.target);
      // Called on each update in range, which carries the reading one step further. Coming near
      // another jump switches the scene and frees what was loaded ahead for the first.
      resLoadCfFile(r.target);
      return;
    }
  }
}

// The first half is the low one: 0x5678, 0x1234 gives 0x12345678.
u32 resReadHalfPairWord(const u16 *halves) { return (u32)halves[0] | (u32)halves[1] << 16; }
s32 resUnusedReturnZero(void) { return 0; }

}  // extern "C"

void res_set_scene_image(const void *image) {
  // The pointer is kept, not copied: the image must stay valid until another or null is set.
  st.image = (const SbImage *)image;
  st.jumpsDirty = true;
}

void res_parse_for_tests(s32 scene, const char *text, s32 size) {
  reset_lists();
  resCfCurrent.scene = (s16)scene;
  add_sound(SE_ENEMY_FOOT_FIRST_SLOT, "", 1);
  const s32 n = size < RES_SCRIPT_READ_BYTES ? size : RES_SCRIPT_READ_BYTES;
  memset(resScriptBuffer, 0, sizeof resScriptBuffer);
  if (n > 0) memcpy(resScriptBuffer, text, (size_t)n);
  st.size = n;
  // resScriptRun ignores the event in any other state.
  resCfCurrent.progress = RES_PROGRESS_READING;
  resScriptRun(4, 0, 0);
}

void res_jump_points_add_triangle(s32 attribute, const f32 *a, const f32 *b, const f32 *c) {
  if (attribute < JUMP_ATTRIBUTE_FIRST || attribute > JUMP_ATTRIBUTE_LAST) return;
  const u8 id = (u8)(attribute & 0xFF);
  for (s32 i = 0; i < RES_JUMP_RECORDS && resJumpRecords[i].id != RES_JUMP_END; ++i) {
    ResJumpRecord &r = resJumpRecords[i];
    if (r.id != id) continue;
    const f32 k = r.count;
    for (int d = 0; d < 3; ++d) {
      const f32 centroid = (a[d] + b[d] + c[d]) / 3.0f;
      // A running mean over the triangles: with one at 2 and a new centroid at 4, (2 * 1 + 4) / 2
      // = 3. At count 0 the far start value is multiplied away.
      r.position[d] = (r.position[d] * k + centroid) / (k + 1);
    }
    // The count is held at 255 so that it cannot wrap to 0; later triangles keep being averaged
    // with that weight.
    if (r.count < 255) ++r.count;
    return;
  }
}

void res_jump_points_radii(void) {
  for (s32 i = 0; i < RES_JUMP_RECORDS && resJumpRecords[i].id != RES_JUMP_END; ++i) {
    ResJumpRecord &r = resJumpRecords[i];
    f32 nearest = -1;
    for (s32 k = 0; k < RES_JUMP_RECORDS && resJumpRecords[k].id != RES_JUMP_END; ++k) {
      const ResJumpRecord &o = resJumpRecords[k];
      // Records with the same target may overlap, since either leads to the same scene.
      if (k == i || o.target == r.target) continue;
      const f32 dx = o.position[0] - r.position[0], dy = o.position[1] - r.position[1],
                dz = o.position[2] - r.position[2];
      const f32 d = sqrtf(dx * dx + dy * dy + dz * dz);
      if (nearest < 0 || d < nearest) nearest = d;
    }
    // Half the distance to the nearest other target, so two such circles touch at most: jumps 40
    // apart get 20 each.
    r.radius = nearest < 0 ? JUMP_NO_NEIGHBOUR : nearest / 2;
  }
}
