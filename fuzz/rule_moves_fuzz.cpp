// The row moves over arbitrary selections of lists of up to 64 rows: the
// input is the number of rows and then one byte per row (odd: selected). The
// moves, driven step by step like a list view, must stay inside the list and
// give what rotating each selected run with its neighbour gives.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dialog/rule_moves.h"
#include "tests/support/row_list_model.h"

namespace {

using Row = test_support::ModelRow;

struct Run {
  int first;
  int last;
};

std::vector<Run> SelectedRuns(const std::vector<Row>& rows) {
  std::vector<Run> runs;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    if (!rows[i].selected) continue;
    if (!runs.empty() && runs.back().last == i - 1)
      runs.back().last = i;
    else
      runs.push_back({i, i});
  }
  return runs;
}

// A moved row loses its selection; the rows that only made room keep theirs.
void Rotate(std::vector<Row>& rows, int from, int to, bool up) {
  if (up) {
    Row passed = rows[from];
    for (int i = from; i < to; ++i) rows[i] = {rows[i + 1].name, false, false};
    rows[to] = passed;
  } else {
    Row passed = rows[to];
    for (int i = to; i > from; --i) rows[i] = {rows[i - 1].name, false, false};
    rows[from] = passed;
  }
}

int ExpectedUp(std::vector<Row>& rows) {
  std::vector<Run> runs = SelectedRuns(rows);
  if (runs.empty() || runs.front().first == 0) return -1;
  for (const Run& run : runs) Rotate(rows, run.first - 1, run.last, true);
  return runs.back().last - 1;
}

int ExpectedDown(std::vector<Row>& rows) {
  int lowest = -1;
  for (const Run& run : SelectedRuns(rows)) {
    if (run.last == static_cast<int>(rows.size()) - 1) break;
    Rotate(rows, run.first, run.last + 1, false);
    lowest = run.last + 1;
  }
  return lowest;
}

bool Same(const std::vector<Row>& a, const std::vector<Row>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].selected != b[i].selected) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t count = data[0] % 65;
  if (size < 1 + count) return 0;
  std::vector<Row> start;
  for (size_t i = 0; i < count; ++i)
    start.push_back({static_cast<int>(i), (data[1 + i] & 1) != 0, false});
  for (bool up : {true, false}) {
    test_support::RowListModel moved = {start};
    std::vector<Row> expected = start;
    int lowest = up ? kovinard::MoveSelectedRowsUp(moved.List())
                    : kovinard::MoveSelectedRowsDown(moved.List(), static_cast<int>(count));
    int expectedLowest = up ? ExpectedUp(expected) : ExpectedDown(expected);
    if (moved.indexOutside || lowest != expectedLowest || !Same(moved.rows, expected)) std::abort();
  }
  return 0;
}
