#pragma once

namespace saltmarrow {

/// The non-player characters' components, records and animator state behaviours.
void RegisterNpcTypes();

}  // namespace saltmarrow
