#include "app/startup.h"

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
