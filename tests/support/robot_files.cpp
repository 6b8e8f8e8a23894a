#include "support/robot_files.h"

#include "support/bytes.h"

namespace zt {

std::string nlnk_pack(const std::vector<std::pair<std::string, std::string>> &entries, int version, unsigned time,
                      size_t align) {
  const size_t n = entries.size();
  const size_t names = 28, offsets = names + 32 * n, data = offsets + 4 * (n + 1);
  std::string p(data, '\0');
  p.replace(0, 4, "NLNK");
  put_u32(p, 4, (uint32_t)names);
  put_u32(p, 8, (uint32_t)offsets);
  put_u32(p, 16, (uint32_t)version);
  put_u32(p, 20, (uint32_t)n);
  put_u32(p, 24, time);
  for (size_t i = 0; i < n; ++i) {
    p.replace(names + 32 * i, entries[i].first.size() < 32 ? entries[i].first.size() : 31, entries[i].first);
    p.resize((p.size() + align - 1) / align * align, '\0');
    put_u32(p, offsets + 4 * i, (uint32_t)p.size());
    p += entries[i].second;
  }
  put_u32(p, offsets + 4 * n, (uint32_t)p.size());
  return p;
}

std::string bxx_pack(const std::vector<BxxPicture> &pictures, const std::string &ztx) {
  std::string table(48 + 96 * pictures.size(), '\0');
  put_u32(table, 4, (uint32_t)pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    const BxxPicture &p = pictures[i];
    const size_t at = 48 + 96 * i;
    table.replace(at, p.name.size() < 39 ? p.name.size() : 39, p.name);
    put_u32(table, at + 40, (uint32_t)p.bpp);
    put_u32(table, at + 44, (uint32_t)p.left);
    put_u32(table, at + 48, (uint32_t)p.top);
    put_u32(table, at + 52, (uint32_t)p.right);
    put_u32(table, at + 56, (uint32_t)p.bottom);
  }
  return nlnk_pack({{"pics.tbl", table}, {"tex.ztx", ztx}}, 2, 0x20011015, 16);
}

ArcFile robot_file(const std::string &name, const std::string &data) { return {"pelorant/" + name, data}; }

}  // namespace zt
