// The battle's hit calculation: its special work.
#pragma once

extern "C" {
void sdvInitSpecialWork(void);
}
