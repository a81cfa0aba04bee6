// The host contract's table of the client's service functions, as the
// stand-in exports them and the plug-in binds them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "host/host_contract.h"

namespace {

TEST(HostFunctionNames, DecoratedNamesCarryTheirArgumentBytes) {
  // Every name is _APA<name>@<bytes>, with bytes a multiple of four.
  for (std::string_view name : kovinard::kHostFunctionExportNames) {
    ASSERT_EQ(name.substr(0, 4), "_APA") << name;
    size_t at = name.find('@');
    ASSERT_NE(at, std::string_view::npos) << name;
    int bytes = std::stoi(std::string(name.substr(at + 1)));
    EXPECT_EQ(bytes % 4, 0) << name;
  }
  EXPECT_EQ(kovinard::kHostFunctionExportNames.front(), "_APARegistCallback@8");
  EXPECT_EQ(kovinard::kHostFunctionExportNames.back(), "_APAJisToSjis@12");
}

}  // namespace
