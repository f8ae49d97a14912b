#include "app/startup.h"

#include "search/globals.h"
#include "layout/layout.h"

void InitGlobals() {
  ClearLayoutGlobals();
  ClearSearchGlobals();
}

void ReleaseGlobals() {
  ClearLayoutGlobals();
  ClearSearchGlobals();
}

void StartupRoutine() {}
