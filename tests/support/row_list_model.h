// A small stand-in for a list view under the rule moves, for their tests and
// their fuzz target: rows with a name, a selection and a focus mark, where an
// inserted copy carries no state. A call with an index outside the list does
// nothing and is noted: the moves must never make one.
#pragma once

#include <vector>

#include "dialog/rule_moves.h"

namespace test_support {

struct ModelRow {
  int name;
  bool selected;
  bool focused;
};

struct RowListModel {
  std::vector<ModelRow> rows;
  bool indexOutside = false;

  static int NextSelected(void* context, int after) {
    RowListModel& list = *static_cast<RowListModel*>(context);
    if (after < -1) list.indexOutside = true;
    for (int i = after + 1; i < list.Count(); ++i)
      if (list.rows[i].selected) return i;
    return -1;
  }
  static void CopyRow(void* context, int source, int insertAt) {
    RowListModel& list = *static_cast<RowListModel*>(context);
    if (source < 0 || source >= list.Count() || insertAt < 0 || insertAt > list.Count()) {
      list.indexOutside = true;
      return;
    }
    ModelRow copy = {list.rows[source].name, false, false};
    list.rows.insert(list.rows.begin() + insertAt, copy);
  }
  static void DeleteRow(void* context, int index) {
    RowListModel& list = *static_cast<RowListModel*>(context);
    if (index < 0 || index >= list.Count()) {
      list.indexOutside = true;
      return;
    }
    list.rows.erase(list.rows.begin() + index);
  }
  kovinard::RowList List() { return {this, NextSelected, CopyRow, DeleteRow}; }
  int Count() const { return static_cast<int>(rows.size()); }
};

}  // namespace test_support
