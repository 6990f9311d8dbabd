// The shop template against the play scene: the same coin key, one catalogue entry per colour
// set of the item loader (its model painted in that set), and a never-sold entry that a level's
// unlock pickup opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "state/keys.hpp"

namespace mm::test {
namespace {

using Json = nlohmann::json;

Json read(const std::string& file) {
  std::ifstream in(std::string(MM_CONTENT_DIR) + "/" + file);
  EXPECT_TRUE(in) << file;
  return in ? Json::parse(in) : Json::object();
}

// Every component of `type` in a scene's or template's object tree.
std::vector<Json> components(const Json& root, const std::string& type) {
  std::vector<Json> out;
  std::function<void(const Json&)> walk = [&](const Json& o) {
    for (const auto& c : o.value("components", Json::array()))
      if (c.value("type", "") == type) out.push_back(c);
    for (const auto& child : o.value("children", Json::array())) walk(child);
  };
  if (root.contains("objects"))
    for (const auto& o : root["objects"]) walk(o);
  else walk(root);
  return out;
}

class ShopContent : public ::testing::Test {
 protected:
  Json shop = read("templates/GarageShop.json");
  Json play = read("GamePlay.json");
  Json manager() {
    auto m = components(shop, "ItemManager");
    EXPECT_EQ(m.size(), 1u);
    return m.empty() ? Json::object() : m[0];
  }
};

TEST_F(ShopContent, TheShopSpendsTheCoinsThatThePlaySceneEarns) {
  EXPECT_EQ(manager().value("saveCoinsAs", ""), keys::kCoins);
  auto pickups = components(play, "AddCoins");
  ASSERT_FALSE(pickups.empty());
  for (const auto& p : pickups) EXPECT_EQ(p.value("AddTo", ""), keys::kCoins);
}

TEST_F(ShopContent, EachEntryShowsAModelInTheColourSetThatPlayPaintsForIt) {
  auto loaders = components(play, "LoadItem");
  ASSERT_EQ(loaders.size(), 1u);
  const Json& loader = loaders[0];
  EXPECT_EQ(manager().value("managerIndex", -1), loader.value("managerIndex", -2));
  const char* sets[] = {"Red", "Yellow", "Green", "Turq", "Pink"};
  const Json shop_manager = manager();
  const Json& items = shop_manager["items"];
  ASSERT_EQ(items.size(), 5u);
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(sets[i]);
    EXPECT_EQ(items[i].value("loadScene", ""), "LevelSelection");
    // The shown model paints the same parts, in the same order, with the same textures.
    Json model = read("templates/" + items[i].value("prefab", "") + ".json");
    auto paints = components(model, "PaintSet");
    ASSERT_EQ(paints.size(), 1u);
    const Json& set = loader[sets[i]];
    EXPECT_EQ(paints[0]["textures"], set);
    const Json& painted = paints[0]["renderers"];
    ASSERT_EQ(painted.size(), loader["rend"].size());
    auto part = [](const Json& path) {
      std::string p = path.get<std::string>();
      return p.substr(p.rfind('/') + 1);
    };
    for (std::size_t k = 0; k < painted.size(); ++k) EXPECT_EQ(part(painted[k]), part(loader["rend"][k])) << k;
  }
}

TEST_F(ShopContent, AnEntryThatIsNeverSoldIsOpenedByAPickupInTheLevels) {
  std::vector<std::string> pickups;
  for (const auto& u : components(play, "UnlockItem")) pickups.push_back(u.value("itemName", ""));
  int never_sold = 0;
  const Json shop_manager = manager();
  for (const auto& item : shop_manager["items"]) {
    if (!item.value("doNotUnlockWithCoins", false)) continue;
    ++never_sold;
    std::string name = item.value("itemName", "");
    EXPECT_NE(std::find(pickups.begin(), pickups.end(), name), pickups.end()) << name;
  }
  EXPECT_GE(never_sold, 1);
}

}  // namespace
}  // namespace mm::test
