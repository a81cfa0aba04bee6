#include <windows.h>

#include "text/bounded_text.h"
#include "host/entry_points.h"
#include "host/host_api.h"
#include "host/host_timers_win.h"
#include "receipt/popup_window_win.h"
#include "receipt/receipt_filter.h"
#include "receipt/rule_store.h"
#include "receipt/utf8_to_shift_jis.h"
#include "settings/settings_store.h"

namespace {

constexpr DWORD kPopupMilliseconds = 2000;

void AnnouncePartner() {
  ShowPopup();
  kovinard::RequestHostTimer(kPopupMilliseconds, HidePopupCallback, 0,
                             kovinard::TimerNeed::kNeverRefused);
}

uint32_t ImportIntoFolder(const char* mailPath, const char* folderPath) {
  return HostApi.APAImportFile(mailPath, folderPath, 0);
}

std::string_view AddressOf(int partner) {
  const char* address = PartnerIdentity[partner].address;
  return {address, kovinard::BoundedLength(address, sizeof PartnerIdentity[partner].address)};
}

}  // namespace

extern "C" int WINAPI APCRecFilter(LPCSTR mailPath) {
  if (mailPath == nullptr) return 0;
  kovinard::PartnerAddresses partners = {AddressOf(kovinard::kPartnerHoney),
                                         AddressOf(kovinard::kPartnerDarling)};
  kovinard::RuleSet rules = {RuleTable.entries, RuleTable.count, PluginSettings.uplow != 0, &RuleTable.names};
  kovinard::ReceiptActions actions = {AnnouncePartner, ImportIntoFolder, kovinard::PlatformUtf8ToShiftJis};
  return kovinard::FilterReceivedMail(mailPath, partners, rules, PluginSettings.copym != 0, actions);
}
