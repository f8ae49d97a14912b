#include "search/element_viewer.h"

#include <QItemSelectionModel>
#include <QListView>
#include <chrono>

#include "platform/byte_edits.h"
#include "platform/byte_table.h"
#include "platform/regex.h"
#include "search/extraction.h"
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
  if ((view.element = lastMatch(FirstPatternFor(tag), text))) return view;
  view.fellBack = true;
  view.fallbackPattern = FallbackPatternFor(tag);
  view.element = lastMatch(view.fallbackPattern, text);
  return view;
}

void OnElementSelected(MainForm& form) {
  const QModelIndex selected = form.elementListView->selectionModel()->selectedIndexes().value(0);
  if (!selected.isValid()) return;
  std::string tag;
  // Nothing here adds rows: taking back the table's rows leaves it as it was,
  // and the user is told as when an analysis runs out of memory. The text view
  // then shows the tag, as while the search runs.
  TakeBackOnOutOfMemory(
      form, *form.resultTable,
      [&form, &selected, &tag] {
        tag = form.elementList->cell(selected.row(), 0);
        // The tag first, as the search starts: this lets the previous element go.
        form.textView->setBytes(tag);
        const ElementView view = ViewElement(tag, CurrentText);
        if (view.fellBack) form.fallbackEdit->setBytes(view.fallbackPattern);
        if (view.element) form.textView->setBytes(*view.element, "\r\n");
      },
      [&form, &tag] { form.textView->setBytes(tag); });
}

}  // namespace orv
