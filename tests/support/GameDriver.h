#pragma once
// The automation requests end-to-end tests make over and over, each answer checked for "ok".
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

class GameDriver {
public:
    explicit GameDriver(GameProcess& game) : m_game(game) {}

    nlohmann::json Ask(const nlohmann::json& request) {
        nlohmann::json answer = m_game.Request(request);
        EXPECT_EQ(answer.value("ok", false), true) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    void Step(int frames) { Ask({{"cmd", "step"}, {"frames", frames}}); }
    nlohmann::json Field(const std::string& object, const std::string& component, const std::string& field) {
        return Ask({{"cmd", "get"}, {"object", object}, {"component", component}, {"field", field}})["value"];
    }
    void Set(const std::string& object, const std::string& component, const std::string& field,
             const nlohmann::json& value) {
        Ask({{"cmd", "set"}, {"object", object}, {"component", component}, {"field", field}, {"value", value}});
    }
    nlohmann::json Find(const nlohmann::json& query) {
        nlohmann::json request = query;
        request["cmd"] = "find";
        return Ask(request)["objects"];
    }
    std::string TextOf(const std::string& object) { return Field(object, "Text", "text").get<std::string>(); }
    /// The interstitial the default ad settings ask for after a mission covers the end panel:
    /// the player closes it first (when one shows within `frames`).
    void CloseInterstitial(int frames = 240) {
        for (int f = 0; f <= frames; f += 10) {
            for (const nlohmann::json& o : Find({{"component", "FakeInterstitialAd"}}))
                if (Ask({{"cmd", "call"}, {"object", o["path"]}, {"component", "FakeInterstitialAd"},
                         {"operation", "IsShowing"}, {"args", nlohmann::json::array()}})["result"] == true) {
                    Ask({{"cmd", "call"}, {"object", o["path"]}, {"component", "FakeInterstitialAd"},
                         {"operation", "Close"}, {"args", nlohmann::json::array()}});
                    Step(2);
                    return;
                }
            Step(10);
        }
    }

private:
    GameProcess& m_game;
};

}  // namespace testsupport
