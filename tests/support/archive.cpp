/*
 * Builds archive images: a directory padded to whole 2048-byte sectors, then the files' data, each
 * from a sector boundary. archive() runs archive_directory twice, first to learn the directory's
 * length and then with the sectors that follow from it. directory_order puts entries and data in
 * the same order. Names are written whole, or coded against the last name at the same folder
 * level. A name, folder or directory that does not fit gives a test failure and an empty result.
 */
#include "support/archive.h"

#include "support/arx_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zt {

namespace {

const uint32_t sector_size = 2048;

// Both slashes separate. The last part is the file's name; "a//b" has an empty part in the middle,
// which archive_directory refuses as a folder.
std::vector<std::string> split_path(const std::string &path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

bool in_root(const std::string &path) { return path.find_first_of("/\\") == std::string::npos; }

void put_le(std::string &out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += (char)(v >> (8 * i));
}

// Root files first, everything else in the given order.
std::vector<ArcDirEntry> directory_order(const std::vector<ArcDirEntry> &entries) {
  std::vector<ArcDirEntry> v = entries;
  // A folder entry always ends one level down, so a root file could not be reached again once a
  // folder has been entered.
  std::stable_partition(v.begin(), v.end(), [](const ArcDirEntry &e) { return in_root(e.path); });
  return v;
}

}  // namespace

std::string arc_folder_entry(const std::string &name, uint8_t up) {
  std::string e;
  // The top bit marks a folder, and the low six bits count the whole entry: "abc" gives 3 + 2 = 5,
  // so 0x85.
  e += (char)(0x80 | ((name.size() + 2) & 0x3F));
  e += (char)up;
  return e + name;
}

std::string arc_file_entry(const std::string &name, uint32_t sector, uint32_t size, bool packed,
                           uint32_t unpacked_size) {
  std::string e;
  // Here the length covers only this byte and the name, not the numbers after them: "abc" gives 4,
  // or 0x44 when packed.
  e += (char)(((name.size() + 1) & 0x3F) | (packed ? 0x40 : 0));
  e += name;
  put_le(e, sector, 3);
  put_le(e, size, 4);
  // Three bytes, so a packed file must unpack to less than 16 MiB.
  if (packed) put_le(e, unpacked_size, 3);
  return e;
}

// The code's high half is back - 1 and its low half is count: go back that many characters from
// the end of the previous name, replace count characters and keep the rest. After "FILE01",
// "FILE02" is the code 0x01 and "2". A name that repeats the previous one takes a single byte,
// 0x10, if it has two characters or more. When nothing shorter works, the name stands whole
// between two zero bytes.
std::string arc_coded_name(const std::string &previous, const std::string &name) {
  std::string best = std::string(1, '\0') + name + std::string(1, '\0');
  for (size_t back = 1; back <= 16 && back <= previous.size(); ++back) {
    const size_t at = previous.size() - back;
    if (name.size() < at || name.compare(0, at, previous, 0, at) != 0) continue;
    for (size_t count = 0; count <= 15 && at + count <= name.size(); ++count) {
      const uint8_t code = (uint8_t)((back - 1) << 4 | count);
      if (code == 0 || 1 + count >= best.size()) continue;  // 0 is the whole-name code
      std::string decoded = previous.substr(0, at) + name.substr(at, count);
      if (at + count < previous.size()) decoded += previous.substr(at + count);
      if (decoded == name) best = std::string(1, (char)code) + name.substr(at, count);
    }
  }
  return best;
}

// The limits below keep the length field within 63: a plain file name of 62 and its length byte,
// or a coded one of 60 with two more bytes.
std::string archive_directory(const std::vector<ArcDirEntry> &entries, ArcNames names) {
  const bool coded = names == ArcNames::coded;
  // The longest names an entry's length holds (a coded name may take two
  // bytes more than the name), and the deepest folder.
  const size_t file_max = coded ? 60 : 62, folder_max = coded ? 59 : 61, depth_max = coded ? 16 : 15;
  std::vector<std::string> previous(depth_max + 1);  // the last name at each level
  auto code = [&](size_t level, const std::string &name) {
    if (!coded) return name;
    std::string c = arc_coded_name(previous[level], name);
    // Each call changes what the next name at this level is coded against, so code() must run once
    // per entry, in the order written.
    previous[level] = name;
    return c;
  };
  // Holds the place of the sector count, known only at the end.
  std::string dir(1, '\0');
  std::vector<std::string> current;  // folder names from the root
  for (const auto &e : directory_order(entries)) {
    std::vector<std::string> parts = split_path(e.path);
    std::string name = parts.back();
    parts.pop_back();
    const size_t level = parts.size();
    if (name.empty() || name.size() > file_max) {
      ADD_FAILURE() << "archive name does not fit: " << e.path;
      return "";
    }
    if (parts != current) {
      size_t common = 0;
      while (common < parts.size() && common < current.size() && parts[common] == current[common]) ++common;
      // Entering a folder always goes one level down, so the last shared
      // folder is left and entered again when nothing new lies below it.
      if (common == parts.size()) --common;
      // From a/b to a/c this is 1. From a/b to a it is 2, since the shared folder is left as well
      // and written again. Only the first folder entry below carries it.
      uint8_t up = (uint8_t)(current.size() - common);
      for (size_t i = common; i < parts.size(); ++i) {
        if (parts[i].empty() || parts[i].size() > folder_max || i >= depth_max) {
          ADD_FAILURE() << "archive folder does not fit: " << e.path;
          return "";
        }
        dir += arc_folder_entry(code(i, parts[i]), i == common ? up : 0);
      }
      current = parts;
    }
    dir += arc_file_entry(code(level, name), e.sector, e.size, e.packed, e.packed ? e.unpacked_size : 0);
  }
  // A zero where a length byte would stand ends the entries.
  dir += '\0';
  uint32_t sectors = (uint32_t)((dir.size() + sector_size - 1) / sector_size);
  // The count has to fit the directory's first byte.
  if (sectors > 255) {
    ADD_FAILURE() << "archive directory of " << dir.size() << " bytes does not fit 255 sectors";
    return "";
  }
  dir[0] = (char)sectors;
  dir.resize((size_t)sectors * sector_size, '\0');
  return dir;
}

ArcFile arc_packed_file(const std::string &path, const std::string &data) {
  return {path, arx_encode(data), true, (uint32_t)data.size()};
}

std::string arc_file_data(const std::vector<ArcFile> &files, const std::string &path) {
  for (const ArcFile &f : files)
    if (f.path == path) return f.data;
  ADD_FAILURE() << "no fixture file " << path;
  return "";
}

// A replaced file keeps its place in the list, and new ones go to the end. If `files` has a path
// twice, both are replaced.
std::vector<ArcFile> arc_files_with(std::vector<ArcFile> files, const std::vector<ArcFile> &more) {
  for (const ArcFile &e : more) {
    bool replaced = false;
    for (ArcFile &f : files)
      if (f.path == e.path) {
        f = e;
        replaced = true;
      }
    if (!replaced) files.push_back(e);
  }
  return files;
}

Archive archive(const std::vector<ArcFile> &files, ArcNames names) {
  std::vector<ArcDirEntry> entries;
  for (const auto &f : files) entries.push_back({f.path, 0, (uint32_t)f.data.size(), f.packed, f.unpacked_size});
  // Sizes only decide the directory's length, so it is measured once with
  // sector 0 everywhere and then written with the real sectors.
  Archive a;
  std::string probe = archive_directory(entries, names);
  if (probe.empty()) return a;
  a.dir_sectors = (uint32_t)(probe.size() / sector_size);
  std::vector<ArcDirEntry> ordered = directory_order(entries);
  std::vector<const ArcFile *> data_of;
  // Lets two files with the same path each find their own data: the ordering is stable, so the
  // first entry takes the first file.
  std::vector<bool> used(files.size());
  for (const auto &e : ordered)
    for (size_t i = 0; i < files.size(); ++i)
      if (!used[i] && files[i].path == e.path) {
        used[i] = true;
        data_of.push_back(&files[i]);
        break;
      }
  uint32_t next = a.dir_sectors;
  for (size_t i = 0; i < ordered.size(); ++i) {
    ordered[i].sector = next;
    // A file of 2049 bytes takes two sectors. An empty one takes none, so the next file gets the
    // same sector number.
    next += (uint32_t)((data_of[i]->data.size() + sector_size - 1) / sector_size);
  }
  a.bytes = archive_directory(ordered, names);
  for (size_t i = 0; i < ordered.size(); ++i) {
    // Pads the previous file up to this one's sector; for the first file the directory already
    // ends there.
    a.bytes.resize((size_t)ordered[i].sector * sector_size, '\0');
    a.bytes += data_of[i]->data;
  }
  a.bytes.resize((size_t)next * sector_size, '\0');
  a.entries = ordered;
  return a;
}

}  // namespace zt
