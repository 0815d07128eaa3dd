#include "plot/axismap.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

AxisMap::AxisMap(double min, double max, bool log, double base, int from, int to)
    : log(log), from(from), length(static_cast<int64_t>(to) - from) {
  if (log) {
    // For a valid base the base cancels out of the fraction; natural
    // logarithms make every valid base place values identically.
    usable = std::isfinite(base) && base > 0.0 && base != 1.0 && min > 0.0 && max > 0.0;
    lo = std::log(min);
    span = std::log(max) - lo;
  } else {
    usable = true;
    lo = min;
    span = max - min;
  }
}

double AxisMap::Value(double coordinate) const {
  if (!usable || length == 0 || !std::isfinite(span) || span == 0.0)
    return std::numeric_limits<double>::quiet_NaN();
  const double v = lo + (coordinate - from) / static_cast<double>(length) * span;
  return log ? std::exp(v) : v;
}

void AxisMap::MapAll(const double *v, int count, int *out) const {
  int k = 0;
#if defined(__SSE2__)
  if (usable && !log) {
    // Map's steps on two values at once. Both of its range checks become
    // one on the product: its truncation t fits an int, and so does
    // from + t, exactly when the product lies strictly between these.
    constexpr double kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    const __m128d below = _mm_set1_pd(std::max(kMin - 1, kMin - from - 1));
    const __m128d above = _mm_set1_pd(std::min(kMax + 1, kMax - from + 1));
    const __m128d low = _mm_set1_pd(lo), width = _mm_set1_pd(span);
    const __m128d scale = _mm_set1_pd(double(length));
    const __m128i start = _mm_set1_epi32(from);
    for (; k + 2 <= count; k += 2) {
      const __m128d product =
          _mm_mul_pd(_mm_div_pd(_mm_sub_pd(_mm_loadu_pd(v + k), low), width), scale);
      const __m128d fits = _mm_and_pd(_mm_cmpgt_pd(product, below), _mm_cmplt_pd(product, above));
      const __m128i placed = _mm_add_epi32(start, _mm_cvttpd_epi32(_mm_and_pd(product, fits)));
      // The lane masks, 64 bits each, as two 32-bit lanes.
      const __m128i keep = _mm_shuffle_epi32(_mm_castpd_si128(fits), _MM_SHUFFLE(3, 3, 2, 0));
      const __m128i result =
          _mm_or_si128(_mm_and_si128(keep, placed), _mm_andnot_si128(keep, _mm_set1_epi32(-1)));
      _mm_storel_epi64(reinterpret_cast<__m128i *>(out + k), result);
    }
  }
#endif
  for (; k < count; ++k) out[k] = Map(v[k]);
}
