#pragma once

#include <cstdint>

// The per-pixel loops of a stamp, kept in one file that is compiled for the
// vectoriser: each works along one row of N pixels without branches per pixel.
namespace game::destructible_detail {

/// Exact floor(v / 255) for every v up to 255 * 255 + 127.
inline unsigned Div255(unsigned v) { return (v + 1u + (v >> 8)) >> 8; }

/// alpha[i] loses strength[i] / 255 of itself (Cut and the Subtract modes).
void CutRow(std::uint8_t* alpha, const std::uint8_t* strength, int n);
/// alpha[i] moves strength[i] / 255 of the way back up to original[i].
void HealRow(std::uint8_t* alpha, const std::uint8_t* original, const std::uint8_t* strength, int n);
/// strength[i] scaled by STRENGTH / 255.
void ScaleRow(std::uint8_t* strength, unsigned strength255, int n);

/// Bilinear alpha along a row of texel bases, with the vertical weight FY
/// (0..256) fixed: out[i] blends top/bottom at the base of T + i * STEP, in
/// 32.32 texel units. Every base and the one right of it must be in the rows.
void BlendRow(const std::uint8_t* top, const std::uint8_t* bottom, int fy, std::int64_t t, std::int64_t step, int n,
              std::uint8_t* out);

/// The solid bits of COUNT (at most 64) pixels: bit i is set when alpha[i] >= 128.
std::uint64_t SolidMask(const std::uint8_t* alpha, int count);

/// What changed in one row: the changed alpha span [x0, x1], the span of
/// solid bits that flipped [flip0, flip1] and the change in solid pixels.
/// x1 < 0 when nothing changed, flip1 < 0 when no bit flipped.
struct RowChange {
  int x0 = 1 << 30;
  int x1 = -1;
  int flip0 = 1 << 30;
  int flip1 = -1;
  int solidDelta = 0;
};

/// After the alpha of pixels [xFirst, xFirst + n) of a row changed from
/// BEFORE: copies the changed alpha into the picture's texels (RGBA) and
/// updates the row's solid bits.
RowChange FinishRow(const std::uint8_t* before, const std::uint8_t* alpha, std::uint8_t* texels, std::uint64_t* bits,
                    int xFirst, int n);

/// Copies a row's alpha into the alpha byte of its RGBA texels.
void CopyAlphaToTexels(const std::uint8_t* alpha, std::uint8_t* texels, int n);

}  // namespace game::destructible_detail
