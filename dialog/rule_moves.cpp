#include "dialog/rule_moves.h"

namespace kovinard {

namespace {

// A row moves by a fresh copy at its new place and the removal of the old
// row, so the moved row carries no selection any more.
void MoveUpOne(const RowList& rows, int row) {
  rows.copyRow(rows.context, row, row - 1);
  rows.deleteRow(rows.context, row + 1);
}

void MoveDownOne(const RowList& rows, int row) {
  rows.copyRow(rows.context, row, row + 2);
  rows.deleteRow(rows.context, row);
}

}  // namespace

int MoveSelectedRowsUp(const RowList& rows) {
  int row = rows.nextSelected(rows.context, -1);
  if (row <= 0) return -1;
  int lowestMoved = -1;
  for (; row != -1; row = rows.nextSelected(rows.context, row)) {
    MoveUpOne(rows, row);
    lowestMoved = row - 1;
  }
  return lowestMoved;
}

int MoveSelectedRowsDown(const RowList& rows, int rowCount) {
  int lowestMoved = -1;
  int first = rows.nextSelected(rows.context, -1);
  while (first != -1) {
    int last = first;
    int next = rows.nextSelected(rows.context, last);
    while (next == last + 1) {
      last = next;
      next = rows.nextSelected(rows.context, last);
    }
    if (last == rowCount - 1) break;
    for (int row = last; row >= first; --row) MoveDownOne(rows, row);
    lowestMoved = last + 1;
    // The rows below the run kept their indices, so `next` still holds.
    first = next;
  }
  return lowestMoved;
}

}  // namespace kovinard
