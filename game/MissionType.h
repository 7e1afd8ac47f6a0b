/*
 * Lists the objective kinds with their saved names; `enemies` is what a blank Mission starts with.
 */
#pragma once
// What completes a mission. Saved by name.
#include "engine/serialize/EnumNames.h"

namespace saltmarrow {

enum class MissionType : int {
    enemies = 0,
    boss = 1,
    detonate = 2,
    steal = 3,
    deliver = 4,
    freegame = 5,
};

}  // namespace saltmarrow

// A text outside this table makes reading a mission fail, so keep old spellings when adding kinds.
ENGINE_ENUM_NAMES(saltmarrow::MissionType,
                  {saltmarrow::MissionType::enemies, "enemies"},
                  {saltmarrow::MissionType::boss, "boss"},
                  {saltmarrow::MissionType::detonate, "detonate"},
                  {saltmarrow::MissionType::steal, "steal"},
                  {saltmarrow::MissionType::deliver, "deliver"},
                  {saltmarrow::MissionType::freegame, "freegame"})
