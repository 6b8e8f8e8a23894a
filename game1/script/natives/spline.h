// Path splines as the actor and camera code evaluate them. Least form until
// the spline natives land: no spline is evaluated; tests give their own.
#pragma once
#include "game1/engine/math.h"

typedef void (*SplValueFn)(ZglVector *out, const void *spline, f32 time);

extern "C" {
// Up to three components of the spline at the time into out.
void SPL_getValueXYZ(ZglVector *out, const void *spline, f32 time);
}

void spl_set_value_for_tests(SplValueFn fn);
