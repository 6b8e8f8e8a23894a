// The second game's effect files for tests: its packs and single effect
// files named by effect keys, the default pack, and a stand-in disc reader
// that serves them from memory, holding queued reads until a test lets
// them complete (or fail).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/archive.h"
#include "support/effect_file.h"

struct CdWithinCalls;

namespace zt {

// A pack "esp/peNNN.esp" of file number `file`: a 4-bit picture with its
// palette and the pack's script "peNNN_000".
std::string game2_effect_pack(int file);
// A single effect file "esd/<long stem>.esd" of `key`: its script and one
// 8-bit picture with its palette.
std::string game2_effect_single(int32_t key);
// The default pack "esp/default.esp": the shared pictures of every battle.
std::string game2_default_pack();
// The effect packs the synthetic battle's units name.
constexpr int GAME2_PARTY_PACK = 5, GAME2_ENEMY_PACK = 520;
// What the synthetic disc carries in its effect folder (paths below it).
std::vector<ArcFile> game2_effect_files();

// The stand-in reader: paths are the whole disc paths ("folder\\esp\\...").
class Game2EffectReader {
 public:
  Game2EffectReader();  // binds itself to the effect reads
  ~Game2EffectReader();
  std::map<std::string, std::string> files;
  std::vector<std::string> asked;  // the paths read or queued, in order
  struct Queued {
    std::string path;
    void *dest;
    void *callback;
    int32_t tag;
  };
  std::vector<Queued> queued;
  // Completes (or fails) the oldest queued read, calling its callback.
  void complete(bool ok = true);
  const CdWithinCalls &calls() const;
};

}  // namespace zt
