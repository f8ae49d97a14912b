// The element viewer: shows the text of the element that a listed tag opens.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "search/main_form.h"

namespace orv {

// What a selection shows: the text view's content and, when the search fell
// back to the element name, the fallback pattern.
struct ElementView {
  std::string text;
  bool fellBack = false;
  std::string fallbackPattern;
};

// The tag followed by "(.*?)" and the tag with its first character made "</".
std::string FirstPatternFor(std::string_view tag);
// The same built from the tag's first word (cut at the first space), with ">" added.
std::string FallbackPatternFor(std::string_view tag);

// Searches `text` for the last element that `tag` opens, falling back to the
// last element of the tag's name; shows the tag itself when neither is found.
// Nothing in the tag is escaped: its characters keep their pattern meaning.
// Each search has a bounded time (under half a second on a text of a few
// megabytes); one that runs out of it counts as finding nothing.
ElementView ViewElement(std::string_view tag, std::string_view text);

// Handler of the element list's selection: fills the text view (编辑框2) and,
// on fallback, 编辑框3. Does nothing without a selected item.
void OnElementSelected(MainForm& form);

}  // namespace orv
