// Identifiers of the settings dialog's template and controls, shared by the
// resource script and the code.
#pragma once

#define SETTINGS_DIALOG 101
#define TRIAL_DIALOG 102

#define IDC_TO_HONEY 1000
#define IDC_TO_DARLING 1001
#define IDC_HONEY_NAME 1002
#define IDC_DARLING_NAME 1003
#define IDC_HONEY_ADDRESS 1004
#define IDC_DARLING_ADDRESS 1005
#define IDC_COLOUR_LEVEL1 1010
#define IDC_COLOUR_LEVEL2 1011
#define IDC_COLOUR_LEVEL3 1012
#define IDC_OVER3 1013
#define IDC_ANOTHER 1014
#define IDC_QUOTE_MARKS 1015
#define IDC_HOST_RULES 1021
#define IDC_PLUGIN_RULES 1022
#define IDC_ADD_RULES 1023
#define IDC_DELETE_RULES 1024
#define IDC_RULES_UP 1025
#define IDC_RULES_DOWN 1026
#define IDC_COPYM 1027
#define IDC_UPLOW 1028
#define IDC_TRY_MAIL 1029

// The box that tells what the rules do with a mail tried.
#define IDC_TRIAL_TEXT 1101
