// The effects' key sequence cursor: keys reached on their frames, the end
// key, the frame's cap.
#include "game2/effect/sdv_seq.h"

#include <gtest/gtest.h>

namespace {

TEST(SdvSeq, KeysAreReachedOnTheirFramesUntilTheEndKey) {
  // Rows of two words: keys at frames 0, 2 and 2, then the end key.
  const s16 keys[] = {0, 7, 2, 7, 2, 7, 1024, 0};
  SdvSeq s = {keys, 0, 0, 2};
  // Key 0 on frame 1, key 1 on frame 2, key 2 (the same frame) on frame 3:
  // one key a call; then the end key holds the cursor.
  const s32 want[] = {0, 1, 2, 1024, 1024};
  for (s32 w : want) EXPECT_EQ(sdvExecSeqTbl(&s), w);
  EXPECT_EQ(s.frame, 3);
  EXPECT_EQ(s.count, 3);
  const s16 late[] = {2000, 0, 1024};
  SdvSeq l = {late, 1022, 0, 1};
  EXPECT_EQ(sdvExecSeqTbl(&l), -1);
  EXPECT_EQ(sdvExecSeqTbl(&l), -1);
  EXPECT_EQ(l.frame, 1023) << "the frame stops at 1023";
  SdvSeq none = {nullptr, 0, 0, 2}, flat = {keys, 0, 0, 0};
  EXPECT_EQ(sdvExecSeqTbl(&none), -1);
  EXPECT_EQ(sdvExecSeqTbl(&flat), -1);
  EXPECT_EQ(sdvExecSeqTbl(nullptr), -1);
}

}  // namespace
