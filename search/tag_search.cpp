/*
 * Compiles the preset tag pattern in its memoizing form, and any other pattern as written.
 */
#include "search/tag_search.h"

#include "search/presets.h"

namespace orv {

bool CompileTagPattern(Regex& re, std::string_view pattern) {
  if (pattern == kTagPattern) return re.CompileWithMemo(kTagSearchPattern);
  return re.Compile(pattern, false);
}

}  // namespace orv
