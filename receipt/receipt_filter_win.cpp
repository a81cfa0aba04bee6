/*
 * Joins the host's call for a received mail to the filter that judges it. Each call gathers the
 * partners' addresses, the loaded rules and the settings, and passes them on with callbacks for
 * popup, import and charset conversion. The filter's answer goes back to the host unchanged.
 * Settings and rules are read anew on each call.
 */
#include <windows.h>

#include <cstring>

#include "text/bounded_text.h"
#include "host/entry_points.h"
#include "host/host_api.h"
#include "host/host_timers_win.h"
#include "receipt/cp932_form.h"
#include "receipt/popup_window_win.h"
#include "receipt/receipt_filter.h"
#include "receipt/rule_store.h"
#include "receipt/charset_conversion.h"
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

using AddressCopy = char[sizeof PartnerIdentity[0].address];

// The partner's address in the one form of each character, as the header values are.
std::string_view AddressOf(int partner, AddressCopy& copy) {
  const char* address = PartnerIdentity[partner].address;
  // The array size bounds the length, so the bytes always fit `copy`, which is equally large.
  size_t length = kovinard::BoundedLength(address, sizeof PartnerIdentity[partner].address);
  std::memcpy(copy, address, length);
  kovinard::PutInOneForm(copy, length);
  return {copy, length};
}

}  // namespace

extern "C" int WINAPI APCRecFilter(LPCSTR mailPath) {
  // Without a path there is nothing to judge; 0 leaves the mail with the host.
  if (mailPath == nullptr) return 0;
  // The partners' views point into these buffers, so both must outlive the filter call below.
  AddressCopy honey, darling;
  kovinard::PartnerAddresses partners = {AddressOf(kovinard::kPartnerHoney, honey),
                                         AddressOf(kovinard::kPartnerDarling, darling)};
  kovinard::RuleSet rules = {RuleTable.entries, RuleTable.count, PluginSettings.uplow != 0,
                             &RuleTable.names};
  kovinard::ReceiptActions actions = {AnnouncePartner, ImportIntoFolder,
                                      kovinard::PlatformToShiftJis};
  return kovinard::FilterReceivedMail(mailPath, partners, rules, PluginSettings.copym != 0,
                                      actions);
}
