// Host threads of the platform. Every one is created here, so none of them
// inherits the game thread's floating-point traps.
#pragma once
#include <pthread.h>

extern "C" {
// pthread_create with the new thread's MXCSR set to the caller's, with
// flush-to-zero and denormals-are-zero off and invalid, divide-by-zero and
// overflow masked: host threads compute with IEEE results. The thread also
// gets its own alternate signal stack before `start` runs.
int pc_pthread_create(pthread_t *thread, const pthread_attr_t *attr, void *(*start)(void *), void *arg);
}
