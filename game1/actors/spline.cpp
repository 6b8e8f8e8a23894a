// Cardinal splines: knot tables in float arrays turned into linear or cubic
// curves over a parameter. Knot tables are outside input: a table longer
// than the coefficient or work arrays is refused and leaves the spline
// empty.
#include "game1/actors/spline.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/console/log.h"

namespace {

// The work arrays of the cubic set-up live in the scratchpad for one call.
constexpr u32 kWorkH = 0x70000000u, kWorkS = 0x70000080u, kWorkDiag = 0x70000100u, kWorkRhs = 0x70000180u,
              kWorkM = 0x70000200u;

// The five work arrays start 0x80 bytes apart, which is room for 32 floats each. That is the
// SPL_WORK_KNOTS limit spl_fits applies to cubic tables; one knot more would run into the next
// array.
inline f32 *work(u32 addr) { return (f32 *)(uintptr_t)addr; }


inline f32 knot_len(const f32 *k) { return sqrtf(k[1] * k[1] + k[2] * k[2] + k[3] * k[3]); }

// Whether the table fits what the record and the work arrays hold.
bool shape_ok(int type, int n, int dimension) {
  if (dimension < 1 || dimension > 3 || n < 0 || n > INT16_MAX) {
    pc_log("spl: a spline of %d knots of %d values is refused; it stays empty", n, dimension);
    return false;
  }
  if (!spl_fits(type, n, dimension)) {
    pc_log("spl: a cubic spline of %d knots of %d values is more than its arrays hold; it stays empty", n,
           dimension);
    return false;
  }
  return true;
}

// Keeps the caller's pointer rather than a copy, so the table has to outlive the spline. A refused
// table leaves count 0 and null knots, which both evaluators test before reading. Mode, length and
// the coefficients are not touched.
void store(SplineRec *sp, int type, const f32 *knots, int n, int dimension, bool ok) {
  sp->type = (s16)type;
  sp->knots = ok ? knots : nullptr;
  sp->count = ok ? (s16)n : 0;
  sp->dimension = ok ? dimension : 1;
}

// Maps x, 0 to length in frames, onto the parameter range 0 to T. With length 30, T 10 and x 15,
// ease-in gives 2.5, ease-out 7.5 and the other two 5. The caller has to keep x in range: at x 60
// ease-out is back at 0.
f32 ease(const SplineRec *sp, f32 x) {
  const f32 L = (f32)sp->length;
  if (L == 0.0f) return x;  // no span to ease over
  const f32 T = sp->knots[(sp->count - 1) * (sp->dimension + 1)];
  switch (sp->mode & 0xF) {
    case SPL_EASE_IN: {
      const f32 u = x / L;
      return u * u * T;
    }
    case SPL_EASE_OUT: {
      const f32 u = 1.0f - x / L;
      return T - u * u * T;
    }
    case SPL_EASE_LINEAR: return x / L * T;
    case SPL_EASE_IN_OUT: {
      const f32 e = 1.0f / L;
      return (3.0f * x * x * e * e - 2.0f * x * x * x * e * e * e) * T;
    }
    default: return x;
  }
}

// Component i at x, the easing already applied.
f32 value_at(const SplineRec *sp, int i, f32 x, bool cubic_from_end) {
  const int w = sp->dimension + 1, n = sp->count;
  const f32 *k = sp->knots;
  // Outside the table the end values hold; nothing is extrapolated.
  if (x <= k[0]) return k[1 + i];
  if (x >= k[(n - 1) * w]) return k[(n - 1) * w + 1 + i];
  if (sp->type == SPL_LINEAR || sp->type == SPL_LINEAR_COMPUTED) {
    for (int j = 1; j < n; j++) {
      const f32 t1 = k[j * w];
      if (t1 == x) return k[j * w + 1 + i];
      if (t1 > x) {
        // Here t0 < x < t1, because a knot equal to x or past it has already returned, so the
        // divisor is positive even when parameters repeat.
        const f32 t0 = k[(j - 1) * w], y0 = k[(j - 1) * w + 1 + i], y1 = k[j * w + 1 + i];
        return y0 + (y1 - y0) * ((x - t0) / (t1 - t0));
      }
    }
    return k[(n - 1) * w + 1 + i];
  }
  int j = n - 1;
  // With ascending parameters both searches settle on the last knot at or below x; they can differ
  // only on a table that is out of order.
  if (cubic_from_end) {
    while (j > 0 && k[j * w] > x) j--;
  } else {
    for (j = 0; j + 1 < n && k[(j + 1) * w] <= x; j++) {
    }
  }
  // There are n - 1 pieces, so the last knot has no coefficients of its own.
  if (j > n - 2) j = n - 2;
  const int c = j * w + i;
  const f32 f = x - k[j * w];
  return ((f * sp->D[c] + sp->C[c]) * f + sp->B[c]) * f + k[j * w + 1 + i];
}

}  // namespace


bool spl_fits(int type, int n, int dimension) {
  if (dimension < 1 || dimension > 3 || n < 0 || n > INT16_MAX) return false;
  if (type != SPL_CUBIC && type != SPL_CUBIC_COMPUTED) return true;
  // Coefficients use the knots' stride, dimension + 1, over n - 1 pieces. Three values per knot
  // allow 25 knots (24 x 4 = 96); with one or two values the 32 knots of the work arrays are the
  // tighter limit.
  return n <= SPL_WORK_KNOTS && (n <= 1 || (n - 1) * (dimension + 1) <= SPL_COEFFS);
}

extern "C" {

const f32 minCardinalInterval = 1e-06f;

// Each knot gets the summed lengths of the knots before it: lengths 5, 2 and 4 give parameters 0,
// 5 and 7.
void setWeightLen(f32 *knots, int n) {
  f32 sum = 0.0f;
  for (int k = 0; k < n; k++) {
    knots[k * 4] = sum;
    sum += knot_len(&knots[k * 4]);
  }
}

// Reads count, knots and dimension from the record, so they must be stored and the parameters
// final before the call. The work arrays are reused for each component, so its coefficients are
// written out before the next pass.
void SPL_cardinalInit(SplineRec *sp) {
  const int n = sp->count, w = sp->dimension + 1;
  if (n < 2 || !sp->knots || !shape_ok(SPL_CUBIC, n, sp->dimension)) return;
  const f32 *k = sp->knots;
  f32 *h = work(kWorkH), *sl = work(kWorkS), *diag = work(kWorkDiag), *rhs = work(kWorkRhs), *M = work(kWorkM);
  for (int i = 0; i < sp->dimension; i++) {
    for (int j = 0; j <= n - 2; j++) {
      h[j] = k[(j + 1) * w] - k[j * w];
      // A repeated parameter would divide by zero below.
      if (h[j] == 0.0f) h[j] = minCardinalInterval;
      sl[j] = (k[(j + 1) * w + 1 + i] - k[j * w + 1 + i]) / h[j];
    }
    // Two knots have no inner knot and no h[1]; M is then zero at both ends and the piece is a
    // straight line.
    if (n > 2) {
      diag[0] = 2.0f * (h[0] + h[1]);
      rhs[0] = 6.0f * (sl[1] - sl[0]);
      for (int j = 1; j <= n - 2; j++) {
        diag[j] = 2.0f * (h[j - 1] + h[j]) - h[j - 1] * h[j - 1] / diag[j - 1];
        rhs[j] = 6.0f * (sl[j] - sl[j - 1]) - h[j - 1] * rhs[j - 1] / diag[j - 1];
      }
    }
    M[0] = 0.0f;
    M[n - 1] = 0.0f;
    for (int j = n - 2; j >= 1; j--) M[j] = (rhs[j] - h[j] * M[j + 1]) / diag[j];
    for (int j = 0; j <= n - 2; j++) {
      const int c = j * w + i;
      const f32 dy = k[(j + 1) * w + 1 + i] - k[j * w + 1 + i];
      sp->C[c] = M[j] / 2.0f;
      // M is the second derivative at the knots. B is set so that the piece reaches the next
      // knot's value at f = h[j]: its M terms cancel those of C and D there, leaving dy.
      sp->B[c] = -(h[j] / 6.0f) * M[j + 1] - (h[j] / 3.0f) * M[j] + dy * (1.0f / h[j]);
      sp->D[c] = (M[j + 1] - M[j]) * (1.0f / (6.0f * h[j]));
    }
  }
}

void SPL_init(SplineRec *sp, int type, const f32 *knots, int n, int dimension) {
  if (!sp) return;
  const bool ok = knots && shape_ok(type, n, dimension);
  store(sp, type, knots, n, dimension, ok);
  if (!ok) return;
  switch (type) {
    // The computed types overwrite the parameters in the caller's own table, despite the const.
    case SPL_LINEAR_COMPUTED: setWeightLen((f32 *)knots, n); break;
    case SPL_CUBIC_COMPUTED:
      // Must come first, as SPL_cardinalInit takes its intervals from these parameters.
      setWeightLen((f32 *)knots, n);
      SPL_cardinalInit(sp);
      break;
    case SPL_CUBIC: SPL_cardinalInit(sp); break;
    default: break;
  }
}

void SPL_init2(SplineRec *sp, int type, f32 *knots, int n, int dimension) {
  if (!sp) return;
  const u32 e = sp->mode & 0xF, r = sp->mode & 0xF0;
  // Turns SPL_LINEAR and SPL_CUBIC into their computed types, so callers pass one of those two.
  if (e != SPL_EASE_NONE) type += 2;
  const bool ok = knots && shape_ok(type, n, dimension);
  if (ok && e != SPL_EASE_NONE) {
    switch (r) {
      case 0x00: setWeightLen(knots, n); break;
      // Sums the distances between neighbouring knots, where setWeightLen sums each knot's
      // distance from the origin.
      case 0x20: {
        f32 t = 0.0f;
        for (int k = 0; k < n; k++) {
          if (k) {
            const f32 *a = &knots[(k - 1) * 4], *b = &knots[k * 4];
            const f32 dx = b[1] - a[1], dy = b[2] - a[2], dz = b[3] - a[3];
            t += sqrtf(dx * dx + dy * dy + dz * dz);
          }
          knots[k * 4] = t;
        }
        break;
      }
      case 0x30:
        for (int k = 0; k < n; k++) knots[k * 4] = (f32)k;
        break;
      case 0x40: {
        // Spreads the knots evenly over the easing length: length 30 with 4 knots gives 0, 10, 20,
        // 30.
        const f32 step = n > 1 ? (f32)sp->length / (f32)(n - 1) : 0.0f;
        f32 t = 0.0f;
        for (int k = 0; k < n; k++, t += step) knots[k * 4] = t;
        break;
      }
      default: break;
    }
  }
  // The bits that chose the parameters are dropped, so another call on this record takes case 0x00
  // unless the caller sets them again.
  sp->mode &= 0xF;
  store(sp, type, knots, n, dimension, ok);
  if (ok && (type == SPL_CUBIC || type == SPL_CUBIC_COMPUTED)) SPL_cardinalInit(sp);
}

// Components beyond the dimension keep what out held, as does all of out when the spline is empty.
void SPL_getValueXYZ(ZglVector *out, const void *spline, f32 x) {
  const SplineRec *sp = (const SplineRec *)spline;
  if (!sp || !out || sp->count < 1 || !sp->knots || sp->type < SPL_LINEAR || sp->type > SPL_CUBIC_COMPUTED) return;
  x = ease(sp, x);
  f32 *o = &out->x;
  const int dims = sp->dimension < 3 ? sp->dimension : 3;
  for (int i = 0; i < dims; i++) o[i] = value_at(sp, i, x, true);
}

// The computed types also give 0, which a caller can't tell from a real zero.
f32 SPL_getValue(const SplineRec *sp, int component, f32 x) {
  if (!sp || sp->count < 1 || !sp->knots || component < 0 || component >= sp->dimension || sp->type > SPL_CUBIC ||
      sp->type < 0)
    return 0.0f;
  return value_at(sp, component, x, false);
}

}  // extern "C"
