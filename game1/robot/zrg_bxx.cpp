/*
 * Builds the 64-bit TEX0 value for a pack picture: the pixel size picks a format code and one of
 * the header's buffer widths, and each part is masked and shifted into its field. Null input and
 * unknown sizes are reported and give 0, so callers can test the result.
 */
#include "game1/robot/zrg_bxx.h"

#include "game1/robot/rg_error.h"

namespace {

const char kFile[] = "../zrg_bxx.euc";

// TEX0 fields: shift and width.
struct Tex0Field {
  u32 shift, bits;
};
constexpr Tex0Field TEX0_TBP0 = {0, 14}, TEX0_TBW = {14, 6}, TEX0_PSM = {20, 6}, TEX0_TW = {26, 4},
                    TEX0_TH = {30, 4}, TEX0_TCC = {34, 1}, TEX0_TFX = {35, 2}, TEX0_CBP = {37, 14},
                    TEX0_CPSM = {51, 4}, TEX0_CSM = {55, 1}, TEX0_CSA = {56, 5}, TEX0_CLD = {61, 3};

// Bits of v above the field's width are dropped, so an oversized value can't spill into its
// neighbour.
u64 field(Tex0Field f, u64 v) { return (v & ((1ull << f.bits) - 1)) << f.shift; }

constexpr u32 kTexBase = 0x3800;

}  // namespace

u32 _Log2(u32 n) {
  if (n == 0 || n > 4096) {
    RgError("log2 error %d", kFile, __LINE__, (int)n);
    return 0;
  }
  // Starting at 1 makes n = 1 give 1 rather than 0; n = 640 gives 10, since 512 is too small and
  // 1024 is enough.
  u32 k = 1;
  while ((1u << k) < n) ++k;
  return k;
}

u64 ZrgBxxPs2Tex0(const ZrgBxxTexFields *pPic) {
  if (!pPic) {
    assert_prog("pPic != NIL", kFile, __LINE__);
    return 0;
  }
  u32 psm = 0, tbw = 0;
  switch (pPic->bpp) {
    case 4: psm = 0x14; tbw = pPic->tbw4; break;
    case 8: psm = 0x13; tbw = pPic->tbw8; break;
    case 16: psm = 0x02; tbw = pPic->tbw16; break;
    case 24: psm = 0x01; tbw = pPic->tbw32; break;
    case 32: psm = 0x00; tbw = pPic->tbw32; break;
    case -8: RgError("muri", kFile, __LINE__); return 0;
    // A pack from disc with a size no picture has: no register to draw with.
    default: RgError("unknown BPP type %d", kFile, __LINE__, (int)pPic->bpp); return 0;
  }
  // Widths count units of 64 pixels: tbw 10 means 640 and a TW of 10. A tbw above 64 is swapped
  // for a value _Log2 refuses, because the product could wrap round to a small number that looks
  // valid.
  return field(TEX0_TBP0, kTexBase) | field(TEX0_TBW, tbw) | field(TEX0_PSM, psm) |
         field(TEX0_TW, _Log2(tbw <= 64 ? tbw * 64 : 0xFFFFFFFFu)) | field(TEX0_TH, _Log2(pPic->height)) | field(TEX0_TCC, 1) |
         field(TEX0_TFX, 0) | field(TEX0_CBP, kTexBase + pPic->paletteOffset) | field(TEX0_CPSM, 0) |
         field(TEX0_CSM, 0) | field(TEX0_CSA, 0) | field(TEX0_CLD, 1);
}
