/*
 * Maps codes through sorted tables by binary search. PutInOneForm walks a text and passes each
 * double-byte code to OneFormOf, which finds the run of kOneForm that covers it and moves it to
 * the same place in the target run. Places are counted in ordinals, which leave out values that
 * are no trail byte.
 */
#include "receipt/cp932_form.h"

#include <algorithm>
#include <iterator>

#include "text/folded_text.h"
#include "receipt/cp932_tables.h"

namespace kovinard {

namespace {

template <size_t N>
uint16_t Lookup(const cp932::CodePair (&pairs)[N], uint16_t from, uint16_t otherwise) {
  // The search needs the pairs in ascending order of from.
  const cp932::CodePair* found =
      std::lower_bound(pairs, pairs + N, from,
                       [](const cp932::CodePair& pair, uint16_t code) { return pair.from < code; });
  return found != pairs + N && found->from == from ? found->to : otherwise;
}

}  // namespace

namespace {

constexpr int kTrailBytes = 188;  // 0x40 to 0x7E and 0x80 to 0xFC

constexpr bool IsTrailByte(int trail) { return trail >= 0x40 && trail <= 0xFC && trail != 0x7F; }

// Numbers the codes without gaps, so that a run can pass 0x7F or the end of a lead byte: 0x817E
// and 0x8180 come 62 and 63 after 0x8140.
constexpr int Ordinal(uint16_t code) {
  int trail = code & 0xFF;
  return (code >> 8) * kTrailBytes + trail - 0x40 - (trail > 0x7F ? 1 : 0);
}

constexpr uint16_t CodeAt(int ordinal) {
  int trail = ordinal % kTrailBytes + 0x40;
  return static_cast<uint16_t>((ordinal / kTrailBytes) << 8 | (trail >= 0x7F ? trail + 1 : trail));
}

// Per lead byte, a bit: whether a code that it begins is in a run of
// kOneForm, so that the codes of every other lead byte need no search.
struct LeadBits {
  uint32_t bits[8];
};

constexpr LeadBits LeadsInRuns() {
  LeadBits leads{};
  for (const cp932::CodeRun& run : cp932::kOneForm)
    for (int ordinal = Ordinal(run.from); ordinal < Ordinal(run.from) + run.count; ++ordinal) {
      int lead = CodeAt(ordinal) >> 8;
      leads.bits[lead / 32] |= uint32_t{1} << (lead % 32);
    }
  return leads;
}

constexpr LeadBits kLeadsInRuns = LeadsInRuns();

}  // namespace

uint16_t OneFormOf(uint16_t code) {
  int lead = code >> 8;
  // A wrong trail byte must stop here, since 0x817F would share the ordinal of 0x8180.
  if (!IsTrailByte(code & 0xFF) || (kLeadsInRuns.bits[lead / 32] >> (lead % 32) & 1) == 0)
    return code;
  const cp932::CodeRun* end = std::end(cp932::kOneForm);
  const cp932::CodeRun* after =
      std::upper_bound(std::begin(cp932::kOneForm), end, code,
                       [](uint16_t c, const cp932::CodeRun& run) { return c < run.from; });
  if (after == std::begin(cp932::kOneForm)) return code;
  // The last run that begins at or before the code; with sorted runs that do not overlap, no other
  // can hold it.
  const cp932::CodeRun& run = after[-1];
  int offset = Ordinal(code) - Ordinal(run.from);
  return offset < run.count ? CodeAt(Ordinal(run.to) + offset) : code;
}

void PutInOneForm(char* text, size_t length, int cutByte) {
  for (size_t at = 0; at < length; ++at) {
    if (!IsShiftJisLeadByte(static_cast<unsigned char>(text[at]))) continue;
    bool last = at + 1 == length;
    if (last && cutByte < 0) return;
    int trail = last ? cutByte : static_cast<unsigned char>(text[at + 1]);
    uint16_t kept =
        OneFormOf(static_cast<uint16_t>(static_cast<unsigned char>(text[at]) << 8 | trail));
    text[at] = static_cast<char>(kept >> 8);
    if (!last) text[at + 1] = static_cast<char>(kept & 0xFF);
    // Steps over the trail byte, which can itself have a lead byte's value and would be taken for
    // a new character.
    ++at;
  }
}

uint16_t Cp932OfJisX0212(unsigned char row, unsigned char cell) {
  return Lookup(cp932::kJisX0212, static_cast<uint16_t>(row << 8 | cell), 0);
}

}  // namespace kovinard
