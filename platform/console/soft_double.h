// The double-precision routines the game called as software helpers, done
// with host doubles. The __u64 forms take and return the 64-bit patterns.
#pragma once
#include "platform/console/types.h"

extern "C" {
double dpadd(double a, double b);
double dpsub(double a, double b);
double dpmul(double a, double b);
double dpdiv(double a, double b);
// -1 if a < b, 1 if a > b, else 0 (equal or unordered).
int dpcmp(double a, double b);
float dptofp(double a);
s32 dptoli(double a);
double fptodp(u32 single_bits);
double litodp(s32 n);

u64 dpadd__u64(u64 a, u64 b);
u64 dpsub__u64(u64 a, u64 b);
u64 dpmul__u64(u64 a, u64 b);
u64 dpdiv__u64(u64 a, u64 b);
u64 fptodp__u64(float f);
u64 litodp__u64(s32 n);
u64 pow__u64(u64 x, u64 y);
u64 sqrt__u64(u64 x);
u64 sin__u64(u64 x);
u64 cos__u64(u64 x);
u64 acos__u64(u64 x);
u64 atan2__u64(u64 y, u64 x);
u64 atof__u64(const char *text);

u64 pc_soft_acos_d2b(double x);
u64 pc_soft_acos_b2b(u64 x);
double pc_soft_fptodp_d(float f);
u64 pc_soft_fptodp_b(float f);
}
