// A main window driven from a script: dialogs answered from queues.
#pragma once

#include <gtest/gtest.h>

#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "platform/byte_edits.h"
#include "platform/byte_table.h"
#include "platform/dialogs.h"
#include "search/globals.h"
#include "tests/support/test_support.h"

namespace orv::test {

// A main window with fresh globals for each test, its dialogs answered by
// `Answers` (a script, or the toolkit's real dialogs).
template <typename Answers>
class MainWindowWith : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGlobals();
    window = std::make_unique<MainWindow>(dialogs);
  }
  void TearDown() override {
    window.reset();
    ReleaseGlobals();
  }

  Answers dialogs;
  std::unique_ptr<MainWindow> window;
};

class MainWindowTest : public MainWindowWith<ScriptedDialogs> {
 protected:
  MainForm& form() { return window->form(); }
  template <typename T>
  T* control(const char* name) {
    return find<T>(window.get(), name);
  }
  void checkPatterns(std::initializer_list<int> indices) {
    for (int i : indices)
      form().patternList->setData(form().patternList->index(i, 0), Qt::Checked, Qt::CheckStateRole);
  }
  void click(const char* button) { control<QAbstractButton>(button)->click(); }

  // Analyses one file through the push button, answering the open dialog.
  void analyze(const std::string& path) {
    dialogs.fileAnswers.push_back(path);
    click("提取按钮");
  }

  std::vector<std::string> column(const ByteTableModel& t, int c) const {
    std::vector<std::string> out;
    for (int r = 0; r < t.rows(); ++r) out.emplace_back(t.cell(r, c));
    return out;
  }
  std::vector<std::string> elements() const { return column(*window->form().elementList, 0); }
  std::vector<std::string> files() const { return column(*window->form().fileList, 0); }
};

}  // namespace orv::test
