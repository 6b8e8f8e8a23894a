/*
 * Builds ISO 9660 images by staging the described files in a folder and running xorriso on it, and
 * caches each image under a hash of what went into it. Dual-layer images are put together from two
 * such cached images, either overlapped by 16 sectors or set far apart with a hole between. Each
 * image is written under a .part name of its own and renamed into place, so another test process
 * finds a whole image or none. A separate reader finds directory records in an image's bytes, and
 * temporary folders are noted with their process and removed at its exit.
 */
#include "support/iso.h"

#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace zt {

// The first byte counts years from 1900 and the last is the offset from UTC. The values must agree
// with fixture_mtime and with the time zone run_xorriso sets.
const uint8_t iso_fixture_date[7] = {101, 2, 3, 4, 5, 6, 0};

namespace {

// 2001-02-03 04:05:06 UTC.
const time_t fixture_mtime = 981173106;

// Bump when the way images are made changes, so old cached images are not reused.
const char builder_version[] = "xorriso -as mkisofs -l, v1";

// FNV-1a over the bytes, chained through h. The extra 0xFF step marks where a string ends, so
// "ab", "c" and "a", "bc" feed different streams.
uint64_t fnv_add(uint64_t h, const std::string &s) {
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001B3ull;
  }
  h ^= 0xFF;  // a separator no text byte sequence can fake alone
  return h * 0x100000001B3ull;
}

// The order of the files counts: the same files listed in another order get another key and
// another image.
uint64_t key_of(uint64_t h, const std::vector<IsoFile> &files) {
  for (const auto &f : files) {
    h = fnv_add(h, f.path);
    h = fnv_add(h, f.data);
    h = fnv_add(h, f.link_to);
  }
  return fnv_add(h, std::to_string(files.size()));
}

// Makes only the last folder of the path, so ZORV_TEST_BIN_DIR must exist. The result of mkdir is
// ignored because the folder is usually there already.
std::string fixture_dir() {
  std::string d = ZORV_TEST_BIN_DIR "/fixtures";
  mkdir(d.c_str(), 0755);
  return d;
}

std::string hex(uint64_t v) {
  char b[17];
  snprintf(b, sizeof b, "%016llx", (unsigned long long)v);
  return b;
}

bool exists(const std::string &p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0;
}

int remove_entry(const char *p, const struct stat *, int, struct FTW *) { return remove(p); }

// FTW_DEPTH visits a folder after its contents, so it is empty when remove() reaches it. FTW_PHYS
// keeps the walk from following links, so their targets stay. A missing `dir` just ends the walk
// at once.
void remove_tree(const std::string &dir) { nftw(dir.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS); }

// Makes each folder above the last '/', but not the last name itself: "/a/b/c" makes "/a" and
// "/a/b". The search starts at 1 to skip the slash of an absolute path.
bool make_parents(const std::string &path) {
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    std::string d = path.substr(0, at);
    if (mkdir(d.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Stamps a link itself, not its target. Returning 0 keeps the walk going even when one entry
// cannot be stamped.
int stamp_entry(const char *p, const struct stat *, int, struct FTW *) {
  timespec t[2] = {{fixture_mtime, 0}, {fixture_mtime, 0}};
  utimensat(AT_FDCWD, p, t, AT_SYMLINK_NOFOLLOW);
  return 0;
}

// Runs xorriso on `dir`; its output goes to `log`.
bool run_xorriso(const std::string &dir, const std::string &image, const std::string &log, bool keep_case,
                 std::string *why) {
  pid_t pid = fork();
  if (pid < 0) {
    *why = std::string("fork: ") + strerror(errno);
    return false;
  }
  if (pid == 0) {
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    // Set in the child only, so recorded dates do not depend on the machine's time zone.
    setenv("TZ", "UTC", 1);
    if (keep_case)
      execlp("xorriso", "xorriso", "-as", "mkisofs", "-quiet", "-l", "-allow-lowercase", "-o", image.c_str(), dir.c_str(),
             (char *)nullptr);
    else
      execlp("xorriso", "xorriso", "-as", "mkisofs", "-quiet", "-l", "-o", image.c_str(), dir.c_str(), (char *)nullptr);
    // Reached only when execlp fails. _exit skips the exit handlers and static destructors that
    // the child inherited from the test process.
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // An exit status of 0 is not enough: the image must be there too. Otherwise the log's text goes
  // into `why`.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && exists(image)) return true;
  std::ifstream f(log);
  std::stringstream ss;
  ss << f.rdbuf();
  *why = "xorriso failed (status " + std::to_string(status) + "; is scripts/setup.sh run?):\n" + ss.str();
  return false;
}

// The process id separates processes, and the counter separates calls within one.
std::string unique_suffix() {
  static int n;
  return std::to_string(getpid()) + "-" + std::to_string(++n);
}

bool build_image(const std::vector<IsoFile> &files, const std::string &image, bool keep_case, std::string *why) {
  std::string stage = fixture_dir() + "/stage-" + unique_suffix();
  // An earlier process with the same id may have left this folder behind, which would make the
  // mkdir fail.
  remove_tree(stage);
  if (mkdir(stage.c_str(), 0755) != 0) {
    *why = "cannot make " + stage;
    return false;
  }
  for (const auto &f : files) {
    std::string p = stage + "/" + f.path;
    if (!make_parents(p)) {
      *why = "cannot make the folders of " + p;
      remove_tree(stage);
      return false;
    }
    // A non-empty link_to wins, and the file's data is then not written.
    bool ok = f.link_to.empty() ? write_file(p, f.data) : symlink(f.link_to.c_str(), p.c_str()) == 0;
    if (!ok) {
      *why = "cannot write " + p;
      remove_tree(stage);
      return false;
    }
  }
  // Files first, then each folder after its contents, so no later write moves a date.
  nftw(stage.c_str(), stamp_entry, 16, FTW_DEPTH | FTW_PHYS);
  // Beside the final image, so the rename stays within one folder and replaces the name in one
  // step.
  std::string tmp = image + ".part-" + unique_suffix();
  bool ok = run_xorriso(stage, tmp, stage + ".log", keep_case, why);
  remove_tree(stage);
  remove((stage + ".log").c_str());
  // Several test processes may build the same image at once: the rename
  // makes whichever finishes first the one everybody reads.
  if (ok && rename(tmp.c_str(), image.c_str()) != 0) {
    *why = "cannot rename " + tmp;
    ok = false;
  }
  // After a successful rename nothing has this name any more; after a failure this drops the
  // partial image.
  remove(tmp.c_str());
  return ok;
}

// The casts come before the shifts because a top byte of 0x80 or more, shifted by 24 as an int,
// would reach the sign bit.
uint32_t le32(const unsigned char *p) { return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }

// Writes layer 0 without its last 16 sectors, then all of layer 1. With a first layer of 200
// sectors the second starts at sector 184, so its volume descriptor, in its own sector 16, lands
// on sector 200, the value stored in `sectors`.
bool assemble_dual(const std::string &l0, const std::string &l1, const std::string &image, uint32_t *sectors,
                   std::string *why) {
  std::ifstream a(l0, std::ios::binary), b(l1, std::ios::binary);
  std::string d0((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
  std::string d1((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
  // The volume descriptor is sector 16, bytes 0x8000 to 0x87FF, and its mark follows a type byte.
  if (d0.size() < 0x8800 || d0.compare(0x8001, 5, "CD001") != 0) {
    *why = "first layer is not an ISO 9660 image";
    return false;
  }
  uint32_t s = le32((const unsigned char *)d0.data() + 0x8000 + 80);
  // At least 32 sectors keep s - 16 from wrapping and leave the first layer's own 16-sector system
  // area uncovered.
  if ((uint64_t)s * 2048 != d0.size() || s < 32) {
    *why = "first layer's volume size does not match its file";
    return false;
  }
  // The second layer's first 16 sectors (its system area) cover the first
  // layer's last 16; those must be padding for nothing to be lost.
  for (size_t i = (size_t)(s - 16) * 2048; i < d0.size(); ++i)
    if (d0[i] != 0) {
      *why = "first layer does not end in 16 empty sectors";
      return false;
    }
  std::string tmp = image + ".part-" + unique_suffix();
  {
    std::ofstream o(tmp, std::ios::binary);
    o.write(d0.data(), (std::streamsize)(s - 16) * 2048);
    o.write(d1.data(), (std::streamsize)d1.size());
    if (!o) {
      *why = "cannot write " + tmp;
      return false;
    }
  }
  if (rename(tmp.c_str(), image.c_str()) != 0) {
    remove(tmp.c_str());
    *why = "cannot rename " + tmp;
    return false;
  }
  *sectors = s;
  return true;
}

// Writes 8 bytes, the value little-endian and then big-endian: 0x01020304 becomes 04 03 02 01 01
// 02 03 04.
void put_both_endian32(std::string &d, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    d[at + i] = (char)(v >> (8 * i));
    d[at + 7 - i] = (char)(v >> (8 * i));
  }
}

bool assemble_sparse(const std::string &l0, const std::string &l1, const std::string &image, uint32_t sectors,
                     uint64_t total_bytes, std::string *why) {
  std::string d0 = read_file(l0), d1 = read_file(l1);
  if (d0.size() < 0x8800 || d0.compare(0x8001, 5, "CD001") != 0) {
    *why = "first layer is not an ISO 9660 image";
    return false;
  }
  uint32_t s = le32((const unsigned char *)d0.data() + 0x8000 + 80);
  // Layer 1 starts 16 sectors before the break, so it must not start before sector s. A first
  // layer of 200 sectors needs a break at 216 or later. Nothing overlaps, so no check for padding
  // is needed here.
  if ((uint64_t)s * 2048 != d0.size() || sectors < s + 16) {
    *why = "the layer break lies inside the first layer's image";
    return false;
  }
  // Done after the check above, which compares the size xorriso recorded with the file.
  put_both_endian32(d0, 0x8000 + 80, sectors);
  std::string tmp = image + ".part-" + unique_suffix();
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    *why = "cannot write " + tmp;
    return false;
  }
  // Widened before the multiplication, since the byte offset can pass 4 GiB.
  off_t at1 = (off_t)(sectors - 16) * 2048;
  // Writing past the end leaves a hole that reads as zeros. A short write counts as a failure.
  bool ok = pwrite(fd, d0.data(), d0.size(), 0) == (ssize_t)d0.size() &&
            pwrite(fd, d1.data(), d1.size(), at1) == (ssize_t)d1.size();
  if (ok && total_bytes > (uint64_t)at1 + d1.size()) ok = ftruncate(fd, (off_t)total_bytes) == 0;
  // close comes first in the expression, so the descriptor is released even when a write failed.
  ok = close(fd) == 0 && ok;
  if (!ok || rename(tmp.c_str(), image.c_str()) != 0) {
    remove(tmp.c_str());
    *why = "cannot write " + tmp;
    return false;
  }
  return true;
}

}  // namespace

IsoRecord iso_record(const std::string &image, const std::string &path) {
  IsoRecord r;
  // The root's directory record is embedded in the volume descriptor at byte 156.
  const size_t root = 16 * 2048 + 156;
  if (image.size() < 17 * 2048 || image.compare(16 * 2048 + 1, 5, "CD001") != 0) return r;
  const unsigned char *d = (const unsigned char *)image.data();
  r = {true, le32(d + root + 2), le32(d + root + 10), d[root + 25], root};
  size_t from = 0;
  // Each round looks up one name in the directory `r` and makes the match the new `r`. An empty
  // path skips the loop and returns the root.
  while (from < path.size()) {
    size_t slash = path.find('/', from);
    if (slash == std::string::npos) slash = path.size();
    std::string want = path.substr(from, slash - from);
    for (char &c : want) c = (char)toupper((unsigned char)c);
    from = slash + 1;
    IsoRecord found;
    for (size_t off = 0; off < r.size && !found.found;) {
      const size_t at = (size_t)r.sector * 2048 + off;
      if (at + 34 > image.size()) break;
      const unsigned len = d[at];
      // Records do not cross sectors, so a zero length means the rest of this sector is unused:
      // from offset 2000 the scan goes on at 2048.
      if (len == 0) {
        off = (off / 2048 + 1) * 2048;
        continue;
      }
      std::string name((const char *)d + at + 33, d[at + 32]);
      // Drops the version, so "OPEN.PSS;1" matches "OPEN.PSS". A name without ';' stays whole.
      name = name.substr(0, name.find(';'));
      for (char &c : name) c = (char)toupper((unsigned char)c);
      if (name == want) found = {true, le32(d + at + 2), le32(d + at + 10), d[at + 25], at};
      off += len;
    }
    if (!found.found) return IsoRecord{};
    r = found;
  }
  return r;
}

// `r` must have been found, as its `at` is 0 otherwise. It keeps its old values; only the image's
// bytes change.
void iso_patch_record(std::string &image, const IsoRecord &r, size_t field, uint32_t value) {
  put_both_endian32(image, r.at + field, value);
}

std::string pattern(size_t n, unsigned seed) {
  std::string s(n, '\0');
  // 131 * 2048 is a multiple of 256, so without the (i >> 11) term every sector would be the same.
  // With seed 0, sector 0 starts with byte 0 and sector 1 with byte 7. Seeds 256 apart give the
  // same bytes.
  for (size_t i = 0; i < n; ++i) s[i] = (char)((i * 131u + (i >> 11) * 7u + seed * 29u) & 0xFF);
  return s;
}

bool copy_prefix(const std::string &path, const std::string &out, size_t n) {
  std::ifstream f(path, std::ios::binary);
  std::string d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Too short a source fails before `out` is touched. A file that cannot be opened reads as empty.
  if (d.size() < n) return false;
  return write_file(out, d.substr(0, n));
}

std::string iso_image(const std::vector<IsoFile> &files) { return iso_image(files, IsoOptions{}); }

std::string iso_image(const std::vector<IsoFile> &files, const IsoOptions &opts) {
  uint64_t k = key_of(fnv_add(0xCBF29CE484222325ull, builder_version), files);
  // Added only when set, so the default options share the key of a plain image.
  if (opts.keep_case) k = fnv_add(k, "keep case");
  std::string image = fixture_dir() + "/iso-" + hex(k) + ".iso";
  if (exists(image)) return image;
  std::string why;
  if (!build_image(files, image, opts.keep_case, &why)) {
    ADD_FAILURE() << "cannot build the disc image: " << why;
    return "";
  }
  return image;
}

DualLayerImage dual_layer_image(const std::vector<IsoFile> &layer0, const std::vector<IsoFile> &layer1) {
  DualLayerImage r;
  std::string l0 = iso_image(layer0), l1 = iso_image(layer1);
  if (l0.empty() || l1.empty()) return r;
  // The paths stand for the contents, since each carries its image's hash.
  uint64_t k = fnv_add(fnv_add(0xCBF29CE484222325ull, l0), l1);
  std::string image = fixture_dir() + "/dual-" + hex(k) + ".iso";
  std::string why;
  // Runs on every call, even when the image exists, because it also supplies layer0_sectors.
  if (!assemble_dual(l0, l1, image, &r.layer0_sectors, &why)) {
    ADD_FAILURE() << "cannot assemble the dual-layer image: " << why;
    return r;
  }
  r.path = image;
  r.layer1_path = l1;
  return r;
}

DualLayerImage sparse_dual_layer_image(const std::vector<IsoFile> &layer0, const std::vector<IsoFile> &layer1,
                                       uint32_t layer0_sectors, uint64_t total_bytes) {
  DualLayerImage r;
  std::string l0 = iso_image(layer0), l1 = iso_image(layer1);
  if (l0.empty() || l1.empty()) return r;
  // The break and the total size are part of the key, since they change the file made from the
  // same two layers.
  uint64_t k = fnv_add(fnv_add(fnv_add(0xCBF29CE484222325ull, l0), l1), "sparse " + std::to_string(layer0_sectors) + " " + std::to_string(total_bytes));
  std::string image = fixture_dir() + "/sparse-" + hex(k) + ".iso";
  std::string why;
  if (!exists(image) && !assemble_sparse(l0, l1, image, layer0_sectors, total_bytes, &why)) {
    ADD_FAILURE() << "cannot assemble the sparse dual-layer image: " << why;
    return r;
  }
  r.path = image;
  r.layer0_sectors = layer0_sectors;
  r.layer1_path = l1;
  return r;
}

namespace {
// Folders made for this process's tests, removed when it ends: a test's
// cached images can outlive the test that made them, not the process. A
// forked child (a death test) exits too: each folder is removed only by the
// process that made it.
struct MadeFolders {
  std::vector<std::pair<pid_t, std::string>> dirs;
  ~MadeFolders() {
    for (const auto &d : dirs) {
      if (d.first != getpid()) continue;
      // A folder without write permission would keep its entries from being deleted, so the
      // permission is restored first.
      chmod(d.second.c_str(), 0755);
      remove_tree(d.second);
    }
  }
};
MadeFolders &made_folders() {
  static MadeFolders m;
  return m;
}
}  // namespace

std::string temp_dir(const std::string &tag) {
  // Null outside a running test; the name then falls back to "zorv".
  const testing::TestInfo *t = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = t ? std::string(t->test_suite_name()) + "." + t->name() : "zorv";
  std::string d = std::string(testing::TempDir()) + "/" + tag + "-" + name + "-" + unique_suffix();
  remove_tree(d);
  mkdir(d.c_str(), 0755);
  made_folders().dirs.emplace_back(getpid(), d);
  return d;
}

}  // namespace zt
