// Runs the tests inside a QApplication, so that widgets can be created.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/dialogs.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  // As the program does at start, so that dialogs are checked as users see them.
  orv::LoadDialogTranslations();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
