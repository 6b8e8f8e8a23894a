/*
 * Reads a DDS file into one malloc'd block with its mipmap levels packed one after another. The
 * header picks a Format, the level count is cut to what the file really holds, and then the pixels
 * are read: compressed blocks as stored, 32-bit pixels converted in place, 24-bit pixels through a
 * row buffer. On success the caller owns the data pointer; on failure the block is freed and the
 * output stays empty.
 */
#include "platform/gs/hd/hd_dds.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/core/user_open.h"

namespace {

constexpr u32 DDS_HEADER = 128;
constexpr u32 DDS_HEADER_DX10 = 148;
constexpr u32 PF_ALPHA = 0x1, PF_FOURCC = 0x4, PF_RGB = 0x40;

constexpr u32 fourcc(const char (&s)[5]) { return (u32)s[0] | (u32)s[1] << 8 | (u32)s[2] << 16 | (u32)s[3] << 24; }

u32 le32(const u8 *p) { return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24; }

struct Format {
  u32 gl_format;
  u32 block_bytes;               // 0: uncompressed
  u32 bits;                      // uncompressed bits per pixel
  u32 mask[4];                   // R, G, B, A; A 0 = none
};

// Returns true like rgba, so each table row can fill the format and report success in one
// expression.
bool compressed(u32 gl, Format *f, u32 block) {
  *f = Format{gl, block, 0, {0, 0, 0, 0}};
  return true;
}
bool rgba(Format *f, u32 r, u32 g, u32 b, u32 a) {
  *f = Format{HD_GL_RGBA8, 0, 32, {r, g, b, a}};
  return true;
}

// The typeless, UNORM and sRGB codes of a layout share one entry, so sRGB files load as plain
// UNORM. Signed BC4 and BC5 (81 and 84) fall through to false.
bool dxgi_format(u32 dxgi, Format *f) {
  if (dxgi >= 27 && dxgi <= 29) return rgba(f, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
  if (dxgi == 87 || dxgi == 90 || dxgi == 91) return rgba(f, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
  if (dxgi == 88) return rgba(f, 0xFF0000, 0xFF00, 0xFF, 0);
  if (dxgi >= 70 && dxgi <= 72) return compressed(HD_GL_BC1, f, 8);
  if (dxgi >= 73 && dxgi <= 75) return compressed(HD_GL_BC2, f, 16);
  if (dxgi >= 76 && dxgi <= 78) return compressed(HD_GL_BC3, f, 16);
  if (dxgi >= 79 && dxgi <= 80) return compressed(HD_GL_BC4, f, 8);
  if (dxgi >= 82 && dxgi <= 83) return compressed(HD_GL_BC5, f, 16);
  if (dxgi >= 97 && dxgi <= 99) return compressed(HD_GL_BC7, f, 16);
  return false;
}

bool fourcc_format(u32 cc, Format *f) {
  if (cc == fourcc("DXT1")) return compressed(HD_GL_BC1, f, 8);
  // DXT2 and DXT4 differ from DXT3 and DXT5 only in premultiplied alpha, so the blocks are the
  // same; the colours are kept as stored.
  if (cc == fourcc("DXT2") || cc == fourcc("DXT3")) return compressed(HD_GL_BC2, f, 16);
  if (cc == fourcc("DXT4") || cc == fourcc("DXT5")) return compressed(HD_GL_BC3, f, 16);
  if (cc == fourcc("ATI1") || cc == fourcc("BC4U")) return compressed(HD_GL_BC4, f, 8);
  if (cc == fourcc("ATI2") || cc == fourcc("BC5U")) return compressed(HD_GL_BC5, f, 16);
  return false;
}

// The header's uncompressed layout; false unless RGB with 24 or 32 bits.
bool plain_format(const u8 *h, Format *f) {
  // Offsets count from the start of the file, the 4-byte magic included.
  const u32 flags = le32(h + 80), bits = le32(h + 88);
  if (!(flags & PF_RGB) || (bits != 24 && bits != 32)) return false;
  *f = Format{HD_GL_RGBA8, 0, bits, {le32(h + 92), le32(h + 96), le32(h + 100), (flags & PF_ALPHA) ? le32(h + 104) : 0}};
  return true;
}

// Bytes of one level as stored in the file.
u64 file_level_bytes(const Format &f, u64 w, u64 h) {
  // Sides round up to whole blocks: 5 x 5 in BC1 takes 2 x 2 blocks, 32 bytes, and a 1 x 1 level
  // still takes 8.
  if (f.block_bytes) return ((w + 3) / 4) * ((h + 3) / 4) * f.block_bytes;
  return w * h * (f.bits / 8);
}

bool read_all(int fd, u64 at, u8 *dst, u64 n) {
  while (n) {
    // pread may return less than asked, so the loop carries on from where it stopped; end of file
    // before n bytes counts as failure.
    const ssize_t got = pread(fd, dst, n > (1u << 30) ? (1u << 30) : (size_t)n, (off_t)at);
    if (got <= 0) return false;
    dst += got;
    at += (u64)got;
    n -= (u64)got;
  }
  return true;
}

// Channel of a pixel: its masked bits moved down; a zero mask gives 0.
inline u8 channel(u32 px, u32 mask) { return mask ? (u8)((px & mask) >> std::countr_zero(mask)) : 0; }

// Converts n pixels of `bits` bits at src into R, G, B, A bytes at dst
// (dst may be src for 32-bit pixels: it is walked in the same order).
void to_rgba(const Format &f, const u8 *src, u8 *dst, u64 n) {
  const u32 step = f.bits / 8;
  for (u64 i = 0; i < n; ++i, src += step, dst += 4) {
    const u32 px = step == 4 ? le32(src) : (u32)src[0] | (u32)src[1] << 8 | (u32)src[2] << 16;
    dst[0] = channel(px, f.mask[0]);
    dst[1] = channel(px, f.mask[1]);
    dst[2] = channel(px, f.mask[2]);
    // Without an alpha mask the pixel gets 128, which is full alpha on the GS scale, not 255.
    dst[3] = f.mask[3] ? channel(px, f.mask[3]) : 128;
  }
}

}  // namespace

u64 hd_level_bytes(const HdImage &img, int level) {
  // A side halves per level but never drops below 1: 8 x 2 at level 2 is 2 x 1.
  const u64 w = img.width >> level ? (u64)(img.width >> level) : 1;
  const u64 h = img.height >> level ? (u64)(img.height >> level) : 1;
  if (img.block_bytes) return ((w + 3) / 4) * ((h + 3) / 4) * img.block_bytes;
  return w * h * 4;
}

bool hd_dds_load(const char *path, HdImage *out, bool *no_memory) {
  *out = HdImage{};
  if (no_memory) *no_memory = false;
  const int fd = pc_open_user_file("hdtex", path, O_RDONLY, 0, nullptr);
  if (fd < 0) return false;
  struct stat st;
  u8 h[DDS_HEADER_DX10];
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= (off_t)DDS_HEADER;
  const u64 size = ok ? (u64)st.st_size : 0;
  // A file shorter than the DX10 header is read up to 128 bytes, leaving the rest of h unset; the
  // size test below keeps h + 128 from being used then.
  const u32 head = size >= DDS_HEADER_DX10 ? DDS_HEADER_DX10 : DDS_HEADER;
  ok = ok && read_all(fd, 0, h, head) && memcmp(h, "DDS ", 4) == 0;
  Format f{};
  u32 offset = DDS_HEADER;
  if (ok) {
    const u32 flags = le32(h + 80), cc = le32(h + 84);
    if (cc == fourcc("DX10") && size >= DDS_HEADER_DX10) {
      offset = DDS_HEADER_DX10;
      const u32 dxgi = le32(h + 128);
      // Format 0 in a DX10 header means unknown, so the channel masks decide, provided the FourCC
      // flag is clear.
      ok = dxgi == 0 ? !(flags & PF_FOURCC) && plain_format(h, &f) : dxgi_format(dxgi, &f);
    } else if (flags & PF_FOURCC) {
      ok = fourcc_format(cc, &f);
    } else {
      ok = plain_format(h, &f);
    }
  }
  // The header stores height before width. The range check comes before any size arithmetic, which
  // keeps the sums below small.
  const u32 width = ok ? le32(h + 16) : 0, height = ok ? le32(h + 12) : 0;
  ok = ok && width >= 1 && width <= (u32)HD_DDS_SIDE_MAX && height >= 1 && height <= (u32)HD_DDS_SIDE_MAX;
  // Levels: as many whole ones as the file holds, at most a full chain.
  int levels = 0;
  u64 file_bytes = 0, mem_bytes = 0;
  if (ok) {
    u32 count = le32(h + 28);
    // The longest chain goes down to 1 x 1: a longest side of 256 gives 9 levels.
    const u32 chain = (u32)std::bit_width(width > height ? width : height);  // 1 + log2
    if (count == 0) count = 1;
    if (count > chain) count = chain;
    const u64 room = size - offset;
    for (u32 i = 0; i < count; ++i) {
      const u64 w = width >> i ? width >> i : 1, hh = height >> i ? height >> i : 1;
      const u64 lb = file_level_bytes(f, w, hh);
      // Stops at the first level that does not fit whole, so a cut file keeps its larger levels; a
      // file without a whole level 0 fails.
      if (file_bytes + lb > room) break;
      file_bytes += lb;
      // 24-bit pixels take 3 bytes in the file and 4 in memory, so the two totals are kept apart.
      mem_bytes += f.block_bytes ? lb : w * hh * 4;
      ++levels;
    }
    ok = levels > 0 && mem_bytes <= (u64)SIZE_MAX / 2;
  }
  u8 *data = ok ? (u8 *)malloc((size_t)mem_bytes) : nullptr;
  if (ok && !data && no_memory) *no_memory = true;
  ok = ok && data;
  if (ok && (f.block_bytes || f.bits == 32)) {
    ok = read_all(fd, offset, data, file_bytes);
    // For 32-bit pixels both totals are equal, so the buffer just filled can be converted over
    // itself.
    if (ok && !f.block_bytes) to_rgba(f, data, data, mem_bytes / 4);
  } else if (ok) {
    // 24-bit pixels grow to 4 bytes: read each level, convert into place.
    u8 *row = nullptr;
    u64 at = offset, put = 0;
    for (int i = 0; ok && i < levels; ++i) {
      const u64 w = width >> i ? width >> i : 1, hh = height >> i ? height >> i : 1;
      u8 *next = (u8 *)realloc(row, (size_t)(w * 3));
      ok = next != nullptr;
      row = next;
      // Rows are taken as tightly packed, w * 3 bytes each; at and put run on across levels.
      for (u64 y = 0; ok && y < hh; ++y, at += w * 3, put += w * 4) {
        ok = read_all(fd, at, row, w * 3);
        if (ok) to_rgba(f, row, data + put, w);
      }
    }
    free(row);
  }
  close(fd);
  if (!ok) {
    free(data);
    return false;
  }
  *out = HdImage{data, f.gl_format, f.block_bytes, levels, (int)width, (int)height, mem_bytes};
  return true;
}
