// The first game's save record, live for the whole run and read and
// written in place.
#pragma once
#include <cstddef>

#include "platform/core/types.h"

constexpr u32 SAVE_DATA_BYTES = 91056;
constexpr u32 SAVE_FLAG_AREA = 116;
constexpr u32 SAVE_FLAG_BYTES = 65536;
constexpr u32 SAVE_PARTY_AT = 65656, SAVE_PARTY_BYTES = 392;
constexpr u32 SAVE_MAIL_BOX_AT = 66140, SAVE_MAIL_BOX_ENTRIES = 128;
constexpr u32 SAVE_MAILS_AT = 66308, SAVE_MAILS = 128;

// Least form: the areas read so far in place, the rest kept as bytes until
// the save screens lay it out.
struct sSaveData {
  u8 head[SAVE_FLAG_AREA];
  u8 flags[SAVE_FLAG_BYTES];
  u8 reserved0[SAVE_PARTY_AT - SAVE_FLAG_AREA - SAVE_FLAG_BYTES];
  u8 party[SAVE_PARTY_BYTES];  // sPartyData
  u8 reserved1[SAVE_MAIL_BOX_AT - SAVE_PARTY_AT - SAVE_PARTY_BYTES];
  u8 mailBox[SAVE_MAIL_BOX_ENTRIES];  // received mail numbers in order, 255 empty
  u8 reserved2[SAVE_MAILS_AT - SAVE_MAIL_BOX_AT - SAVE_MAIL_BOX_ENTRIES];
  u8 mail[SAVE_MAILS][2];  // per mail number: flag byte, attachment byte
  u8 rest[SAVE_DATA_BYTES - SAVE_MAILS_AT - 2 * SAVE_MAILS];
};
static_assert(sizeof(sSaveData) == 91056);
static_assert(offsetof(sSaveData, flags) == 116);
static_assert(offsetof(sSaveData, party) == 65656);
static_assert(offsetof(sSaveData, mailBox) == 66140);
static_assert(offsetof(sSaveData, mail) == 66308);

extern "C" {
extern sSaveData SaveData;
}
