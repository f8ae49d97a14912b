#include "app/startup.h"

#include "search/globals.h"
#if __has_include("layout/layout.h")
#include "layout/layout.h"
#define ORV_HAVE_LAYOUT 1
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
