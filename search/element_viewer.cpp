#include "search/element_viewer.h"

#include <QItemSelectionModel>
#include <QListView>
#include <chrono>

#include "platform/byte_edits.h"
#include "platform/byte_table.h"
#include "platform/regex.h"
#include "search/globals.h"

namespace orv {

namespace {

// How long one of the two searches may take: a selection must answer within
// about a second, whatever the tag makes of the pattern, while a search over
// a large text still has the time that reading it takes.
std::chrono::steady_clock::duration searchBudget(size_t textSize) {
  return std::chrono::milliseconds(400) + std::chrono::nanoseconds(10) * textSize;
}

// The whole text of the last match, or nullopt when there is none or when the
// search ran out of its time before it reached the end of the text (the last
// match is not known then, so it counts as finding nothing).
std::optional<std::string_view> lastMatch(std::string_view pattern, std::string_view text) {
  Regex re;
  re.Compile(pattern, false);
  std::optional<std::string_view> last;
  const auto deadline = std::chrono::steady_clock::now() + searchBudget(text.size());
  const bool complete = re.ForEachMatchUntil(text, 0, deadline, [&](const std::vector<Span>& g) {
    last = g[0].in(text);
    return true;
  });
  if (!complete) return std::nullopt;
  return last;
}

std::string closingOf(std::string_view piece) {
  // The first character replaced by "</".
  return "</" + std::string(piece.empty() ? piece : piece.substr(1));
}

}  // namespace

std::string FirstPatternFor(std::string_view tag) {
  return std::string(tag) + "(.*?)" + closingOf(tag);
}

std::string FallbackPatternFor(std::string_view tag) {
  const std::string_view word = tag.substr(0, tag.find(' '));
  return std::string(word) + "(.*?)" + closingOf(word) + ">";
}

ElementView ViewElement(std::string_view tag, std::string_view text) {
  ElementView view;
  if (const auto found = lastMatch(FirstPatternFor(tag), text)) {
    view.text = std::string(*found) + "\r\n";
    return view;
  }
  view.fellBack = true;
  view.fallbackPattern = FallbackPatternFor(tag);
  if (const auto found = lastMatch(view.fallbackPattern, text))
    view.text = std::string(*found) + "\r\n";
  else
    view.text = std::string(tag);
  return view;
}

void OnElementSelected(MainForm& form) {
  const QModelIndex current = form.elementListView->selectionModel()->currentIndex();
  if (!current.isValid()) return;
  const std::string tag(form.elementList->cell(current.row(), 0));
  const ElementView view = ViewElement(tag, CurrentText);
  if (view.fellBack) form.fallbackEdit->setBytes(view.fallbackPattern);
  form.textView->setBytes(view.text);
}

}  // namespace orv
