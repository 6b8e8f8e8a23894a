/*
 * Follows the GS palette buffer lazily and hashes the palette a draw sees. hd_clut_load queues
 * just the registers; entries are read from GS memory when hd_clut_hash needs them or when
 * hd_clut_flush replays the queue into the model. The flush is registered with the mirror to run
 * before a write, because a load still queued would otherwise read the new bytes. hd_clut_hash
 * uses a queued load that covers the draw if there is one, else the model, and keeps results in a
 * small memo.
 */
#include "platform/gs/hd/hd_clut.h"

#include <cstring>

#include <xxhash.h>

#include "platform/gs/hd/hd_index.h"
#include "platform/gs/hd/hd_mirror.h"

namespace {

struct Load {
  u64 tex0, texclut;
  u32 clut16;
};

struct MemoEntry {
  u64 k[4];
  u64 hash;
  int used;
};

struct Palette {
  u32 clut[512];
  u32 clut16 = 0;
  Load cq[HD_CLUT_QUEUE];
  int ncq = 0;
  u32 clut_gen = 0, base_gen = 0;
  MemoEntry memo[HD_CLUT_MEMO];
};
Palette pm;

inline u32 field(u64 v, int at, int width) { return (u32)((v >> at) & ((1ull << width) - 1)); }
// The mask drops bit 3, so 0x13 and 0x1B (PSMT8 and PSMT8H) both count as 8-bit.
inline bool load_is8(u64 tex0) { return (field(tex0, 20, 6) & 0x37) == 0x13; }
inline u32 load_csa(u64 tex0) { return field(tex0, 56, 5); }

// The format a palette's entries are stored in, or 0xFF when it reads as 0.
u32 entry_psm(u64 tex0) {
  switch (field(tex0, 51, 4)) {
    case 0:
    case 1: return PSMCT32;
    case 2: return PSMCT16;
    case 10: return PSMCT16S;
    default: return 0xFF;
  }
}

void apply(const Load &l) {
  if (load_is8(l.tex0)) {
    for (u32 j = 0; j < 256; ++j) pm.clut[j] = hd_load_entry(l.tex0, l.texclut, j);
  } else {
    // CSA counts groups of 16 entries: CSA 31 starts at 496 and ends at 511, so the loop below
    // cannot leave the array.
    const u32 at = (load_csa(l.tex0) * 16) & 511;
    for (u32 j = 0; j < 16; ++j) pm.clut[at + j] = hd_load_entry(l.tex0, l.texclut, j);
  }
}

// The signature of the blocks a load reads, or hd_up with bit 63 standing in.
u64 palette_sig(const Load &l) {
  const u64 tex0 = l.tex0;
  const u32 psm = entry_psm(tex0), cbp = field(tex0, 37, 14);
  const bool t8 = load_is8(tex0);
  u64 s = 0;
  if (psm != 0xFF) {
    if (field(tex0, 55, 1)) {
      const int x = (int)field(l.texclut, 6, 6) * 16, y = (int)field(l.texclut, 12, 10);
      s = hd_sig(cbp, field(l.texclut, 0, 6), psm, x, y, x + (t8 ? 256 : 16), y + 1);
    } else {
      s = hd_sig(cbp, 1, psm, 0, 0, t8 ? 16 : 8, t8 ? 16 : 2);
    }
  }
  return s ? s : (u64)hd_up_now() | 1ull << 63;
}

}  // namespace

u32 hd_expand16(u32 c, u32 ta0, u32 ta1, u32 aem) {
  // Bit 15 picks ta1; otherwise ta0 is used, except that an all-zero entry gets alpha 0 under aem.
  // Colours are shifted without filling the low bits, so 0x7FFF gives 0xF8 in each colour channel.
  const u32 a = (c & 0x8000) ? ta1 : (aem && c == 0) ? 0 : ta0;
  return (c & 0x1F) << 3 | ((c >> 5) & 0x1F) << 11 | ((c >> 10) & 0x1F) << 19 | (a & 0xFF) << 24;
}

u32 hd_load_entry(u64 tex0, u64 texclut, u32 j) {
  const u32 psm = entry_psm(tex0);
  if (psm == 0xFF) return 0;
  const u32 cbp = field(tex0, 37, 14);
  u32 x, y, bw;
  if (field(tex0, 55, 1)) {
    x = field(texclut, 6, 6) * 16 + j;
    y = field(texclut, 12, 10);
    bw = field(texclut, 0, 6);
  } else if (load_is8(tex0)) {
    // Swaps bits 3 and 4 of the index, the order in which an 8-bit palette lies in its 16 x 16
    // square: j = 8 reads x 0, y 1, and j = 16 reads x 8, y 0.
    const u32 p = (j & 0xE7) | (j & 8) << 1 | (j & 0x10) >> 1;
    x = p & 15;
    y = p >> 4;
    bw = 1;
  } else {
    x = j & 7;
    y = j >> 3;
    bw = 1;
  }
  return gs_pixel_read(psm, cbp, bw, x & 2047, y & 2047);
}

void hd_clut_load(u64 tex0, u64 texclut) {
  hd_trx_finish();
  ++pm.clut_gen;
  pm.clut16 = field(tex0, 51, 4) != 0;
  const Load l{tex0, texclut, pm.clut16};
  if (load_is8(tex0)) {
    if (pm.ncq == 1 && load_is8(pm.cq[0].tex0) && pm.cq[0].tex0 == tex0 && pm.cq[0].texclut == texclut &&
        pm.cq[0].clut16 == l.clut16)
      return;
    // Queued 4-bit loads above the first 256 entries survive an 8-bit load.
    for (int i = 0; i < pm.ncq; ++i)
      if (!load_is8(pm.cq[i].tex0) && load_csa(pm.cq[i].tex0) >= 16) {
        hd_clut_flush();
        break;
      }
    // An 8-bit load rewrites entries 0 to 255, so older loads that touch nothing else can be
    // dropped unread.
    pm.cq[0] = l;
    pm.ncq = 1;
    return;
  }
  // A newer 4-bit load replaces a queued one with the same CSA; the rest keep their order, which
  // the replay relies on.
  int n = 0;
  for (int i = 0; i < pm.ncq; ++i)
    if (load_is8(pm.cq[i].tex0) || load_csa(pm.cq[i].tex0) != load_csa(tex0)) pm.cq[n++] = pm.cq[i];
  pm.ncq = n;
  if (pm.ncq == HD_CLUT_QUEUE) hd_clut_flush();
  pm.cq[pm.ncq++] = l;
}

void hd_clut_flush(void) {
  if (pm.ncq == 0) return;
  hd_msync();
  for (int i = 0; i < pm.ncq; ++i) apply(pm.cq[i]);
  pm.ncq = 0;
  // Identifies the model's contents in memo keys, so it moves only when a flush has changed them.
  pm.base_gen = pm.clut_gen;
}

u64 hd_clut_hash(const GsDrawState *st, u32 *entries) {
  const bool t8 = st->tpsm == PSMT8;
  const u32 n = t8 ? 256 : 16;
  const u32 c = pm.clut16 ? (st->csa & 31) : (st->csa & 15);
  auto pos = [&](u32 i) -> u32 {
    if (!t8) return (c * 16 + i) & 511;
    // With 32-bit entries the groups of 16 stop at the last one instead of wrapping: c = 2, i = 5
    // gives 37, while i = 220 gives 240 + 12 = 252.
    if (!pm.clut16) return ((i & ~15u) + c * 16 < 240 ? (i & ~15u) + c * 16 : 240) + (i & 15);
    return (c * 16 + i) % 512;
  };
  // Where the entries come from: one queued load read from memory, or the model.
  const Load *from = nullptr;
  bool by_index = false;  // the load is read at position P (else at i)
  if (t8) {
    if (pm.ncq == 1 && load_is8(pm.cq[0].tex0) && (pm.clut16 || c == 0)) {
      from = &pm.cq[0];
      by_index = true;
    } else {
      hd_clut_flush();
    }
  } else {
    // Searched from the newest load back, as the latest one to cover the draw's group holds the
    // current entries.
    for (int q = pm.ncq - 1; q >= 0 && !from; --q) {
      const Load &l = pm.cq[q];
      const u32 lc = pm.clut16 ? load_csa(l.tex0) : (load_csa(l.tex0) & 15);
      if (load_is8(l.tex0) ? c < 16 : lc == c) {
        from = &l;
        by_index = load_is8(l.tex0);
      }
    }
  }
  u64 k[4];
  if (from) {
    k[0] = from->tex0;
    k[1] = from->texclut;
    k[2] = palette_sig(*from);
  } else {
    k[0] = k[1] = 0;
    k[2] = (u64)pm.base_gen | 1ull << 62;
  }
  // Bit 6 keeps keys built from a queued load apart from keys built from the model.
  k[3] = (u64)st->csa | (u64)t8 << 5 | (u64)(from != nullptr) << 6 | (u64)pm.clut16 << 7;
  // The TA values affect just the expansion of 16-bit entries; leaving them out otherwise lets a
  // 32-bit palette hit the memo whatever TA holds.
  if (pm.clut16) k[3] |= (u64)(st->ta0 & 0xFF) << 8 | (u64)(st->ta1 & 0xFF) << 16 | (u64)(st->aem & 1) << 24;
  MemoEntry &me = pm.memo[hd_mix64(k[0] ^ hd_mix64(k[1] ^ hd_mix64(k[2] ^ hd_mix64(k[3])))) & (HD_CLUT_MEMO - 1)];
  if (!entries && me.used && memcmp(me.k, k, sizeof k) == 0) return me.hash;

  if (from) hd_msync();
  u32 local[256];
  u32 *out = entries ? entries : local;
  for (u32 i = 0; i < n; ++i) {
    const u32 p = pos(i);
    u32 raw;
    // An 8-bit load fills 256 entries, so positions past them come from the model: c = 1, i = 240
    // gives p = 256.
    if (from && (!t8 || p < 256))
      raw = hd_load_entry(from->tex0, from->texclut, by_index ? p : i);
    else
      raw = pm.clut[p];
    out[i] = pm.clut16 ? hd_expand16(raw & 0xFFFF, st->ta0, st->ta1, st->aem) : raw;
  }
  const u64 h = XXH3_64bits(out, n * 4);
  if (!entries) {
    memcpy(me.k, k, sizeof k);
    me.hash = h;
    me.used = 1;
  }
  return h;
}

void hd_clut_reset(void) {
  pm = Palette{};
  hd_mirror_before_write(hd_clut_flush);
}
u32 hd_clut_entry(int i) { return i >= 0 && i < 512 ? pm.clut[i] : 0; }
int hd_clut_queued(void) { return pm.ncq; }
