// The party record's tests' rig: the live record, the drive's clock and the
// play time read back; a fixture that starts from a cleared save record.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "common/engine/clock.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"

namespace party_rig {

inline sPartyData &P() { return *PartyDataGet(); }

// The drive's clock, read as BCD by the engine.
inline void set_clock(u8 day, u8 hour, u8 minute, u8 second) {
  auto bcd = [](u8 v) { return (u8)((v / 10) << 4 | (v % 10)); };
  const u8 t[8] = {0, bcd(second), bcd(minute), bcd(hour), 0, bcd(day), 1, 0x26};
  memcpy(PresentTime, t, 8);
  ReadClockInterval = 10;  // no drive read
}

inline u32 played() { return zglClockDayTime2UInt(&SaveData.playTime); }

}  // namespace party_rig

class Party : public ::testing::Test {
 protected:
  void SetUp() override { memset(&SaveData, 0, sizeof SaveData); }
};

