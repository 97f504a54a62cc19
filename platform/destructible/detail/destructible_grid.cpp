// The cells and chunks of a destructible sprite: the solid bits, which chunks
// a change reaches and who is told of it, and the islands a change leaves.
#include "platform/destructible/detail/destructible_grid.h"

#include "platform/physics/rigidbody2d.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace game {

using destructible_detail::FRINGE;

// Makes an empty grid: negative sizes become 0, and alpha, original and solid bits restart at
// zero. A row takes whole 64-bit words, so a width of 100 needs (100 + 63) / 64 = 2, with 28 spare
// bits left at zero. Chunk counts follow from the size, so they are remade last.
void DestructibleSprite::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  const std::size_t cells = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  alpha_.assign(cells, 0);
  original_.assign(cells, 0);
  wordsPerRow_ = (width_ + 63) / 64;
  bits_.assign(static_cast<std::size_t>(height_) * static_cast<std::size_t>(wordsPerRow_), 0);
  solidCount_ = 0;
  RefreshChunks();
}

// Rounds up, so a width of 130 with chunks of 64 gives 3 columns, the last 2 pixels wide. Pending
// marks are dropped because their indices belong to the former chunk grid.
void DestructibleSprite::RefreshChunks() {
  chunkColumns_ = (width_ + chunkSize_ - 1) / chunkSize_;
  chunkRows_ = (height_ + chunkSize_ - 1) / chunkSize_;
  chunkDirty_.assign(static_cast<std::size_t>(chunkColumns_) * static_cast<std::size_t>(chunkRows_), 0);
  dirtyChunks_.clear();
}

// Pixel 70 is bit 6 of word 1 in its row. Neither checks bounds nor adjusts solidCount_; the
// caller must see to both.
void DestructibleSprite::SetSolidBit(int x, int y, bool solid) {
  std::uint64_t& word =
      bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(wordsPerRow_) + static_cast<std::size_t>(x >> 6)];
  const std::uint64_t bit = 1ull << (x & 63);
  word = solid ? (word | bit) : (word & ~bit);
}

// Flips the row, as the grid counts up from the bottom and the texture down from the top: y = 0 is
// texture row height_ - 1. Makes no range check of its own.
std::uint8_t* DestructibleSprite::PixelOf(int x, int y) const { return sprite_->texture->Pixel(x, height_ - 1 - y); }

int DestructibleSprite::AlphaAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return alpha_[Cell(x, y)];
}

// Passes the address of bits_ itself, so a pointer kept from it must not be used after a Resize,
// which may move the storage.
SolidBits DestructibleSprite::solidBits() const { return {bits_.data(), width_, height_, wordsPerRow_}; }

// Chunks are numbered row by row from the bottom left; upper ends are exclusive and clipped to the
// sprite. With a width of 130 and chunks of 64, chunk 2 spans x 128 to 130. The divisor of at
// least 1 keeps an empty sprite from dividing by zero.
CellBox DestructibleSprite::ChunkBox(int chunk) const {
  const int cx = chunk % std::max(1, chunkColumns_);
  const int cy = chunk / std::max(1, chunkColumns_);
  return {cx * chunkSize_, cy * chunkSize_, std::min(width_, (cx + 1) * chunkSize_),
          std::min(height_, (cy + 1) * chunkSize_)};
}

// Marks the chunks that a change of pixels x0..x1 (both included) in row y can reach, each listed
// once thanks to its flag. With chunks of 64 and a margin of 9, x = 54 reaches 63 and stays in
// column 0, while x = 55 reaches 64 and marks column 1 too.
void DestructibleSprite::MarkChunksAround(int y, int x0, int x1) {
  const int cx0 = std::max(0, (x0 - DESTRUCTIBLE_CHUNK_MARGIN) / chunkSize_);
  const int cx1 = std::min(chunkColumns_ - 1, (x1 + DESTRUCTIBLE_CHUNK_MARGIN) / chunkSize_);
  const int cy0 = std::max(0, (y - DESTRUCTIBLE_CHUNK_MARGIN) / chunkSize_);
  const int cy1 = std::min(chunkRows_ - 1, (y + DESTRUCTIBLE_CHUNK_MARGIN) / chunkSize_);
  for (int cy = cy0; cy <= cy1; ++cy) {
    for (int cx = cx0; cx <= cx1; ++cx) {
      const int index = cy * chunkColumns_ + cx;
      if (chunkDirty_[static_cast<std::size_t>(index)]) continue;
      chunkDirty_[static_cast<std::size_t>(index)] = 1;
      dirtyChunks_.push_back(index);
    }
  }
}

void DestructibleSprite::FlushDirty(bool all) {
  // A rebuild replaces the whole outline, so the marks of single chunks no longer matter.
  if (all) {
    std::fill(chunkDirty_.begin(), chunkDirty_.end(), 0);
    dirtyChunks_.clear();
    Tell(Event::Rebuilt);
    return;
  }
  if (dirtyChunks_.empty()) return;
  // Row by row, so that shapes are made in the same order whatever touched them.
  std::sort(dirtyChunks_.begin(), dirtyChunks_.end());
  // The list and its flags are reset only after this call, because Tell passes dirtyChunks_ on to
  // the observers.
  Tell(Event::ChunksChanged);
  for (int i : dirtyChunks_) chunkDirty_[static_cast<std::size_t>(i)] = 0;
  dirtyChunks_.clear();
}

// Keeps a bare pointer without owning it, so an observer must be removed before it dies. One
// removed and added again during telling gets a new slot at the end, which the current round does
// not reach.
void DestructibleSprite::AddObserver(DestructibleObserver& observer) {
  if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end()) observers_.push_back(&observer);
}

void DestructibleSprite::RemoveObserver(DestructibleObserver& observer) {
  const auto at = std::find(observers_.begin(), observers_.end(), &observer);
  if (at == observers_.end()) return;
  // While observers are being told the list keeps its length, so that the
  // loop telling them neither skips one nor reads past the end.
  if (telling_ > 0) {
    *at = nullptr;
  } else {
    observers_.erase(at);
  }
}

// Slots emptied during telling stay in the list until the sweep in Tell, so nulls are left out.
int DestructibleSprite::observerCount() const {
  return static_cast<int>(std::count_if(observers_.begin(), observers_.end(), [](auto* o) { return o != nullptr; }));
}

// telling_ is a depth, since an observer may cause another Tell before this one returns. Only the
// outermost call sweeps out the nulls, so no outer loop finds its list shortened.
void DestructibleSprite::Tell(Event event) {
  if (observers_.empty()) return;
  ++telling_;
  // Observers added while telling come after COUNT and hear from the next change on.
  const std::size_t count = observers_.size();
  // Goes by index, because an observer added by a callback may make the vector reallocate and
  // would invalidate iterators.
  for (std::size_t i = 0; i < count; ++i) {
    DestructibleObserver* observer = observers_[i];
    if (!observer) continue;
    switch (event) {
      case Event::ChunksChanged:
        observer->OnChunksChanged(*this, dirtyChunks_);
        break;
      case Event::Rebuilt:
        observer->OnRebuilt(*this);
        break;
      case Event::Destroyed:
        observer->OnSpriteDestroyed(*this);
        break;
    }
  }
  if (--telling_ == 0) std::erase(observers_, nullptr);
}

// Finds islands by union-find over runs rather than pixels, copies the object once for each piece,
// and only then removes from this sprite what it no longer keeps. That order leaves the source
// pixels in place while the copies are made.
void DestructibleSprite::Split() {
  // Runs of solid cells per row, joined into islands where they overlap the row below.
  struct Run {
    int y, x0, x1;
  };
  std::vector<Run> runs;
  // The extra entry lets rowStart[y] and rowStart[y + 1] bound the runs of the last row as well.
  std::vector<std::size_t> rowStart(static_cast<std::size_t>(height_) + 1, 0);
  for (int y = 0; y < height_; ++y) {
    rowStart[static_cast<std::size_t>(y)] = runs.size();
    // Start of the run being read, kept across words: bits 60..63 of word 0 and 0..2 of word 1
    // give the single run [60, 67).
    int open = -1;
    for (int wx = 0; wx < wordsPerRow_; ++wx) {
      std::uint64_t word =
          bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(wordsPerRow_) + static_cast<std::size_t>(wx)];
      int bit = 0;
      while (bit < 64) {
        if (open < 0) {
          const std::uint64_t rest = word >> bit;
          if (!rest) break;
          bit += std::countr_zero(rest);
          open = wx * 64 + bit;
        } else {
          // The shift brings in zeros at the top, so the end of the word is not taken for a gap
          // and the run stays open into the next word.
          const std::uint64_t rest = ~word >> bit;
          if (!rest) break;
          bit += std::countr_zero(rest);
          runs.push_back({y, open, wx * 64 + bit});
          open = -1;
        }
      }
    }
    // Needed when width_ fills its last word; otherwise a zero spare bit has already closed the
    // run at width_.
    if (open >= 0) runs.push_back({y, open, width_});
  }
  rowStart[static_cast<std::size_t>(height_)] = runs.size();

  std::vector<std::size_t> parent(runs.size());
  std::iota(parent.begin(), parent.end(), 0);
  // Each step links a run to its grandparent, which shortens the path for later searches.
  auto find = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (int y = 1; y < height_; ++y) {
    std::size_t a = rowStart[static_cast<std::size_t>(y - 1)];
    const std::size_t aEnd = rowStart[static_cast<std::size_t>(y)];
    std::size_t b = aEnd;
    const std::size_t bEnd = rowStart[static_cast<std::size_t>(y) + 1];
    while (a < aEnd && b < bEnd) {
      // Both comparisons are strict, so runs that touch only at a corner, such as [0, 3) and [3,
      // 6), stay apart.
      if (runs[a].x0 < runs[b].x1 && runs[b].x0 < runs[a].x1) {
        const std::size_t ra = find(a);
        const std::size_t rb = find(b);
        // The smaller index becomes the root, so links never point upward and cannot form a cycle.
        if (ra != rb) parent[std::max(ra, rb)] = std::min(ra, rb);
      }
      // The run that ends first can meet nothing further in the other row, so it is the one to
      // pass.
      if (runs[a].x1 < runs[b].x1) {
        ++a;
      } else {
        ++b;
      }
    }
  }

  // Islands in the order of their lowest, leftmost run, so every run of the same stamp splits alike.
  std::vector<Island> islands;
  std::vector<int> islandOf(runs.size(), -1);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::size_t root = find(i);
    if (islandOf[root] < 0) {
      islandOf[root] = static_cast<int>(islands.size());
      islands.emplace_back();
    }
    Island& island = islands[static_cast<std::size_t>(islandOf[root])];
    island.runs.push_back({runs[i].y, runs[i].x0, runs[i].x1});
    island.pixels += runs[i].x1 - runs[i].x0;
  }
  if (islands.empty()) return;
  std::size_t largest = 0;
  for (std::size_t i = 1; i < islands.size(); ++i) {
    // On a tie the earlier island stays the largest.
    if (islands[i].pixels > islands[largest].pixels) largest = i;
  }
  // If even the largest is too small, all are: no copy is made and every island is removed.
  const bool keepLargest = islands[largest].pixels >= minSplitPixels_;
  if (islands.size() == 1 && keepLargest) return;

  Rigidbody2D* body = GetComponent<Rigidbody2D>();
  const int total = solidCount_;
  const bool shareMass = body && !body->useAutoMass() && total > 0;
  const float mass = body ? body->mass() : 0.0f;
  for (std::size_t i = 0; i < islands.size(); ++i) {
    if (i == largest || islands[i].pixels < minSplitPixels_) continue;
    // Set only around Instantiate, so that any other copy of this sprite is not cut down to an
    // island.
    copyIsland_ = &islands[i];
    SceneObject* copy = Instantiate(gameObject(), transform().parent());
    copyIsland_ = nullptr;
    copy->SetName(gameObject().name());
    if (auto* piece = copy->GetComponent<Rigidbody2D>(); piece && body) {
      // Shares use the count from before the split: of 1000 pixels and mass 8, a piece of 250 gets
      // 2. The shares of islands too small to keep go to no one.
      if (shareMass) piece->SetMass(mass * static_cast<float>(islands[i].pixels) / static_cast<float>(total));
      // A piece moves as its part of the platform did, turning included.
      piece->SetVelocity(body->GetPointVelocity(piece->worldCenterOfMass()));
      piece->SetAngularVelocity(body->angularVelocity());
    }
  }
  for (std::size_t i = 0; i < islands.size(); ++i) {
    if (i != largest || !keepLargest) RemoveIsland(islands[i]);
  }
  if (shareMass && keepLargest)
    body->SetMass(mass * static_cast<float>(islands[largest].pixels) / static_cast<float>(total));
}

// Clears the island and its soft edge in grid and texture, and marks the chunks without telling
// observers, which is left to FlushDirty. original_ and the texels' colours stay as they were.
void DestructibleSprite::RemoveIsland(const Island& island) {
  int x0 = width_, x1 = -1, y0 = height_, y1 = -1;
  auto clear = [&](int x, int y) {
    alpha_[Cell(x, y)] = 0;
    PixelOf(x, y)[3] = 0;
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  };
  for (const Island::Run& r : island.runs) {
    for (int x = r.x0; x < r.x1; ++x) {
      clear(x, r.y);
      SetSolidBit(x, r.y, false);
    }
    solidCount_ -= r.x1 - r.x0;
    for (int y = std::max(0, r.y - FRINGE); y <= std::min(height_ - 1, r.y + FRINGE); ++y) {
      for (int x = std::max(0, r.x0 - FRINGE); x < std::min(width_, r.x1 + FRINGE); ++x) {
        // Solid cells are passed over here, so another island within FRINGE keeps its pixels.
        const int a = alpha_[Cell(x, y)];
        if (a > 0 && a < DESTRUCTIBLE_SOLID_ALPHA) clear(x, y);
      }
    }
    // Runs end exclusively but MarkChunksAround takes an inclusive end, hence the - 1.
    MarkChunksAround(r.y, r.x0, r.x1 - 1);
  }
  // The highest grid row is the first texture row: with height 100 and rows 10..19 cleared, the
  // box starts at texture row 80 and is 10 rows high.
  if (x1 >= 0) sprite_->texture->MarkDirty({x0, height_ - 1 - y1, x1 - x0 + 1, y1 - y0 + 1});
}

}  // namespace game
