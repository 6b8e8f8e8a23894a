// The terminal's guide, the procurator: a menu model whose behaviour follows
// the section, and the talks it holds with a partner.
#pragma once
#include "platform/core/types.h"

extern "C" {
// The guide's behaviour for section `type`.
void OxaProcuratorSet(s32 type);
// The talk-text buffer: `size` bytes at `work`.
void OxaEventTextInit(u8 *work, s32 size);
// Starts talk `talk`; 0 when its file cannot be used.
s32 OxaManzaiInit(s32 talk);
// One frame of the running talk; 1 once it has ended.
s32 OxaManzaiControl(void);
}
