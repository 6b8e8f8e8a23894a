// DDS files as the loader reads them: every format it takes, the levels it
// keeps, uncompressed pixels as R, G, B, A bytes, and the files it refuses.
#include "platform/gs/hd/hd_dds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/dds.h"
#include "support/temp_dir.h"

namespace {

// Builds DDS files in memory, writes them to a temporary folder and checks what hd_dds_load makes
// of them. good_files() pairs each accepted layout with the image expected from it, and the first
// test compares format, level count, size and bytes. The second test damages or mislabels files
// and expects each one to be refused with a null data pointer. Loaded data belongs to the caller,
// so the first test frees it after each case.
std::string bytes_of(std::initializer_list<u8> b) { return std::string(b.begin(), b.end()); }
std::string times(const std::string &s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct Good {
  const char *what;
  zt::DdsFormat format;
  std::string data;
  // block_bytes is 0 for uncompressed images, whose pixels are loaded as 4 bytes each whatever the
  // file used.
  u32 gl_format, block_bytes;
  int levels;
  std::string want;  // the loaded data; empty: the same as `data`
};

// 2 x 2 pixels, red, green, blue, white-ish, in the file's layout.
const std::string argb32 = bytes_of({0x10, 0x20, 0xF0, 0x80, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0, 0, 0x40, 1, 2, 3, 4});
// The same colours as argb32 without the fourth byte, so the 24-bit case and the one without the
// alpha flag expect identical output.
const std::string rgb24 = bytes_of({0x10, 0x20, 0xF0, 0x00, 0xFF, 0x00, 0xFF, 0, 0, 1, 2, 3});

std::vector<Good> good_files() {
  using zt::DdsFormat;
  // Pixel-format flags of the DDS header: a FourCC names the format, the RGB masks are valid, the
  // alpha mask is valid.
  const u32 fcc = 0x4, rgb = 0x40, alpha = 0x1;
  std::vector<Good> g;
  // An 8 x 8 image is four blocks of 4 x 4 pixels, here 4 x 8 = 32 bytes.
  g.push_back({"BC1", DdsFormat{8, 8, 1, fcc, "DXT1"}, zt::repeat_blocks(zt::bc1_block(0xF800), 8, 8), 0x83F1, 8, 1, ""});
  g.push_back({"BC2", DdsFormat{4, 4, 1, fcc, "DXT3"}, std::string(16, '\x11'), 0x83F2, 16, 1, ""});
  g.push_back({"BC3", DdsFormat{8, 4, 1, fcc, "DXT5"}, zt::repeat_blocks(zt::bc3_block(0x07E0, 0x80), 8, 4), 0x83F3, 16, 1, ""});
  g.push_back({"BC4", DdsFormat{4, 4, 1, fcc, "ATI1"}, zt::bc4_block(0x40), 0x8DBB, 8, 1, ""});
  g.push_back({"BC4U", DdsFormat{4, 4, 1, fcc, "BC4U"}, zt::bc4_block(0x40), 0x8DBB, 8, 1, ""});
  g.push_back({"BC5", DdsFormat{4, 8, 1, fcc, "ATI2"}, zt::repeat_blocks(zt::bc5_block(0x40, 0xC0), 4, 8), 0x8DBD, 16, 1, ""});
  DdsFormat bc7{4, 4, 1, fcc, "DX10"};
  bc7.dxgi = 98;
  g.push_back({"BC7 (DX10)", bc7, zt::bc7_block(0x7F, 0x7F, 0x7F, 0x7F, 1), 0x8E8C, 16, 1, ""});
  // With DX10 as the FourCC the format comes from the dxgi field, and the result must equal that
  // of the plain DXT1 file.
  DdsFormat bc1x{8, 8, 1, fcc, "DX10"};
  bc1x.dxgi = 71;
  g.push_back({"BC1 (DX10)", bc1x, zt::repeat_blocks(zt::bc1_block(0x001F), 8, 8), 0x83F1, 8, 1, ""});
  // Masks: A8R8G8B8 with alpha, and 24-bit without: alpha 128.
  DdsFormat m32{2, 2, 1, rgb | alpha, nullptr, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
  // The masks apply to the little-endian word: bytes 10 20 F0 80 read as 0x80F02010, which gives
  // red F0, green 20, blue 10 and alpha 80.
  g.push_back({"32-bit masks", m32, argb32, 0x8058, 0, 1,
               bytes_of({0xF0, 0x20, 0x10, 0x80, 0x00, 0xFF, 0x00, 0xFF, 0, 0, 0xFF, 0x40, 3, 2, 1, 4})});
  DdsFormat noalpha = m32;
  noalpha.pf_flags = rgb;  // the alpha mask counts only with the alpha flag
  g.push_back({"32-bit, no alpha flag", noalpha, argb32, 0x8058, 0, 1,
               bytes_of({0xF0, 0x20, 0x10, 128, 0x00, 0xFF, 0x00, 128, 0, 0, 0xFF, 128, 3, 2, 1, 128})});
  DdsFormat m24{2, 2, 1, rgb, nullptr, 24, {0xFF0000, 0xFF00, 0xFF, 0}};
  g.push_back({"24-bit", m24, rgb24, 0x8058, 0, 1,
               bytes_of({0xF0, 0x20, 0x10, 128, 0x00, 0xFF, 0x00, 128, 0, 0, 0xFF, 128, 3, 2, 1, 128})});
  // Masked values are shifted down but not scaled up to 8 bits: the second pixel, 0xFF00FF00,
  // gives red 0xF, not 0xFF. The alpha flag with a zero alpha mask still gives 128.
  DdsFormat odd{2, 2, 1, rgb | alpha, nullptr, 32, {0xF00, 0, 0x3, 0}};  // a zero mask gives 0
  g.push_back({"odd masks", odd, argb32, 0x8058, 0, 1,
               bytes_of({0, 0, 0, 128, 0xF, 0, 0, 128, 0, 0, 3, 128, 2, 0, 1, 128})});
  const std::string px = bytes_of({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  for (u32 f : {27u, 28u, 29u}) {
    DdsFormat s{2, 2, 1, 0, "DX10"};
    s.dxgi = f;
    g.push_back({"DX10 RGBA", s, px, 0x8058, 0, 1, ""});
  }
  // These swap the first and third byte of each pixel and keep the fourth as alpha.
  for (u32 f : {87u, 90u, 91u}) {
    DdsFormat s{2, 2, 1, 0, "DX10"};
    s.dxgi = f;
    g.push_back({"DX10 BGRA", s, px, 0x8058, 0, 1, bytes_of({3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16})});
  }
  DdsFormat bgrx{2, 2, 1, 0, "DX10"};
  // The fourth byte of this format is padding, so the file's 4, 8, 12 and 16 are replaced by 128.
  bgrx.dxgi = 88;
  g.push_back({"DX10 BGRX", bgrx, px, 0x8058, 0, 1,
               bytes_of({3, 2, 1, 128, 7, 6, 5, 128, 11, 10, 9, 128, 15, 14, 13, 128})});
  // Mipmap count 5, three levels in the file (16x16, 8x8, 4x4 of BC1).
  const std::string three = times(zt::bc1_block(0xF800), 16) + times(zt::bc1_block(0x07E0), 4) + zt::bc1_block(0x001F);
  // The levels take 128, 32 and 8 bytes. The 3 bytes left over are too few for the 8 of the next
  // level, so they are dropped and the image still loads.
  g.push_back({"5 levels named, 3 in the file", DdsFormat{16, 16, 5, fcc, "DXT1"}, three + "xyz", 0x83F1, 8, 3, three});
  // A huge mipmap count: a whole chain at most (1 + log2 of the larger side).
  const std::string chain = times(zt::bc1_block(0), 8 + 2 + 1 + 1 + 1);  // 8x16, 4x8, 2x4, 1x2, 1x1
  // 16 halves to 1 in four steps, which makes five levels; those smaller than a block still take 8
  // bytes. The eight extra blocks show that the chain's length ends the loading, not the end of
  // the file.
  g.push_back({"huge mipmap count", DdsFormat{8, 16, 0xFFFFFFFFu, fcc, "DXT1"}, chain + times(zt::bc1_block(0), 8), 0x83F1,
               8, 5, chain});
  // Mipmap count 0 counts as 1.
  g.push_back({"mipmap count 0", DdsFormat{4, 4, 0, fcc, "DXT1"}, zt::bc1_block(1) + zt::bc1_block(2), 0x83F1, 8, 1,
               zt::bc1_block(1)});
  return g;
}

TEST(HdDds, FormatsLevelsAndPixels) {
  zt::TempDir dir;
  for (const Good &c : good_files()) {
    const std::string path = dir / "t.dds";
    ASSERT_TRUE(zt::write_file(path, zt::dds_file(c.format, c.data)));
    HdImage img;
    ASSERT_TRUE(hd_dds_load(path.c_str(), &img)) << c.what;
    EXPECT_EQ(img.gl_format, c.gl_format) << c.what;
    EXPECT_EQ(img.block_bytes, c.block_bytes) << c.what;
    EXPECT_EQ(img.levels, c.levels) << c.what;
    EXPECT_EQ(img.width, (int)c.format.width) << c.what;
    EXPECT_EQ(img.height, (int)c.format.height) << c.what;
    const std::string &want = c.want.empty() ? c.data : c.want;
    ASSERT_EQ(img.bytes, want.size()) << c.what;
    u64 sum = 0;
    for (int i = 0; i < img.levels; ++i) sum += hd_level_bytes(img, i);
    // The sizes given level by level must add up to the whole buffer, or code that walks the
    // levels would run past the data or leave some unused.
    EXPECT_EQ(sum, img.bytes) << c.what;
    EXPECT_EQ(std::string((const char *)img.data, img.bytes), want) << c.what;
    free(img.data);
  }
}

TEST(HdDds, BadFilesAreRefused) {
  using zt::DdsFormat;
  const std::string block = zt::bc1_block(0xF800);
  // A file that would load, so the bad magic and the short header are the only reasons for
  // refusing the two files made from it.
  const std::string ok = zt::dds_file(DdsFormat{4, 4, 1, 0x4, "DXT1"}, block);
  std::string bad_magic = ok;
  bad_magic[0] = 'X';
  DdsFormat dx10{4, 4, 1, 0x4, "DX10"};
  dx10.dxgi = 2;  // R32G32B32A32_FLOAT
  DdsFormat dx10_zero{4, 4, 1, 0x4, "DX10"};  // format 0 with the FourCC flag
  // Where the header is at fault the data is long enough: 16,385 pixels need 4,097 blocks, and all
  // are there, so the refusal comes from the size limit. The truncated cases are the reverse, with
  // two blocks where 8 x 8 needs four, and one where 64 x 64 needs 256.
  const struct {
    const char *what;
    std::string file;
  } bad[] = {
      {"bad magic", bad_magic},
      {"short header", ok.substr(0, 100)},
      {"unknown FourCC", zt::dds_file(DdsFormat{4, 4, 1, 0x4, "ABCD"}, block)},
      {"unknown DXGI format", zt::dds_file(dx10, std::string(256, '\0'))},
      {"DXGI 0 with the FourCC flag", zt::dds_file(dx10_zero, std::string(256, '\0'))},
      {"no FourCC, no RGB flag", zt::dds_file(DdsFormat{1, 1, 1, 0, nullptr, 32}, std::string(4, '\0'))},
      {"16-bit pixels", zt::dds_file(DdsFormat{1, 1, 1, 0x40, nullptr, 16, {0xF800, 0x7E0, 0x1F, 0}}, std::string(2, '\0'))},
      {"width 0", zt::dds_file(DdsFormat{0, 4, 1, 0x4, "DXT1"}, block)},
      {"width 16,385", zt::dds_file(DdsFormat{16385, 4, 1, 0x4, "DXT1"}, std::string(4097 * 8, '\0'))},
      {"height 16,385", zt::dds_file(DdsFormat{4, 16385, 1, 0x4, "DXT1"}, std::string(4097 * 8, '\0'))},
      {"truncated data", zt::dds_file(DdsFormat{8, 8, 1, 0x4, "DXT1"}, block + block)},
      {"huge mipmap count, level 0 cut", zt::dds_file(DdsFormat{64, 64, 0xFFFFFFFFu, 0x4, "DXT1"}, block)},
      {"header only", zt::dds_file(DdsFormat{4, 4, 1, 0x4, "DXT1"}, "")},
  };
  zt::TempDir dir;
  for (const auto &c : bad) {
    const std::string path = dir / "t.dds";
    ASSERT_TRUE(zt::write_file(path, c.file));
    HdImage img;
    // A non-null value that the loader has to clear itself on failure; a caller that frees the
    // pointer regardless would otherwise pass on a bad address.
    img.data = (u8 *)1;
    EXPECT_FALSE(hd_dds_load(path.c_str(), &img)) << c.what;
    EXPECT_EQ(img.data, nullptr) << c.what;
  }
  HdImage img;
  EXPECT_FALSE(hd_dds_load((dir / "missing.dds").c_str(), &img));
  // On Linux a folder can be opened for reading and fails only when it is read, so this is a
  // different path from the missing file.
  EXPECT_FALSE(hd_dds_load(dir.path().c_str(), &img)) << "a folder";
}

}  // namespace
