/*
 * Turns a loaded script image into something a thread can run: its head and code are checked
 * against the given size, its imports are bound to registered natives, and its code is decoded
 * ahead of time. sbLinkImage drives this, passing one SbImageView from check_head through
 * check_code to keep_view, which stores it in a static table of sixteen slots. The text and
 * entry-name look-ups go through that table, so they find nothing until a link has succeeded.
 * sbLibraryLink links first and then attaches the text library to the stored view.
 */
#include "game2/script/sb_image.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "game2/script/sb_interp.h"
#include "game2/script/sb_native.h"
#include "game2/script/sb_thread.h"
#include "platform/console/log.h"

namespace {

constexpr int kViews = 16;  // scene, battle and debug images, with room

// Entries at the same index belong together: views[i].decoded points into decoded[i], and
// stamps[i] tells when that slot was filled. The clock is raised before use, so the first image
// linked gets stamp 1.
struct SbImageState {
  u32 flags;
  SbImageView views[kViews];
  u32 stamps[kViews];  // link order: the oldest view is replaced
  u32 clock;
  std::vector<SbDecoded> decoded[kViews];
};
SbImageState s;

// Copied rather than read through a cast pointer, since an operand follows a two-byte opcode and
// may sit at an address that is no multiple of four.
u32 rd32(const u8 *p) {
  u32 v;
  memcpy(&v, p, 4);
  return v;
}
void wr32(u8 *p, u32 v) { memcpy(p, &v, 4); }
u16 rd16(const u8 *p) {
  u16 v;
  memcpy(&v, p, 2);
  return v;
}

// A zero-terminated string starting at byte `at` of a `size`-byte block.
const char *string_at(const u8 *base, u64 at, u32 size) {
  // Tested first so that size - at cannot wrap; the search for the zero then ends with the block.
  // The result points into the block itself and is good only as long as that memory is.
  if (at >= size) return nullptr;
  return memchr(base + at, 0, size - at) ? (const char *)(base + at) : nullptr;
}

// The head's areas within `size` bytes: code, globals, the tables. Says
// what is wrong and answers false.
bool check_head(const SbImage *im, u32 size, SbImageView *v) {
  const u8 *b = (const u8 *)im;
  const char *why = nullptr;
  // Summed in 64 bits so that a huge offset cannot wrap back into range: offset 0xFFFFFFF8 with 2
  // entries gives 0x100000008, not 8. A negative count makes the sum meaningless, which is why the
  // signs are tested before either sum is used.
  const u64 entries_end = (u64)im->entryTableOffset + 8 * (u64)(s64)im->entryCount;
  const u64 imports_end = (u64)im->importTableOffset + 4 * (u64)(s64)im->importCount;
  // This order of offsets (head, code, globals, end) keeps the subtractions that fill the view
  // from going below zero.
  if (im->codeOffset < sizeof(SbImage) || im->codeOffset > im->globalsOffset || im->globalsOffset > size)
    why = "its code or globals offset lies outside the image";
  else if (im->entryCount < 0 || im->importCount < 0)
    why = "a negative entry or import count";
  else if (im->entryCount > 0 && (im->entryTableOffset < sizeof(SbImage) || entries_end > size))
    why = "its named-entry table runs past the image";
  else if (im->importCount > 0 && (im->importTableOffset < sizeof(SbImage) || imports_end > size))
    why = "its import table runs past the image";
  else if (im->importCount > 0 && imports_end > im->codeOffset && im->importTableOffset < im->globalsOffset)
    why = "its import table overlaps the code";
  if (why) {
    pc_log("sb: image %p (%u bytes) refused: %s", (const void *)im, size, why);
    return false;
  }
  v->image = im;
  v->size = size;
  v->code = b + im->codeOffset;
  // With code at 40, globals at 100 and a size of 120, this gives 30 units and 5 global words; an
  // odd byte or partial word at the end is not counted.
  v->codeUnits = (s32)((im->globalsOffset - im->codeOffset) / 2);
  v->globals = (s32 *)(void *)(b + im->globalsOffset);
  v->globalCount = (size - im->globalsOffset) / 4;
  // A new view has no library, so an image linked afresh needs sbLibraryLink again before its
  // texts can be found.
  v->library = nullptr;
  v->librarySize = 0;
  v->decoded = nullptr;
  return true;
}

// The import's (owner, native) names from the string pool.
bool import_names(const SbImage *im, u32 size, s32 i, const char **owner, const char **name) {
  const u8 *b = (const u8 *)im;
  const u64 pool = (u64)im->importTableOffset + 4 * (u64)im->importCount;
  // The high half is the owner's offset in the pool and the low half the native's: 0x00080010
  // means owner at pool + 8, native at pool + 16. This holds only until sbLinkImage overwrites the
  // word with an id.
  const u32 w = rd32(b + im->importTableOffset + 4 * (u32)i);
  *owner = string_at(b, pool + (w >> 16), size);
  *name = string_at(b, pool + (w & 0xFFFF), size);
  return *owner && *name;
}

// The operand of the instruction at `unit` (its two units after it), 0 when
// they are not both inside the code.
s32 operand_at(const SbImageView &v, s32 unit) {
  // In a code of 10 units, unit 7 still has an operand (units 8 and 9), while unit 8 gives 0.
  if (unit + 3 > v.codeUnits) return 0;
  return (s32)rd32(v.code + 2 * unit + 2);
}

bool target_ok(const SbImageView &v, s32 pc) { return pc >= 0 && pc < v.codeUnits; }

// The walk by instruction length: every instruction inside the code, every
// constant target inside it, every native call naming an import (before
// linking) or left as it is (`imports` false: the image was linked before).
bool check_code(const SbImage *im, const SbImageView &v, bool imports) {
  for (s32 u = 0; u < v.codeUnits;) {
    const u16 op = rd16(v.code + 2 * u);
    const s32 operand = operand_at(v, u);
    const char *why = nullptr;
    // The range test comes first because op indexes sbOpLengths further down.
    if (op >= SB_OPCODES) {
      why = "an opcode above 45";
    } else if (op == SB_OP_SWITCH) {
      // A switch holds its opcode, a case count, one target, then four units per case with the
      // target in the last two. Two cases thus take 5 + 4 * 2 = 13 units. The 64-bit sum keeps a
      // huge count from overflowing.
      if (operand < 0 || (s64)u + 4 * (s64)operand + 5 > v.codeUnits) {
        why = "a switch table runs past the code";
      } else {
        bool ok = target_ok(v, operand_at(v, u + 2));
        for (s32 k = 0; ok && k < operand; ++k) ok = target_ok(v, operand_at(v, u + 5 + 4 * k + 1));
        if (!ok) why = "a switch target lies outside the code";
      }
    } else if (u + sbOpLengths[op] > v.codeUnits) {
      // A cut-off instruction reads its operand as 0, which would pass as a jump target, so length
      // is judged before targets.
      why = "an instruction runs past the code";
    } else if ((op == SB_OP_JUMP || op == SB_OP_JUMP_IF_ZERO || op == SB_OP_JUMP_IF_NOT_ZERO || op == SB_OP_CALL) &&
               !target_ok(v, operand)) {
      why = "a jump or call target lies outside the code";
    } else if (op == SB_OP_CALL_NATIVE && imports && (operand < 0 || operand >= im->importCount)) {
      why = "a native call names no import";
    }
    if (why) {
      pc_log("sb: image %p refused at pc %d: %s", (const void *)im, u, why);
      return false;
    }
    u += sbOpLength(op, operand);
  }
  return true;
}

// Each unit's instruction decoded once: its body, its operand, and the
// faults a turn would find there; then the mark past the code.
void decode(const SbImageView &v, std::vector<SbDecoded> *out) {
  out->assign((size_t)v.codeUnits + 1, SbDecoded{});
  // check_code accepts targets in the middle of an instruction, so units holding operand data are
  // decoded too. Those can look like anything, hence the fault bodies even for an image that
  // passed.
  for (s32 u = 0; u <= v.codeUnits; ++u) {
    SbDecoded &d = (*out)[(size_t)u];
    u16 body;
    if (u == v.codeUnits) {
      body = SB_BODY_PAST_CODE;
    } else if (const u16 op = rd16(v.code + 2 * u); op >= SB_OPCODES) {
      body = SB_BODY_BAD_OPCODE;
    } else if (u + sbOpLengths[op] > v.codeUnits) {
      body = SB_BODY_TOO_LONG;
    } else {
      body = op;
      d.operand = operand_at(v, u);
      // Operation 3 becomes body 46 + 3 - 1 = 48. An operation outside the range keeps the plain
      // opcode body.
      if (op == SB_OP_BINARY && d.operand >= SB_ADD && d.operand <= SB_LAND)
        body = (u16)(SB_BODY_BINARY + d.operand - 1);
      // A call to a later unit gets 67 + 2 * 3 = 73, and one to its own unit or an earlier one 74.
      // The subtraction relies on the three jump opcodes being consecutive.
      const bool aims = op == SB_OP_JUMP || op == SB_OP_JUMP_IF_ZERO || op == SB_OP_JUMP_IF_NOT_ZERO || op == SB_OP_CALL;
      if (aims && target_ok(v, d.operand))
        body = (u16)(SB_BODY_AIMED + 2 * (op == SB_OP_CALL ? 3 : op - SB_OP_JUMP) + (d.operand <= u ? 1 : 0));
    }
    d.body = sb_body_address(body);
  }
}

SbImageView *keep_view(const SbImageView &v) {
  // An empty slot does not end the search, because a later slot may already hold this same image.
  int at = 0;
  for (int i = 0; i < kViews; ++i) {
    if (s.views[i].image == v.image) {
      at = i;
      break;
    }
    if (!s.views[i].image || s.stamps[i] < s.stamps[at]) at = i;
  }
  // Threads of the image this slot held, or of an earlier load of this
  // one, ran on its decoded code: they end with it.
  for (const SbImage *gone : {s.views[at].image, v.image})
    if (gone && sbThreadsRelease(gone))
      pc_log("sb: threads of image %p ended: the image was linked again or replaced", (const void *)gone);
  s.views[at] = v;
  s.stamps[at] = ++s.clock;
  // This overwrites the slot's old array, so the threads running on it must have been released by
  // now. The pointer is taken afterwards because the assignment may move the storage.
  decode(v, &s.decoded[at]);
  s.views[at].decoded = s.decoded[at].data();
  return &s.views[at];
}

SbImageView *find_view(const SbImage *im) {
  // Empty slots hold a null image, so a null argument would otherwise match one of them.
  if (!im) return nullptr;
  for (SbImageView &v : s.views)
    if (v.image == im) return &v;
  return nullptr;
}

// Only the image pointer is cleared; the slot's decoded array stays in place.
void forget_view(const SbImage *im) {
  if (SbImageView *v = find_view(im)) v->image = nullptr;
}

}  // namespace

const SbImageView *sb_image_view(const SbImage *image) { return find_view(image); }

void sb_image_reset_for_tests(void) {
  s.flags = 0;
  s.clock = 0;
  for (int i = 0; i < kViews; ++i) {
    s.views[i] = SbImageView{};
    s.stamps[i] = 0;
    s.decoded[i].clear();
  }
}

const char *sb_image_text(const SbImage *image, u32 key) {
  const SbImageView *v = find_view(image);
  // Key 0x00200005 passes and gives index 5. Bits 24-31 stay part of the index, so stray bits
  // there fail the range test below.
  if (!v || !v->library || (key & SB_TEXT_KEY_MASK) != SB_TEXT_KEY_KIND) return nullptr;
  const u32 index = key & ~SB_TEXT_KEY_MASK;
  const SbLibrary *lib = v->library;
  if (index >= (u32)lib->textCount) return nullptr;
  const u8 *b = (const u8 *)lib;
  const u32 off = rd32(b + lib->offsetTableOffset + 4 * index);
  return string_at(b, (u64)lib->textDataOffset + off, v->librarySize);
}

extern "C" {

// Reads four bytes without knowing the size, so the caller must have that many; sbLinkImage checks
// its size first.
s32 sbIsSbImage(const void *image) { return image && rd32((const u8 *)image) == SB_IMAGE_MAGIC; }
s32 sbIsSblImage(const void *library) { return library && rd32((const u8 *)library) == SB_LIBRARY_MAGIC; }

u32 sbFlagsGet(void) { return s.flags; }
// sbLinkImage reads these bits while linking, so a change here leaves images already linked as
// they are.
void sbFlagsSet(u32 bits) { s.flags |= bits; }
void sbFlagsClear(u32 bits) { s.flags &= ~bits; }

s32 sbLinkImage(SbImage *image, u32 size) {
  if (!image || size < sizeof(SbImage) || !sbIsSbImage(image)) {
    pc_log("sb: link of %p (%u bytes) refused: not a script image", (void *)image, size);
    return 0;
  }
  SbImageView v;
  // With the bit set, native calls hold registry ids instead of import indexes, and a second
  // rewrite would take an id for an index.
  if (image->flags & SB_IMAGE_LINKED) {
    const SbImageView *known = find_view(image);
    if (known && known->size == size) return 1;
    // Linked before this machine knew it: checked, never rewritten.
    if (!check_head(image, size, &v) || !check_code(image, v, false)) return 0;
    keep_view(v);
    return 1;
  }
  // A clear bit on a known address means other bytes were loaded there. The old view goes before
  // the checks, so a refused image cannot be found through it.
  forget_view(image);
  if (!check_head(image, size, &v) || !check_code(image, v, true)) return 0;
  const bool tolerant = (s.flags & SB_FLAG_TOLERANT) != 0;
  // Every import resolved before anything is written, so that a failed
  // link leaves the image as it was and a later link can try again.
  for (s32 i = 0; i < image->importCount; ++i) {
    const char *owner, *name;
    if (!import_names(image, size, i, &owner, &name)) {
      pc_log("sb: image %p refused: import %d names no string of its pool", (void *)image, i);
      return 0;
    }
    if (sbFindNative(owner, name) < 0 && !tolerant) {
      pc_log("sb: image %p not linked: no native %s of owner %s is registered", (void *)image, name, owner);
      return 0;
    }
  }
  image->flags |= SB_IMAGE_LINKED;
  u8 *b = (u8 *)image;
  for (s32 i = 0; i < image->importCount; ++i) {
    const char *owner, *name;
    // The names must be read before the id replaces the word that locates them.
    import_names(image, size, i, &owner, &name);
    const s32 id = sbFindNative(owner, name);
    if (id < 0) pc_log("sb: image %p: native %s of owner %s left out (tolerant link)", (void *)image, name, owner);
    wr32(b + image->importTableOffset + 4 * (u32)i, (u32)id);
  }
  u8 *code = b + image->codeOffset;
  for (s32 u = 0; u < v.codeUnits;) {
    const u16 op = rd16(code + 2 * u);
    const s32 operand = operand_at(v, u);
    if (op == SB_OP_CALL_NATIVE) {
      // The import table now holds ids: if import 2 was bound to id 57, a call with operand 2
      // becomes a call with operand 57.
      const s32 id = (s32)rd32(b + image->importTableOffset + 4 * (u32)operand);
      if (tolerant && id == -1)
        memset(code + 2 * u, 0, 6);
      else
        wr32(code + 2 * u + 2, (u32)id);
    }
    // op and operand were read before the rewrite, so the step keeps the original length even
    // where the call was zeroed.
    u += sbOpLength(op, operand);
  }
  // Stored last, since decoding must see the rewritten operands.
  keep_view(v);
  return 1;
}

s32 sbLibraryLink(SbImage *image, u32 size, SbLibrary *library, u32 library_size) {
  // Success guarantees a stored view, so find_view below cannot return null. If the library is
  // then refused, the result is 0 but the image stays linked.
  if (!sbLinkImage(image, size)) return 0;
  const u64 table_end = library ? (u64)library->offsetTableOffset + 4 * (u64)(s64)library->textCount : 0;
  if (!library || library_size < sizeof(SbLibrary) || !sbIsSblImage(library) || library->textCount < 0 ||
      table_end > library_size || library->textDataOffset > library_size) {
    pc_log("sb: library %p (%u bytes) of image %p refused: not a text library within its size", (void *)library,
           library_size, (void *)image);
    return 0;
  }
  SbImageView *v = find_view(image);
  v->library = library;
  v->librarySize = library_size;
  // sb_image_text uses the view's pointer, not this 32-bit field.
  image->library = (u32)(uintptr_t)library;
  return 1;
}

s32 sbStartImage(SbImage *image) {
  if (!sbIsSbImage(image)) {
    pc_log("sb: start of %p refused: not a script image", (void *)image);
    return 0;
  }
  return sbThreadStart(image, image->entryPc);
}

s32 sbNameTableFind(const SbImage *image, const char *name) {
  // Having a view means the entry count and table offset were checked, and it supplies the size
  // that bounds each name.
  const SbImageView *v = find_view(image);
  if (!v || !name) return -1;
  const u8 *b = (const u8 *)image;
  for (s32 i = 0; i < image->entryCount; ++i) {
    const u8 *rec = b + image->entryTableOffset + 8 * (u32)i;
    // The name offset is signed: table at 48 and offset -8 gives byte 40. A sum below zero wraps
    // to a huge value, which string_at turns down, and the search moves on to the next entry.
    const char *n = string_at(b, (u64)image->entryTableOffset + (s64)(s32)rd32(rec), v->size);
    if (n && strcmp(n, name) == 0) return (s32)rd32(rec + 4);
  }
  return -1;
}

const char *sbNameTableNameOf(const SbImage *image, s32 pc) {
  const SbImageView *v = find_view(image);
  if (!v) return nullptr;
  const u8 *b = (const u8 *)image;
  for (s32 i = 0; i < image->entryCount; ++i) {
    const u8 *rec = b + image->entryTableOffset + 8 * (u32)i;
    if ((s32)rd32(rec + 4) != pc) continue;
    // Unlike the search by name, this stops at the first entry with the pc, even if its name
    // cannot be read and the answer is null.
    return string_at(b, (u64)image->entryTableOffset + (s64)(s32)rd32(rec), v->size);
  }
  return nullptr;
}

}  // extern "C"
