#pragma once
// A stored flag: the integer 1 is true, anything else (or a missing key) false.
#include "sdk/core/BasePP.h"

namespace Ostrel::Core {

class BoolPP : public BasePP<bool> {
public:
    explicit BoolPP(std::string key) : BasePP<bool>(std::move(key)) {}
    void SetDefaultValue(bool value) { defaultValue = value; }

protected:
    bool GetValueByKey(const std::string& storeKey) override;
    void SetValueByKey(const std::string& storeKey, const bool& value) override;
};

}  // namespace Ostrel::Core
