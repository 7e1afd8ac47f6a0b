#pragma once
// Money earned and spent, as the analytics service's virtual-currency events
// (currency "cash"). Callable from any thread; the event is sent from the main
// thread. Amounts of 0 or less log nothing.
#include <string>

namespace saltmarrow {

class CurrencyAnalytics {
public:
    static constexpr const char* kCurrencyName = "cash";

    static void Earn(int amount, const std::string& source);
    static void Spend(int amount, const std::string& source);
};

}  // namespace saltmarrow
