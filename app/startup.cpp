/*
 * Clears the layout and search globals at start and at release, and sets malloc's mmap threshold
 * to 1 MiB (1 << 20 bytes).
 */
#include "app/startup.h"

#include <malloc.h>

#include "layout/layout.h"
#include "search/globals.h"

void InitGlobals() {
  ClearLayoutGlobals();
  ClearSearchGlobals();
}

void ReleaseGlobals() {
  ClearLayoutGlobals();
  ClearSearchGlobals();
}

void StartupRoutine() {}

void ConfigureMemory() { mallopt(M_MMAP_THRESHOLD, 1 << 20); }
