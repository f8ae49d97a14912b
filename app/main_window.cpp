#include "app/main_window.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMenuBar>
#include <QRadioButton>
#include <QToolBar>

#include "app/captioned.h"
#include "app/file_results_window.h"
#include "export/mif_mid_windows.h"
#include "export/workbook_export.h"
#include "layout/layout.h"
#include "platform/byte_edits.h"
#include "platform/byte_table.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/uniform_list_view.h"
#include "platform/uniform_table_view.h"
#include "search/add_files.h"
#include "search/element_viewer.h"
#include "search/folder_search.h"
#include "search/listed_extraction.h"
#include "search/per_file.h"
#include "search/presets.h"
#include "search/selection.h"
#include "search/single_file.h"

namespace orv {

namespace {

QString qs(const char* utf8) { return QString::fromUtf8(utf8); }

// The gate's name for the file results window's export; the main window's
// commands are named by their toolbar index.
constexpr int kFileResultsExport = 9;

template <typename W>
W* place(W* widget, const char* name, int x, int y, int w, int h) {
  placeControl(widget, name, x, y, w, h);
  return widget;
}

QLabel* label(QWidget* parent, const char* name, const char* text, int x, int y, int w, int h) {
  auto* l = place(new QLabel(qs(text), parent), name, x, y, w, h);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

// A list view over a byte model; uniform rows keep a million items fast.
QListView* listView(QWidget* parent, ByteTableModel* model, const char* name, int x, int y, int w,
                    int h) {
  auto* view = place(new QListView(parent), name, x, y, w, h);
  view->setUniformItemSizes(true);
  view->setModel(model);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return view;
}

}  // namespace

MainWindow::MainWindow(Dialogs& dialogs, QWidget* parent) : QMainWindow(parent), dialogs_(dialogs) {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(QStringLiteral("Orvanta"));
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  setCentralWidget(client_);
  form_.window = this;
  form_.dialogs = &dialogs_;
  buildControls();
  buildMenus();
  buildToolbar();
  wireEvents();
  // The described outer size includes the frame and the title bar, which the
  // window manager adds around this widget.
  resize(kMainWindowWidth - 2 * kFrameWidth, kMainWindowHeight - kTitleHeight - kFrameWidth);
  move(50, 50);
  // The created event runs once the window and its controls have their places.
  layout()->activate();
  OnMainWindowCreated();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls() {
  QWidget* c = client_;
  form_.extractButton =
      place(new CaptionButton("提取按钮", "分析单个KML文件", c), "提取按钮", 8, 0, 88, 32);
  place(new CaptionButton("按钮2", "以文件为单位搜索\r\n\r\n", c), "按钮2", 112, 0, 80, 32);
  place(new CaptionButton("按钮4", "同时添加多文件", c), "按钮4", 200, 0, 88, 32);
  place(new CaptionButton("按钮1", "搜索文件夹", c), "按钮1", 296, 0, 80, 32);
  place(new CaptionButton("按钮3", "搜索文件夹标签全部", c), "按钮3", 376, 0, 80, 32);
  place(new CaptionButton("按钮6", "详细搜索文件列表框里的元素", c), "按钮6", 464, 0, 96, 32);
  place(new CaptionButton("按钮5", "导出到EXCEL", c), "按钮5", 568, 0, 56, 40);
  place(new CaptionButton("按钮7", "生成MIF", c), "按钮7", 632, 0, 64, 40);
  place(new CaptionButton("按钮8", "生成MID", c), "按钮8", 712, 0, 56, 40);

  label(c, "标签5", "参数列表框", 16, 40, 128, 24);
  form_.patternList = new CheckListModel(this);
  for (std::string_view p : kPresetPatterns) form_.patternList->addItem(p);
  form_.patternList->flush();
  listView(c, form_.patternList, "选择列表框3", 16, 64, 144, 96);
  form_.selectAllPatternsRadio =
      place(makeRadio("单选框3", "全选\r\n", c), "单选框3", 32, 168, 48, 24);
  form_.invertPatternsRadio = place(makeRadio("单选框4", "反选", c), "单选框4", 96, 168, 48, 24);

  label(c, "标签4", "文件列表框", 16, 192, 136, 24);
  form_.fileList = new CheckListModel(this);
  listView(c, form_.fileList, "选择列表框2", 16, 216, 152, 240);
  form_.selectAllFilesRadio = place(makeRadio("单选框1", "全选", c), "单选框1", 32, 464, 48, 24);
  form_.invertFilesRadio = place(makeRadio("单选框2", "反选", c), "单选框2", 96, 464, 56, 24);
  // One exclusive group per list.
  for (auto [a, b] : {std::pair{form_.selectAllPatternsRadio, form_.invertPatternsRadio},
                      std::pair{form_.selectAllFilesRadio, form_.invertFilesRadio}}) {
    auto* group = new QButtonGroup(this);
    group->addButton(a);
    group->addButton(b);
  }

  label(c, "标签2", "显示KML元素的列表", 192, 40, 192, 32);
  form_.elementList = new ByteTableModel({QString()}, this);
  form_.elementList->setSingleLineDisplay(true);
  form_.elementList->setDistinctTexts(true);
  // Millions of tags: a list whose rows are placed by arithmetic keeps nothing per row.
  form_.elementListView = place(new UniformListView(c), "列表框1", 192, 72, 184, 272);
  form_.elementListView->setModel(form_.elementList);
  label(c, "标签1", "查看文本:", 200, 352, 160, 16);
  form_.textView = place(new ByteTextView(c), "编辑框2", 192, 376, 192, 168);

  label(c, "标签6", "显示列表框，显示搜索到的数据：", 408, 56, 256, 32);
  form_.resultTable = new ByteTableModel(
      {qs("序号"), qs("名字"), qs("经度"), qs("纬度"), qs("海拨高度"), qs("经度1"), qs("纬度1")},
      this);
  // A million rows: rows placed by arithmetic keep nothing per row.
  resultTableView_ = place(new UniformTableView(c), "超级列表框_主窗口", 408, 88, 368, 424);
  form_.resultTable->setSingleLineDisplay(true);
  resultTableView_->setModel(form_.resultTable);
  const int widths[] = {50, 100, 100, 100, 50, 50, 50};
  for (int i = 0; i < 7; ++i) resultTableView_->setColumnWidth(i, widths[i]);

  label(c, "标签3", "列表框结果可以导出:", 464, 576, 208, 24);
  form_.tagPatternEdit = place(new ByteLineEdit(c), "编辑框1", 16, 568, 504, 32);
  form_.tagPatternEdit->setBytes(kTagPattern);
  form_.tagPatternEdit->hide();
  form_.fallbackEdit = place(new ByteLineEdit(c), "编辑框3", 648, 520, 120, 80);
  form_.fallbackEdit->hide();
}

void MainWindow::buildMenus() {
  QMenuBar* bar = menuBar();
  auto item = [this](QMenu* menu, const char* text, const char* name) {
    QAction* a = menu->addAction(qs(text));
    a->setObjectName(qs(name));
    return a;
  };
  QMenu* add = bar->addMenu(qs("同时添加多文件"));
  item(add, "添加文件", "OnMenuAddFiles");
  QMenu* functions = bar->addMenu(qs("功能菜单"));
  item(functions, "分析单个KML文件", "OnMenuAnalyzeSingleFile");
  item(functions, "搜索文件", "OnMenuSearchFolder");
  item(functions, "以文件为单位搜索", "OnMenuSearchPerFile");
  item(functions, "详细搜索文件元素", "OnMenuSearchListedFiles");
  QMenu* help = bar->addMenu(qs("帮助"));
  item(help, "使用帮助", "OnMenuHelp");
  item(help, "关于", "OnMenuAbout");
}

void MainWindow::buildToolbar() {
  toolbar_ = place(new QToolBar(client_), "工具条1", -16, -8, 791, 28);
  const char* const buttons[9][2] = {{"打开", "打开KML"},
                                     {"搜索文件", "以文件为单位搜索"},
                                     {"添加多文件", "添加多文件"},
                                     {"搜索文件夹", nullptr},
                                     {"搜索标签", "搜索文件夹里文件标签"},
                                     {"列表框文件搜索", "搜索列表框里文件标签"},
                                     {"导出到EXCEL", nullptr},
                                     {"生成MIF", nullptr},
                                     {"生成MID", nullptr}};
  for (int i = 0; i < 9; ++i) {
    QAction* a = toolbar_->addAction(qs(buttons[i][0]));
    a->setToolTip(buttons[i][1] ? qs(buttons[i][1]) : QString());
    connect(a, &QAction::triggered, this, [this, i] { OnToolbarClicked(i); });
  }
  toolbar_->hide();
}

void MainWindow::OnToolbarClicked(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(commands_.size())) return;
  runCommand(static_cast<size_t>(index));
}

void MainWindow::runCommand(size_t index) {
  const Command& command = commands_[index];
  if (command.run) gate_.run(static_cast<int>(index), command.kind, this, command.run);
}

void MainWindow::wireEvents() {
  // The command table: index = toolbar index; each command is reached from its
  // push button, its toolbar button and its menu item, if it has one.
  using Kind = CommandGate::Kind;
  commands_ = {{
      {"提取按钮", "OnMenuAnalyzeSingleFile", Kind::Other, [this] { AnalyzeSingleFile(form_); }},
      {"按钮2", "OnMenuSearchPerFile", Kind::Other, [this] { SearchPerFile(form_); }},
      {"按钮4", "OnMenuAddFiles", Kind::Other, [this] { AddMultipleFiles(form_); }},
      {"按钮1", "OnMenuSearchFolder", Kind::Folder, [this] { SearchFolder(form_); }},
      {"按钮3", nullptr, Kind::Folder, [this] { SearchFolderElements(form_); }},
      {"按钮6", "OnMenuSearchListedFiles", Kind::Other, [this] { SearchListedFiles(form_); }},
      {"按钮5", nullptr, Kind::Other,
       [this] { ExportMainTable(this, *form_.resultTable, dialogs_); }},
      {"按钮7", nullptr, Kind::Other, [this] { GenerateMif(this, *form_.resultTable, dialogs_); }},
      {"按钮8", nullptr, Kind::Other, [this] { GenerateMid(this, *form_.resultTable, dialogs_); }},
  }};
  for (size_t i = 0; i < commands_.size(); ++i) {
    const Command& command = commands_[i];
    auto* button = client_->findChild<QPushButton*>(qs(command.button));
    QAction* action = command.menu ? menuBar()->findChild<QAction*>(qs(command.menu)) : nullptr;
    connect(button, &QPushButton::clicked, this, [this, i] { runCommand(i); });
    if (action) connect(action, &QAction::triggered, this, [this, i] { runCommand(i); });
  }

  connect(form_.selectAllPatternsRadio, &QRadioButton::clicked, this,
          [this] { SelectAllPatterns(form_); });
  connect(form_.invertPatternsRadio, &QRadioButton::clicked, this,
          [this] { InvertPatternSelection(form_); });
  connect(form_.selectAllFilesRadio, &QRadioButton::clicked, this,
          [this] { SelectAllFiles(form_); });
  connect(form_.invertFilesRadio, &QRadioButton::clicked, this,
          [this] { InvertFileSelection(form_); });
  connect(form_.patternList, &CheckListModel::checkStateChanged, this,
          [this] { OnPatternListCheckChanged(form_); });
  connect(form_.fileList, &CheckListModel::checkStateChanged, this,
          [this] { OnFileListCheckChanged(form_); });
  // The viewer runs on every selection by the user: an item newly selected
  // (a click, the arrow keys), and a click on the item that is selected
  // already (the text may have changed since). Focus entering the list makes
  // an item current without selecting it; that shows nothing.
  connect(form_.elementListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected) {
            if (!selected.isEmpty()) OnElementSelected(form_);
          });
  form_.elementListView->viewport()->installEventFilter(this);
  connect(form_.elementListView, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) {
            if (index.isValid() && index == elementAtPress_) OnElementSelected(form_);
          });
  form_.openFileResultsWindow = [this] { return openFileResultsWindow(); };

  connect(menuBar()->findChild<QAction*>(qs("OnMenuHelp")), &QAction::triggered, this,
          [this] { OnMenuHelp(); });
  connect(menuBar()->findChild<QAction*>(qs("OnMenuAbout")), &QAction::triggered, this,
          [this] { OnMenuAbout(); });
}

void MainWindow::OnMenuHelp() {
  // Beside the program file, whatever the working folder; nothing is reported.
  dialogs_.openDocument(ProgramFolder() + kPathSeparator + "帮助文本.DOC");
}

void MainWindow::OnMenuAbout() {
  // A closed About window is only waiting to be deleted: a new one replaces it.
  if (!about_ || about_->isHidden()) about_ = new AboutWindow(this);
  about_->setWindowState(about_->windowState() & ~Qt::WindowMinimized);
  about_->show();
  about_->raise();
  about_->activateWindow();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && form_.elementListView &&
      watched == form_.elementListView->viewport())
    elementAtPress_ = form_.elementListView->selectionModel()->selectedIndexes().value(0);
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  if (event->isAccepted()) gate_.dropWaiting();
}

void MainWindow::OnMainWindowCreated() {
  // The result table keeps its left, top and height; its width follows the window's.
  RegisterLayoutControl(HandleOf(resultTableView_), 1, 1, 1, 0);
  // Visual styles: the toolkit draws with the platform's own style already.
}

ByteTableModel* MainWindow::openFileResultsWindow() {
  // One file results window at a time: a new search replaces the open one.
  if (fileResults_) {
    fileResults_->close();
    delete fileResults_.data();
  }
  fileResults_ = new FileResultsWindow(this);
  FileResultsWindow* opened = fileResults_;
  // The export of this window's table waits like the main window's commands;
  // it is dropped if the window goes before its turn comes.
  connect(opened->exportButton(), &QPushButton::clicked, this, [this, opened] {
    gate_.run(kFileResultsExport, CommandGate::Kind::Other, opened,
              [this, opened] { ExportFileResultsTable(this, opened, *opened->table(), dialogs_); });
  });
  fileResults_->show();
  return fileResults_->table();
}

}  // namespace orv
