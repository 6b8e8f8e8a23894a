/*
 * Builds archives for tests in two ways: by running bsdtar over files laid out in a temporary
 * folder, and by writing or patching header bytes directly. make_pack puts one numbered file on
 * the disk for each member and gives bsdtar a rename rule for it. tar_claiming makes a lone
 * 512-byte header, which sparse_tar extends to a whole archive. zip_patch_size edits an archive
 * that already exists, so it runs after the pack is written.
 */
#include "support/addon_pack.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "support/process.h"
#include "support/temp_dir.h"

namespace zt {

namespace {

// An empty element of PATH stands for the working folder. The fallback at the end is returned
// without a check that it exists.
std::string find_bsdtar() {
  const char *path = getenv("PATH");
  std::string p = path && *path ? path : "/usr/bin:/bin";
  for (size_t at = 0;;) {
    const size_t end = p.find(':', at);
    const std::string dir = p.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const std::string candidate = (dir.empty() ? "." : dir) + "/bsdtar";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) return "/usr/bin/bsdtar";
    at = end + 1;
  }
}

// Zero-padded octal digits and a closing NUL fill the field: 0644 at width 8 becomes "0000644".
void put_octal(char *field, size_t width, uint64_t v) {
  snprintf(field, width, "%0*llo", (int)width - 1, (unsigned long long)v);
}

}  // namespace

bool make_pack(const std::string &path, const std::vector<PackFile> &files, PackFormat format) {
  TempDir src;
  const size_t slash = path.rfind('/');
  std::error_code ec;
  if (slash != std::string::npos && slash > 0) std::filesystem::create_directories(path.substr(0, slash), ec);
  RunOptions o;
  o.cwd = src.path();
  // Keeps a leading slash in member names, which bsdtar would otherwise strip.
  o.args = {"-P"};
  if (format == PackFormat::zip) o.args.push_back("--format=zip");
  else if (format == PackFormat::sevenzip) o.args.push_back("--format=7zip");
  else o.args.push_back("--format=pax");
  o.args.insert(o.args.end(), {"-cf", path});
  // Each member is the file fN on the disk, renamed in the archive: a name
  // can be anything, even one no file system would hold.
  std::vector<std::string> names;
  for (size_t i = 0; i < files.size(); ++i) {
    const PackFile &f = files[i];
    const std::string disk = "f" + std::to_string(i);
    const std::string full = src / disk;
    if (!f.link_to.empty()) {
      if (symlink(f.link_to.c_str(), full.c_str()) != 0) return false;
    } else if (f.fifo) {
      if (mkfifo(full.c_str(), 0644) != 0) return false;
    } else if (!f.hard_link_of.empty()) {
      // Only earlier members are searched, because the link needs its target on the disk already;
      // k == i means that none has the name.
      size_t k = 0;
      while (k < i && files[k].name != f.hard_link_of) ++k;
      if (k == i || link((src / ("f" + std::to_string(k))).c_str(), full.c_str()) != 0) return false;
    } else if (!write_file(full, f.data)) {
      return false;
    }
    // The bar ends the replacement and a backslash starts an escape, so a|b goes in as a\|b.
    std::string to;
    for (char c : f.name) {
      if (c == '\\' || c == '&' || c == '|') to += '\\';
      to += c;
    }
    // Without the anchors the rule for f1 would match f10 too.
    o.args.push_back("-s");
    o.args.push_back("|^" + disk + "$|" + to + "|");
    names.push_back(disk);
  }
  o.args.insert(o.args.end(), names.begin(), names.end());
  RunResult r = run(find_bsdtar(), o);
  EXPECT_EQ(r.exit_code, 0) << "bsdtar: " << r.err;
  return r.exit_code == 0;
}

std::string tar_claiming(const std::string &name, uint64_t size) {
  char h[512] = {};
  snprintf(h, 100, "%s", name.c_str());
  put_octal(h + 100, 8, 0644);
  put_octal(h + 108, 8, 0);
  put_octal(h + 116, 8, 0);
  // Eleven octal digits hold 33 bits. Above that h[124] has only the marker bit and the size
  // stands in h[128] to h[135]: 2^33 puts 2 in h[131].
  if (size < (1ull << 33)) {
    put_octal(h + 124, 12, size);
  } else {
    h[124] = (char)0x80;  // base-256, big-endian
    for (int i = 0; i < 8; ++i) h[135 - i] = (char)(size >> (8 * i));
  }
  put_octal(h + 136, 12, 1000000000);
  h[156] = '0';
  memcpy(h + 257, "ustar", 6);
  memcpy(h + 263, "00", 2);
  // The checksum is defined with its own field read as spaces, so they go in before the sum.
  memset(h + 148, ' ', 8);
  unsigned sum = 0;
  for (unsigned char c : h) sum += c;
  snprintf(h + 148, 8, "%06o", sum);
  return std::string(h, sizeof h);
}

bool sparse_tar(const std::string &path, const std::string &name, uint64_t size) {
  if (!write_file(path, tar_claiming(name, size))) return false;
  // The data rounded to whole blocks, then two zero blocks.
  return truncate(path.c_str(), (off_t)(512 + (size + 511) / 512 * 512 + 1024)) == 0;
}

bool zip_patch_size(const std::string &path, uint32_t listed_size) {
  bool ok = false;
  std::string z = read_file(path, &ok);
  if (!ok || z.compare(0, 4, "PK\x03\x04") != 0) return false;
  const size_t central = z.find("PK\x01\x02");
  if (central == std::string::npos) return false;
  // The uncompressed size is 22 bytes into the local header and 24 into the central one. The data
  // and checksum stay, so only the listed size disagrees.
  for (size_t at : {(size_t)22, central + 24})
    for (int i = 0; i < 4; ++i) z[at + i] = (char)(listed_size >> (8 * i));
  return write_file(path, z);
}

}  // namespace zt
