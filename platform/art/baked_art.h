#pragma once

#include "platform/render/texture.h"
#include "util/color.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace game::art {

/// Names one picture by what paints it: the painter's name and every argument the pixels follow from,
/// in the order given. Two requests with the same key get the same pixels.
class ArtKey {
 public:
  explicit ArtKey(std::string_view painter);

  ArtKey& Add(int value);
  ArtKey& Add(std::uint64_t value);
  /// Written exactly (as a hexadecimal float), so values that differ in the last bit name different pictures.
  ArtKey& Add(float value);
  ArtKey& Add(bool value);
  ArtKey& Add(const Color& value);
  ArtKey& Add(std::string_view value);
  /// A name: without it a literal would be taken for a bool.
  ArtKey& Add(const char* value) { return Add(std::string_view(value)); }

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

/// A painter: answers a new picture, the same pixels for the same key on every machine.
using PaintPicture = std::function<std::shared_ptr<Texture2D>()>;

/// The picture KEY names: a copy of its own of the one the build baked into the data folder, or, where the bake
/// holds no such picture, PAINT's. The bake is read once, when the first picture is asked for (again after the
/// data folder moved); a bake that is missing, damaged or painted by other code is left alone with one warning
/// line, and everything is painted. Safe from any thread; a request made while PAINT runs (a painter built on
/// another) is answered by painting.
std::shared_ptr<Texture2D> Baked(const ArtKey& key, const PaintPicture& paint);

/// The file the bake is read from and written to, inside the data folder.
inline constexpr const char* BAKED_ART_FILE = "baked/art.pack";

/// The pictures painted through Baked while it lives, by key, and nothing read from the bake meanwhile: what
/// the build's bake step writes, and what a check compares the bake with. One at a time.
class ArtRecorder {
 public:
  ArtRecorder();
  ~ArtRecorder();
  ArtRecorder(const ArtRecorder&) = delete;
  ArtRecorder& operator=(const ArtRecorder&) = delete;

  /// The pictures painted so far, the first of each key; requests made inside a painter are left out, as
  /// the picture they end up in holds them.
  std::map<std::string, std::shared_ptr<const Texture2D>> Pictures() const;
};

/// Writes PICTURES as a bake to PATH (compressed, tied to this build's painter); false when it cannot.
bool WriteBakedArt(const std::string& path, const std::map<std::string, std::shared_ptr<const Texture2D>>& pictures);

/// Writes BYTES to PATH as one zstd frame with its checksum, compressed at LEVEL (1 to 22); false when it cannot.
/// A build for download writes its baked pictures so: slower to write, a fraction of the size to fetch.
bool WriteCompressedFile(const std::string& path, std::string_view bytes, int level);

/// Whether BYTES begin as a zstd frame does.
bool IsCompressedFrame(std::string_view bytes);

/// The bytes FRAME holds when it is one whole zstd frame of at most MAX_BYTES decompressed, its checksum
/// right; false when it is cut short, damaged, followed by anything or larger.
bool DecompressFrame(std::string_view frame, std::size_t maxBytes, std::string& bytes);

/// What Baked has answered since the bake was last read, for checks and benchmarks.
struct BakedArtCounts {
  int fromBake = 0;
  int painted = 0;
};
BakedArtCounts BakedArtCountsSoFar();

/// Forgets the bake read, so that the next request reads it again (tests that change the file).
void ForgetBakedArt();

}  // namespace game::art
