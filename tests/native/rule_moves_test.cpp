// The row moves over the tests' small stand-in for a list view, whose rows
// are named by letters here.
#include "dialog/rule_moves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/row_list_model.h"

namespace {

struct Rows : test_support::RowListModel {
  // What the dialog does with the result: the row is selected and takes the
  // list's one focus mark.
  void Mark(int index) {
    if (index < 0) return;
    for (test_support::ModelRow& row : rows) row.focused = false;
    rows[index].selected = rows[index].focused = true;
  }
  std::string Order() const {
    std::string order;
    for (const test_support::ModelRow& row : rows) order += static_cast<char>(row.name);
    return order;
  }
  std::string Selected() const {
    std::string selected;
    for (const test_support::ModelRow& row : rows)
      if (row.selected) selected += static_cast<char>(row.name);
    return selected;
  }
  std::string Focused() const {
    std::string focused;
    for (const test_support::ModelRow& row : rows)
      if (row.focused) focused += static_cast<char>(row.name);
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
    EXPECT_FALSE(rows.indexOutside) << "selected " << c.selected;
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
