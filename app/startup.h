// Start-up and release of the global state.
#pragma once

// Creates the global state empty.
void InitGlobals();
// Releases the global state; runs once when the process ends.
void ReleaseGlobals();
// A start-up hook that does no work.
void StartupRoutine();

// Has large freed buffers (file texts, tables) go straight back to the system,
// so that replacing a large text does not leave the old one's memory held.
void ConfigureMemory();
