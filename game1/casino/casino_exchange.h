// The screens of the entry menu's exchange submenu: the coin exchange
// (mode 3), the prize shop (mode 4) and the picture viewer (mode 5).
#pragma once

// One frame of each, its files loaded.
void casino_exchange_main(void);
void casino_shop_main(void);
void casino_viewer_main(void);
