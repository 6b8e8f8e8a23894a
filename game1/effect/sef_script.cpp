// The field form of effect scripts, and the interpreter's least form until
// it lands: battle requests are noted and start no script.
#include "game1/effect/sef_script.h"

#include "game1/effect/effect_internal.h"
#include "game1/effect/effect_res.h"
#include "game1/effect/image_mapper.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/field/game_loop.h"
#include "platform/console/services.h"

namespace {

// The field form's mark at bytes 16-17, its value at 18-19, its table from 20.
constexpr u32 FIELD_MARK_AT = 8, FIELD_VALUE_AT = 9, FIELD_TABLE_AT = 10;
constexpr u16 MARK_TABLE = '<', MARK_INDEXED = '=', MARK_FIRST = '>';

bool is_offset(u16 w) { return w != 0 && w != 0xFFFF; }

}  // namespace

extern "C" {

void scInitScript(void) { PC_STUB("effect", "scInitScript"); }

s32 scCreateScript(EffectRequest *request) {
  PC_STUB("effect", "scCreateScript");
  field_note_call("scCreateScript(%d)", request ? request->eftNo : 0);
  return -1;
}

void scExecEffect(void) {
  PC_STUB("effect", "scExecEffect");
  sefExecScheduler();
}

void scDestroyScriptAll(void) { PC_STUB("effect", "scDestroyScriptAll"); }

const u16 *scAnalyzeScriptCf(s32 eftNo, u16 *offset) {
  if (offset) *offset = 0;
  if (sefSearchMapperIndex(eftNo) < 0) {
    tracePrint("--- error no load effect data %d", eftNo);
    return nullptr;
  }
  const sImageItem *item = svGetScript(eftNo);
  const void *code = item ? item->data : nullptr;
  if (!code) return nullptr;
  const u32 words = sef_file_room(code, code) / 2;
  if (words <= FIELD_VALUE_AT) return nullptr;
  const u16 mark = sef_word(code, FIELD_MARK_AT), value = sef_word(code, FIELD_VALUE_AT);
  u32 entry = 0;
  switch (mark) {
    case MARK_TABLE:
      entry = value;
      break;
    case MARK_INDEXED: {
      const u32 k = (u32)srsGetEffect2Idx(eftNo);
      if (k >= value || FIELD_TABLE_AT + k >= words) return nullptr;
      entry = sef_word(code, FIELD_TABLE_AT + k);
      break;
    }
    case MARK_FIRST:
      if (FIELD_TABLE_AT >= words) return nullptr;
      entry = sef_word(code, FIELD_TABLE_AT);
      break;
    default:
      return nullptr;
  }
  if (!is_offset((u16)entry)) return nullptr;
  if (offset) *offset = (u16)entry;
  return (const u16 *)code;
}

}  // extern "C"

void sc_count_scheduler(s32, s32) { PC_STUB("effect", "sc_count_scheduler"); }
