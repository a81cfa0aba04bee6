#include "folder/folder_menu_win.h"

UINT partnerCommandId;
