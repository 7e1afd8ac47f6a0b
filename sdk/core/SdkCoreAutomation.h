#pragma once
// Automation commands for looking into the SDK core from outside (tests, bots,
// a person at the automation prompt):
//   {"cmd":"sdk.listen","event":"E"}                 records every raise of E from now on
//   {"cmd":"sdk.heard","event":"E","clear":true}     -> "raises": [{"record": kind, "parameters": [...]}]
//   {"cmd":"sdk.raise","event":"E","parameters":[]}  raises E as the console would
//   {"cmd":"sdk.console"}                            -> "open": whether the developer console is open
namespace Ostrel::Core {

/// Adds the commands (idempotent). StartSdkCore calls it.
void RegisterSdkCoreAutomation();

}  // namespace Ostrel::Core
