// The casino's entry. Least form until the casino lands.
#pragma once

extern "C" {
// Runs the casino (overlay 11 loaded) until the player leaves.
void func_00A00070(void);
}
