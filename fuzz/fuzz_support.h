// What the fuzz targets share: outside input written where the code under
// test reads it (a file in the target's own scratch folder, or the top of
// console main memory), that folder, and console memory as the game maps
// it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fz {

// A scratch folder of this process, made on first use and kept.
const std::string &scratch();
// Writes the bytes to `name` in the scratch folder, replacing what was
// there; returns the full path.
std::string put_file(const char *name, const uint8_t *data, size_t size);
// Writes the bytes as the disc image of this process (ZORV_ISO) and closes
// the image open before, so that the next disc read opens them.
void use_disc_image(const uint8_t *data, size_t size);
// The bytes as a string that ends at the first NUL (environment values and
// file names cannot hold one).
std::string text_of(const uint8_t *data, size_t size);
// Puts the bytes at a 16-byte aligned address as high in console main
// memory as they fit (so a read past them leaves main memory), zeroes the
// rest up to its end and whatever an earlier input left below; the address,
// or 0 when they do not fit in `room` bytes.
uintptr_t put_high(const uint8_t *data, size_t size, size_t room);
// Console memory as the game's start-up maps it: the console's windows and,
// above main memory, the one the scene scripts' packs are read in place in
// (game code takes addresses there as its own).
void game_memory();

}  // namespace fz
