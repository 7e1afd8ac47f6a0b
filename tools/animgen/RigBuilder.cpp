/*
 * Turns a RigLook, a set of colours and shape flags, into a prefab as JSON. BuildRigPrefab first
 * fills a map from bone name to the meshes that hang on it, then walks down from "Hips" and joins
 * each bone with its meshes and its child bones. The keys of that map must match the names in
 * Bones() exactly, because the walk looks the meshes up by them. Positions are in the space of the
 * bone that holds the part.
 */
#include "RigBuilder.h"

#include "Rig.h"

#include <functional>
#include <map>

namespace animgen {

using nlohmann::json;

namespace {

json Colour(const float c[3]) { return json::array({c[0], c[1], c[2], 1.0}); }

// A visible part: a primitive on its own child, so scaling it leaves the bone alone.
json Part(const std::string& name, const char* primitive, json position, json scale, json colour, json rotation = nullptr) {
    // A braced list becomes an object only when each entry is a pair starting with a string. That
    // is why "components", a list of objects, comes out as an array.
    json o{{"name", name},
           {"position", std::move(position)},
           {"scale", std::move(scale)},
           {"components",
            {{{"type", "MeshFilter"}, {"fields", {{"mesh", primitive}}}},
             {{"type", "MeshRenderer"}, {"fields", {{"color", std::move(colour)}}}}}}};
    // The rotation key is written only when a rotation was passed; null means none.
    if (!rotation.is_null()) o["rotation"] = std::move(rotation);
    return o;
}

}  // namespace

const std::vector<RigLook>& StandardLooks() {
    // Values are positional and follow RigLook: skin, shirt, trousers, boots, hat, accent, then
    // skull and tricorn. Swapping two colours still compiles.
    static const std::vector<RigLook> looks{
        // The castaway: tan skin, white shirt under a red sash, brown breeches, black boots, red bandana.
        {"PirateRig", {0.86f, 0.66f, 0.49f}, {0.93f, 0.9f, 0.82f}, {0.45f, 0.3f, 0.18f}, {0.12f, 0.1f, 0.09f},
         {0.75f, 0.12f, 0.1f}, {0.75f, 0.12f, 0.1f}, false, false},
        // Hostile pirates: red and brown, with a tricorn.
        {"BuccaneerRig", {0.8f, 0.6f, 0.45f}, {0.62f, 0.16f, 0.12f}, {0.36f, 0.24f, 0.15f}, {0.15f, 0.12f, 0.1f},
         {0.16f, 0.13f, 0.11f}, {0.85f, 0.7f, 0.3f}, false, true},
        // Skeletons: bone white with a green glow for eyes.
        {"SkeletonRig", {0.93f, 0.91f, 0.84f}, {0.88f, 0.86f, 0.79f}, {0.84f, 0.82f, 0.75f}, {0.8f, 0.78f, 0.7f},
         {0.3f, 0.28f, 0.25f}, {0.3f, 1.0f, 0.45f}, true, false},
        // The English: red coats, white belts, black tricorn.
        {"SoldierRig", {0.9f, 0.72f, 0.6f}, {0.78f, 0.08f, 0.08f}, {0.92f, 0.92f, 0.9f}, {0.08f, 0.08f, 0.08f},
         {0.06f, 0.06f, 0.07f}, {0.97f, 0.97f, 0.95f}, false, true},
        // Allies: pirates with a blue sash.
        {"AllyRig", {0.78f, 0.58f, 0.42f}, {0.9f, 0.88f, 0.8f}, {0.35f, 0.27f, 0.2f}, {0.14f, 0.11f, 0.09f},
         {0.2f, 0.3f, 0.7f}, {0.15f, 0.35f, 0.85f}, false, false},
    };
    return looks;
}

json BuildRigPrefab(const RigLook& look) {
    // Limb thickness; the arms and legs scale from it. The upper leg is 0.11 * 1.3 = 0.143, or
    // 0.078 on a skeleton.
    const float limb = look.skull ? 0.06f : 0.11f;
    std::map<std::string, json> parts;
    // json::array is spelled out here and below because a braced list with a single element can be
    // taken as that element instead of an array holding it. The belt is 0.02 wider and deeper than
    // the hips, so it shows around them.
    parts["Hips"] = json::array({Part("HipsMesh", "Cube", {0, 0, 0}, {0.36, 0.2, 0.22}, Colour(look.trousers)),
                                 Part("Belt", "Cube", {0, 0.09, 0}, {0.38, 0.05, 0.24}, Colour(look.accent))});
    parts["Spine"] = json::array({Part("Chest", "Cube", {0, 0.28, 0}, {look.skull ? 0.32 : 0.42, 0.5, look.skull ? 0.16 : 0.25},
                                       Colour(look.shirt))});
    json head = json::array({Part("Skull", "Sphere", {0, 0.14, 0}, {0.26, 0.28, 0.26}, Colour(look.skin)),
                             Part("LeftEye", "Sphere", {-0.055, 0.16, 0.115}, {0.04, 0.04, 0.03}, look.skull ? Colour(look.accent) : json::array({0.05, 0.05, 0.05, 1})),
                             Part("RightEye", "Sphere", {0.055, 0.16, 0.115}, {0.04, 0.04, 0.03}, look.skull ? Colour(look.accent) : json::array({0.05, 0.05, 0.05, 1}))});
    // A tricorn takes precedence over the bandana; a skeleton without a tricorn stays bareheaded.
    if (look.tricorn) {
        head.push_back(Part("HatBrim", "Cylinder", {0, 0.27, 0}, {0.4, 0.02, 0.4}, Colour(look.hat)));
        head.push_back(Part("HatCrown", "Cylinder", {0, 0.33, 0}, {0.24, 0.1, 0.24}, Colour(look.hat)));
    } else if (!look.skull) {
        head.push_back(Part("Bandana", "Sphere", {0, 0.2, -0.01}, {0.28, 0.16, 0.28}, Colour(look.hat)));
    }
    parts["Head"] = head;
    // Both sides get the same meshes, since the bones' own offsets place them left and right.
    for (const char* side : {"Left", "Right"}) {
        const std::string s = side;
        // Limb meshes are centred about halfway to the next bone: the forearm hangs 0.3 below the
        // upper arm, so this one sits at -0.15.
        parts[s + "UpperArm"] = json::array({Part(s + "UpperArmMesh", "Capsule", {0, -0.15, 0}, {limb, 0.17, limb}, Colour(look.shirt))});
        parts[s + "Forearm"] = json::array({Part(s + "ForearmMesh", "Capsule", {0, -0.13, 0}, {limb * 0.9, 0.15, limb * 0.9}, Colour(look.skin))});
        // The socket has a name and a position but no mesh; it is only a place to attach things.
        parts[s + "Hand"] = json::array({Part(s + "HandMesh", "Sphere", {0, -0.05, 0}, {0.09, 0.1, 0.07}, Colour(look.skin)),
                                         json{{"name", s + "HandSocket"}, {"position", {0, -0.08, 0.02}}}});
        parts[s + "UpperLeg"] = json::array({Part(s + "UpperLegMesh", "Capsule", {0, -0.22, 0}, {limb * 1.3, 0.24, limb * 1.3}, Colour(look.trousers))});
        parts[s + "LowerLeg"] = json::array({Part(s + "LowerLegMesh", "Capsule", {0, -0.2, 0}, {limb * 1.1, 0.22, limb * 1.1},
                                                  look.skull ? Colour(look.trousers) : Colour(look.boots))});
        parts[s + "Foot"] = json::array({Part(s + "FootMesh", "Cube", {0, -0.04, 0.06}, {0.12, 0.08, 0.26}, Colour(look.boots))});
    }

    // Bones by parent path.
    std::function<json(const std::string&)> build = [&](const std::string& path) {
        // The path must be one from Bones(), or there is no bone to read below. "Hips" and the
        // paths passed on by the recursion all are.
        const Bone* bone = nullptr;
        for (const Bone& b : Bones())
            if (path == b.path) bone = &b;
        json o{{"name", bone->name}, {"position", {bone->x, bone->y, bone->z}}};
        // Starts from a copy of the bone's meshes, so child bones are appended after them.
        json children = parts[bone->name];
        for (const Bone& b : Bones()) {
            const std::string p = b.path;
            const size_t slash = p.rfind('/');
            // A bone's parent is whatever precedes its last slash: "Hips/Spine/Head" belongs to
            // "Hips/Spine". "Hips" has no slash and so is nobody's child here.
            if (slash != std::string::npos && p.substr(0, slash) == path) children.push_back(build(p));
        }
        o["children"] = children;
        return o;
    };
    // Hips must sit directly under the root, because bone paths start at "Hips" and leave the
    // root's name out.
    json root{{"name", look.name}, {"tag", "Untagged"}, {"children", json::array({build("Hips")})}};
    return {{"objects", json::array({root})}};
}

}  // namespace animgen
