// Bakes the ground pictures, the sky backdrops and the rest of the art a start paints (wood, stone,
// guns, panels, icons: everything the art kit paints for a new player's start) at build time:
// painting them takes most of a second, loading them a few milliseconds. The build runs it
// whenever the data or the painter's code changes; the game checks each ground file's key and the
// art's fingerprint, and paints what is stale itself.
//
// With --compress the grounds and skies are written compressed, for a build that is downloaded.
//
// With --preview it draws every level of a catalogue instead, as the portrait camera would
// frame it (painted ground, platforms, stones and stand-ins for the humans), so a level's
// author sees at a glance whether it fits the view and whether anything floats or overlaps.

#include "app/startup_art.h"
#include "core/level_info_so.h"
#include "platform/art/baked_art.h"
#include "platform/art/painter.h"
#include "platform/render/image_file.h"
#include "presentation/sky_backdrops.h"
#include "world/ground_shapes.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using game::GroundPart;
using game::GroundShape;

// One picture to bake: a part of a ground shape, or (with no shape) sky backdrop SKY.
struct Job {
  const GroundShape* shape;
  GroundPart part;
  int sky = -1;

  std::string FileName() const { return shape ? game::GroundBakedFileName(*shape, part) : game::SkyBakedFileName(sky); }
  std::uint64_t Key() const { return shape ? game::GroundBakeKey(*shape, part) : game::SkyBakeKey(sky); }
  game::GroundPicture Paint() const {
    if (shape) return game::PaintGroundPart(*shape, part);
    return {game::PaintSkyBackdrop(sky), {0.5f, 0.5f}};
  }
};

// The build shares its cores with other jobs: a few threads are enough to hide the painting.
constexpr unsigned MAX_THREADS = 4;

int Bake(const std::string& groundsFile, const std::filesystem::path& outDir, const std::filesystem::path& stamp,
         game::BakedStorage storage) {
  std::vector<GroundShape> shapes;
  std::string error;
  if (!game::GroundShapes::ReadFile(groundsFile, shapes, error)) {
    std::fprintf(stderr, "bake_art: %s\n", error.c_str());
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  std::vector<Job> jobs;
  for (const GroundShape& shape : shapes) {
    jobs.push_back({&shape, GroundPart::Ground});
    jobs.push_back({&shape, GroundPart::UnderGround});
  }
  for (int sky = 0; sky < game::SKY_BACKDROP_BAKED; ++sky) jobs.push_back({nullptr, GroundPart::Ground, sky});
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex printing;
  const auto work = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      const Job& job = jobs[i];
      const game::GroundPicture picture = job.Paint();
      const std::filesystem::path path = outDir / job.FileName();
      if (!game::WriteBakedPicture(path.string(), job.Key(), picture, storage)) {
        const std::lock_guard lock(printing);
        std::fprintf(stderr, "bake_art: cannot write %s\n", path.string().c_str());
        failed = true;
      }
    }
  };
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, MAX_THREADS);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  if (failed) return 1;
  // Pictures of shapes that are gone would only waste space in the data folder.
  for (const auto& entry : std::filesystem::directory_iterator(outDir, ec)) {
    const std::string name = entry.path().filename().string();
    const bool known = std::any_of(jobs.begin(), jobs.end(), [&](const Job& job) { return name == job.FileName(); });
    if (!known && entry.path().extension() == ".rgba") std::filesystem::remove(entry.path(), ec);
  }
  // The rest of the start's art is painted by building the main scene, which reads the grounds just baked.
  const auto art = game::PaintStartupArt();
  const std::filesystem::path artPath = outDir / std::filesystem::path(game::art::BAKED_ART_FILE).filename();
  if (art.empty() || !game::art::WriteBakedArt(artPath.string(), art)) {
    std::fprintf(stderr, "bake_art: cannot bake the start's art into %s\n", artPath.string().c_str());
    return 1;
  }
  std::ofstream(stamp) << jobs.size() << " baked pictures and " << art.size() << " pictures of the start's art\n";
  return 0;
}

// The preview's picture: half the reference screen.
constexpr int PREVIEW_WIDTH = 540;
constexpr int PREVIEW_HEIGHT = 960;
// The camera keeps 100 of the reference screen's 1080 pixels free at either side.
constexpr float SIDE_MARGIN = 100.0f / 1080.0f;
// A human's stand-in: the figure's size, its position at the middle of its body.
constexpr float HUMAN_WIDTH = 0.5f;
constexpr float HUMAN_HEIGHT = 1.3f;
constexpr float HUMAN_CENTRE_ABOVE_FEET = 0.6f;

class PreviewCanvas {
 public:
  PreviewCanvas(const game::LevelInfo& level) : texture_(PREVIEW_WIDTH, PREVIEW_HEIGHT), painter_(texture_) {
    float minX = level.playerPos.x, maxX = level.playerPos.x;
    for (const game::EnemyInfo& enemy : level.enemies) {
      minX = std::min(minX, enemy.pos.x);
      maxX = std::max(maxX, enemy.pos.x);
    }
    const float width = (maxX - minX + HUMAN_WIDTH) / (1.0f - 2.0f * SIDE_MARGIN);
    scale_ = PREVIEW_WIDTH / width;
    centre_ = {(minX + maxX) * 0.5f, level.playerPos.y + 0.18f * width * PREVIEW_HEIGHT / PREVIEW_WIDTH};
  }

  game::Vector2 ToPixels(game::Vector2 world) const {
    return {PREVIEW_WIDTH * 0.5f + (world.x - centre_.x) * scale_,
            PREVIEW_HEIGHT * 0.5f - (world.y - centre_.y) * scale_};
  }
  game::Vector2 ToWorld(float px, float py) const {
    return {centre_.x + (px - PREVIEW_WIDTH * 0.5f) / scale_, centre_.y - (py - PREVIEW_HEIGHT * 0.5f) / scale_};
  }

  void Sky() {
    painter_.FillGradient(game::Shape::RoundedRect({-1, -1}, {PREVIEW_WIDTH + 1.0f, PREVIEW_HEIGHT + 1.0f}, 0), {0, 0},
                          game::Color::FromBytes(74, 163, 236), {0, PREVIEW_HEIGHT},
                          game::Color::FromBytes(196, 236, 255));
  }

  // Draws SPRITE's texture with its pivot at WORLD, sampling the nearest texel.
  void Picture(const game::Sprite& sprite, game::Vector2 world) {
    const game::Texture2D& t = *sprite.texture;
    const float ppu = sprite.pixelsPerUnit;
    const float left = world.x - sprite.pivot.x * t.width() / ppu,
                top = world.y + (1.0f - sprite.pivot.y) * t.height() / ppu;
    for (int y = 0; y < PREVIEW_HEIGHT; ++y) {
      for (int x = 0; x < PREVIEW_WIDTH; ++x) {
        const game::Vector2 p = ToWorld(x + 0.5f, y + 0.5f);
        const int tx = static_cast<int>((p.x - left) * ppu), ty = static_cast<int>((top - p.y) * ppu);
        if (tx < 0 || ty < 0 || tx >= t.width() || ty >= t.height()) continue;
        const std::uint8_t* c = t.Pixel(tx, ty);
        painter_.Blend(x, y, game::Color::FromBytes(c[0], c[1], c[2]), c[3] / 255.0f);
      }
    }
  }

  void Box(game::Vector2 centre, game::Vector2 size, game::Color fill) {
    const game::Vector2 a = ToPixels(centre - size * 0.5f), b = ToPixels(centre + size * 0.5f);
    const game::Shape box = game::Shape::RoundedRect({a.x, b.y}, {b.x, a.y}, 2.0f);
    painter_.Fill(box, fill);
    painter_.Stroke(box, 2.0f, game::Color::FromBytes(40, 30, 24));
  }

  void Disc(game::Vector2 centre, float diameter, game::Color fill) {
    const game::Shape disc = game::Shape::Circle(ToPixels(centre), diameter * 0.5f * scale_);
    painter_.Fill(disc, fill);
    painter_.Stroke(disc, 2.0f, game::Color::FromBytes(40, 30, 24));
  }

  void Cross(game::Vector2 centre, game::Color colour) {
    const game::Vector2 p = ToPixels(centre);
    painter_.Fill(game::Shape::Capsule(p + game::Vector2{-8, -8}, p + game::Vector2{8, 8}, 2.0f), colour);
    painter_.Fill(game::Shape::Capsule(p + game::Vector2{-8, 8}, p + game::Vector2{8, -8}, 2.0f), colour);
  }

  bool Write(const std::string& path) const { return game::WritePng(path, texture_); }

 private:
  game::Texture2D texture_;
  game::Painter painter_;
  game::Vector2 centre_;
  float scale_ = 1.0f;
};

int Preview(const std::string& levelsFile, const std::filesystem::path& outDir) {
  game::LevelInfoSO catalogue;
  std::string error;
  if (!game::LevelInfoSO::LoadFile(levelsFile, catalogue, error) || !game::GroundShapes::Load(error) ||
      !game::GroundShapes::CheckCatalogue(catalogue, levelsFile, error)) {
    std::fprintf(stderr, "bake_art: %s\n", error.c_str());
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  for (const game::LevelInfo& level : catalogue.levelInfos) {
    const std::string& shape = level.groundInfo.groundSpriteShape;
    PreviewCanvas canvas(level);
    canvas.Sky();
    const game::Vector2 centre = level.groundInfo.centerPos;
    const auto ground = game::GroundShapes::GroundSprite(shape);
    // Where the ground hangs its underground part: half the picture's height below the centre.
    if (const auto under = game::GroundShapes::UnderGroundSprite(shape)) {
      canvas.Picture(*under, {centre.x, centre.y - ground->size().y * 0.5f});
    }
    canvas.Picture(*ground, centre);
    for (const game::MapObjectInfo& wood : level.woods)
      canvas.Box(wood.centerPos, wood.size, game::Color::FromBytes(214, 150, 84));
    for (const game::MapObjectInfo& stone : level.stones)
      canvas.Box(stone.centerPos, stone.size, game::Color::FromBytes(150, 156, 166));
    for (const game::MapObjectInfo& round : level.roundStones)
      canvas.Disc(round.centerPos, round.size.x, game::Color::FromBytes(128, 134, 146));
    const auto human = [&](game::Vector2 pos, game::Color colour) {
      canvas.Box({pos.x, pos.y - HUMAN_CENTRE_ABOVE_FEET + HUMAN_HEIGHT * 0.5f}, {HUMAN_WIDTH, HUMAN_HEIGHT}, colour);
    };
    human(level.playerPos, game::Color::FromBytes(60, 132, 230));
    for (const game::EnemyInfo& enemy : level.enemies) human(enemy.pos, game::Color::FromBytes(220, 64, 56));
    canvas.Cross({level.oneShotPos.x, level.oneShotPos.y}, game::Color::FromBytes(255, 220, 40));
    const std::filesystem::path path = outDir / ("level_" + std::to_string(level.levelID) + ".png");
    if (!canvas.Write(path.string())) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--preview") return Preview(argv[2], argv[3]);
  // The browser build's data is downloaded before the game starts: its grounds and skies are compressed.
  const bool compress = argc == 5 && std::string(argv[1]) == "--compress";
  if (argc != 4 && !compress) {
    std::fprintf(stderr,
                 "usage: bake_art [--compress] GROUNDS_JSON OUT_DIR STAMP_FILE\n"
                 "       bake_art --preview LEVELS_JSON OUT_DIR   (grounds from the data folder)\n");
    return 2;
  }
  const int first = compress ? 2 : 1;
  return Bake(argv[first], argv[first + 1], argv[first + 2],
              compress ? game::BakedStorage::Compressed : game::BakedStorage::Raw);
}
