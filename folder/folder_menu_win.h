// The folder window's menu items and separate-window viewing.
#pragma once

#include <windows.h>

// Command identifier of the partner mail item from the latest build of menu
// 101; 0 until that menu has been built once.
extern UINT partnerCommandId;
