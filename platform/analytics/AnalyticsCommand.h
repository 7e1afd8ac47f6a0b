#pragma once
// `saltmarrow analytics [--event NAME] [--json] [--data-dir DIR]`: prints the
// events the local analytics store holds, oldest first (newest last), so a
// session's events can be read without opening the database.
namespace platform {

int RunAnalyticsCommand(int argc, char** argv);

}  // namespace platform
