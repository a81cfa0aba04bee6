/*
 * Writes numbered patterns to a sink in pieces and turns numbers into digits for their arguments.
 * The pieces are views into the pattern and the arguments, so inserted text is not searched for
 * further numbers.
 */
#include "receipt/rule_report.h"

#include "text/bounded_text.h"

namespace kovinard {

void PutPattern(const ReportSink& sink, std::string_view pattern,
                std::initializer_list<std::string_view> arguments) {
  size_t from = 0;
  for (size_t at = 0; at + 1 < pattern.size(); ++at) {
    if (pattern[at] != '%' || pattern[at + 1] < '1' || pattern[at + 1] > '9') continue;
    size_t index = static_cast<size_t>(pattern[at + 1] - '1');
    // A number without an argument stays in the output as text, its "%" included.
    if (index >= arguments.size()) continue;
    sink.piece(sink.context, pattern.substr(from, at - from));
    sink.piece(sink.context, arguments.begin()[index]);
    from = at + 2;
    ++at;
  }
  sink.piece(sink.context, pattern.substr(from));
}

void PutLine(const ReportSink& sink, std::string_view pattern,
             std::initializer_list<std::string_view> arguments) {
  PutPattern(sink, pattern, arguments);
  sink.endLine(sink.context);
}

DecimalText Decimal(int32_t number) {
  DecimalText text = {};
  uint32_t magnitude = static_cast<uint32_t>(number);
  if (number < 0) {
    text.digits[0] = '-';
    // Unsigned negation also covers the lowest int32_t, whose 11 characters and NUL just fill the
    // 12 bytes.
    magnitude = 0u - magnitude;
  }
  AppendDecimal(text.digits, sizeof text.digits, magnitude);
  return text;
}

}  // namespace kovinard
