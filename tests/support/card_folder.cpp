/*
 * Calls mc_reset while env_ and dir_ both exist, at either end.
 */
#include "support/card_folder.h"

#include "platform/io/memcard_internal.h"

namespace zt {

CardFolder::CardFolder() : env_("ZORV_SAVE_DIR", dir_.path()) { mc_reset(); }
CardFolder::~CardFolder() { mc_reset(); }

}  // namespace zt
