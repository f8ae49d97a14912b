/*
 * Tests the Help and About menu commands through the main-window fixture: each test triggers a
 * menu action by its object name, then reads the outcome from the scripted dialogs' record or from
 * the window's about window. Help must open the document beside the program whatever the working
 * folder is, and the shipped document must be RTF that names every command once its escapes are
 * decoded. About opens one visible top-level child window, raises that same window when chosen
 * again, and is destroyed with the main window.
 */
#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <regex>

#include "app/about_window.h"
#include "tests/app/app_fixture.h"

namespace orv::test {
namespace {

using Strings = std::vector<std::string>;

class HelpAboutTest : public MainWindowTest {
 protected:
  // The action is looked up by object name and dereferenced unchecked, so the name must match an
  // action that exists in the menu bar.
  void choose(const char* item) { window->menuBar()->findChild<QAction*>(item)->trigger(); }
};

TEST_F(HelpAboutTest, HelpOpensTheDocumentBesideTheProgramFromAnyWorkingFolder) {
  TempDir elsewhere;
  char before[4096];
  ASSERT_TRUE(::getcwd(before, sizeof before));
  // A file of the same name is written into the new working folder, so a path resolved against the
  // working folder would find it instead of the one beside the program.
  ASSERT_EQ(::chdir(elsewhere.path().c_str()), 0);
  elsewhere.write("帮助文本.DOC", "the working folder's own");
  choose("OnMenuHelp");
  // The working folder is restored before any assertion can stop the test, so later tests never
  // run from the temporary folder.
  ASSERT_EQ(::chdir(before), 0);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, "document");
  EXPECT_EQ(dialogs.shown[0].text,
            QCoreApplication::applicationDirPath().toStdString() + "/帮助文本.DOC");
}

// The text of an RTF document whose characters beyond ASCII are \uN? escapes.
std::string rtfText(const std::string& rtf) {
  std::string out;
  const std::regex escape(R"(\\u(-?\d+)\?)");
  auto at = rtf.cbegin();
  // Text between two matches is copied as it stands, and the `?` fallback character is dropped
  // because it is part of each match.
  for (std::sregex_iterator it(rtf.begin(), rtf.end(), escape), end; it != end; ++it) {
    out.append(at, (*it)[0].first);
    long code = std::stol((*it)[1].str());
    // RTF writes each UTF-16 unit as a signed 16-bit number, so a negative value wraps back:
    // -24150 + 0x10000 gives 41386.
    if (code < 0) code += 0x10000;
    out += QString(QChar(static_cast<char16_t>(code))).toStdString();
    at = (*it)[0].second;
  }
  out.append(at, rtf.cend());
  return out;
}

TEST_F(HelpAboutTest, ShippedHelpDocumentIsRtfNamingEveryCommand) {
  const std::string rtf = readFile(std::string(ORV_PROGRAM_DIR) + "/帮助文本.DOC");
  // `rfind` from position 0 only checks the prefix, so the file must begin with the RTF header.
  ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  const std::string text = rtfText(rtf);
  for (const char* command :
       {"分析单个KML文件", "以文件为单位搜索", "同时添加多文件", "添加文件", "搜索文件夹",
        "搜索文件夹标签全部", "详细搜索文件列表框里的元素", "详细搜索文件元素", "导出到EXCEL",
        "导出为EXCEL", "生成MIF", "生成MID", "全选", "反选", "使用帮助", "关于"})
    EXPECT_NE(text.find(command), std::string::npos) << command;
}

TEST_F(HelpAboutTest, AboutWindowShowsItsDescription) {
  choose("OnMenuAbout");
  AboutWindow* about = window->aboutWindow();
  ASSERT_TRUE(about);
  EXPECT_TRUE(about->isWindow());
  EXPECT_TRUE(about->isVisible());
  EXPECT_EQ(about->parentWidget(), window.get());
  // A single blank, so that X11 shows no program name in the caption.
  EXPECT_EQ(about->windowTitle(), " ");
  // 598 x 471 with the frame and the title bar.
  EXPECT_EQ(about->size(), QSize(590, 441));
  auto* edit = find<QPlainTextEdit>(about, "编辑框1");
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->geometry(), QRect(24, 16, 248, 128));
  EXPECT_EQ(edit->font().family(), "宋体");
  EXPECT_EQ(edit->font().pixelSize(), 16);
  EXPECT_EQ(edit->font().weight(), QFont::Normal);
  EXPECT_EQ(edit->toPlainText(), "欢迎大家使用!\n有什么问题请联系!\n");
  // The background is the picture, not the plain window colour.
  const QImage shot = about->grab().toImage();
  // The point (300, 420) lies inside the window but outside the edit box, where only the
  // background can be drawn.
  EXPECT_NE(shot.pixelColor(300, 420), about->palette().color(QPalette::Window));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(HelpAboutTest, ChoosingAboutAgainBringsTheOpenOneToTheFront) {
  choose("OnMenuAbout");
  // `QPointer` becomes null if the window is deleted, which lets the later comparisons tell a
  // reused window from a fresh one.
  QPointer<AboutWindow> first = window->aboutWindow();
  first->showMinimized();
  choose("OnMenuAbout");
  EXPECT_EQ(window->aboutWindow(), first.data());
  EXPECT_FALSE(first->isMinimized());
  EXPECT_EQ(window->findChildren<AboutWindow*>().size(), 1);
  // Once closed, a fresh one opens.
  first->close();
  choose("OnMenuAbout");
  ASSERT_TRUE(window->aboutWindow());
  EXPECT_NE(window->aboutWindow(), first.data());
  EXPECT_TRUE(window->aboutWindow()->isVisible());
}

TEST_F(HelpAboutTest, MainWindowWorksWhileAboutIsOpenAndClosesIt) {
  choose("OnMenuAbout");
  QPointer<AboutWindow> about = window->aboutWindow();
  TempDir dir;
  dialogs.manyFileAnswers.push_back(Strings{dir.path() + "/a.kml", dir.path() + "/b.kml"});
  // The About window is not modal, so a button click on the main window still runs its command.
  click("按钮4");
  EXPECT_EQ(files(), (Strings{"a.kml", "b.kml"}));
  window.reset();
  // The About window is a child of the main window, so resetting the main window deletes it and
  // clears the `QPointer`.
  EXPECT_TRUE(about.isNull());
}

}  // namespace
}  // namespace orv::test
