// The catalogue is read as it streams, without a document: it must give what the
// records' own readers give, and the same errors.
#include "sdk/crosspromo/CatalogueReader.h"

#include "engine/core/JsonText.h"
#include "engine/serialize/JsonMapping.h"
#include "tests/support/ReadFile.h"

#include <gtest/gtest.h>

#include <string>

namespace Ostrel::Core::CrossPromotion {
namespace {

using testsupport::ReadFile;

// Reads the same text twice, once streamed and once through a parsed document and the record
// mapping, then compares both results as JSON. A member that only one of the two paths handles
// shows up as a difference, provided the shipped catalogue uses it.
TEST(CatalogueReaderTest, TheShippedCatalogueReadsAsTheRecordsDescribeIt) {
    const std::string text = ReadFile(std::string(SALTMARROW_SOURCE_DIR) + "/assets/CrossPromo/games.json");
    ASSERT_FALSE(text.empty());
    GameCollectionFile streamed;
    std::string error;
    ASSERT_TRUE(ReadCatalogue(text, streamed, error)) << error;
    GameCollectionFile mapped;
    ASSERT_TRUE(engine::FromJson(*engine::ParseJson(text), mapped, &error)) << error;
    ASSERT_GT(streamed.Games.size(), 1u);
    EXPECT_EQ(engine::ToJson(streamed), engine::ToJson(mapped));
    // This is an implication: a list with entries must have its flag set, while an empty list may
    // have it either way.
    for (const Game& g : streamed.Games) EXPECT_TRUE(g.hasAdvertisedGamesAndroid || g.AdvertisedGamesAndroid.empty());
}

TEST(CatalogueReaderTest, NullsKeepDefaultsUnknownMembersAreSkippedAndAbsentListsDifferFromEmptyOnes) {
    // The nested Extra value stands before IconsPath and Games on purpose: if skipping it ended at
    // the wrong bracket, the members after it would be lost or misread. The same holds for Unknown
    // and note further in.
    const std::string text = R"({"HostingUrl": null, "Extra": {"deep": [1, {"x": null}, [[]]]}, "IconsPath": "i/",
        "Games": [
          {"Name": "A", "AppIdInternal": 7.0, "WidgetRefreshRate": 30, "Description": null, "Unknown": [[1], {}],
           "AdvertisedGamesAndroid": [{"format": 2, "gameName": "B", "note": [1]}, {"gameName": null}]},
          {"Name": "B", "AdvertisedGamesAndroid": [], "AdvertisedGamesiOS": null, "ShowDirectlyFromWidgetAndroid": true,
           "IconName": "b.png", "IconName": "b2.png"}
        ]})";
    GameCollectionFile file;
    std::string error;
    ASSERT_TRUE(ReadCatalogue(text, file, error)) << error;
    EXPECT_EQ(file.HostingUrl, GameCollectionFile::kDefaultHostingUrl);
    EXPECT_EQ(file.IconsPath, "i/");
    ASSERT_EQ(file.Games.size(), 2u);
    const Game& a = file.Games[0];
    EXPECT_EQ(a.Name, "A");
    // 7.0 is accepted for an integer member because its value is whole; 1.5 is refused in
    // BadCataloguesNameTheProblem.
    EXPECT_EQ(a.AppIdInternal, 7);
    EXPECT_EQ(a.WidgetRefreshRate, 30.0f);
    ASSERT_EQ(a.AdvertisedGamesAndroid.size(), 2u);
    EXPECT_EQ(a.AdvertisedGamesAndroid[0].format, Format::Banner);
    EXPECT_EQ(a.AdvertisedGamesAndroid[0].gameName, "B");
    // The null name leaves an empty string, but the entry itself still counts towards the two.
    EXPECT_EQ(a.AdvertisedGamesAndroid[1].gameName, "");
    EXPECT_TRUE(a.hasAdvertisedGamesAndroid);
    EXPECT_FALSE(a.hasAdvertisedGamesiOS);
    const Game& b = file.Games[1];
    EXPECT_TRUE(b.hasAdvertisedGamesAndroid) << "an empty list is a list";
    EXPECT_TRUE(b.AdvertisedGamesAndroid.empty());
    EXPECT_FALSE(b.hasAdvertisedGamesiOS) << "a null list is no list";
    EXPECT_TRUE(b.ShowDirectlyFromWidgetAndroid);
    EXPECT_EQ(b.WidgetRefreshRate, 180.0f);
    EXPECT_EQ(b.IconName, "b2.png") << "the last of a repeated member counts";
}

TEST(CatalogueReaderTest, BadCataloguesNameTheProblem) {
    // The outer object is level 1 and the 16 arrays inside it make 17, one more than the 16 levels
    // allowed.
    const std::string deep = "{\"Extra\": " + std::string(16, '[') + std::string(16, ']') + "}";
    // Errors spell out the path from the outside in, with list positions counted from 0, so a bad
    // second game is reported under [1]. A null list element is an error, although a null member
    // merely keeps its default. The number cases probe separate limits: 3000000000 is above the
    // 32-bit maximum of 2147483647, and 1e400 does not even fit a double. The last text holds 5 <<
    // 20 = 5242880 characters to exceed the size limit.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {R"({"Games": "not a list"})", "member 'Games': expected an array, found a string"},
        {R"({"IconsPath": 5})", "member 'IconsPath': expected a string, found an integer"},
        {R"({"Games": [{"Name": "A"}, 7]})", "member 'Games': [1]: expected an object, found an integer"},
        {R"({"Games": [null]})", "member 'Games': [0]: expected an object, found null"},
        {R"({"Games": [{"WidgetRefreshRate": "fast"}]})",
         "member 'Games': [0]: member 'WidgetRefreshRate': expected a number, found a string"},
        {R"({"Games": [{"AppIdInternal": 3000000000}]})", "member 'Games': [0]: member 'AppIdInternal': integer out of range"},
        {R"({"Games": [{"AppIdInternal": 1.5}]})",
         "member 'Games': [0]: member 'AppIdInternal': expected an integer, found a number"},
        {R"({"Games": [{"Name": {"first": "A"}}]})", "member 'Games': [0]: member 'Name': expected a string, found an object"},
        {R"({"Games": [{"ShowDirectlyFromWidgetAndroid": [true]}]})",
         "member 'Games': [0]: member 'ShowDirectlyFromWidgetAndroid': expected a boolean, found an array"},
        {R"({"Games": [{"AdvertisedGamesiOS": {}}]})",
         "member 'Games': [0]: member 'AdvertisedGamesiOS': expected an array, found an object"},
        {R"({"Games": [{"AdvertisedGamesAndroid": [{"gameName": "B"}, {"format": "big"}]}]})",
         "member 'Games': [0]: member 'AdvertisedGamesAndroid': [1]: member 'format': expected an enumeration value"},
        {R"({"Games": [{"AdvertisedGamesAndroid": ["B"]}]})",
         "member 'Games': [0]: member 'AdvertisedGamesAndroid': [0]: expected an object, found a string"},
        {"[1, 2, 3]", "The catalogue is not a JSON object"},
        {"\"games\"", "The catalogue is not a JSON object"},
        {"<html>Service unavailable</html>", "syntax error"},
        {R"({"Games": [)", "syntax error"},
        {R"({"Games": [{"AppIdInternal": 1e400}]})", "number overflow"},
        {deep, "nested deeper than 16 levels"},
        {"{\"HostingUrl\": \"" + std::string(5u << 20, 'x') + "\"}", "document too large"},
    };
    for (const auto& c : cases) {
        // The trace is cut to 80 characters because the largest text would otherwise put over 5
        // million into a failure message.
        SCOPED_TRACE(c.text.substr(0, 80));
        GameCollectionFile file;
        std::string error;
        EXPECT_FALSE(ReadCatalogue(c.text, file, error));
        // Only a part of the message has to match, so the reader may add details such as a
        // position around it.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace Ostrel::Core::CrossPromotion
