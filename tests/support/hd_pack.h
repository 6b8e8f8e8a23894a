// HD pack fixtures: texture hashes computed by the tests themselves from GS
// memory or their own bytes, the file names the scanner takes, and
// uncompressed and BC1 DDS pictures.
#pragma once
#include <xxhash.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_ring.h"
#include "platform/gs/hd/hd_mirror.h"
#include "support/dds.h"
#include "support/gs_scene.h"

namespace zt {

// XXH3-64 of a whole texture's 256-byte blocks of GS memory, block row by
// block row (how a texture without region is named).
inline u64 hd_blocks_hash(u32 psm, u32 bp, u32 bw, u32 w, u32 h) {
  const u32 bwid = psm == 0x14 ? 32 : psm == 0x13 ? 16 : 8, bhgt = psm == 0x14 ? 16 : psm == 0x13 ? 16 : 8;
  std::string bytes;
  for (u32 y = 0; y < h; y += bhgt)
    for (u32 x = 0; x < w; x += bwid) {
      const u32 block = psm == 0x14   ? gs_addr4(bp, bw, x, y) / 512
                        : psm == 0x13 ? gs_addr8(bp, bw, x, y) / 256
                                      : gs_addr32(bp, bw, x, y, false) / 64;
      bytes.append((const char *)gs_mem + (size_t)block * 256, 256);
    }
  return XXH3_64bits(bytes.data(), bytes.size());
}

// XXH3-64 of texels row by row (a texture named with a region): 4 bytes
// for CT32, one byte an index otherwise.
inline u64 hd_texels_hash(const std::vector<u8> &texels) { return XXH3_64bits(texels.data(), texels.size()); }

// XXH3-64 of a palette's entries as little-endian RGBA words.
inline u64 hd_palette_hash(const std::vector<u32> &entries) {
  return XXH3_64bits(entries.data(), entries.size() * 4);
}

// A pack file name: with a palette hash when pal is not 0, with a region
// when w or h is not 0.
inline std::string hd_file_name(u64 tex, u64 pal, int w, int h, u32 fmt) {
  char b[128];
  if (pal && (w || h))
    snprintf(b, sizeof b, "%016llx-%llx-r%dx%d-%08x.dds", (unsigned long long)tex, (unsigned long long)pal, w, h, fmt);
  else if (pal)
    snprintf(b, sizeof b, "%016llx-%llx-%08x.dds", (unsigned long long)tex, (unsigned long long)pal, fmt);
  else if (w || h)
    snprintf(b, sizeof b, "%016llx-r%dx%d-%08x.dds", (unsigned long long)tex, w, h, fmt);
  else
    snprintf(b, sizeof b, "%016llx-%08x.dds", (unsigned long long)tex, fmt);
  return b;
}

// An uncompressed 32-bit DDS of RGBA words (red in the low byte).
inline std::string hd_rgba_dds(u32 w, u32 h, const std::vector<u32> &rgba) {
  DdsFormat f{w, h, 1, 0x41, nullptr, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}};
  return dds_file(f, std::string((const char *)rgba.data(), rgba.size() * 4));
}
// A BC1 DDS of one flat colour.
inline std::string hd_bc1_dds(u32 w, u32 h, u16 rgb565) {
  DdsFormat f{w, h, 1, 0x4, "DXT1"};
  return dds_file(f, repeat_blocks(bc1_block(rgb565), w, h));
}

// An upload as the renderer hands it to the mirror's hooks, the mirror
// caught up after it.
inline void hd_upload(u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h, const std::vector<u8> &data) {
  GsTrxCursor c{};
  c.dbp = bp, c.dbw = bw, c.dpsm = psm, c.dsax = x, c.dsay = y, c.rrw = w, c.rrh = h;
  hd_trx_start(&c, data.size());
  hd_trx_data(data.data(), (u32)data.size());
  hd_trx_finish();
  hd_msync();
}

// n bytes of a small generator's values.
inline std::vector<u8> hd_bytes(size_t n, u32 seed) {
  std::vector<u8> d(n);
  Lcg r(seed);
  for (u8 &b : d) b = (u8)r.next();
  return d;
}

// A draw's texture state as the front end keeps it: TEX0 with TW and TH as
// log2 sizes, CLAMP 1 both ways.
inline GsDrawState hd_texture(u32 tbp, u32 tbw, u32 psm, u32 tw, u32 th, u32 cbp = 0, u32 csa = 0) {
  GsDrawState st{};
  st.regs = st.ctx_regs;
  st.tme = 1;
  st.tbp0 = tbp, st.tbw = tbw, st.tpsm = psm, st.tw = 1u << tw, st.th = 1u << th, st.csa = csa;
  Tex0 t;
  t.tbp = tbp, t.tbw = tbw, t.psm = psm, t.tw = tw, t.th = th, t.cbp = cbp, t.csa = csa;
  st.ctx_regs[GS_TEX0] = t.value();
  st.wms = st.wmt = 1;
  st.ctx_regs[GS_CLAMP] = 1 | 1 << 2;
  return st;
}

}  // namespace zt
