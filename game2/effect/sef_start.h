// Starting and ending the field's effect records.
#pragma once

extern "C" {
// Stops and frees a field effect; null is ignored.
void sefDeleteEffectCf(void *effect);
}
