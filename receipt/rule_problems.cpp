/*
 * Looks for faults in the stored rules by comparing each raw value with what the loader made of
 * it, and the loaded rules with one another. ReportRuleProblems runs three checks in a fixed
 * order: the count, the values, then the rules that an earlier one hides. They share one Telling,
 * which passes each finding to the sink and counts it. The check of the separators scans the raw
 * text by the same splitting rules as ParseRuleValue, so a change to the format has to be made in
 * both.
 */
#include "receipt/rule_problems.h"

#include "text/bounded_text.h"
#include "text/folded_text.h"

namespace kovinard {

namespace {

bool SameHeader(const DistributionRule& a, const DistributionRule& b, bool caseSensitive) {
  std::string_view first = FieldView(a.headerName), second = FieldView(b.headerName);
  return caseSensitive ? first == second : EqualIgnoringCase(first, second);
}

// A value that contains the outer text also contains the inner one, so an earlier rule searching
// "news" takes what a later "newsletter" would match. Compared case-sensitively, an empty inner
// text is found at 0 and counts as contained.
bool SearchContained(const DistributionRule& inner, const DistributionRule& outer,
                     bool caseSensitive) {
  std::string_view text = FieldView(outer.searchText);
  if (caseSensitive) return text.find(FieldView(inner.searchText)) != std::string_view::npos;
  // Lowering A to Z keeps the length, so the copy needs no ending NUL and its view reuses
  // text.size().
  char lowered[kRuleFieldSize];
  LowerAsciiLetters(text, lowered);
  return FindInLowered({lowered, text.size()}, FieldView(inner.searchText)) !=
         std::string_view::npos;
}

struct Telling {
  const RuleReportTexts& texts;
  const ReportSink& sink;
  int32_t told;
  // A Decimal temporary in the argument list lasts until the whole call expression ends, so its
  // view is still valid while PutLine writes it.
  void Line(const char* pattern, std::initializer_list<std::string_view> arguments) {
    PutLine(sink, pattern, arguments);
    ++told;
  }
};

void CheckCount(const StoredRules& stored, const RuleTableRecord& table, Telling& telling) {
  if (stored.ruleNumber > kMaxRules)
    telling.Line(telling.texts.countAboveLimit,
                 {Decimal(stored.ruleNumber).view(), Decimal(kMaxRules).view()});
  // Only rules below the limit can be missing: with RuleNumber 600 and 500 loaded the limit line
  // stands alone, while with RuleNumber 5 and 3 loaded the gap is told as Rule4.
  int32_t reachable = stored.ruleNumber > kMaxRules ? kMaxRules : stored.ruleNumber;
  if (table.count < reachable)
    telling.Line(telling.texts.gap,
                 {Decimal(table.count + 1).view(), Decimal(stored.ruleNumber).view()});
}

// Where the loader takes the separator byte after a field's ending colon
// ("::" stands for a colon of the text); npos when the field has no end.
size_t SeparatorAfterField(std::string_view value, size_t at) {
  // In "A::B: x" the scan steps over the pair at 1, stops at the single colon at 4 and returns 5.
  // When that colon is the value's last byte the result equals value.size(), where no byte stands,
  // so the caller must test for that as well as for npos.
  while (at < value.size()) {
    if (value[at] != ':') {
      ++at;
    } else if (at + 1 < value.size() && value[at + 1] == ':') {
      at += 2;
    } else {
      return at + 1;
    }
  }
  return std::string_view::npos;
}

// A short pattern with its "%1" replaced, in a buffer of its own.
void DescribeByte(char (&text)[64], std::string_view pattern, std::string_view byte) {
  size_t mark = pattern.find("%1");
  CopyText(text, sizeof text, pattern.substr(0, mark));
  if (mark == std::string_view::npos) return;
  AppendText(text, sizeof text, byte);
  AppendText(text, sizeof text, pattern.substr(mark + 2));
}

// The stored format puts a blank after each field's ending colon, and the
// loader drops whatever byte stands there: a value written by hand without
// the blank loses the first byte of the next field.
void CheckSeparators(int32_t number, std::string_view value, const DistributionRule& loaded,
                     Telling& telling) {
  struct Field {
    const char* ended;
    const char* next;
    std::string_view nextLoaded;
  };
  const RuleReportTexts& texts = telling.texts;
  const Field fields[] = {
      {texts.headerNameField, texts.searchTextField, FieldView(loaded.searchText)},
      {texts.searchTextField, texts.folderPathField, FieldView(loaded.folderPath)}};
  size_t at = 0;
  for (const Field& field : fields) {
    size_t separator = SeparatorAfterField(value, at);
    if (separator >= value.size()) return;
    unsigned char code = static_cast<unsigned char>(value[separator]);
    // For "Subject:news: folder" the separator is the "n" at 8, and the search text is told as
    // loaded: "ews".
    if (code != ' ') {
      static const char kHex[] = "0123456789ABCDEF";
      const char hex[2] = {kHex[code >> 4], kHex[code & 0xF]};
      // Control bytes, DEL and bytes from 0x80 up are described by two hex digits, so a tab reads
      // 09 and half of a double-byte character is not put into the description.
      bool printable = code > 0x20 && code < 0x7F;
      char byte[64];
      DescribeByte(byte, printable ? texts.printableByte : texts.otherByte,
                   printable ? value.substr(separator, 1) : std::string_view(hex, 2));
      telling.Line(texts.separator, {Decimal(number).view(), value, field.ended, byte, field.next,
                                     field.nextLoaded});
    }
    // The next field starts after the separator, as in the loader. A "^" that the loader drops
    // there needs no care: it is no colon and cannot change where the field ends.
    at = separator + 1;
  }
}

void CheckValues(const StoredRules& stored, const RuleTableRecord& table, Telling& telling) {
  for (int32_t i = 0; i < table.count; ++i) {
    std::string_view whole = stored.values[i];
    // The separators must be checked on the value as the loader saw it, cut to at most 255 bytes;
    // the other messages use the whole value or its length.
    std::string_view value = whole.substr(0, ShiftJisPrefixLength(whole, kRuleFieldSize - 1));
    if (table.unsplittable[i]) {
      telling.Line(telling.texts.unsplittable, {Decimal(i + 1).view(), whole});
      continue;
    }
    CheckSeparators(i + 1, value, table.entries[i], telling);
    // 255 bytes still fit beside the ending NUL; 256 is the first length that is cut.
    if (whole.size() >= kRuleFieldSize)
      telling.Line(telling.texts.tooLong,
                   {Decimal(i + 1).view(), Decimal(static_cast<int32_t>(whole.size())).view(),
                    FieldView(table.entries[i].folderPath)});
  }
}

void CheckReachable(const RuleTableRecord& table, bool caseSensitive, Telling& telling) {
  for (int32_t later = 1; later < table.count; ++later)
    for (int32_t earlier = 0; earlier < later; ++earlier) {
      // A marked entry is never tried, so it can neither hide a rule nor be hidden.
      if (table.unsplittable[earlier] || table.unsplittable[later]) continue;
      const DistributionRule& a = table.entries[earlier];
      const DistributionRule& b = table.entries[later];
      if (!SameHeader(a, b, caseSensitive) || !SearchContained(a, b, caseSensitive)) continue;
      telling.Line(telling.texts.shadowed,
                   {Decimal(later + 1).view(), Decimal(earlier + 1).view(), FieldView(a.headerName),
                    FieldView(a.searchText), FieldView(b.searchText)});
      // Each hidden rule is told once, with the earliest rule that hides it.
      break;
    }
}

}  // namespace

size_t ShiftJisPrefixLength(std::string_view text, size_t limit) {
  size_t length = 0;
  while (length < text.size()) {
    size_t step = IsShiftJisLeadByte(static_cast<unsigned char>(text[length])) ? 2 : 1;
    // With a limit of 255 and a lead byte at 254 the step would reach 256, so the length stays
    // 254. A lead byte that ends the text has no partner and is left out too.
    if (length + step > limit || length + step > text.size()) break;
    length += step;
  }
  return length;
}

int32_t ReportRuleProblems(const StoredRules& stored, const RuleTableRecord& table,
                           bool caseSensitive, const RuleReportTexts& texts,
                           const ReportSink& sink) {
  Telling telling = {texts, sink, 0};
  CheckCount(stored, table, telling);
  CheckValues(stored, table, telling);
  CheckReachable(table, caseSensitive, telling);
  return telling.told;
}

}  // namespace kovinard
