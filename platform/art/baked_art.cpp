/*
 * Serves painted pictures out of one compressed pack in the data folder and runs the painter when
 * the pack cannot supply them. A request goes through Baked, which asks the process-wide Store for
 * the pack, looks its key up in the index and decompresses that one picture into a new texture.
 * While an ArtRecorder lives, the pack is bypassed and each outermost painting is copied into the
 * Store, from where Pictures hands the map on in the form WriteBakedArt takes. ReadIndex and
 * WriteBakedArt must agree field for field on the layout. The zstd helpers near the end work
 * without the Store.
 */
#include "platform/art/baked_art.h"

#include "platform/art/painter_fingerprint.h"
#include "platform/base/data_folder.h"
#include "platform/base/log.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>
#include <zstd.h>

namespace game::art {
namespace {

// The file: the magic, the painter's fingerprint, the count, an index entry per picture (key, size, where its
// compressed pixels lie), then the pixels, each picture a zstd frame with its checksum.
constexpr char PACK_MAGIC[8] = {'G', 'A', 'M', 'E', 'A', 'R', 'T', '1'};
// Pictures of the art kit are a few hundred pixels a side; anything far beyond is damage, not a picture.
constexpr int MAX_SIDE = 8192;
// A longer length is taken for damage before a key string is built from it.
constexpr std::uint32_t MAX_KEY_LENGTH = 4096;
// Slow to write, fast to read: the build compresses once, every start reads.
constexpr int COMPRESSION_LEVEL = 15;

// Offset counts from the start of the file, not from the end of the index, and size is the
// compressed length.
struct Entry {
  int width = 0;
  int height = 0;
  std::size_t offset = 0;
  std::size_t size = 0;
};

// The pictures stay compressed in bytes and entries only point into it, so both must live and
// change together.
struct Pack {
  std::string path;
  std::vector<char> bytes;
  std::unordered_map<std::string, Entry> entries;
};

// Copies the next value out and moves AT past it. AT never passes the end, so the unsigned
// subtraction cannot wrap; a failed read leaves both AT and OUT as they were.
template <class T>
bool Take(const std::vector<char>& bytes, std::size_t& at, T& out) {
  if (bytes.size() - at < sizeof out) return false;
  std::memcpy(&out, bytes.data() + at, sizeof out);
  at += sizeof out;
  return true;
}

// The index of the pack in BYTES, or false when it is not a whole pack of this painter; WHY says which.
bool ReadIndex(Pack& pack, std::string& why) {
  const std::vector<char>& bytes = pack.bytes;
  std::size_t at = 0;
  char magic[sizeof PACK_MAGIC];
  std::uint64_t fingerprint = 0;
  std::uint32_t count = 0;
  if (!Take(bytes, at, magic) || std::memcmp(magic, PACK_MAGIC, sizeof magic) != 0 || !Take(bytes, at, fingerprint) ||
      !Take(bytes, at, count)) {
    why = "is not a bake of pictures";
    return false;
  }
  // Checked before the index, so a pack from another painter is turned down without parsing its
  // entries.
  if (fingerprint != PAINTER_FINGERPRINT) {
    why = "was painted by other code than this build's";
    return false;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t keyLength = 0;
    std::int32_t size[2] = {0, 0};
    std::uint64_t place[2] = {0, 0};
    if (!Take(bytes, at, keyLength) || keyLength > MAX_KEY_LENGTH || bytes.size() - at < keyLength) {
      why = "is cut short";
      return false;
    }
    std::string key(bytes.data() + at, keyLength);
    at += keyLength;
    if (!Take(bytes, at, size) || !Take(bytes, at, place)) {
      why = "is cut short";
      return false;
    }
    // The length is compared with what is left after the offset, because adding the two could
    // overflow. In a file of 1000 bytes, offset 900 with length 200 fails, as only 100 bytes
    // remain.
    if (size[0] <= 0 || size[1] <= 0 || size[0] > MAX_SIDE || size[1] > MAX_SIDE || place[0] > bytes.size() ||
        place[1] > bytes.size() - place[0]) {
      why = "is damaged";
      return false;
    }
    pack.entries[std::move(key)] = {size[0], size[1], static_cast<std::size_t>(place[0]),
                                    static_cast<std::size_t>(place[1])};
  }
  return true;
}

// Holds the pack, the counts and the recording for all threads behind one mutex. Painting and
// decompressing happen outside that lock; reading the pack happens inside it, so threads arriving
// meanwhile wait and share the one result.
class Store {
 public:
  // The bake of the data folder in force, read on the first call and after the folder moved.
  std::shared_ptr<const Pack> Current() {
    const std::lock_guard lock(mutex_);
    const std::string path = DataFolder::PathOf(BAKED_ART_FILE);
    if (!read_ || readPath_ != path) {
      // Set even when Read answers null, so a missing or rejected pack is neither opened again nor
      // warned about on each request.
      read_ = true;
      readPath_ = path;
      pack_ = Read(path);
      counts_ = {};
    }
    return pack_;
  }

  void Forget() {
    const std::lock_guard lock(mutex_);
    read_ = false;
    pack_.reset();
    counts_ = {};
  }

  // Said once for each bake read: after it, its other damaged pictures are painted without a word.
  void WarnDamaged(const Pack& pack, const std::string& key) {
    // A pack that has been replaced or forgotten since the caller fetched it gets no warning.
    const std::lock_guard lock(mutex_);
    if (pack_.get() != &pack || warnedDamage_ == pack_) return;
    warnedDamage_ = pack_;
    Log::Warning("baked art " + pack.path + " is damaged at \"" + key + "\": painting its damaged pictures at start");
  }

  void Count(bool fromBake) {
    const std::lock_guard lock(mutex_);
    (fromBake ? counts_.fromBake : counts_.painted) += 1;
  }
  BakedArtCounts Counts() {
    const std::lock_guard lock(mutex_);
    return counts_;
  }

  // Recording.
  bool recording() const { return recording_.load(); }
  void StartRecording() {
    const std::lock_guard lock(mutex_);
    recorded_.clear();
    recording_ = true;
  }
  void StopRecording() {
    const std::lock_guard lock(mutex_);
    recording_ = false;
    recorded_.clear();
  }
  void Record(const std::string& key, const Texture2D& picture) {
    const std::lock_guard lock(mutex_);
    // A painting that finishes after recording stopped is dropped here, and the first picture of a
    // key wins. The store keeps a copy because the caller receives the painted texture itself and
    // may change it.
    if (recording_ && !recorded_.contains(key)) recorded_.emplace(key, std::make_shared<const Texture2D>(picture));
  }
  std::map<std::string, std::shared_ptr<const Texture2D>> Recorded() {
    const std::lock_guard lock(mutex_);
    return recorded_;
  }

 private:
  static std::shared_ptr<const Pack> Read(const std::string& path) {
    auto pack = std::make_shared<Pack>();
    pack->path = path;
    std::ifstream in(path, std::ios::binary);
    std::string why = "is missing";
    if (in) {
      pack->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      // A failed ReadIndex may leave some entries filled in, but that half-read pack is discarded
      // with this function's return.
      if (ReadIndex(*pack, why)) return pack;
    }
    Log::Warning("baked art " + path + " " + why + ": painting the art at start");
    return nullptr;
  }

  std::mutex mutex_;
  bool read_ = false;
  std::string readPath_;
  std::shared_ptr<const Pack> pack_;
  // Owning the pack, not just its address, keeps a later pack from being allocated at the same
  // place and mistaken for one already warned about.
  std::shared_ptr<const Pack> warnedDamage_;
  BakedArtCounts counts_;
  std::atomic<bool> recording_{false};
  std::map<std::string, std::shared_ptr<const Texture2D>> recorded_;
};

Store& TheStore() {
  static Store store;
  return store;
}

// How deep this thread is inside painters: a picture painted inside another is part of that one.
thread_local int paintingDepth = 0;

// Counts down in the destructor, so the depth is restored even when a painter throws.
struct PaintingScope {
  PaintingScope() { ++paintingDepth; }
  ~PaintingScope() { --paintingDepth; }
  PaintingScope(const PaintingScope&) = delete;
  PaintingScope& operator=(const PaintingScope&) = delete;
};

// The baked picture of KEY, or none when the pack holds none or its pixels are damaged.
std::shared_ptr<Texture2D> Unpack(const Pack& pack, const std::string& key) {
  const auto it = pack.entries.find(key);
  if (it == pack.entries.end()) return nullptr;
  const Entry& entry = it->second;
  auto picture = std::make_shared<Texture2D>(entry.width, entry.height);
  // Four bytes per pixel: a 64 x 32 picture must unpack to exactly 8192 bytes. A frame holding
  // more is a zstd error, and one holding less fails the comparison below.
  const std::size_t bytes = static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height) * 4;
  const std::size_t got = ZSTD_decompress(picture->data(), bytes, pack.bytes.data() + entry.offset, entry.size);
  if (ZSTD_isError(got) || got != bytes) {
    TheStore().WarnDamaged(pack, key);
    return nullptr;
  }
  return picture;
}

// Hexadecimal notation writes the binary value without decimal rounding; 0.5 typically comes out
// as 0x1p-1.
std::string HexFloat(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
  return text;
}

}  // namespace

ArtKey::ArtKey(std::string_view painter) : text_(painter) {}

// The leading space separates arguments: painter Knob with 64 and then true gives "Knob 64 yes".
// Changing any of these formats changes the keys, so packs written before would no longer match.
ArtKey& ArtKey::Add(int value) {
  text_ += ' ';
  text_ += std::to_string(value);
  return *this;
}

ArtKey& ArtKey::Add(std::uint64_t value) {
  text_ += ' ';
  text_ += std::to_string(value);
  return *this;
}

ArtKey& ArtKey::Add(float value) {
  text_ += ' ';
  text_ += HexFloat(value);
  return *this;
}

ArtKey& ArtKey::Add(bool value) {
  text_ += value ? " yes" : " no";
  return *this;
}

ArtKey& ArtKey::Add(const Color& value) { return Add(value.r).Add(value.g).Add(value.b).Add(value.a); }

ArtKey& ArtKey::Add(std::string_view value) {
  text_ += " \"";
  text_ += value;
  text_ += '"';
  return *this;
}

std::shared_ptr<Texture2D> Baked(const ArtKey& key, const PaintPicture& paint) {
  // A nested request skips the lookup, the counts and the recording, so only the outermost picture
  // is seen by the store.
  if (paintingDepth > 0) return paint();
  Store& store = TheStore();
  const bool recording = store.recording();
  if (!recording) {
    // Holding the shared pointer keeps the pack's bytes alive through Unpack even if another
    // thread forgets or replaces it.
    if (const std::shared_ptr<const Pack> pack = store.Current()) {
      if (auto picture = Unpack(*pack, key.text())) {
        store.Count(true);
        return picture;
      }
    }
  }
  std::shared_ptr<Texture2D> picture;
  {
    const PaintingScope scope;
    picture = paint();
  }
  store.Count(false);
  if (recording && picture) store.Record(key.text(), *picture);
  return picture;
}

// Starting clears earlier recordings, and the destructor clears them again, so Pictures has to be
// called while the recorder lives; the map it returns stays valid afterwards.
ArtRecorder::ArtRecorder() { TheStore().StartRecording(); }
ArtRecorder::~ArtRecorder() { TheStore().StopRecording(); }

std::map<std::string, std::shared_ptr<const Texture2D>> ArtRecorder::Pictures() const { return TheStore().Recorded(); }

// Every picture must be non-null. All compression is done before the file is opened, so a
// compression failure leaves an existing pack untouched.
bool WriteBakedArt(const std::string& path, const std::map<std::string, std::shared_ptr<const Texture2D>>& pictures) {
  // Index first, so that a reader finds every picture without reading the pixels.
  std::vector<std::string> blobs;
  blobs.reserve(pictures.size());
  ZSTD_CCtx* context = ZSTD_createCCtx();
  if (!context) return false;
  ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, COMPRESSION_LEVEL);
  // Zstd leaves the checksum out by default; with it, decompression in Unpack also notices altered
  // pixels.
  ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
  bool compressed = true;
  for (const auto& [key, picture] : pictures) {
    const std::size_t bytes =
        static_cast<std::size_t>(picture->width()) * static_cast<std::size_t>(picture->height()) * 4;
    std::string blob(ZSTD_compressBound(bytes), '\0');
    const std::size_t size = ZSTD_compress2(context, blob.data(), blob.size(), picture->data(), bytes);
    if (ZSTD_isError(size)) {
      compressed = false;
      break;
    }
    blob.resize(size);
    blobs.push_back(std::move(blob));
  }
  ZSTD_freeCCtx(context);
  if (!compressed) return false;

  // Offsets are absolute, so the index length must be known before the first entry is written. The
  // header takes 8 + 8 + 4 = 20 bytes and an entry 28 plus its key: with keys of 10 and 12
  // characters the first frame starts at 20 + 38 + 40 = 98.
  std::size_t indexBytes = sizeof PACK_MAGIC + sizeof(std::uint64_t) + sizeof(std::uint32_t);
  for (const auto& entry : pictures) {
    indexBytes += sizeof(std::uint32_t) + entry.first.size() + 2 * sizeof(std::int32_t) + 2 * sizeof(std::uint64_t);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const auto put = [&out](const auto& value) { out.write(reinterpret_cast<const char*>(&value), sizeof value); };
  out.write(PACK_MAGIC, sizeof PACK_MAGIC);
  put(PAINTER_FINGERPRINT);
  put(static_cast<std::uint32_t>(pictures.size()));
  std::uint64_t offset = indexBytes;
  std::size_t i = 0;
  // The map iterates in the same key order as in the compression loop, which is what pairs
  // blobs[i] with this picture.
  for (const auto& [key, picture] : pictures) {
    put(static_cast<std::uint32_t>(key.size()));
    out.write(key.data(), static_cast<std::streamsize>(key.size()));
    put(static_cast<std::int32_t>(picture->width()));
    put(static_cast<std::int32_t>(picture->height()));
    put(offset);
    put(static_cast<std::uint64_t>(blobs[i].size()));
    offset += blobs[i].size();
    ++i;
  }
  for (const std::string& blob : blobs) out.write(blob.data(), static_cast<std::streamsize>(blob.size()));
  return static_cast<bool>(out);
}

bool WriteCompressedFile(const std::string& path, std::string_view bytes, int level) {
  ZSTD_CCtx* context = ZSTD_createCCtx();
  if (!context) return false;
  ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, level);
  ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
  std::string frame(ZSTD_compressBound(bytes.size()), '\0');
  const std::size_t size = ZSTD_compress2(context, frame.data(), frame.size(), bytes.data(), bytes.size());
  ZSTD_freeCCtx(context);
  if (ZSTD_isError(size)) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(frame.data(), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

// Looks at the first four bytes only, so true does not mean that the frame is whole;
// DecompressFrame establishes that.
bool IsCompressedFrame(std::string_view bytes) {
  std::uint32_t magic = 0;
  if (bytes.size() < sizeof magic) return false;
  std::memcpy(&magic, bytes.data(), sizeof magic);
  return magic == ZSTD_MAGICNUMBER;
}

bool DecompressFrame(std::string_view frame, std::size_t maxBytes, std::string& bytes) {
  const unsigned long long content = ZSTD_getFrameContentSize(frame.data(), frame.size());
  // One frame and nothing after it: a second frame or trailing bytes are damage.
  const std::size_t frameSize = ZSTD_findFrameCompressedSize(frame.data(), frame.size());
  // The size stated in the frame is held against the limit before that much memory is allocated.
  // Frames that do not state their size are refused.
  if (content == ZSTD_CONTENTSIZE_UNKNOWN || content == ZSTD_CONTENTSIZE_ERROR || content > maxBytes ||
      ZSTD_isError(frameSize) || frameSize != frame.size()) {
    return false;
  }
  std::string out(static_cast<std::size_t>(content), '\0');
  const std::size_t got = ZSTD_decompress(out.data(), out.size(), frame.data(), frame.size());
  if (ZSTD_isError(got) || got != out.size()) return false;
  // Assigned only after everything has passed, so the caller's string is unchanged on failure.
  bytes = std::move(out);
  return true;
}

BakedArtCounts BakedArtCountsSoFar() { return TheStore().Counts(); }

void ForgetBakedArt() { TheStore().Forget(); }

}  // namespace game::art
