// The disc's archive files "zorvanel.NN" for tests: a directory at sector 0
// (byte 0: its length in sectors, then entries back to back, ended by a 0
// byte) and the entries' data from the sectors the directory names. Plain
// C++, shared by the launcher's native tests and the engine's tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zt {

// One directory entry by hand: where the data lies is the caller's choice.
struct ArcDirEntry {
  std::string path;            // relative to the archive root, '/' or '\\' between folders
  uint32_t sector = 0;         // from the archive's first sector
  uint32_t size = 0;           // stored size
  bool packed = false;         // the entry carries an unpacked size (ARX data)
  uint32_t unpacked_size = 0;
};

// How entry names are written: the first game's archives hold them as they
// are; the second game's code each name against the previous name at its
// level (a folder's depth in the path): a code byte 0, the name and a zero
// byte; or a code byte c: (c >> 4) + 1 characters back from the previous
// name's end, the c & 15 characters that follow overwrite it, and the rest
// of the previous name stays ("SE0001.VAG", then 0x41 '2': "SE0002.VAG").
enum class ArcNames { plain, coded };

// The directory bytes for `entries`, padded to whole sectors, with the sector
// count in byte 0. Root files are written first, since a folder entry can
// never lead back to the root; otherwise the order is kept, and each change
// of folder goes up as far as the two folders share and down again. Empty,
// with a test failure, when a name or the directory does not fit the format.
std::string archive_directory(const std::vector<ArcDirEntry> &entries, ArcNames names = ArcNames::plain);

// Raw entries, for directories that break the rules. With coded names, the
// name given is the coded one (arc_coded_name, or bytes by hand).
std::string arc_folder_entry(const std::string &name, uint8_t up);
std::string arc_file_entry(const std::string &name, uint32_t sector, uint32_t size, bool packed = false,
                           uint32_t unpacked_size = 0);
// The shortest coding of `name` after `previous` at the same level.
std::string arc_coded_name(const std::string &previous, const std::string &name);

struct ArcFile {
  std::string path;  // as ArcDirEntry::path
  std::string data;  // the stored bytes
  bool packed = false;
  uint32_t unpacked_size = 0;
};

// An entry stored ARX-packed: the packed bytes, marked with the size of `data`.
ArcFile arc_packed_file(const std::string &path, const std::string &data);

// The stored bytes of the file of `path` among `files`; empty, with a test
// failure, when there is none.
std::string arc_file_data(const std::vector<ArcFile> &files, const std::string &path);
// `files` with each of `more` in place of the file of its path, or after them.
std::vector<ArcFile> arc_files_with(std::vector<ArcFile> files, const std::vector<ArcFile> &more);

struct Archive {
  std::string bytes;                 // the whole archive file
  uint32_t dir_sectors = 0;          // what byte 0 says
  std::vector<ArcDirEntry> entries;  // where each file went, in directory order
};

// An archive of `files`: the directory, then each file from a sector of its
// own, in directory order.
Archive archive(const std::vector<ArcFile> &files, ArcNames names = ArcNames::plain);

}  // namespace zt
