// The terminal's guide, the procurator: a menu model whose behaviour follows
// the section, and the talks it holds with a partner.
#pragma once
#include "platform/core/types.h"

extern "C" {
// The guide's behaviour for section `type`.
void OxaProcuratorSet(s32 type);
}
