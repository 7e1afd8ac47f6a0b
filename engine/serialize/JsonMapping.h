#pragma once
// Plain records to and from JSON, for save files, remote values and catalogues.
// Writing: every reflected field, enumerations by name, lists as arrays.
// Reading: members present are taken, missing ones keep the value the record
// had, unknown ones are ignored, a wrong kind fails and names the member.
#include "engine/core/JsonText.h"
#include "engine/serialize/TypeRegistry.h"

#include <string>

namespace engine {

template <typename T>
nlohmann::json ToJson(const T& value) {
    return FieldCodec<T>::Write(value, SerializeContext::Plain());
}

template <typename T>
bool FromJson(const nlohmann::json& j, T& out, std::string* error = nullptr) {
    std::string err;
    if (FieldCodec<T>::Read(j, out, SerializeContext::Plain(), err)) return true;
    if (error) *error = err;
    return false;
}

}  // namespace engine
