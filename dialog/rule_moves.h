// Moving the selected rows of the rule list one place up or down. The moves
// work on the live list through RowList, asking for the next selected row
// after each step, so that a run of adjacent selected rows moves as a block.
#pragma once

namespace kovinard {

struct RowList {
  void* context;
  // Index of the first selected row after `after` (-1: from the top); -1
  // when there is none.
  int (*nextSelected)(void* context, int after);
  // Inserts a copy of row `source` (its cells, not its state) at `insertAt`;
  // rows from there on move one index down.
  void (*copyRow)(void* context, int source, int insertAt);
  void (*deleteRow)(void* context, int index);
};

// Each selected row goes one place up; nothing moves when the topmost
// selected row is the first one. Returns the new index of the lowest row
// that moved, -1 when none did.
int MoveSelectedRowsUp(const RowList& rows);

// Each run of adjacent selected rows goes one place down, except a run that
// ends at the last row, which stays. Returns as MoveSelectedRowsUp.
int MoveSelectedRowsDown(const RowList& rows, int rowCount);

}  // namespace kovinard
