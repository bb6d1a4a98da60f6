#pragma once
// The program's help, shown in the help window of the window layer (HelpForm.h) from the help
// file that Application->HelpFile names (HelpFile.h).
//
// InstallHelpViewer makes Application's help calls reach ShowHelp, so that
// Application->HelpContext, F1 and the help buttons open the help window. HELP_CONTEXT opens
// it at the topic of the context (at the contents page when the file has no such topic),
// HELP_FINDER at the contents page; HELP_QUIT has nothing to close, since the window is
// modal. A help file that cannot serve is handed to the fault reporter given at installation,
// which tells the player in the game's language; no window opens then.

#include "platform/rtl/Exceptions.h"

#include <cstdint>
#include <functional>
#include <string>

using THelpFaultReporter = std::function<void(const std::string& HelpFile, TFileFault Fault)>;

void InstallHelpViewer(THelpFaultReporter ReportFault);

// True when the help window was shown.
bool ShowHelp(const std::string& HelpFile, uint16_t Command, int32_t Data);
