// The screens of the entry menu's exchange submenu: the coin exchange
// (mode 3), the prize shop (mode 4) and the picture viewer (mode 5).
#pragma once
#include "platform/console/types.h"

// One frame of each, its files loaded.
void casino_exchange_main(void);
void casino_shop_main(void);
void casino_viewer_main(void);

// The shop's items on offer (its list as last built) and their count.
s32 casino_shop_list_for_tests(const s32 **items);
// The viewer's count of unlocked pictures, as last built.
s32 casino_viewer_count_for_tests(void);
