// Tables and lists of byte texts for the program's list views.
//
// ByteTableModel stores every cell as bytes in an arena of chunks (8 bytes of
// index per cell), so that a million rows stay small and growing never copies. Reading a cell back
// gives exactly the bytes written; the bytes are converted only to draw them. Rows appended by the
// program are announced to views in batches: one insert notification per batch, sent by flush() or,
// at the latest, when the event loop next runs. rows() counts every row at once; rowCount() is what
// views have been told.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_store.h"

namespace orv {

class ByteTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ByteTableModel(QStringList headers, QObject* parent = nullptr);

  // How much of a cell a view shows; longer cells are cut for display only.
  static constexpr size_t kShownBytes = 4096;

  int columns() const { return static_cast<int>(headers_.size()); }
  int rows() const { return rows_; }

  // Appends a row whose column 0 holds `caption`; gives the new row's index.
  int appendRow(std::string_view caption);
  // Appends a row holding cells[i] in column i (columns beyond are empty);
  // gives the new row's index. Cells beyond the last column are left out.
  int appendRow(std::span<const std::string_view> cells);
  // Appends one row per text, each holding it in column 0: many rows at once.
  void appendRows(std::span<const std::string_view> captions);
  // Sets one cell; a row or column that does not exist is left alone.
  void setCell(int row, int column, std::string_view text);
  // The cell's bytes; empty for a cell never written or out of range.
  std::string_view cell(int row, int column) const;
  // Removes every row.
  void clearRows();
  // The table as it is now. rollBack(mark) removes the rows appended since
  // and frees their bytes, for taking back the rows of a command that could
  // not finish; cells of earlier rows must not have been written meanwhile.
  struct Mark {
    int rows = 0;
    ByteArena::Mark arena;
  };
  Mark mark() const { return {rows_, arena_.mark()}; }
  void rollBack(const Mark& mark);
  // Announces the rows appended since the last batch.
  void flush();
  // Rows of one line: a cell is shown with each of its line breaks (CR LF, CR
  // or LF) as one blank; blanks inside the value stay as they are. Its tooltip
  // and its bytes keep the line breaks.
  void setSingleLineDisplay(bool on) { singleLine_ = on; }
  // For lists whose texts repeat (the tags of a file): each distinct text is
  // kept once and a cell holds only its number, in 1 to 4 bytes. Set before
  // the first row.
  void setDistinctTexts(bool on) { distinct_ = on; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // The toolkit's search, with the same results. A "starts with" search of
  // the display role (what a view's keyboard search asks for each typed
  // letter) is answered from the stored bytes: each distinct text is tested
  // once, and other cells mostly from their first bytes, without converting
  // every row for display. A subclass that shows other display texts than
  // data() here must search them itself.
  QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                        Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith |
                                                              Qt::MatchWrap)) const override;

 private:
  void scheduleFlush();
  // The index entry that keeps `text`, storing its bytes where needed.
  uint64_t pack(std::string_view text);

  QStringList headers_;
  ByteArena arena_;
  std::vector<BlockArray> cells_;  // per column, one entry per row up to its last written row
  // With distinct texts: per column, the number of each row's text plus 1
  // (0 for a cell never written), up to its last written row.
  bool distinct_ = false;
  DistinctTexts texts_;
  std::vector<NarrowArray> textIds_;
  int rows_ = 0;
  int published_ = 0;
  bool flushQueued_ = false;
  bool singleLine_ = false;
};

// A check-list box: items with a check mark, each shown by its text and
// keeping a second text beside it (the full path of a listed file).
class CheckListModel : public ByteTableModel {
  Q_OBJECT
 public:
  explicit CheckListModel(QObject* parent = nullptr);

  int count() const { return rows(); }
  int addItem(std::string_view text, std::string_view hidden = {});
  std::string_view text(int index) const { return cell(index, 0); }
  std::string_view hidden(int index) const { return cell(index, 1); }
  bool isChecked(int index) const;
  // Sets a check mark from the program; raises no check-state event.
  void setChecked(int index, bool checked);
  void clearItems();

  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  // The user changed the check mark of an item.
  void checkStateChanged(int index);

 private:
  std::vector<uint8_t> checks_;
};

}  // namespace orv
