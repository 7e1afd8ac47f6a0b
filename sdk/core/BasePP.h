#pragma once
// A typed, cached view of one key of the key-value store. The first read takes
// the stored value (or the default when the key is missing, without writing
// it); writes go to the store and the cache. The store is not saved here.
#include <string>
#include <utility>

namespace Ostrel::Core {

template <typename T>
class BasePP {
public:
    explicit BasePP(std::string key) : key(std::move(key)) {}
    virtual ~BasePP() = default;

    T Value() {
        if (isCached) return cachedValue;
        cachedValue = HasStoredKey() ? GetValueByKey(key) : defaultValue;
        isCached = true;
        return cachedValue;
    }
    void SetValue(const T& value) {
        SetValueByKey(key, value);
        cachedValue = value;
        isCached = true;
    }

    const std::string& Key() const { return key; }
    bool IsCached() const { return isCached; }

protected:
    virtual T GetValueByKey(const std::string& storeKey) = 0;
    virtual void SetValueByKey(const std::string& storeKey, const T& value) = 0;

    std::string key;
    T defaultValue{};
    bool isCached = false;
    T cachedValue{};

private:
    bool HasStoredKey() const;
};

}  // namespace Ostrel::Core
