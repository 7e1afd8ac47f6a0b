#pragma once
// A stored text (a missing key reads as the empty string).
#include "sdk/core/BasePP.h"

namespace Ostrel::Core {

class StringPP : public BasePP<std::string> {
public:
    explicit StringPP(std::string key) : BasePP<std::string>(std::move(key)) {}

protected:
    std::string GetValueByKey(const std::string& storeKey) override;
    void SetValueByKey(const std::string& storeKey, const std::string& value) override;
};

}  // namespace Ostrel::Core
