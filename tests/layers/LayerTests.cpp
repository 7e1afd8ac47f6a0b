// The layers of docs/architecture.md hold for every #include of every source.
#include "LayerRules.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

const std::filesystem::path kSource = SALTMARROW_SOURCE_DIR;

std::string Describe(const std::vector<layers::Violation>& found) {
    std::ostringstream out;
    for (const auto& v : found)
        out << "  " << v.file << ":" << v.line << " includes \"" << v.include << "\" (" << v.from << " may not include "
            << v.to << ")\n";
    return out.str();
}

layers::LayerRules Rules() { return layers::LayerRules::FromMarkdown(kSource / "docs" / "architecture.md"); }

}  // namespace

TEST(LayerTest, EveryIncludeOfTheTreeFollowsTheDocumentedLayers) {
    const layers::LayerRules rules = Rules();
    const auto found = rules.Check(kSource);
    EXPECT_TRUE(found.empty()) << "includes against docs/architecture.md:\n" << Describe(found);
    // Every source folder of the tree is named by the rules, so none escapes the check.
    for (const char* folder : {"engine/core", "engine/runtime", "kit", "platform", "sdk/core", "game", "player", "ui", "app"})
        EXPECT_EQ(rules.FolderOf(std::string(folder) + "/X.h"), folder);
}

TEST(LayerTest, AWrongWayIncludeIsReported) {
    // The test of the test: a fixture tree whose engine file includes a game header.
    const auto found = Rules().Check(kSource / "tests" / "layers" / "fixtures");
    ASSERT_EQ(found.size(), 1u) << Describe(found);
    EXPECT_EQ(found[0].file, "engine/core/WrongWay.h");
    EXPECT_EQ(found[0].line, 4);
    EXPECT_EQ(found[0].include, "game/DataManager.h");
    EXPECT_EQ(found[0].from, "engine/core");
    EXPECT_EQ(found[0].to, "game");
}

TEST(LayerTest, RulesAreClosedOverLowerLayersAndOneWay) {
    const auto rules = layers::LayerRules::Parse(
        "low:\n"
        "mid: low\n"
        "top/a top/b: mid   # one unit\n");
    EXPECT_TRUE(rules.Allows("top/a", "low"));  // through mid
    EXPECT_TRUE(rules.Allows("top/a", "top/b"));
    EXPECT_TRUE(rules.Allows("top/b", "top/a"));
    EXPECT_FALSE(rules.Allows("low", "mid"));
    EXPECT_FALSE(rules.Allows("mid", "top/a"));
    EXPECT_EQ(rules.FolderOf("top/a/deep/File.h"), "top/a");
    EXPECT_EQ(rules.FolderOf("elsewhere/File.h"), "");
    EXPECT_THROW(layers::LayerRules::Parse("a: nowhere\n"), std::runtime_error);
    EXPECT_THROW(layers::LayerRules::Parse("a:\na:\n"), std::runtime_error);
}
