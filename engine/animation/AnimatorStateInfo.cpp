/*
 * Matches names and tags by comparing hashes, not text; an info without a name hash answers false
 * to both queries.
 */
#include "engine/animation/AnimatorStateInfo.h"

#include "engine/animation/AnimatorHash.h"

namespace engine {

bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int h = AnimatorNameHash(name);
    return valid() && (h == shortNameHash || h == fullPathHash);
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const { return valid() && AnimatorNameHash(tag) == tagHash; }

}  // namespace engine
