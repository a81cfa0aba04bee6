#pragma once

#include <windows.h>

// The popup picture, loaded at start-up; null when none was found.
extern HBITMAP popupBitmap;
