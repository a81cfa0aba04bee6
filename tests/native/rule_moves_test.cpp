// The row moves over a small stand-in for a list view: rows with a name, a
// selection and a focus mark, where an inserted copy carries no state.
#include "dialog/rule_moves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Row {
  char name;
  bool selected;
  bool focused;
};

struct Rows {
  std::vector<Row> rows;

  static int NextSelected(void* context, int after) {
    auto& rows = static_cast<Rows*>(context)->rows;
    for (int i = after + 1; i < static_cast<int>(rows.size()); ++i)
      if (rows[i].selected) return i;
    return -1;
  }
  static void CopyRow(void* context, int source, int insertAt) {
    auto& rows = static_cast<Rows*>(context)->rows;
    ASSERT_GE(source, 0);
    ASSERT_LT(source, static_cast<int>(rows.size()));
    ASSERT_GE(insertAt, 0);
    ASSERT_LE(insertAt, static_cast<int>(rows.size()));
    Row copy = {rows[source].name, false, false};
    rows.insert(rows.begin() + insertAt, copy);
  }
  static void DeleteRow(void* context, int index) {
    auto& rows = static_cast<Rows*>(context)->rows;
    ASSERT_GE(index, 0);
    ASSERT_LT(index, static_cast<int>(rows.size()));
    rows.erase(rows.begin() + index);
  }
  kovinard::RowList List() { return {this, NextSelected, CopyRow, DeleteRow}; }

  // What the dialog does with the result: the row is selected and takes the
  // list's one focus mark.
  void Mark(int index) {
    if (index < 0) return;
    for (Row& row : rows) row.focused = false;
    rows[index].selected = rows[index].focused = true;
  }
  std::string Order() const {
    std::string order;
    for (const Row& row : rows) order += row.name;
    return order;
  }
  std::string Selected() const {
    std::string selected;
    for (const Row& row : rows)
      if (row.selected) selected += row.name;
    return selected;
  }
  std::string Focused() const {
    std::string focused;
    for (const Row& row : rows)
      if (row.focused) focused += row.name;
    return focused;
  }
};

Rows PQRST(const std::string& selected) {
  Rows rows;
  for (char name : std::string("PQRST"))
    rows.rows.push_back({name, selected.find(name) != std::string::npos, false});
  return rows;
}

struct MoveCase {
  const char* selected;
  const char* order;
  const char* selectedAfter;
  const char* focusedAfter;
};

// Runs `move` over P Q R S T with each case's selection and checks the rows.
template <typename Move>
void ExpectMoves(std::initializer_list<MoveCase> cases, Move move) {
  for (const MoveCase& c : cases) {
    Rows rows = PQRST(c.selected);
    rows.Mark(move(rows));
    EXPECT_EQ(rows.Order(), c.order) << "selected " << c.selected;
    EXPECT_EQ(rows.Selected(), c.selectedAfter) << "selected " << c.selected;
    EXPECT_EQ(rows.Focused(), c.focusedAfter) << "selected " << c.selected;
  }
}

TEST(MoveSelectedRowsUp, MovesRunsAsBlocksAndMarksTheLowestMovedRow) {
  ExpectMoves(
      {
          {"QS", "QPSRT", "S", "S"},
          {"QR", "QRPST", "R", "R"},
          {"ST", "PQSTR", "T", "T"},
          {"QRT", "QRPTS", "T", "T"},
          {"T", "PQRTS", "T", "T"},
          // The topmost selected row is the first one: nothing moves at all.
          {"PR", "PQRST", "PR", ""},
          {"P", "PQRST", "P", ""},
          {"", "PQRST", "", ""},
      },
      [](Rows& rows) { return kovinard::MoveSelectedRowsUp(rows.List()); });
}

TEST(MoveSelectedRowsDown, LeavesOnlyARunAtTheBottomInPlace) {
  ExpectMoves(
      {
          {"Q", "PRQST", "Q", "Q"},
          {"QR", "PSQRT", "R", "R"},
          {"QT", "PRQST", "QT", "Q"},
          {"PR", "QPSRT", "R", "R"},
          {"PQST", "RPQST", "QST", "Q"},
          {"P", "QPRST", "P", "P"},
          {"T", "PQRST", "T", ""},
          {"RST", "PQRST", "RST", ""},
          {"", "PQRST", "", ""},
      },
      [](Rows& rows) {
        return kovinard::MoveSelectedRowsDown(rows.List(), static_cast<int>(rows.rows.size()));
      });
}

}  // namespace
