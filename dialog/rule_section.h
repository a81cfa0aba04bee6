// The numbered rule keys of one profile section, taken from the whole section
// read in one go, as the profile functions give it: lines "key=value", each
// ended by a zero byte. Reading key by key makes the profile functions look
// at the file once per key, which is slow for thousands of rules.
#pragma once

#include <string_view>
#include <vector>

namespace kovinard {

// The values of "Rule1", "Rule2"... in order, as reading each key alone
// would give them: the key's first line counts, its name compared without
// regard to the case of A to Z; one pair of enclosing quotes (' or ") is
// dropped and a value is cut to `valueLimit` bytes. Stops before the first
// key that is missing or whose value begins with "NULL", and after `limit`
// keys when `limit` is not negative.
std::vector<std::string_view> NumberedRuleValues(std::string_view section, int limit,
                                                 size_t valueLimit);

}  // namespace kovinard
