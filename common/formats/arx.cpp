#include "common/formats/arx.h"

#include <cstdlib>
#include <cstring>

#include "platform/console/log.h"

namespace {

// The moved payload tail lies this far past the start of the work area.
constexpr u32 TAIL_GAP = 128;

// A code is at most 9 bits: 1, up to three more 1 bits, a 0, then one to
// four index bits. For each 9-bit window of control bits: the code's
// length (1 = literal, 0 = no valid code) and its dictionary index.
struct CodeTable {
  u8 len[512];
  u8 index[512];
};

constexpr CodeTable make_codes() {
  CodeTable t{};
  for (u32 w = 0; w < 512; ++w) {
    if (!(w & 0x100)) {
      t.len[w] = 1;
      continue;
    }
    u32 k = 0;
    while (k < 4 && (w >> (7 - k) & 1)) ++k;
    if (k == 4) continue;  // index 30 or above
    u32 total = 2 * k + 3;
    u32 v = (w >> (9 - total)) & ((2u << k) - 1);
    t.len[w] = (u8)total;
    t.index[w] = (u8)((2u << k) - 2 + v);
  }
  return t;
}

constexpr CodeTable codes = make_codes();

// Up to four whole dictionary codes at the top of a 12-bit window (up to a
// literal's flag), so runs of dictionary words decode several at a time:
// their indexes (0 past the last code) and the bits they take.
constexpr u32 MULTI_BITS = 14;
struct alignas(8) MultiCode {
  u8 n;  // 0: the window starts with a literal or no valid code
  u8 bits;
  u8 sym[4];
};
struct MultiTable {
  MultiCode e[1u << MULTI_BITS];
};

constexpr MultiTable make_multi() {
  MultiTable t{};
  for (u32 w = 0; w < (1u << MULTI_BITS); ++w) {
    MultiCode &m = t.e[w];
    while (m.n < 4) {
      const u32 nine = ((w << m.bits) >> (MULTI_BITS - 9)) & 511;  // zeros past the window
      const u32 len = codes.len[nine];
      if (len <= 1 || m.bits + len > MULTI_BITS) break;
      m.sym[m.n++] = codes.index[nine];
      m.bits = (u8)(m.bits + len);
    }
  }
  return t;
}

constexpr MultiTable multi = make_multi();

inline u32 load32(const u8 *p) {
  u32 v;
  memcpy(&v, p, 4);
  return v;
}

inline u8 *round_up(uintptr_t a, uintptr_t to) { return (u8 *)((a + to - 1) & ~(to - 1)); }

bool overlaps(const u8 *a, const u8 *a_end, const u8 *b, const u8 *b_end) { return a < b_end && b < a_end; }

// The dictionary of the file being unpacked, at a fixed place so the loop
// needs no register for it (the unpacker is never entered twice at once:
// all game code runs on one host thread).
u32 dict[ZGL_ARX_DICT_WORDS];

// One code: the output word, or false for a code past the dictionary or a
// payload used up. Index bits that run past the control word come from the
// top of the next payload word, which is then the next control word (no
// literal can come between), so a 9-bit window over both finds the code.
inline bool decode_word(sArxBits &r, u32 *word) {
  if (r.left == 0) {
    if (r.next >= r.end) return false;
    r.control = load32(r.next);
    r.next += 4;
    r.left = 32;
  }
  if (!(r.control >> 31)) {
    r.control <<= 1;
    r.left -= 1;
    if (r.next >= r.end) return false;
    *word = load32(r.next);
    r.next += 4;
    return true;
  }
  u32 window = r.control;
  if (r.left < 9 && r.next < r.end) window |= load32(r.next) >> r.left;
  const u32 w = window >> 23;
  const u32 len = codes.len[w];
  if (len == 0) return false;
  if (len <= r.left) {
    r.control <<= len;
    r.left -= len;
  } else {
    if (r.next >= r.end) return false;
    const u32 used = len - r.left;
    r.control = load32(r.next) << used;
    r.next += 4;
    r.left = 32 - used;
  }
  *word = dict[codes.index[w]];
  return true;
}

struct Job {
  const ZglArxMemory *mem;
  u8 *out;
  u8 *out_end;
  u8 *dest;
  sArxBits bits;
  u8 pending[4];  // the word decoded when the output caught the payload
};

// Decodes to the end of the output, or in place until the output would
// reach the unread payload (then `*caught` is set); false for a bad code or
// a payload used up. The reader's state is kept in locals, so the stores to
// the output (bytes, which may alias anything) do not force it back to
// memory after each word. For the emulator that runs the 32-bit build on
// 64-bit-only hosts: aligned so the loop never spans two 4 KiB pages (it
// links translated blocks directly only within a page), and not vectorised
// (it runs each vector shuffle as a call).
template <bool IN_PLACE>
__attribute__((noinline, aligned(1024), optimize("no-tree-vectorize"))) bool decode(Job &j, bool *caught) {
  sArxBits r = j.bits;
  u8 *out = j.out;
  u8 *const end = j.out_end;
  for (;;) {
    // The codes of one control word at a time, while the output has room
    // for all it can give (32 words, and a run's last four-word copy) and
    // the payload holds as many literals and the next control word: runs
    // of literals are copied four words at a time and runs of dictionary
    // codes go through the table four at a time; words written past a run
    // are written again later. A code running into the next control word
    // goes the careful way.
    constexpr uintptr_t ROOM = 32 * 4 + 16;
    while ((uintptr_t)end - (uintptr_t)out >= ROOM && (uintptr_t)r.end - (uintptr_t)r.next >= ROOM + 4 &&
           (!IN_PLACE || (uintptr_t)r.next >= (uintptr_t)out + ROOM)) {
      if (r.left == 0) {
        r.control = load32(r.next);
        r.next += 4;
        r.left = 32;
      }
      u32 c = r.control, left = r.left;
      const u8 *next = r.next;
      while (left) {
        if ((s32)c >= 0) {
          u32 k = c ? (u32)__builtin_clz(c) : 32;
          if (k > left) k = left;
          for (u32 i = 0; i < k; i += 4) memcpy(out + 4 * i, next + 4 * i, 16);
          out += k << 2;
          next += k << 2;
          c = k < 32 ? c << k : 0;
          left -= k;
          continue;
        }
        const MultiCode &m = multi.e[c >> (32 - MULTI_BITS)];
        if (m.n == 0 || m.bits > left) break;
        const u32 w0 = dict[m.sym[0]], w1 = dict[m.sym[1]], w2 = dict[m.sym[2]], w3 = dict[m.sym[3]];
        memcpy(out, &w0, 4);
        memcpy(out + 4, &w1, 4);
        memcpy(out + 8, &w2, 4);
        memcpy(out + 12, &w3, 4);
        out += (u32)m.n << 2;
        c <<= m.bits;
        left -= m.bits;
      }
      r.control = c;
      r.left = left;
      r.next = next;
      if (left) break;
    }
    if (out >= end) break;
    u32 w;
    if (!decode_word(r, &w)) {
      j.bits = r;
      j.out = out;
      return false;
    }
    if (IN_PLACE && out + 4 > r.next) {
      j.bits = r;
      j.out = out;
      *caught = true;
      memcpy(j.pending, &w, 4);
      return true;
    }
    if (end - out >= 4) {
      memcpy(out, &w, 4);
      out += 4;
    } else {
      memcpy(out, &w, (size_t)(end - out));  // a last partial word: only its own bytes
      out = end;
    }
  }
  j.bits = r;
  j.out = out;
  return true;
}

// Where a payload tail goes when work memory has no room for it.
struct Scratch {
  u8 *bytes;
  u32 size;
};
Scratch scratch;

// The payload's unread rest moves to the work area: past its start, or past
// the output when the output covers that place. When that would run past
// the work area's limit it goes to a buffer of the program's own instead.
bool move_tail(Job &j) {
  const u32 bytes = (u32)(j.bits.end - j.bits.next);
  if (bytes == 0) return true;  // nothing left to read
  u8 *area = round_up(j.mem->work_start, 64) + TAIL_GAP;
  if (overlaps(area, area + bytes, j.dest, j.out_end)) area = round_up((uintptr_t)j.out_end, 64) + TAIL_GAP;
  if ((uintptr_t)area + bytes > j.mem->work_limit || !j.mem->holds(area, bytes)) {
    if (scratch.size < bytes) {
      u8 *grown = (u8 *)realloc(scratch.bytes, bytes);
      if (!grown) {
        pc_log("arx: no memory for a payload tail of %u bytes: not unpacked", bytes);
        return false;
      }
      scratch = Scratch{grown, bytes};
    }
    area = scratch.bytes;
  }
  memmove(area, j.bits.next, bytes);
  j.bits.next = area;
  j.bits.end = area + bytes;
  return true;
}

// In place: the output may not pass the unread payload, so before a word
// would land on it the payload's rest moves away once.
bool decode_in_place(Job &j) {
  bool caught = false;
  if (!decode<true>(j, &caught)) return false;
  if (!caught) return true;
  if (!move_tail(j)) return false;
  const size_t n = (size_t)(j.out_end - j.out) < 4 ? (size_t)(j.out_end - j.out) : 4;
  memcpy(j.out, j.pending, n);
  j.out += n;
  return decode<false>(j, &caught);
}

}  // namespace

bool zgl_arx_is_packed(const void *data) {
  const sArxHeader *h = (const sArxHeader *)data;
  return h->magic == ZGL_ARX_MAGIC && h->zero == 0;
}

extern "C" s32 getbit1(sArxBits *state) {
  if (state->left == 0) {
    if (state->next >= state->end) return -1;
    state->control = load32(state->next);
    state->next += 4;
    state->left = 32;
  }
  s32 bit = (s32)(state->control >> 31);
  state->control <<= 1;
  --state->left;
  return bit;
}

s32 zgl_arx_unpack(const ZglArxMemory &mem, void *dest, u32 capacity, const void *src, u32 src_bytes) {
  const u8 *s = (const u8 *)src;
  if (src_bytes < sizeof(sArxHeader) || !mem.holds(s, sizeof(sArxHeader)) || !zgl_arx_is_packed(s)) {
    pc_log("arx: data at %#x are not ARX: not unpacked", (u32)(uintptr_t)s);
    return -1;
  }
  Job j;
  sArxHeader h;
  memcpy(&h, s, sizeof h);
  if (h.size > capacity || h.payload > src_bytes - sizeof h) {
    pc_log("arx: %u bytes packed in %u at %#x do not fit the %u read or the %u of room: not unpacked", h.size,
           h.payload, (u32)(uintptr_t)s, src_bytes, capacity);
    return -1;
  }
  j.mem = &mem;
  j.dest = (u8 *)dest;
  j.out = j.dest;
  j.out_end = j.dest + h.size;
  if (!mem.holds(j.dest, h.size) || !mem.holds(s, (u32)sizeof h + h.payload)) {
    pc_log("arx: unpacking %u bytes from %#x to %#x would leave game memory: not unpacked", h.size,
           (u32)(uintptr_t)s, (u32)(uintptr_t)j.dest);
    return -1;
  }
  // The dictionary is kept here, so the output can never overwrite it.
  memcpy(dict, h.dict, sizeof dict);
  j.bits.next = s + sizeof h;
  j.bits.end = j.bits.next + (h.payload & ~3u);
  j.bits.control = 0;
  j.bits.left = 0;
  if (mem.before_write) mem.before_write();
  bool caught = false;
  bool ok = overlaps(j.bits.next, j.bits.end, j.out, j.out_end) ? decode_in_place(j) : decode<false>(j, &caught);
  if (!ok) {
    pc_log("arx: packed data at %#x are corrupt (a code past the dictionary or the payload used up) after %u of %u "
           "bytes",
           (u32)(uintptr_t)s, (u32)(j.out - j.dest), h.size);
    return -1;
  }
  return (s32)h.size;
}

s32 zgl_arx_extract(const ZglArxMemory &mem, void *dest, const void *src) {
  if (!mem.holds(src, sizeof(sArxHeader)) || !zgl_arx_is_packed(src)) return -1;
  const sArxHeader *h = (const sArxHeader *)src;
  return zgl_arx_unpack(mem, dest, h->size, src, (u32)sizeof(sArxHeader) + h->payload);
}

s32 zgl_arx_settle(const ZglArxMemory &mem, void *dest, u32 capacity, const void *read_pos, u32 size) {
  if (mem.holds(read_pos, sizeof(sArxHeader)) && zgl_arx_is_packed(read_pos))
    return zgl_arx_unpack(mem, dest, capacity, read_pos, size);
  if (read_pos != dest) {
    if (!mem.holds(dest, size) || !mem.holds(read_pos, size)) {
      pc_log("arx: moving %u bytes from %#x to %#x would leave game memory", size, (u32)(uintptr_t)read_pos,
             (u32)(uintptr_t)dest);
      return -1;
    }
    memmove(dest, read_pos, size & ~3u);
  }
  return (s32)size;
}
