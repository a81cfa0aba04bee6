// The APC entry points that the host calls, declared from their table in
// host/host_contract.h: a definition that drifts from its row does not compile.
#pragma once

#include <windows.h>

#include "host/host_contract.h"

#define KOVINARD_DECLARE_ENTRY_POINT(name, ordinal, bytes, result, params) \
  result WINAPI name params;
extern "C" {
KOVINARD_ENTRY_POINTS(KOVINARD_DECLARE_ENTRY_POINT)
}
#undef KOVINARD_DECLARE_ENTRY_POINT
