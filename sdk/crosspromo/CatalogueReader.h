#pragma once
// Reads catalogue text straight into the catalogue's records as the JSON streams
// past, with no document in between (a catalogue of a few hundred games is read
// on the main thread). The rules are those of the records' own descriptions: a
// member present is taken, a missing or null one keeps its default, unknown ones
// are skipped, a member of the wrong kind fails naming where it is.
#include "sdk/crosspromo/Game.h"

#include <string>

namespace Ostrel::Core::CrossPromotion {

/// Fills `file` from `text`; false with the reason in `error` (not JSON, too large
/// or too deeply nested, not an object, a member of the wrong kind).
bool ReadCatalogue(const std::string& text, GameCollectionFile& file, std::string& error);

}  // namespace Ostrel::Core::CrossPromotion
