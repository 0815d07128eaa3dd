#include "plot/axismap.h"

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
    // Map's steps on two values at once: the quotient and product as
    // there, the truncated product and its sum with from in doubles, where
    // both are exact once the product fits an int.
    const __m128d low = _mm_set1_pd(lo), width = _mm_set1_pd(span);
    const __m128d scale = _mm_set1_pd(double(length)), start = _mm_set1_pd(double(from));
    const __m128d below = _mm_set1_pd(-2147483649.0), above = _mm_set1_pd(2147483648.0);
    const __m128d intMin = _mm_set1_pd(std::numeric_limits<int>::min());
    const __m128d intMax = _mm_set1_pd(std::numeric_limits<int>::max());
    for (; k + 2 <= count; k += 2) {
      const __m128d product =
          _mm_mul_pd(_mm_div_pd(_mm_sub_pd(_mm_loadu_pd(v + k), low), width), scale);
      const __m128d fits = _mm_and_pd(_mm_cmpgt_pd(product, below), _mm_cmplt_pd(product, above));
      const __m128d whole = _mm_cvtepi32_pd(_mm_cvttpd_epi32(_mm_and_pd(product, fits)));
      const __m128d position = _mm_add_pd(start, whole);
      const __m128d inside = _mm_and_pd(
          fits, _mm_and_pd(_mm_cmpge_pd(position, intMin), _mm_cmple_pd(position, intMax)));
      const __m128i placed = _mm_cvttpd_epi32(_mm_and_pd(position, inside));
      // The lane masks, 64 bits each, as two 32-bit lanes.
      const __m128i keep = _mm_shuffle_epi32(_mm_castpd_si128(inside), _MM_SHUFFLE(3, 3, 2, 0));
      const __m128i result =
          _mm_or_si128(_mm_and_si128(keep, placed), _mm_andnot_si128(keep, _mm_set1_epi32(-1)));
      _mm_storel_epi64(reinterpret_cast<__m128i *>(out + k), result);
    }
  }
#endif
  for (; k < count; ++k) out[k] = Map(v[k]);
}
