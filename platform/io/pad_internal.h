// Pad internals for tests.
#pragma once

// Forgets every sample, request and setting (the environment is read again
// on the next call) and closes the control file and the controller.
void pad_reset(void);
