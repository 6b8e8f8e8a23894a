// The sequence engine.
#pragma once
#include "platform/sound/driver/tsd_work.h"

// A sequence on the driver's list; its fields land with the sequence engine.
struct TsdSequence {
  u32 magic;
  TsdSequence *next;
};

extern "C" {
// One 2 ms step of every sequence.
void iop_TsdMainSequenceProcess(TsdWork *work);
}
