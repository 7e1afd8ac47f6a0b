// Parsing a catalogue of 200 games, each promoting ten others (aim: under 2 ms).
#include "sdk/crosspromo/Game.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

std::string Catalogue(int games) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < games; ++i) {
        nlohmann::json promoted = nlohmann::json::array();
        // The remainder wraps the list round at its end: of 200 games, number 195 promotes 196 to
        // 199 and then 0 to 5. Starting k at 1 keeps a game from promoting itself while there are
        // more than ten.
        for (int k = 1; k <= 10; ++k) promoted.push_back({{"format", 0}, {"gameName", "Game " + std::to_string((i + k) % games)}});
        // Both platforms get the same promoted list. Only games whose number divides by 3 have a
        // video address, 67 out of 200; the others hold an empty string.
        list.push_back({{"AppIdInternal", i},
                        {"Name", "Game " + std::to_string(i)},
                        {"Description", "A game of the harbour, number " + std::to_string(i)},
                        {"PlayStoreBundle", "com.ostrel.game" + std::to_string(i)},
                        {"AppStoreBundle", "com.ostrel.game" + std::to_string(i)},
                        {"AppStoreID", std::to_string(1000000 + i)},
                        {"IconName", "game" + std::to_string(i) + ".png"},
                        {"IconAssetPath", "Art/Icons/game" + std::to_string(i) + ".png"},
                        {"WidgetRefreshRate", 180},
                        {"VideoIconUrl", i % 3 ? "" : "https://promo.ostrel.example/videos/" + std::to_string(i) + ".mp4"},
                        {"AdvertisedGamesAndroid", promoted},
                        {"AdvertisedGamesiOS", promoted}});
    }
    return nlohmann::json{{"HostingUrl", "https://promo.ostrel.example/"}, {"IconsPath", "icons/"}, {"Games", list}}.dump();
}

void BM_ParseCatalogue(benchmark::State& state) {
    // Built before the loop, so the time covers reading the catalogue and not writing it.
    const std::string text = Catalogue(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto file = Ostrel::Core::CrossPromotion::GameCollectionFile::Parse(text);
        // Both store fields of game 0 hold this bundle name.
        auto* self = file.GetThisGame("com.ostrel.game0");
        benchmark::DoNotOptimize(file.GetAdvertisedGamesForThisGame(*self));
    }
    // Total bytes read, from which the library reports a throughput that can be compared across
    // catalogue sizes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseCatalogue)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

// For comparison: the JSON library building its document of the same text (what
// the catalogue reader no longer does).
namespace {
// Takes the text from the same generator with the same count, but does no game lookup after the
// parse.
void BM_JsonParseFloor(benchmark::State& state) {
    const std::string text = Catalogue(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}
BENCHMARK(BM_JsonParseFloor)->Arg(200)->Unit(benchmark::kMillisecond);
}  // namespace
