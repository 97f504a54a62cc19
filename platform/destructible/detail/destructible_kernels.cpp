/*
 * Changes, samples and finishes single rows of 8-bit alpha using integer arithmetic. A strength
 * row, optionally scaled, drives the cut or heal of an alpha row; FinishRow then compares the
 * result with the earlier alpha and brings texels and solid bits into line. The functions share no
 * state and check no bounds, so callers must pass rows long enough.
 */
#include "platform/destructible/detail/destructible_kernels.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace game::destructible_detail {

// Adding 127 before the division rounds to the nearest: alpha 200 at strength 128 loses 100 and
// becomes 100. Strength 255 always reaches 0.
void CutRow(std::uint8_t* alpha, const std::uint8_t* strength, int n) {
  for (int i = 0; i < n; ++i) {
    const unsigned a = alpha[i];
    alpha[i] = static_cast<std::uint8_t>(a - Div255(a * strength[i] + 127u));
  }
}

void HealRow(std::uint8_t* alpha, const std::uint8_t* original, const std::uint8_t* strength, int n) {
  for (int i = 0; i < n; ++i) {
    const unsigned a = alpha[i];
    const unsigned o = original[i];
    // A pixel already above its original gets a gap of 0, so healing never lowers alpha.
    const unsigned gap = o > a ? o - a : 0u;
    alpha[i] = static_cast<std::uint8_t>(a + Div255(gap * strength[i] + 127u));
  }
}

// strength255 must not exceed 255, or the product leaves the range in which Div255 is exact.
void ScaleRow(std::uint8_t* strength, unsigned strength255, int n) {
  for (int i = 0; i < n; ++i) strength[i] = static_cast<std::uint8_t>(Div255(strength[i] * strength255 + 127u));
}

void BlendRow(const std::uint8_t* top, const std::uint8_t* bottom, int fy, std::int64_t t, std::int64_t step, int n,
              std::uint8_t* out) {
  // With fy fixed along the row the two vertical taps blend first; the sum is
  // the same integer as blending across first, as no step rounds.
  for (int j = 0; j < n; ++j, t += step) {
    const int ix = static_cast<int>(t >> 32);
    // The top 8 bits of the fraction are the weight: at t = 2.25 texels ix is 2 and fx is 64, so
    // between 0 and 200 the result is 50.
    const int fx = static_cast<int>(t >> 24) & 255;
    const int left = top[ix] * (256 - fy) + bottom[ix] * fy;
    const int right = top[ix + 1] * (256 - fy) + bottom[ix + 1] * fy;
    out[j] = static_cast<std::uint8_t>((left * (256 - fx) + right * fx + 32768) >> 16);
  }
}

std::uint64_t SolidMask(const std::uint8_t* alpha, int count) {
  std::uint64_t mask = 0;
  int i = 0;
#if defined(__SSE2__)
  // The solid threshold is the alpha's top bit, which movemask collects 16 at a time.
  for (; i + 16 <= count; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + i));
    mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))) << i;
  }
#endif
  // Takes the pixels left over from the blocks of 16, or all of them without SSE2.
  for (; i < count; ++i) mask |= static_cast<std::uint64_t>(alpha[i] >> 7) << i;
  return mask;
}

// BEFORE is indexed from 0, while alpha, texels and bits are indexed from the start of the row.
RowChange FinishRow(const std::uint8_t* before, const std::uint8_t* alpha, std::uint8_t* texels, std::uint64_t* bits,
                    int xFirst, int n) {
  RowChange c;
  int i0 = 0;
  while (i0 < n && before[i0] == alpha[xFirst + i0]) ++i0;
  if (i0 == n) return c;
  // Needs no lower bound, as pixel i0 is known to differ and stops the search.
  int i1 = n - 1;
  while (before[i1] == alpha[xFirst + i1]) --i1;
  c.x0 = xFirst + i0;
  c.x1 = xFirst + i1;
  int x = c.x0;
#if defined(__SSE2__)
  // Four texels a step: widen four alpha bytes into the top byte of each texel.
  const __m128i keep = _mm_set1_epi32(0x00FFFFFF);
  const __m128i zero = _mm_setzero_si128();
  // Stops within the changed span, so no texel beyond x1 is written; the scalar loop below takes
  // the last one to three.
  for (; x + 4 <= c.x1 + 1; x += 4) {
    std::uint32_t four;
    std::memcpy(&four, alpha + x, 4);
    const __m128i a = _mm_unpacklo_epi16(zero, _mm_unpacklo_epi8(zero, _mm_cvtsi32_si128(static_cast<int>(four))));
    auto* at = reinterpret_cast<__m128i*>(texels + static_cast<std::size_t>(x) * 4);
    _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(at), keep), a));
  }
#endif
  for (; x <= c.x1; ++x) texels[static_cast<std::size_t>(x) * 4 + 3] = alpha[x];
  for (int w = c.x0 >> 6; w <= c.x1 >> 6; ++w) {
    const int lo = std::max(c.x0, w * 64);
    const int hi = std::min(c.x1, w * 64 + 63);
    const int count = hi - lo + 1;
    // A full word is handled apart because shifting a 64-bit value by 64 is undefined.
    const std::uint64_t span = (count == 64 ? ~0ull : ((1ull << count) - 1)) << (lo & 63);
    const std::uint64_t now = SolidMask(alpha + lo, count) << (lo & 63);
    const std::uint64_t old = bits[w];
    // The mask keeps bits outside the changed span as they were. Old 0110 and new 0011 flip 0101:
    // one pixel gained, one lost, so solidDelta is unchanged.
    const std::uint64_t flips = (old ^ now) & span;
    if (!flips) continue;
    bits[w] = old ^ flips;
    c.solidDelta += std::popcount(now & flips) - std::popcount(old & flips);
    c.flip0 = std::min(c.flip0, w * 64 + std::countr_zero(flips));
    c.flip1 = std::max(c.flip1, w * 64 + 63 - std::countl_zero(flips));
  }
  return c;
}

void CopyAlphaToTexels(const std::uint8_t* alpha, std::uint8_t* texels, int n) {
  for (int x = 0; x < n; ++x) texels[static_cast<std::size_t>(x) * 4 + 3] = alpha[x];
}

}  // namespace game::destructible_detail
