#pragma once
// `saltmarrow push --topic PUSH_RC --data CONFIG_STATE=STALE`: posts one
// message into the local push inbox, where the running game picks it up.

namespace platform {

/// argv[0] is the program (or "push"); a leading "push" word is skipped too.
/// Returns 0 when posted, 1 when it could not be written, 2 on bad usage.
int RunPushCommand(int argc, char** argv);

}  // namespace platform
