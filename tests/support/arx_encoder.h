// ARX packing for tests, in plain C++ (no platform headers: the launcher's
// native tests may use it). An ARX file: "ARX\0", the unpacked size, the
// payload size, a zero word, a dictionary of 30 words, then the payload of
// control words and literal words in the order a decoder asks for them. The
// format has no back references: each output word is a literal or one of
// the 30 dictionary words.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zt {

constexpr size_t ARX_HEADER_BYTES = 136;  // 16 bytes of header, 30 dictionary words
constexpr size_t ARX_DICT_WORDS = 30;

// Packs `data`: its 30 most frequent words (a last partial word counts with
// zero bytes after it) make the dictionary, the most frequent first, and
// every other word is a literal.
std::string arx_encode(const std::string &data);

// The same with a dictionary of the caller's (at most 30 words, in index
// order; missing words are 0 and never chosen). Words of the data that are
// not in it become literals.
std::string arx_encode(const std::string &data, const std::vector<uint32_t> &dictionary);

// `bytes` of words for packing: each word, with the chance `random_in_ten`
// in ten, a random one, else one of `common_count` (at most 48) values;
// the same for the same seed.
std::string arx_sample_words(size_t bytes, uint32_t common_count, uint32_t random_in_ten, unsigned seed);

}  // namespace zt
