#include "app/startup.h"

#include "search/globals.h"
#ifdef ORV_HAVE_LAYOUT
#include "layout/layout.h"
#endif

void InitGlobals() {
#ifdef ORV_HAVE_LAYOUT
  ClearLayoutGlobals();
#endif
  ClearSearchGlobals();
}

void ReleaseGlobals() {
#ifdef ORV_HAVE_LAYOUT
  ClearLayoutGlobals();
#endif
  ClearSearchGlobals();
}

void StartupRoutine() {}
