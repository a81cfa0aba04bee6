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

enum class Move { kUp, kDown };

struct MoveCase {
  Move move;
  const char* selected;
  const char* order;
  const char* selectedAfter;
  const char* focusedAfter;
};

// Each case moves P Q R S T with its selection one way and checks the rows.
TEST(MoveSelectedRows, RunsMoveAsBlocksAndTheLowestMovedRowIsMarked) {
  const MoveCase cases[] = {
      {Move::kUp, "QS", "QPSRT", "S", "S"},
      {Move::kUp, "QR", "QRPST", "R", "R"},
      {Move::kUp, "ST", "PQSTR", "T", "T"},
      {Move::kUp, "QRT", "QRPTS", "T", "T"},
      {Move::kUp, "T", "PQRTS", "T", "T"},
      // The topmost selected row is the first one: nothing moves at all.
      {Move::kUp, "PR", "PQRST", "PR", ""},
      {Move::kUp, "P", "PQRST", "P", ""},
      {Move::kUp, "", "PQRST", "", ""},
      {Move::kDown, "Q", "PRQST", "Q", "Q"},
      {Move::kDown, "QR", "PSQRT", "R", "R"},
      // Only a run at the bottom stays in place.
      {Move::kDown, "QT", "PRQST", "QT", "Q"},
      {Move::kDown, "PR", "QPSRT", "R", "R"},
      {Move::kDown, "PQST", "RPQST", "QST", "Q"},
      {Move::kDown, "P", "QPRST", "P", "P"},
      {Move::kDown, "T", "PQRST", "T", ""},
      {Move::kDown, "RST", "PQRST", "RST", ""},
      {Move::kDown, "", "PQRST", "", ""},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(std::string(c.move == Move::kUp ? "up" : "down") + ", selected " + c.selected);
    Rows rows = PQRST(c.selected);
    rows.Mark(c.move == Move::kUp ? kovinard::MoveSelectedRowsUp(rows.List())
                                  : kovinard::MoveSelectedRowsDown(
                                        rows.List(), static_cast<int>(rows.rows.size())));
    EXPECT_FALSE(rows.indexOutside);
    EXPECT_EQ(rows.Order(), c.order);
    EXPECT_EQ(rows.Selected(), c.selectedAfter);
    EXPECT_EQ(rows.Focused(), c.focusedAfter);
  }
}

}  // namespace
