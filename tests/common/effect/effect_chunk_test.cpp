// The effect chunk walker both games map their effect files with: items
// visited in order within the loaded bytes, the ends of a chain, and the
// chains that would loop or read past the file.
#include "common/effect/effect_chunk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/capture.h"
#include "support/effect_file.h"

namespace {

using zt::EffectChunkDesc;

struct Seen {
  std::vector<std::string> names;
};
// The walker hands the opaque pointer back unchanged. The name is copied into a string, so the
// list does not depend on the file's bytes afterwards.
void note(void *seen, const EffectChunk *c) { ((Seen *)seen)->names.push_back(c->name); }

struct Walked {
  u16 end;
  std::vector<std::string> names;
  std::string log;
};
// A byte count below the file's size plays a file that is only partly loaded. The default is cut
// down to the whole file. The error output is captured around the walk, so log holds just what the
// walker printed.
Walked walk(const std::string &file, size_t bytes = std::string::npos) {
  Seen seen;
  zt::StderrCapture err;
  const u16 end = zgl_effect_chunk_walk(file.data(), (u32)std::min(bytes, file.size()), "pe012_003.esd", note, &seen);
  return Walked{end, seen.names, err.take()};
}

// The 5000 given to the second record must not move the walk: stepping by it would leave this
// small file and lose the three chunks that follow. Seven chunks go in and five names come out,
// because the two records are not passed to the callback.
TEST(EffectChunk, ItemsAreVisitedInOrderAndHeaderOnlyRecordsSkippedBy64) {
  const std::string file = zt::effect_file({
      zt::effect_image("a", 1, 16, 16, 4),
      zt::effect_record(1, 0),
      zt::effect_palette("a", 1, 4),
      zt::effect_record(2, 5000),
      zt::effect_script("pe012_003", 2, "code"),
      zt::effect_script("long", 3, "code", true),
      zt::effect_model("m.pxy", 4, "data"),
  });
  const Walked w = walk(file);
  EXPECT_EQ(w.end, EFFECT_CHUNK_END);
  EXPECT_EQ(w.names, (std::vector<std::string>{"a.bmp", "a.clt", "pe012_003", "long", "m.pxy"}));
  EXPECT_EQ(w.log, "");
}

TEST(EffectChunk, KindsThatEndTheChain) {
  for (u16 kind : {0, 8, 11, 0xFFFF}) {
    EffectChunkDesc end;
    end.kind = kind;
    end.name = "end";
    // The model placed after the ending chunk proves that the walk stops there and does not merely
    // report the kind. The kind itself is the return value, so a caller can tell which ending it
    // met.
    const Walked w = walk(zt::effect_file({zt::effect_model("m", 1, "x"), end, zt::effect_model("after", 2, "x")}));
    EXPECT_EQ(w.end, kind);
    EXPECT_EQ(w.names, std::vector<std::string>{"m"}) << kind;
    EXPECT_EQ(w.log, "");
  }
}

TEST(EffectChunk, ChainsThatWouldLoopOrReadPastTheFileStopWithOneLine) {
  EffectChunkDesc zero = zt::effect_model("zero", 1, "x");
  // A step of zero bytes would visit the same chunk for ever.
  zero.length = 0;
  EffectChunkDesc shortHead = zt::effect_script("short", 1, "x", true);
  // The chunk's length must cover at least its own head, and the long form of the head needs more
  // than 100 bytes.
  shortHead.length = 100;
  EffectChunkDesc past = zt::effect_model("past", 1, "x");
  past.length = 1 << 20;
  EffectChunkDesc pixels = zt::effect_image("big", 1, 16, 16, 8);
  // Here the chunk's length is left as built and only the pixel size is too large, so the data
  // size has to be checked separately from the step to the next chunk.
  pixels.data_size = 1 << 20;
  // Without an end chunk the walk must stop on the byte count: 300 records of 64 bytes reach
  // exactly 19200, the offset the message gives.
  std::vector<EffectChunkDesc> many(300, zt::effect_record(1, 64));
  const struct {
    const char *what;
    std::string file;
    size_t bytes;
    const char *line;
  } cases[] = {
      {"zero length", zt::effect_file({zero}), std::string::npos, "chunk zero (kind 6, 0 bytes"},
      {"length below the long head", zt::effect_file({shortHead}), std::string::npos, "chunk short (kind 10, 100 bytes"},
      {"length past the file", zt::effect_file({past}), std::string::npos, "chunk past (kind 6, 1048576 bytes"},
      {"pixels past the file", zt::effect_file({pixels}), std::string::npos, "chunk big.bmp (kind 4"},
      {"no end", zt::effect_file({zt::effect_record(2, 0)}, false), std::string::npos,
       "the chain runs past the file's"},
      {"300 records and no end", zt::effect_file(many, false), std::string::npos,
       "the chain runs past the file's 19200 bytes at byte 19200"},
      {"loaded bytes end inside the head", zt::effect_file({zt::effect_model("m", 1, "x")}), 40,
       "the chain runs past the file's 40 bytes at byte 0"},
  };
  for (const auto &c : cases) {
    const Walked w = walk(c.file, c.bytes);
    // A bad chunk is refused before the callback sees it, so no name is recorded, not even that of
    // the chunk at fault.
    EXPECT_TRUE(w.names.empty()) << c.what;
    EXPECT_NE(w.log.find(std::string("effect: pe012_003.esd: ") + c.line), std::string::npos) << c.what << ": " << w.log;
    EXPECT_EQ(zt::occurrences(w.log, "effect: "), 1u) << c.what;
  }
}

TEST(EffectChunk, NoDataIsNoChain) {
  Seen seen;
  // The 4096 bytes claimed must not be read when the pointer is null. The answer is the same as
  // for an ordinary end, so callers need no special case.
  EXPECT_EQ(zgl_effect_chunk_walk(nullptr, 4096, "none", note, &seen), EFFECT_CHUNK_END);
  EXPECT_TRUE(seen.names.empty());
}

}  // namespace
