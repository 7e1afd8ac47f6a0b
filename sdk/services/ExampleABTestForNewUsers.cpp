/*
 * Sorts a user by first-open time into the logged test group or the default group.
 */
#include "sdk/services/ExampleABTestForNewUsers.h"

#include "sdk/core/Prefs.h"
#include "sdk/services/Analytics.h"

void ExampleABTestForNewUsers::InitTest() {
    // Zero, the field's initial value, means no enrolment moment is set, so val1 stays as it is.
    if (EnrollUsersFromEpochTime == 0) return;
    const auto firstOpen = Ostrel::Core::Utilities::Prefs::ToEpochTime(Ostrel::Core::Utilities::Prefs::FirstOpenTime());
    // A first open exactly at the threshold gets the default.
    if (EnrollUsersFromEpochTime < static_cast<double>(firstOpen)) SetTest();
    else SetDefault();
}

void ExampleABTestForNewUsers::SetTest() { Ostrel::Fire::Analytics::LogEvent(TestActivationEventName); }
