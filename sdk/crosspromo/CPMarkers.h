#pragma once
// Small pieces of the cross-promotion application: the marker that keeps its
// object across scene loads, a marker with no behaviour, and the analytics
// texts of its clicks and impressions.
#include "engine/core/Component.h"

#include <any>
#include <map>
#include <string>

namespace Ostrel::Core::CrossPromotion {

class CPDontDestroyOnLoad : public engine::Component {
public:
    void Awake() override;
};

class CPDirectShow : public engine::Component {};

class CPAnalytics {
public:
    inline static std::map<std::string, std::any> eventData;

    static void DirectGoToStore() { Put("widget", "store opened"); }
    static void WidgetClicked() { Put("window", "callFromWidget"); }
    static void WindowShowed() { Put("window", "showed"); }
    static void WindowConfirmed() { Put("window", "confirmed"); }
    static void WindowCanceled() { Put("window", "canceled"); }
    static void WidgetImpression() { Put("widget", "impression"); }

private:
    static void Put(const char* key, const char* value) {
        eventData.clear();
        eventData[key] = std::string(value);
    }
};

}  // namespace Ostrel::Core::CrossPromotion
