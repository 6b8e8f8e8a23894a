// The first game's disc for process tests, made by xorriso: SYSTEM.CNF
// naming the boot file and a boot file long enough for every disc piece
// (patterned bytes, so the pieces read are unverified), with any further
// files the test adds. Images are cached like every test image.
#pragma once
#include <string>
#include <vector>

#include "support/iso.h"

namespace zt {

// The boot file's name and length (the last piece ends at 0x2DC3B8).
extern const char game1_boot_file[];
constexpr size_t GAME1_BOOT_FILE_BYTES = 0x2DC400;

// Path of the image; empty, with a test failure, when it cannot be built.
std::string game1_disc(const std::vector<IsoFile> &extra = {});

}  // namespace zt
