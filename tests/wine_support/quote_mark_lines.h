// Lines that begin with each kind of quote mark, mixed marks and blanks, and
// the level that the view window, the send window and the quote-mark edit
// must each give them: with no marks of the user's own, and with kUsersMarks.
#pragma once

namespace wine_test {

inline constexpr char kUsersMarks[] = "＞｜》:";

struct MarkedLine {
  const char* text;
  int levelWithout;
  int levelWith;
};

inline constexpr MarkedLine kMarkedLines[] = {
    {"plain text", 0, 0},
    {"> one", 1, 1},
    {"| one", 1, 1},
    {" >|> three", 3, 3},
    {"＞ 全角の記号", 0, 1},
    {"＞＞ 全角の記号が二つ", 0, 2},
    {"｜ 全角の縦線", 0, 1},
    {"》 二重山括弧", 0, 1},
    {": colon", 0, 1},
    {"> ＞ | mixed marks", 1, 3},
    {"＞> ＞>x", 0, 4},
    {"::: ascii marks", 0, 3},
    {"　＞ full-width space first", 0, 0},
    {"\t> a tab first", 0, 0},
    {"＝ another full-width sign", 0, 0},
};

// The level with the user's marks set or not.
inline int LevelOf(const MarkedLine& line, bool usersMarks) {
  return usersMarks ? line.levelWith : line.levelWithout;
}

}  // namespace wine_test
