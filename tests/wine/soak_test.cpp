// The soak's short form: each activity through the real DLL in the stand-in,
// a hundred times or so after a warm-up, must leave the process holding no more
// than before (the bound of bench/wine/soak). A leak per operation shows as
// growth long before a day of use would show it.
#include <cstdio>

#include "bench/wine/soak/soak.h"
#include "tests/wine_support/wine_test_support.h"

namespace {

using bench::soak::Activity;

struct ShortForm {
  const char* name;
  Activity activity;
  int count;
};

const ShortForm kShortForms[] = {
    {"ViewStreamIns", Activity::ViewStreamIns, 150},
    {"Recolourings", Activity::Recolourings, 100},
    {"ReceivedMails", Activity::ReceivedMails, 100},
    {"SeparateOpens", Activity::SeparateOpens, 100},
    {"PluginCycles", Activity::PluginCycles, 6},
};

void PrintTo(const ShortForm& form, std::ostream* out) { *out << form.name; }

class SoakTest : public ::testing::TestWithParam<ShortForm> {};

TEST_P(SoakTest, LeavesNothingBehind) {
  wine_test::ScratchDirectory scratch;
  bench::soak::Result result =
      bench::soak::Run(GetParam().activity, GetParam().count, scratch.path());
  bench::soak::PrintBound(stdout);
  bench::soak::PrintResult(stdout, result);
  std::fflush(stdout);
  EXPECT_EQ(result.missed, 0) << "operations that did not do what they were to do";
  EXPECT_TRUE(bench::soak::WithinBound(result)) << "grew beyond the bound (figures above)";
}

INSTANTIATE_TEST_SUITE_P(ShortForm, SoakTest, ::testing::ValuesIn(kShortForms),
                         [](const ::testing::TestParamInfo<ShortForm>& info) {
                           return info.param.name;
                         });

}  // namespace
