// The script camera. Least form until it lands.
#pragma once

extern "C" {
// Puts the script cameras back to their defaults.
void TCAMERA_init(void);
}
