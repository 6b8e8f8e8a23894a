// What the scan and the install halves of the add-on module share.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct AddonScan;
struct ChildProcess;

namespace addon_detail {

// bsdtar drops UTF-8 names in the C locale.
extern const char *const bsdtar_env[];

uint64_t add_sat(uint64_t a, uint64_t b);
// a + "/" + b.
std::string join(const std::string &a, const std::string &b);
// Leading "./" pairs skipped.
const char *strip_dot_slash(const char *name);
// A member name as a bsdtar pattern: "*", "?", "[" and "\" escaped.
std::string pattern_of(const char *name);
// Starts bsdtar with these arguments after its command: output piped,
// standard error on it too (merge) or to the null device. Null when it
// cannot be started.
ChildProcess *start_bsdtar(const char *bsdtar, const std::vector<const char *> &args, bool merge_err);

// Reads a `bsdtar -tvf` listing, one line at a time from `next` (false at
// its end; lines of at most `size` - 1 bytes, without their line end), into
// the scan's members, counts, sizes and game votes; the manifest member's
// name, when listed, into *manifest (else empty). Returns the lines read.
int scan_listing(AddonScan *scan, const std::function<bool(char *line, size_t size)> &next, std::string *manifest);

// What an install list says of one path: whether an earlier file was kept
// for it, the installed file of its last line.
struct ListedFile {
  std::string path;
  char letter;  // 'r' when any line of the path is "r" (a backup exists), else '+'
  bool has_stat;
  uint64_t size;
  int64_t mtime_s;
  int64_t mtime_ns;
  uint64_t ino;
};
// Each path once, in the order of its first line; unsafe and broken lines
// left out. False when the file cannot be opened.
bool read_list(const std::string &list_path, std::vector<ListedFile> *out);
// The file at path is still the one the list recorded.
bool unchanged(const std::string &path, const ListedFile &f);
// "\t" and the stat fields a list line carries after the path.
std::string stat_field(const std::string &path);

}  // namespace addon_detail
