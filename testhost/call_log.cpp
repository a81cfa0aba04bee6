#include <cstdio>

#include "testhost/standin_host.h"
#include "testhost/standin_internal.h"

namespace standin {

namespace {
std::vector<HostCall> callLog;
HostConfig config;
}  // namespace

const std::vector<HostCall>& Calls() { return callLog; }

std::vector<HostCall> CallsTo(std::string_view function) {
  std::vector<HostCall> matching;
  for (const HostCall& call : callLog)
    if (call.function == function) matching.push_back(call);
  return matching;
}

void ClearCalls() { callLog.clear(); }

void RecordCall(std::string function, std::vector<std::string> arguments) {
  callLog.push_back({std::move(function), std::move(arguments)});
}

HostConfig& Config() { return config; }

namespace internal {

std::string Text(const char* text) { return text ? std::string(text) : std::string("(null)"); }

std::string Number(unsigned long value) {
  // The largest 32-bit value, 4294967295, takes ten digits and the zero byte.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%lu", value);
  return digits;
}

}  // namespace internal
}  // namespace standin
