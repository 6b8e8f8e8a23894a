// Disc images for tests, built by xorriso from files the test describes, so
// every disc test reads an ISO 9660 image that our own code did not write.
// Images are cached in the build folder by their contents: every test (and
// every test process) asking for the same files shares one image.
// Plain C++: the launcher's native tests use it too.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zt {

struct IsoFile {
  std::string path;     // inside the image, '/' between folders: "MOVIE/OPEN.PSS"
  std::string data;     // the file's bytes
  std::string link_to = {};  // when set, a symbolic link instead (only grows the directory)
};

// Every file and folder carries this modification time (2001-02-03
// 04:05:06 UTC); its ISO 9660 recording date reads 101 2 3 4 5 6 0.
extern const uint8_t iso_fixture_date[7];

// Path of an image of `files`, with ISO 9660 names as xorriso records them
// (upper case, ";1" after file names). Empty, with a test failure, when
// xorriso fails.
std::string iso_image(const std::vector<IsoFile> &files);

struct IsoOptions {
  bool keep_case = false;  // file names keep their lower-case letters
};
std::string iso_image(const std::vector<IsoFile> &files, const IsoOptions &opts);

// A dual-layer image: the first layer's image with the second layer's image
// laid over its last 16 sectors, so that the second volume descriptor stands
// at the sector the first volume's size names (the layer break).
struct DualLayerImage {
  std::string path;       // empty, with a test failure, when it cannot be built
  uint32_t layer0_sectors = 0;  // the first volume's size in sectors
  std::string layer1_path;  // the second layer as an image of its own
};
DualLayerImage dual_layer_image(const std::vector<IsoFile> &layer0, const std::vector<IsoFile> &layer1);

// The same with the layer break at sector `layer0_sectors` (the first
// volume's size is rewritten to it): the gap between the first layer's
// files and the second layer is a hole, so a disc of several GiB costs a few
// MiB of disk. `layer0_sectors` must lie past the first layer's image. The
// file is grown (with a hole) to `total_bytes` when that is larger.
DualLayerImage sparse_dual_layer_image(const std::vector<IsoFile> &layer0, const std::vector<IsoFile> &layer1,
                                       uint32_t layer0_sectors, uint64_t total_bytes = 0);

// A directory record of an image's bytes, found by a reader of its own, so
// that tests know where the image holds a file without the code under test,
// and can patch the record to break the image.
struct IsoRecord {
  bool found = false;
  uint32_t sector = 0, size = 0;
  uint8_t flags = 0;  // bit 1: a folder
  size_t at = 0;      // the record's first byte in the image
};
// `path` with '/' between folders, case ignored, ";1" optional; "" is the
// root's record in the volume descriptor.
IsoRecord iso_record(const std::string &image_bytes, const std::string &path);
// Writes a both-endian 32-bit field (sector at 2, size at 10) of a record.
void iso_patch_record(std::string &image_bytes, const IsoRecord &r, size_t field, uint32_t value);

// A fresh empty folder in the system's temporary folder, named after the
// test and the process; removed with everything in it when the process ends.
std::string temp_dir(const std::string &tag);

// n bytes that differ from sector to sector and with `seed`, so that a read
// of the wrong place or the wrong file shows.
std::string pattern(size_t n, unsigned seed);

// The first `n` bytes of `path` in a new file `out` (a truncated image).
bool copy_prefix(const std::string &path, const std::string &out, size_t n);

}  // namespace zt
