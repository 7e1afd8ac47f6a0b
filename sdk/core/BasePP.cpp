/*
 * Holds the store access behind the cached values: the key test shared by all value types, and the
 * reads and writes for flags and strings.
 */
#include "sdk/core/BasePP.h"

#include "engine/storage/PlayerPrefs.h"
#include "sdk/core/BoolPP.h"
#include "sdk/core/StringPP.h"

namespace Ostrel::Core {

// Defined outside the header, so a value type needs its own instantiation line below or its use
// fails to link.
template <typename T>
bool BasePP<T>::HasStoredKey() const {
    return engine::PlayerPrefs::HasKey(key);
}

// The value types the SDK stores this way.
template class BasePP<bool>;
template class BasePP<std::string>;
template class BasePP<int>;
template class BasePP<float>;

// Value() tests for the key first, so its reads do not depend on the fallback 0.
bool BoolPP::GetValueByKey(const std::string& storeKey) { return engine::PlayerPrefs::GetInt(storeKey, 0) == 1; }
void BoolPP::SetValueByKey(const std::string& storeKey, const bool& value) {
    engine::PlayerPrefs::SetInt(storeKey, value ? 1 : 0);
}

std::string StringPP::GetValueByKey(const std::string& storeKey) { return engine::PlayerPrefs::GetString(storeKey, ""); }
void StringPP::SetValueByKey(const std::string& storeKey, const std::string& value) {
    engine::PlayerPrefs::SetString(storeKey, value);
}

}  // namespace Ostrel::Core
