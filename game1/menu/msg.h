// Message queues. Least form until the menus land.
#pragma once

extern "C" {
// Empties the message queues.
void MSG_init(void);
}
