#include "support/arx_encoder.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <unordered_map>
#include <utility>

namespace zt {

namespace {

const uint32_t arx_magic = 0x00585241;  // "ARX\0"

void put32(std::string &out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += (char)(v >> (8 * i));
}

std::vector<uint32_t> words_of(const std::string &data) {
  std::vector<uint32_t> w((data.size() + 3) / 4, 0);
  if (!data.empty()) memcpy(w.data(), data.data(), data.size());  // little-endian host
  return w;
}

// Writes flag bits the way the decoder takes them: a control word is put
// into the payload at the moment the decoder runs out of bits, so literal
// words and control words interleave in decoder order.
class PayloadWriter {
 public:
  void bit(unsigned b) {
    if (left_ == 0) {
      control_ = payload_.size();
      payload_.push_back(0);
      left_ = 32;
    }
    --left_;
    if (b) payload_[control_] |= 1u << left_;
  }
  void bits(unsigned value, unsigned n) {
    while (n) bit((value >> --n) & 1);
  }
  void literal(uint32_t w) {
    bit(0);
    payload_.push_back(w);
  }
  void dictionary(unsigned index) {
    // 1, k more 1 bits, 0, then k + 1 bits of index - (2^(k+1) - 2).
    unsigned k = index < 2 ? 0 : index < 6 ? 1 : index < 14 ? 2 : 3;
    bit(1);
    for (unsigned i = 0; i < k; ++i) bit(1);
    bit(0);
    bits(index - ((2u << k) - 2), k + 1);
  }
  const std::vector<uint32_t> &payload() const { return payload_; }

 private:
  std::vector<uint32_t> payload_;
  size_t control_ = 0;
  unsigned left_ = 0;
};

}  // namespace

std::string arx_encode(const std::string &data, const std::vector<uint32_t> &dictionary) {
  std::vector<uint32_t> dict(dictionary.begin(), dictionary.begin() + std::min(dictionary.size(), ARX_DICT_WORDS));
  std::unordered_map<uint32_t, unsigned> index;
  for (unsigned i = 0; i < dict.size(); ++i) index.emplace(dict[i], i);  // the first of equal words wins
  dict.resize(ARX_DICT_WORDS, 0);

  PayloadWriter w;
  for (uint32_t word : words_of(data)) {
    auto it = index.find(word);
    if (it == index.end())
      w.literal(word);
    else
      w.dictionary(it->second);
  }
  std::string out;
  put32(out, arx_magic);
  put32(out, (uint32_t)data.size());
  put32(out, (uint32_t)(w.payload().size() * 4));
  put32(out, 0);
  for (uint32_t d : dict) put32(out, d);
  for (uint32_t p : w.payload()) put32(out, p);
  return out;
}

std::string arx_encode(const std::string &data) {
  std::unordered_map<uint32_t, size_t> count;
  for (uint32_t word : words_of(data)) ++count[word];
  std::vector<std::pair<uint32_t, size_t>> by_count(count.begin(), count.end());
  // Most frequent first; equal counts by value, so the output is the same on every run.
  std::sort(by_count.begin(), by_count.end(), [](const auto &a, const auto &b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  std::vector<uint32_t> dict;
  for (size_t i = 0; i < by_count.size() && i < ARX_DICT_WORDS; ++i) dict.push_back(by_count[i].first);
  return arx_encode(data, dict);
}

std::string arx_sample_words(size_t bytes, uint32_t common_count, uint32_t random_in_ten, unsigned seed) {
  std::mt19937 rng(seed);
  uint32_t common[48];
  for (uint32_t &c : common) c = rng() & 0x00FF00FF;
  if (common_count == 0 || common_count > 48) common_count = 48;
  std::string d(bytes / 4 * 4, '\0');
  for (size_t i = 0; i < d.size(); i += 4) {
    const uint32_t w = rng() % 10 < random_in_ten ? rng() : common[rng() % common_count];
    memcpy(&d[i], &w, 4);
  }
  return d;
}

}  // namespace zt
