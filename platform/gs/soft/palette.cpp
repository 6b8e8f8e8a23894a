// Palette loads: each thread that executes them keeps its own palette, and
// each lane of the workers its own.
#include <cstring>

#include "platform/gs/soft/pipeline.h"
#include "platform/gs/soft/soft.h"

// soft_clut_load decides from the load mode in TEX0 whether to read a palette, then copies 16 or
// 256 entries from gs_mem into the one soft_palette returns. The entries stay raw; is16 tells
// soft_tex_pal to expand them at lookup, so TEXA can change without a reload.
thread_local GsPalette gs_pal;
thread_local GsPalette *soft_pal;

namespace {

// TEX0 and TEXCLUT fields of a palette load.
inline u32 field(u64 v, int lo, int width) { return (u32)(v >> lo) & ((1u << width) - 1); }

}  // namespace

void soft_clut_load(u64 tex0) {
  GsPalette &pal = soft_palette();
  const u32 cld = field(tex0, 61, 3), cbp = field(tex0, 37, 14);
  bool load = false;
  switch (cld) {
    case 1: load = true; break;
    case 2: load = true; pal.cbp0 = cbp; break;
    case 3: load = true; pal.cbp1 = cbp; break;
    case 4:
      if (cbp != pal.cbp0) {
        pal.cbp0 = cbp;
        load = true;
      }
      break;
    case 5:
      if (cbp != pal.cbp1) {
        pal.cbp1 = cbp;
        load = true;
      }
      break;
    default: break;
  }
  if (!load) return;
  // The remembered base is already updated here, even if the texture format turns out to have no
  // palette.
  const u32 psm = field(tex0, 20, 6);
  u32 count;
  switch (psm) {
    case PSMT8:
    case PSMT8H: count = 256; break;
    case PSMT4:
    case PSMT4HL:
    case PSMT4HH: count = 16; break;
    default: return;
  }
  const u32 cpsm = field(tex0, 51, 4), csm = field(tex0, 55, 1), csa = field(tex0, 56, 5);
  // Formats 0 and 1 hold 32-bit words, so a higher bit marks 16-bit entries.
  pal.is16 = (cpsm & 0xE) != 0;
  const bool word = cpsm == PSMCT32 || cpsm == PSMCT24;
  const bool half = cpsm == PSMCT16 || cpsm == PSMCT16S;
  const u64 texclut = soft_dsp ? soft_dsp->texclut : 0;
  const u32 cbw = field(texclut, 0, 6), cou = field(texclut, 6, 6), cov = field(texclut, 12, 10);
  for (u32 i = 0; i < count; ++i) {
    u32 v = 0;
    if (csm == 0) {
      u32 x, y;
      if (count == 256) {
        const u32 j = (i & ~0x18u) | (i & 0x08) << 1 | (i & 0x10) >> 1;
        x = j % 16;
        y = j / 16;
      } else {
        x = i % 8;
        y = i / 8;
      }
      if (word) {
        // A buffer width of 1 is enough: x stays below 16, inside the first 64-pixel page.
        v = gs_words(gs_mem)[gs_addr32(cbp, 1, x, y, false)];
      } else if (half) {
        v = gs_halves(gs_mem)[gs_addr16(cpsm, cbp, 1, x, y)];
      }
    } else {
      const u32 x = cou * 16 + i, y = cov;
      if (word)
        v = gs_words(gs_mem)[gs_addr32(cbp, cbw, x, y, false)];
      else if (half)
        v = gs_halves(gs_mem)[gs_addr16(cpsm, cbp, cbw, x, y)];
    }
    pal.entry[count == 256 ? i : (csa * 16 + i) % 512] = v;
  }
}
