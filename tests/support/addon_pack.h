// Add-on packs for the launcher's tests, made by the system's bsdtar from
// files the test describes (any member name, links, FIFOs), and the crafted
// ones no archiver writes: a tar header claiming any size, a zip whose
// listed size is smaller than what its data inflate to.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zt {

struct PackFile {
  std::string name;  // the member's name, as it stands in the archive ("../x" and "/x" too)
  std::string data;
  std::string link_to;       // when set, a symbolic link
  std::string hard_link_of;  // when set, a hard link to the earlier member of this name (tar only)
  bool fifo = false;

  PackFile(std::string n, std::string d = "") : name(std::move(n)), data(std::move(d)) {}
  static PackFile symlink(std::string n, std::string to) {
    PackFile f(std::move(n));
    f.link_to = std::move(to);
    return f;
  }
  static PackFile hard_link(std::string n, std::string of) {
    PackFile f(std::move(n));
    f.hard_link_of = std::move(of);
    return f;
  }
  static PackFile pipe(std::string n) {
    PackFile f(std::move(n));
    f.fifo = true;
    return f;
  }
};

enum class PackFormat { zip, sevenzip, tar };

// Writes the pack to `path` (any extension: the format is the content's);
// a test failure when bsdtar fails.
bool make_pack(const std::string &path, const std::vector<PackFile> &files, PackFormat format = PackFormat::zip);

// The header of a ustar member claiming `size` bytes (base-256 when that
// does not fit the octal field).
std::string tar_claiming(const std::string &name, uint64_t size);
// A tar of that one member whose data is a hole of the claimed size (a few
// bytes of disk), ended as tar archives end.
bool sparse_tar(const std::string &path, const std::string &name, uint64_t size);

// The first member of a zip (made by bsdtar) listed with this uncompressed
// size in its local and central headers.
bool zip_patch_size(const std::string &path, uint32_t listed_size);

}  // namespace zt
