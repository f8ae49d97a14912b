#include "search/single_file.h"

#include <QPushButton>

#include "platform/byte_edits.h"
#include "platform/byte_table.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/regex.h"
#include "platform/text.h"
#include "search/extraction.h"
#include "search/globals.h"
#include "search/selection.h"

namespace orv {

void AnalyzeSingleFile(MainForm& form) {
  Regex tagPattern;
  if (!tagPattern.Compile(form.tagPatternEdit->bytes(), false)) {
    form.dialogs->message(form.window, kCompileFailedMessage, MessageIcon::Error, "提取");
    return;
  }
  const std::optional<std::string> path = form.dialogs->openFile(form.window, kOpenFilter, "");
  if (!path) return;

  const auto stepDone = [&form](const char* step) {
    if (form.onStepDone) form.onStepDone(step);
  };
  CurrentText = ReadWholeFileAsText(*path);
  stepDone("read");
  RebuildCheckedPatterns(form);
  form.fileList->addItem(*path, *path);
  for (const std::string& pattern : CheckedPatterns)
    ExtractPatternToResultTable(pattern, CurrentText, *form.resultTable);
  form.resultTable->flush();
  stepDone("extraction");

  form.elementList->clearRows();
  form.extractButton->setEnabled(false);
  const int64_t t0 = MillisecondCounter();
  const std::vector<Span> tags = tagPattern.FindAll(CurrentText, 0);
  const int64_t t1 = MillisecondCounter();
  stepDone("tag search");
  form.dialogs->message(form.window, "搜索全部共用时：" + decimal(t1 - t0) + "毫秒！",
                        MessageIcon::Information, "");

  // The message box is modal, so CurrentText is still the text searched.
  for (const Span& tag : tags) form.elementList->appendRow(tag.in(CurrentText));
  form.elementList->flush();
  stepDone("element list");
  form.extractButton->setEnabled(true);
}

}  // namespace orv
