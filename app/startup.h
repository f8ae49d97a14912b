// Start-up and release of the global state.
#pragma once

// Creates the global state empty.
void InitGlobals();
// Releases the global state; runs once when the process ends.
void ReleaseGlobals();
// A start-up hook that does no work.
void StartupRoutine();
