/*
 * Checks the main window as first built and as it is used: where each control sits and what it
 * draws, the initial state of the pattern list, file list, element list and result table, which
 * controls stay hidden, the toolbar and menu contents, that every place a command appears runs it,
 * and how the result table follows a resize. Controls are found by object name through the
 * fixture, and text drawing is captured with `drawnTexts`, so each caption is checked as painted
 * rather than as stored.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QToolBar>

#include "platform/uniform_table_view.h"
#include "search/presets.h"
#include "tests/app/app_fixture.h"
#include "tests/app/drawn_text.h"

namespace orv::test {
namespace {

using Strings = std::vector<std::string>;

TEST_F(MainWindowTest, FreshWindowShowsItsDescription) {
  EXPECT_EQ(window->windowTitle(), "Orvanta");
  // Each control at its place, its caption drawn inside it, on as many lines as
  // its width needs and without the caption's line breaks.
  struct Place {
    const char* name;
    QRect rect;
    // The pieces are joined without separators, so the check holds however the caption wraps
    // inside the control.
    const char* drawn;  // the drawn pieces joined
  };
  const Place places[] = {
      {"提取按钮", {8, 0, 88, 32}, "分析单个KML文件"},
      {"按钮2", {112, 0, 80, 32}, "以文件为单位搜索"},
      {"按钮4", {200, 0, 88, 32}, "同时添加多文件"},
      {"按钮1", {296, 0, 80, 32}, "搜索文件夹"},
      {"按钮3", {376, 0, 80, 32}, "搜索文件夹标签全部"},
      {"按钮6", {464, 0, 96, 32}, "详细搜索文件列表框里的元素"},
      {"按钮5", {568, 0, 56, 40}, "导出到EXCEL"},
      {"按钮7", {632, 0, 64, 40}, "生成MIF"},
      {"按钮8", {712, 0, 56, 40}, "生成MID"},
      {"单选框3", {32, 168, 48, 24}, "全选"},
      {"单选框4", {96, 168, 48, 24}, "反选"},
      {"单选框1", {32, 464, 48, 24}, "全选"},
      {"单选框2", {96, 464, 56, 24}, "反选"},
  };
  for (const Place& p : places) {
    QWidget* w = control<QWidget>(p.name);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->geometry(), p.rect) << p.name;
    QString drawn;
    // The box is widened by half a pixel on each side, so text whose fractional box touches an
    // edge still counts as inside.
    const QRectF inside = QRectF(w->rect()).adjusted(-0.5, -0.5, 0.5, 0.5);
    for (const DrawnText& d : drawnTexts(w)) {
      drawn += d.text;
      EXPECT_TRUE(inside.contains(d.box))
          << p.name << ": \"" << d.text.toStdString() << "\" drawn outside the control";
    }
    EXPECT_EQ(drawn.toStdString(), p.drawn) << p.name;
  }
  EXPECT_EQ(control<QListView>("选择列表框3")->geometry(), QRect(16, 64, 144, 96));
  EXPECT_EQ(control<QListView>("选择列表框2")->geometry(), QRect(16, 216, 152, 240));
  EXPECT_EQ(control<QAbstractItemView>("列表框1")->geometry(), QRect(192, 72, 184, 272));
  EXPECT_EQ(control<QWidget>("编辑框2")->geometry(), QRect(192, 376, 192, 168));
  EXPECT_EQ(control<QLabel>("标签3")->text(), "列表框结果可以导出:");

  Strings patterns;
  // Patterns are compared in list order, and each one must start unchecked.
  for (int i = 0; i < form().patternList->count(); ++i) {
    patterns.emplace_back(form().patternList->text(i));
    EXPECT_FALSE(form().patternList->isChecked(i));
  }
  EXPECT_EQ(patterns,
            (Strings{"<name>(.*?)</name>", "<latitude>(.*?)</latitude>",
                     "<longitude>(.*?)</longitude>", "<coordinates>(.*?)</coordinates>"}));
  EXPECT_EQ(form().fileList->count(), 0);
  EXPECT_EQ(form().elementList->rows(), 0);

  UniformTableView* table = control<UniformTableView>("超级列表框_主窗口");
  const char* headers[] = {"序号", "名字", "经度", "纬度", "海拨高度", "经度1", "纬度1"};
  const int widths[] = {50, 100, 100, 100, 50, 50, 50};
  ASSERT_EQ(table->model()->columnCount(), 7);
  for (int c = 0; c < 7; ++c) {
    EXPECT_EQ(table->model()->headerData(c, Qt::Horizontal).toString(),
              QString::fromUtf8(headers[c]));
    EXPECT_EQ(table->columnWidth(c), widths[c]);
  }
  EXPECT_EQ(table->model()->rowCount(), 0);

  // Hidden for the whole run; the hidden edit box holds the 87-byte tag pattern.
  EXPECT_TRUE(control<QToolBar>("工具条1")->isHidden());
  EXPECT_TRUE(control<QWidget>("编辑框1")->isHidden());
  EXPECT_TRUE(control<QWidget>("编辑框3")->isHidden());
  // The size is checked apart from the content so that a length mismatch shows up on its own.
  EXPECT_EQ(form().tagPatternEdit->bytes().size(), 87u);
  EXPECT_EQ(form().tagPatternEdit->bytes(), kTagPattern);

  // The client area ends above the label that shows only in a taller window.
  EXPECT_LT(window->centralWidget()->height(), 576);
}

TEST_F(MainWindowTest, ToolbarAndMenus) {
  const QList<QAction*> actions = control<QToolBar>("工具条1")->actions();
  const char* captions[] = {"打开",           "搜索文件",    "添加多文件", "搜索文件夹", "搜索标签",
                            "列表框文件搜索", "导出到EXCEL", "生成MIF",    "生成MID"};
  const char* tips[] = {"打开KML",
                        "以文件为单位搜索",
                        "添加多文件",
                        "",
                        "搜索文件夹里文件标签",
                        "搜索列表框里文件标签",
                        "",
                        "",
                        ""};
  ASSERT_EQ(actions.size(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(actions[i]->text(), QString::fromUtf8(captions[i]));
    // An empty entry in `tips` means no tip was set, in which case `QAction::toolTip` falls back
    // to the action's text.
    EXPECT_EQ(actions[i]->toolTip(), tips[i][0] ? QString::fromUtf8(tips[i]) : actions[i]->text());
  }
  Strings menus;
  for (QAction* m : window->menuBar()->actions()) {
    std::string line = m->text().toStdString();
    line += ":";
    // Each menu becomes one line of the form "title: item item", which makes the order of menus
    // and items part of the comparison.
    for (QAction* item : m->menu()->actions()) line += " " + item->text().toStdString();
    menus.push_back(line);
  }
  EXPECT_EQ(menus, (Strings{"同时添加多文件: 添加文件",
                            "功能菜单: 分析单个KML文件 搜索文件 以文件为单位搜索 详细搜索文件元素",
                            "帮助: 使用帮助 关于"}));
}

TEST_F(MainWindowTest, EveryPlaceOfACommandRunsIt) {
  // Toolbar index 0 and the menu item run the single-file analysis like its button.
  const std::string path = dataFile("sample.kml");
  // Two answers are queued, one for each of the two triggers below, and each run ends in one
  // message, hence two messages.
  dialogs.fileAnswers = {path, path};
  window->OnToolbarClicked(0);
  window->menuBar()->findChild<QAction*>("OnMenuAnalyzeSingleFile")->trigger();
  EXPECT_EQ(files(), (Strings{path, path}));
  EXPECT_EQ(dialogs.messages().size(), 2u);

  // Indices outside the toolbar run nothing.
  for (int index : {9, -1, 1000}) window->OnToolbarClicked(index);
  EXPECT_EQ(dialogs.shown.size(), 4u);
}

TEST_F(MainWindowTest, ResultTableWidthFollowsTheWindow) {
  UniformTableView* table = control<UniformTableView>("超级列表框_主窗口");
  const QRect before = table->geometry();
  ASSERT_EQ(before, QRect(408, 88, 368, 424));
  window->show();
  QCoreApplication::processEvents();
  // The table must keep its designed geometry once shown, so the right-hand gap measured next is
  // the designed one.
  ASSERT_EQ(table->geometry(), before);  // showing the window moves nothing
  const QSize client = window->centralWidget()->size();
  // `QRect::right` is left + width - 1, here 408 + 368 - 1 = 775, so the gap is the count of
  // pixels between the table and the client's right edge.
  const int rightGap = client.width() - before.right() - 1;
  for (int dw : {100, -150, 37}) {
    // Each step also grows the height by 20, yet the table's height must stay 424: only its width
    // follows the window.
    window->resize(window->width() + dw, window->height() + 20);
    QCoreApplication::processEvents();
    const QRect now = table->geometry();
    EXPECT_EQ(now.left(), 408);
    EXPECT_EQ(now.top(), 88);
    EXPECT_EQ(now.height(), 424);
    EXPECT_EQ(window->centralWidget()->width() - now.right() - 1, rightGap) << dw;
  }
  // The width changes add up: 368 + 100 - 150 + 37 = 355.
  EXPECT_EQ(table->width(), 368 + 100 - 150 + 37);
}

}  // namespace
}  // namespace orv::test
