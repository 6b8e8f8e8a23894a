#include "platform/device/vu0.h"

extern "C" {
alignas(16) pc_vu0_t pc_vu0;
}
