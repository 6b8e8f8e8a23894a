/*
 * Turns a folder of compiled classes into one "FL00" pack. class_files walks the folder and sends
 * each file through pack_class_bytes, pdb_pack lays the results out behind a table of groups and
 * entries, and LoadedPack copies such bytes into word storage.
 */
#include "support/class_pack.h"
#include "support/bytes.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "support/temp_dir.h"

namespace zt {

namespace {

// Going through u8 keeps bytes of 0x80 and above from turning negative.
u32 be16(const std::string &s, size_t at) { return (u32)(u8)s[at] << 8 | (u8)s[at + 1]; }

void put16(std::string &s, u32 v) {
  s += (char)(v >> 8);
  s += (char)v;
}

}  // namespace

std::string pack_class_bytes(const std::string &in) {
  if (in.size() < 10) return {};
  std::string out = in.substr(0, 10);
  const u32 count = be16(in, 8);
  size_t at = 10;
  // Pool entries are numbered from 1, and the stored count is one more than the highest number.
  for (u32 k = 1; k < count; k++) {
    if (at >= in.size()) return {};
    const u8 tag = (u8)in[at];
    size_t n;
    switch (tag) {
      // "Hi" goes from 01 0002 48 69 to 01 0003 48 69 00. The continue skips the fixed-size copy
      // below.
      case 1: {
        const u32 len = be16(in, at + 1);
        out += (char)1;
        put16(out, len + 1);
        out.append(in, at + 3, len);
        out += '\0';
        at += 3 + len;
        continue;
      }
      case 3: case 4: case 9: case 10: case 11: case 12: case 18: n = 5; break;
      // Long and double entries take two pool numbers, hence the extra step of k.
      case 5: case 6: n = 9; k++; break;
      case 7: case 8: case 16: n = 3; break;
      case 15: n = 4; break;
      default: return {};
    }
    out.append(in, at, n);
    at += n;
  }
  // The rest can be copied unchanged because it refers to pool entries by number, not by byte
  // offset.
  out.append(in, at, std::string::npos);
  return out;
}

std::vector<PackFile> class_files(const std::string &root) {
  std::vector<PackFile> files;
  for (const auto &e : std::filesystem::recursive_directory_iterator(root)) {
    if (!e.is_regular_file() || e.path().extension() != ".class") continue;
    std::string rel = std::filesystem::relative(e.path().parent_path(), root).generic_string();
    if (rel.empty()) rel.assign(1, '.');  // not = ".": GCC 12 warns falsely of an overlapping copy
    files.push_back({rel, e.path().filename().string(), pack_class_bytes(read_file(e.path().string()))});
  }
  // Directory iteration has no fixed order; sorting keeps the pack's layout the same from run to
  // run.
  std::sort(files.begin(), files.end(),
            [](const PackFile &a, const PackFile &b) { return a.dir != b.dir ? a.dir < b.dir : a.name < b.name; });
  return files;
}

std::string pdb_pack(const std::vector<PackFile> &files) {
  std::vector<std::string> dirs;
  for (const PackFile &f : files)
    if (std::find(dirs.begin(), dirs.end(), f.dir) == dirs.end()) dirs.push_back(f.dir);
  // Two folders with three files in all give 12 + 16 + 48 = 76, the offset where the names start.
  const size_t table = 12 + dirs.size() * 8 + files.size() * 16;
  std::string out(table, '\0');
  memcpy(&out[0], "FL00", 4);
  put_u16(out, 6, (u32)dirs.size());
  std::string names, data;
  size_t head = 12;
  // Data follows all the names, so its final offsets are known only after the loop and are filled
  // in then.
  std::vector<std::pair<size_t, size_t>> data_at;  // entry offset, data offset
  for (const std::string &d : dirs) {
    const size_t group = head;
    u32 count = 0;
    put_u32(out, group, (u32)(table + names.size()));
    put_u16(out, group + 4, (u32)d.size());
    names += d;
    head += 8;
    for (const PackFile &f : files) {
      if (f.dir != d) continue;
      put_u32(out, head, (u32)(table + names.size()));
      put_u16(out, head + 4, (u32)f.name.size());
      names += f.name;
      while (data.size() % 4) data += '\0';
      data_at.push_back({head, data.size()});
      put_u32(out, head + 12, (u32)f.data.size());
      data += f.data;
      head += 16;
      count++;
    }
    put_u16(out, group + 6, count);
  }
  while (names.size() % 4) names += '\0';
  for (auto [entry, off] : data_at) put_u32(out, entry + 8, (u32)(table + names.size() + off));
  out += names;
  out += data;
  put_u32(out, 8, (u32)out.size());
  return out;
}

std::string java_fixture_dir(const std::string &which) { return ZORV_TEST_BIN_DIR "/java/" + which; }

// Rounds up and adds a spare zero word: 5 bytes take 3 words, and an empty pack still has storage.
// size_ keeps the byte count.
LoadedPack::LoadedPack(const std::string &bytes) : words_((bytes.size() + 3) / 4 + 1, 0), size_((u32)bytes.size()) {
  memcpy(words_.data(), bytes.data(), bytes.size());
}

}  // namespace zt
