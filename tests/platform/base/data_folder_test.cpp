/*
 * Checks that a DataFolderOverride sends path lookups and reads to another folder while it lives,
 * and that the built folder is back once it is destroyed.
 */
#include "platform/base/data_folder.h"

#include "tests/support/core_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace game {
namespace {

using testing::TempStore;

TEST(DataFolder, AnOverrideRedirectsEveryAssetUntilItEnds) {
  const std::string built = DataFolder::Directory();
  ASSERT_TRUE(std::filesystem::exists(DataFolder::PathOf("levels.json"))) << "the build copies data/ there";
  TempStore folder;
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // ReadText looks for it.
  std::ofstream(folder.dir() / "only_here.json") << "{}";
  {
    DataFolderOverride redirected(folder.dir().string());
    EXPECT_EQ(DataFolder::PathOf("levels.json"), folder.dir().string() + "/levels.json");
    std::string text = "kept";
    EXPECT_FALSE(DataFolder::ReadText("levels.json", text));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(DataFolder::ReadText("only_here.json", text));
    EXPECT_EQ(text, "{}");
  }
  EXPECT_EQ(DataFolder::Directory(), built);
}

}  // namespace
}  // namespace game
