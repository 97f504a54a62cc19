/*
 * Checks the gun catalogue, both as authored and after deliberate damage. The first tests load the
 * real guns.json and compare its records with the gun kinds, their assets and their projectile
 * classes. The others parse a copy of that document with one fault put in and expect a single
 * exact error line and an untouched catalogue. Loading builds projectile templates as scene
 * objects, so a PhysicsFixture must exist first.
 */
#include "app/assembly/gun_data_so.h"

#include "platform/base/data_folder.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene_object.h"
#include "shooting/projectiles/bullet_base_d2d.h"
#include "tests/support/physics_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>

namespace game {
namespace {

using nlohmann::json;

// Reads the file anew on each call, so a test may damage its copy freely. The empty second
// iterator marks the end of the stream. A missing file gives empty text, at which json::parse
// throws and the test fails.
json AuthoredCatalogue() {
  std::ifstream in(DataFolder::PathOf("guns.json"));
  return json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

TEST(GunCatalogue, TheAuthoredCatalogueHasEveryKindInOrderWithItsPicturesModelAndTemplate) {
  testing::PhysicsFixture fixture;
  GunDataSO catalogue;
  std::string error;
  ASSERT_TRUE(LoadGunCatalogue(DataFolder::PathOf("guns.json"), catalogue, error)) << error;
  ASSERT_EQ(catalogue.gunInfos.size(), GUN_TYPE_TEXTS.size());
  // Sets of pointers expose sharing: two guns with the same mesh or template would leave fewer
  // entries than there are kinds.
  std::set<const Mesh*> meshes;
  std::set<const BulletBaseD2D*> templates;
  for (std::size_t i = 0; i < catalogue.gunInfos.size(); ++i) {
    const GunInfo& gun = catalogue.gunInfos[i];
    SCOPED_TRACE(gun.gunName);
    // Id, kind and position must agree, so that a gun can be found by any of the three.
    EXPECT_EQ(gun.gunID, static_cast<int>(i));
    EXPECT_EQ(gun.type, static_cast<GunType>(i));
    EXPECT_FALSE(gun.detail.empty());
    EXPECT_TRUE(gun.icon && gun.iconNoBorder);
    // The && order checks the material before its texture is read through it.
    ASSERT_TRUE(gun.mesh && gun.material && gun.material->mainTexture);
    meshes.insert(gun.mesh.get());
    ASSERT_NE(gun.bulletTemplate.Get(), nullptr);
    // The templates are there to be copied, so none may be active in the scene.
    EXPECT_FALSE(gun.bulletTemplate->gameObject().activeInHierarchy());
    templates.insert(gun.bulletTemplate.Get());
  }
  EXPECT_EQ(catalogue.gunInfos.front().price, 0) << "the starting gun is free";
  EXPECT_EQ(meshes.size(), GUN_TYPE_TEXTS.size()) << "every gun has a model of its own";
  EXPECT_EQ(templates.size(), GUN_TYPE_TEXTS.size()) << "every gun has a template of its own";
}

// The projectile class each kind's template carries; the bazooka's is the splitting rocket.
TEST(GunCatalogue, EveryGunFiresTheProjectileClassOfItsKind) {
  // Looked up with at(), which throws for a kind not listed, so a new gun kind needs an entry
  // here.
  const std::map<std::string, std::string> kinds = {
      {"Bazooka", "BulletApacheD2D"},    {"Grenade", "BulletGrenadeD2D"}, {"ShotGun", "BulletShortGunD2D"},
      {"DiggerBom", "BulletDiggerD2D"},  {"Burst", "BulletBurstD2D"},     {"StickyBomb", "BulletStickyD2D"},
      {"BounceBomb", "BulletBounceD2D"}, {"Laser", "BulletLaserD2D"},     {"HailOfBomb", "BulletHailBombD2D"}};
  // Kept whole: a range over a part of a temporary would outlive it.
  const json catalogue = AuthoredCatalogue();
  for (const json& gun : catalogue["gunInfos"]) {
    SCOPED_TRACE(gun["gunName"].get<std::string>());
    EXPECT_EQ(gun["bulletTemplate"]["kind"], kinds.at(gun["type"].get<std::string>()));
  }
}

// spoil changes one thing in an otherwise good document, so the expected line can have just one
// cause.
struct BrokenGunCatalogue {
  const char* name;
  std::function<void(json&)> spoil;
  const char* line;
  friend void PrintTo(const BrokenGunCatalogue& c, std::ostream* out) { *out << c.name; }
};

class BrokenGunCatalogues : public ::testing::TestWithParam<BrokenGunCatalogue> {};

TEST_P(BrokenGunCatalogues, AreRefusedWholeWithOneLineNamingFileRecordAndField) {
  testing::PhysicsFixture fixture;
  json document = AuthoredCatalogue();
  GetParam().spoil(document);
  GunDataSO catalogue;
  // One placeholder entry serves as a marker: a refused document must leave it, neither cleared
  // nor added to.
  catalogue.gunInfos.resize(1);
  std::string error;
  // Parses text directly, and the name passed in is what the error line starts with.
  EXPECT_FALSE(ParseGunCatalogue(document.dump(), "guns.json", catalogue, error));
  EXPECT_EQ(error, GetParam().line);
  EXPECT_EQ(catalogue.gunInfos.size(), 1u) << "nothing is half-loaded";
}

// Returns a reference, so assignments change the document itself. Keep i between 0 and 8 on an
// undamaged document: nlohmann's non-const index fills the array with nulls past its end instead
// of failing.
json& Gun(json& d, int i) { return d["gunInfos"][static_cast<std::size_t>(i)]; }

// Prices must rise strictly: gun 5 given gun 4's price of 2500 is refused although it is not
// lower. In NameTwice the line already shows the copied name, because the record is labelled with
// the name it holds. A bad gunID is reported by index alone, without a gun name. Faults deeper
// down give the full path, such as gunInfos[8].bulletTemplate.child.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenGunCatalogues,
    ::testing::Values(
        BrokenGunCatalogue{"IdNotItsIndex", [](json& d) { Gun(d, 2)["gunID"] = 5; },
                           "guns.json: gunInfos[2]: field \"gunID\" is 5 but the record's index is 2"},
        BrokenGunCatalogue{
            "KindsOutOfOrder", [](json& d) { Gun(d, 3)["type"] = "Burst"; },
            "guns.json: gunInfos[3] (gun \"Digger\"): field \"type\" is Burst but gun 3 must be DiggerBom"},
        BrokenGunCatalogue{"UnknownKind", [](json& d) { Gun(d, 1)["type"] = "Slingshot"; },
                           "guns.json: gunInfos[1] (gun \"Grenade Launcher\"): field \"type\" must be one of "
                           "\"Bazooka\", \"Grenade\", \"ShotGun\", \"DiggerBom\", \"Burst\", \"StickyBomb\", "
                           "\"BounceBomb\", \"Laser\", \"HailOfBomb\", not \"Slingshot\""},
        BrokenGunCatalogue{"OneGunTooMany",
                           [](json& d) {
                             // Copies the last gun so that the tenth record is complete.
                             json extra = Gun(d, 8);
                             // The id matches the new index, 9, and the name and price are changed
                             // too, so the record is refused for its kind and not for one of
                             // these.
                             extra["gunID"] = 9;
                             extra["gunName"] = "Tenth";
                             extra["price"] = 20000;
                             d["gunInfos"].push_back(extra);
                           },
                           "guns.json: gunInfos[9] (gun \"Tenth\"): field \"type\" is HailOfBomb but gun 9 must be "
                           "absent: there are nine kinds"},
        BrokenGunCatalogue{"OneKindMissing", [](json& d) { d["gunInfos"].erase(8); },
                           "guns.json: field \"gunInfos\" must hold at least 9 records"},
        BrokenGunCatalogue{"NameTwice", [](json& d) { Gun(d, 4)["gunName"] = Gun(d, 1)["gunName"]; },
                           "guns.json: gunInfos[4] (gun \"Grenade Launcher\"): field \"gunName\" \"Grenade Launcher\" "
                           "is already the name of an earlier gun"},
        BrokenGunCatalogue{"StartingGunNotFree", [](json& d) { Gun(d, 0)["price"] = 10; },
                           "guns.json: gunInfos[0] (gun \"Bazooka\"): field \"price\" must be 0: the first gun is the "
                           "one every player starts with"},
        BrokenGunCatalogue{
            "PriceNotRising", [](json& d) { Gun(d, 5)["price"] = Gun(d, 4)["price"]; },
            "guns.json: gunInfos[5] (gun \"Sticky Bomb\"): field \"price\" must be above the previous gun's 2500"},
        BrokenGunCatalogue{
            "NegativePrice", [](json& d) { Gun(d, 1)["price"] = -5; },
            "guns.json: gunInfos[1] (gun \"Grenade Launcher\"): field \"price\" must be between 0 and 999999, not -5"},
        BrokenGunCatalogue{"NoDetail", [](json& d) { Gun(d, 6).erase("detail"); },
                           "guns.json: gunInfos[6] (gun \"Bouncer\"): field \"detail\" is missing"},
        BrokenGunCatalogue{"NoTemplate", [](json& d) { Gun(d, 7).erase("bulletTemplate"); },
                           "guns.json: gunInfos[7] (gun \"Laser\"): field \"bulletTemplate\" is missing"},
        BrokenGunCatalogue{"FaultInAChildTemplate",
                           [](json& d) { Gun(d, 8)["bulletTemplate"]["child"]["colliderRadius"] = 0; },
                           "guns.json: gunInfos[8].bulletTemplate.child (gun \"Hail of Bombs\"): field "
                           "\"colliderRadius\" must be above 0 and at most 5, not 0"},
        BrokenGunCatalogue{"PaletteColour", [](json& d) { Gun(d, 2)["palette"]["wood"] = "brown"; },
                           "guns.json: gunInfos[2].palette (gun \"Shotgun\"): field \"wood\" must be a colour written "
                           "#RRGGBB or #RRGGBBAA, not \"brown\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
