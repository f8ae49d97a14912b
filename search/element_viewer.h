// The element viewer: shows the text of the element that a listed tag opens.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "search/main_form.h"

namespace orv {

// What a selection shows: the element found (the text view shows it followed
// by CR LF) or, when none is found, the tag itself; and, when the search fell
// back to the element name, the fallback pattern.
struct ElementView {
  // The last element found, a part of the searched text (not a copy).
  std::optional<std::string_view> element;
  bool fellBack = false;
  std::string fallbackPattern;
};

// The tag followed by "(.*?)" and the tag with its first character made "</".
std::string FirstPatternFor(std::string_view tag);
// The same built from the tag's first word (cut at the first space), with ">" added.
std::string FallbackPatternFor(std::string_view tag);

// Searches `text` for the last element that `tag` opens, falling back to the
// last element of the tag's name. Nothing in the tag is escaped: its
// characters keep their pattern meaning. Each search has a bounded time
// (under half a second on a text of a few megabytes), which also stops a
// single long attempt; a search that runs out of it counts as finding nothing.
ElementView ViewElement(std::string_view tag, std::string_view text);

// Handler of the element list's selection: fills the text view (编辑框2) and,
// on fallback, 编辑框3. Does nothing without a selected item. The text view
// keeps a copy of the element (the next analysis replaces the current text),
// made once; the previous content is let go first, so that the two are never
// held together. Should memory run out, the user is told and the element
// list and the result table stay as they were.
void OnElementSelected(MainForm& form);

}  // namespace orv
