#include "app/assembly/gun_data_so.h"

#include "app/assembly/bullet_templates.h"
#include "platform/art/art_kit.h"
#include "platform/base/data_reader.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene_object.h"
#include "shooting/guns/gun_art.h"
#include "shooting/projectiles/bullet_base_d2d.h"

#include <set>
#include <utility>
#include <vector>

namespace game {
namespace {

// Shop buttons show the icon at about this many pixels; painting it larger would only blur it down.
constexpr int ICON_PIXELS = 192;
// The gun pictures are shown on a screen of the reference size at about this many pixels per unit.
constexpr float ICON_PIXELS_PER_UNIT = 100.0f;

// One record as authored, checked before anything is built from it.
struct GunRecord {
  GunInfo info;
  GunPalette palette;
  /// World units from the back of the gun to its muzzle.
  float modelLength = 1.3f;
  BulletTemplateValues bullet;
};

void ReadGun(DataRecord& record, std::size_t index, GunRecord& gun) {
  GunInfo& info = gun.info;
  record.Read("gunID", info.gunID);
  if (record.ok() && info.gunID != static_cast<int>(index))
    record.Fail("gunID", "is " + std::to_string(info.gunID) + " but the record's index is " + std::to_string(index));
  record.Read("gunName", info.gunName);
  record.SetLabel("gun \"" + info.gunName + "\"");
  record.Choice("type", info.type, GUN_TYPE_TEXTS);
  // The gun ID, the stored lock state and the firing pattern are all indexed alike: kind I is gun I.
  if (record.ok() && static_cast<std::size_t>(info.type) != index) {
    record.Fail("type", std::string("is ") + GUN_TYPE_TEXTS[static_cast<std::size_t>(info.type)] + " but gun " +
                            std::to_string(index) + " must be " +
                            (index < GUN_TYPE_TEXTS.size() ? GUN_TYPE_TEXTS[index] : "absent: there are nine kinds"));
  }
  record.Read("price", info.price, NumberLimits::Between(0, 999999));
  record.Read("detail", info.detail);
  record.Read("modelLength", gun.modelLength, NumberLimits::Above(0.0, 5.0), Presence::Optional);
  record.Object(
      "palette",
      [&gun](DataRecord& palette) {
        ReadHexColor(palette, "body", gun.palette.body);
        ReadHexColor(palette, "accent", gun.palette.accent);
        ReadHexColor(palette, "wood", gun.palette.wood);
      },
      Presence::Optional);
  record.Object("bulletTemplate", [&gun](DataRecord& bullet) { BulletTemplateValues::Read(bullet, gun.bullet); });
}

void ReadCatalogue(DataRecord& root, std::vector<GunRecord>& guns) {
  std::set<std::string> names;
  root.Records(
      "gunInfos",
      [&](DataRecord& record, std::size_t index) {
        GunRecord gun;
        ReadGun(record, index, gun);
        if (!record.ok()) return;
        if (!names.insert(gun.info.gunName).second)
          record.Fail("gunName", "\"" + gun.info.gunName + "\" is already the name of an earlier gun");
        else if (index == 0 && gun.info.price != 0)
          record.Fail("price", "must be 0: the first gun is the one every player starts with");
        else if (index > 0 && gun.info.price <= guns.back().info.price)
          record.Fail("price", "must be above the previous gun's " + std::to_string(guns.back().info.price));
        guns.push_back(std::move(gun));
      },
      GUN_TYPE_TEXTS.size());
}

GunInfo Build(GunRecord& record) {
  GunInfo info = std::move(record.info);
  const auto picture = PaintGunPicture(info.type, record.palette);
  info.icon = art::MakeSprite(PaintGunIcon(info.type, record.palette, ICON_PIXELS), ICON_PIXELS_PER_UNIT);
  info.iconNoBorder = art::MakeSprite(picture, ICON_PIXELS_PER_UNIT);
  // A quad in the picture's proportions, held at the grip, with the painted gun as its material.
  const float length = record.modelLength;
  info.mesh = Mesh::Quad({length, length * GUN_PICTURE_HEIGHT / static_cast<float>(GUN_PICTURE_WIDTH)},
                         {GUN_GRIP_X, GUN_GRIP_Y});
  info.mesh->name = info.gunName;
  info.muzzle = GunMuzzleOnModel(info.type, length);
  info.material = std::make_shared<Material>();
  info.material->name = info.gunName;
  info.material->mainTexture = picture;
  SceneObject* bullet = BuildBulletTemplate(record.bullet);
  bullet->SetName(info.gunName + " Bullet");
  info.bulletTemplate = bullet->GetComponent<BulletBaseD2D>();
  return info;
}

bool BuildCatalogue(bool read, std::vector<GunRecord>& records, GunDataSO& out) {
  if (!read) return false;
  GunDataSO catalogue;
  for (GunRecord& record : records) catalogue.gunInfos.push_back(Build(record));
  out = std::move(catalogue);
  return true;
}

}  // namespace

bool LoadGunCatalogue(const std::string& path, GunDataSO& out, std::string& error) {
  std::vector<GunRecord> records;
  return BuildCatalogue(DataReader::ReadFileInto(path, records, ReadCatalogue, error), records, out);
}

bool ParseGunCatalogue(std::string_view text, const std::string& file, GunDataSO& out, std::string& error) {
  std::vector<GunRecord> records;
  return BuildCatalogue(DataReader::ReadInto(text, file, records, ReadCatalogue, error), records, out);
}

}  // namespace game
