#pragma once
// One analytics event with a single text parameter, sent from the main thread
// whatever thread asks for it.
#include "sdk/core/MainThreadQueue.h"
#include "sdk/services/Analytics.h"

#include <string>

namespace saltmarrow {

inline void LogQueuedEvent(std::string event, std::string parameter, std::string value) {
    Ostrel::Core::MainThreadQueue::Enqueue([event = std::move(event), parameter = std::move(parameter),
                                            value = std::move(value)] {
        Ostrel::Fire::Analytics::LogEvent(event, parameter, value);
    });
}

}  // namespace saltmarrow
