// The toolkit's own dialogs as the program shows them: Chinese, with the
// described filters and without the program's name in an empty title.
#include "platform/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "app/file_results_window.h"
#include "tests/app/app_fixture.h"

namespace orv::test {
namespace {

using Strings = std::vector<std::string>;
using Buttons = std::pair<std::string, std::string>;

std::string utf8(const QString& s) { return s.toStdString(); }

// What X11 shows as a window's title: the program's name stands in for an
// empty one.
QString titleOnX11(const QWidget* w) {
  return w->windowTitle().isEmpty() ? QCoreApplication::applicationName() : w->windowTitle();
}

// Answers modal dialogs as they come up, one step per dialog, from inside the
// event loop that each dialog runs. A dialog beyond the last step is rejected
// and fails the test, so that nothing waits for a person.
class ModalDriver : public QObject {
 public:
  using Step = std::function<void(QWidget* modal)>;
  explicit ModalDriver(std::vector<Step> steps) : steps_(std::move(steps)) {
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start(0);
  }
  size_t answered() const { return next_; }

 private:
  void poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || std::find(handled_.begin(), handled_.end(), modal) != handled_.end()) return;
    handled_.emplace_back(modal);
    if (next_ >= steps_.size()) {
      ADD_FAILURE() << "unexpected dialog " << utf8(modal->metaObject()->className());
      if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
      return;
    }
    // Run as a posted call, so that the polling goes on while a step waits for
    // a further dialog that it opened.
    QMetaObject::invokeMethod(
        this,
        [this, step = next_++, target = QPointer<QWidget>(modal)] {
          if (target) steps_[step](target);
          // A step that failed half-way must not leave the test waiting.
          if (target && target->isVisible()) {
            ADD_FAILURE() << "dialog left open by step " << step;
            if (auto* d = qobject_cast<QDialog*>(target.data())) d->reject();
          }
        },
        Qt::QueuedConnection);
  }

  std::vector<Step> steps_;
  size_t next_ = 0;
  std::vector<QPointer<QWidget>> handled_;  // each dialog is answered once
  QTimer timer_;
};

// Types a name into a file dialog's name box, as a user would.
void typeName(QFileDialog* dialog, const QString& name) {
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_TRUE(edit);
  edit->setText(name);
}

Strings comboItems(QWidget* dialog) {
  Strings items;
  auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  EXPECT_TRUE(combo);
  for (int i = 0; combo && i < combo->count(); ++i) items.push_back(utf8(combo->itemText(i)));
  return items;
}

// The texts of a dialog's accept and reject buttons.
Buttons buttonTexts(QWidget* dialog) {
  Buttons texts;
  auto* box = dialog->findChild<QDialogButtonBox*>();
  EXPECT_TRUE(box);
  if (!box) return texts;
  for (QAbstractButton* b : box->buttons()) {
    const auto role = box->buttonRole(b);
    if (role == QDialogButtonBox::AcceptRole) texts.first = utf8(b->text());
    if (role == QDialogButtonBox::RejectRole) texts.second = utf8(b->text());
  }
  return texts;
}

TEST(ToolkitDialogs, SpeakChineseWhateverTheLocale) {
  // The tests run in the C locale, as a user without a Chinese locale would.
  struct Case {
    FileDialogKind kind;
    const char* filter;
    const char* title;   // "" leaves the title to Qt
    const char* shown;   // the title shown
    const char* accept;  // the accept button
  };
  const Case cases[] = {
      {FileDialogKind::Open, "文本文件(*.txt或KML)|*.txt;*.kml", "", "打开", "打开(&O)"},
      {FileDialogKind::OpenMany, "KML文件|*.KML", "", "打开", "打开(&O)"},
      {FileDialogKind::Save, "*.xls|*.xls", "", "另存为", "保存(&S)"},
      {FileDialogKind::Folder, "", "", "查找目录", "选择(&C)"},
      {FileDialogKind::Save, "*.xls|*.xls", "导出", "导出", "保存(&S)"},
  };
  for (const Case& c : cases) {
    const auto dialog = MakeFileDialog(nullptr, c.kind, c.filter, c.title);
    EXPECT_EQ(utf8(dialog->windowTitle()), c.shown) << c.filter;
    EXPECT_EQ(buttonTexts(dialog.get()), Buttons(c.accept, "取消")) << c.filter;
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
  }
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Ok);
  EXPECT_EQ(utf8(box.button(QMessageBox::Ok)->text()), "确定");
}

TEST(ToolkitDialogs, FileTypeBoxShowsTheDescriptionAndMatchesAnyCase) {
  TempDir dir;
  const Strings files = {"a.txt", "B.TXT", "c.Kml", "d.KML", "e.kml.doc", "f.xls", "G.XLS", "h"};
  for (const std::string& f : files) dir.write(f, "x");
  struct Case {
    FileDialogKind kind;
    const char* filter;
    Strings box;
    Strings listed;
  };
  const Case cases[] = {
      {FileDialogKind::Open,
       "文本文件(*.txt或KML)|*.txt;*.kml",
       {"文本文件(*.txt或KML)"},
       {"B.TXT", "a.txt", "c.Kml", "d.KML"}},
      {FileDialogKind::OpenMany, "KML文件|*.KML", {"KML文件"}, {"c.Kml", "d.KML"}},
      {FileDialogKind::Save, "*.xls|*.xls", {"*.xls"}, {"G.XLS", "f.xls"}},
      {FileDialogKind::Open, "文本|*.txt|表格|*.xls", {"文本", "表格"}, {"B.TXT", "a.txt"}},
  };
  for (const Case& c : cases) {
    const auto dialog = MakeFileDialog(nullptr, c.kind, c.filter, "");
    EXPECT_EQ(comboItems(dialog.get()), c.box) << c.filter;

    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_TRUE(model);
    const QString folder = QString::fromStdString(dir.path());
    bool loaded = false;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, model,
                     [&](const QString& path) { loaded = loaded || path == folder; });
    dialog->setDirectory(folder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 10000)) << c.filter;
    const QModelIndex root = model->index(folder);
    Strings listed;
    for (int r = 0; r < model->rowCount(root); ++r) {
      const QModelIndex i = model->index(r, 0, root);
      if (model->flags(i) & Qt::ItemIsEnabled) listed.push_back(utf8(model->fileName(i)));
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, c.listed) << c.filter;
  }
}

TEST(ToolkitDialogs, FileNotFoundWarningIsChinese) {
  TempDir dir;
  std::string warning;
  std::string warningOk;
  ModalDriver driver({
      [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        dialog->setDirectory(QString::fromStdString(dir.path()));
        typeName(dialog, QStringLiteral("missing.kml"));
        static_cast<QDialog*>(dialog)->accept();  // warns, then stays open
        dialog->reject();
      },
      [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(box);
        warning = utf8(box->text());
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_TRUE(ok);
        warningOk = utf8(ok->text());
        ok->click();
      },
  });
  EXPECT_EQ(QtDialogs().openFile(nullptr, "文本文件(*.txt或KML)|*.txt;*.kml", ""), std::nullopt);
  EXPECT_EQ(driver.answered(), 2u);
  EXPECT_NE(warning.find("missing.kml"), std::string::npos) << warning;
  EXPECT_NE(warning.find("文件未找到"), std::string::npos) << warning;
  EXPECT_EQ(warningOk, "确定");
}

TEST(ToolkitDialogs, MessageBoxWithoutTitleShowsNoProgramName) {
  // The fault shows only where the program has a name for X11 to put there.
  ASSERT_FALSE(QCoreApplication::applicationName().trimmed().isEmpty());
  struct Case {
    const char* title;
    MessageIcon icon;
    const char* shown;
  };
  const Case cases[] = {
      {"", MessageIcon::Information, ""},
      {"", MessageIcon::None, ""},
      {"提取", MessageIcon::Error, "提取"},
  };
  for (const Case& c : cases) {
    std::string title;
    std::string ok;
    QMessageBox::Icon icon = QMessageBox::Question;
    ModalDriver driver({[&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_TRUE(box);
      title = utf8(titleOnX11(box).trimmed());
      icon = box->icon();
      ok = utf8(box->button(QMessageBox::Ok)->text());
      box->button(QMessageBox::Ok)->click();
    }});
    QtDialogs().message(nullptr, "搜索全部共用时：1毫秒！", c.icon, c.title);
    EXPECT_EQ(driver.answered(), 1u);
    EXPECT_EQ(title, c.shown) << c.title;
    EXPECT_EQ(ok, "确定");
    EXPECT_EQ(icon, c.icon == MessageIcon::Error         ? QMessageBox::Critical
                    : c.icon == MessageIcon::Information ? QMessageBox::Information
                                                         : QMessageBox::NoIcon);
  }
}

// The single-file analysis through the toolkit's real dialogs.
using RealDialogsTest = MainWindowWith<QtDialogs>;

TEST_F(RealDialogsTest, AnalysisShowsChineseDialogsAndNoProgramNameInTitles) {
  TempDir dir;
  const std::string path = dir.write("Upper.KML", "<Placemark><name>A</name></Placemark>");
  Strings box;
  Buttons openButtons;
  std::string timingTitle;
  std::string timingText;
  std::string ok;
  ModalDriver driver({
      [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        box = comboItems(dialog);
        openButtons = buttonTexts(dialog);
        typeName(dialog, QString::fromStdString(path));
        static_cast<QDialog*>(dialog)->accept();
      },
      [&](QWidget* modal) {
        auto* message = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(message);
        timingTitle = utf8(titleOnX11(message).trimmed());
        timingText = utf8(message->text());
        ok = utf8(message->button(QMessageBox::Ok)->text());
        message->button(QMessageBox::Ok)->click();
      },
  });
  find<QPushButton>(window.get(), "提取按钮")->click();
  EXPECT_EQ(driver.answered(), 2u);
  EXPECT_EQ(box, Strings{"文本文件(*.txt或KML)"});
  EXPECT_EQ(openButtons, Buttons("打开(&O)", "取消"));
  EXPECT_EQ(timingTitle, "");
  EXPECT_EQ(timingText.rfind("搜索全部共用时：", 0), 0u) << timingText;
  EXPECT_EQ(ok, "确定");
  ASSERT_EQ(window->form().fileList->count(), 1);
  EXPECT_EQ(window->form().fileList->text(0), path);
  EXPECT_EQ(window->form().elementList->rows(), 2);

  // The file results window has no title either.
  window->form().fileList->setChecked(0, true);
  find<QPushButton>(window.get(), "按钮2")->click();
  ASSERT_TRUE(window->fileResultsWindow());
  EXPECT_EQ(titleOnX11(window->fileResultsWindow()).trimmed(), QString());
}

// Adding several files shows the program's own open dialog, like every other
// file dialog: the toolkit's widgets (never the desktop's), the description
// alone in the type box, any letter case matched, several files chosen.
TEST_F(RealDialogsTest, AddingSeveralFilesShowsTheProgramsOwnOpenDialog) {
  TempDir dir;
  dir.write("a.kml", "<name>a</name>");
  dir.write("B.KML", "<name>b</name>");
  Strings box;
  Buttons buttons;
  std::string title;
  bool ownDialog = false;
  bool many = false;
  ModalDriver driver({[&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_TRUE(dialog);
    ownDialog = dialog->testOption(QFileDialog::DontUseNativeDialog);
    many = dialog->fileMode() == QFileDialog::ExistingFiles;
    title = utf8(dialog->windowTitle());
    box = comboItems(dialog);
    buttons = buttonTexts(dialog);
    dialog->setDirectory(QString::fromStdString(dir.path()));
    typeName(dialog, QStringLiteral("\"a.kml\" \"B.KML\""));
    static_cast<QDialog*>(dialog)->accept();
  }});
  find<QPushButton>(window.get(), "按钮4")->click();
  EXPECT_EQ(driver.answered(), 1u);
  EXPECT_TRUE(ownDialog);
  EXPECT_TRUE(many);
  EXPECT_EQ(title, "打开KML文件");
  EXPECT_EQ(box, Strings{"KML文件"});
  EXPECT_EQ(buttons, Buttons("打开(&O)", "取消"));
  ASSERT_EQ(window->form().fileList->count(), 2);
  Strings added = {std::string(window->form().fileList->text(0)),
                   std::string(window->form().fileList->text(1))};
  std::sort(added.begin(), added.end());
  EXPECT_EQ(added, (Strings{"B.KML", "a.kml"}));
}

}  // namespace
}  // namespace orv::test
