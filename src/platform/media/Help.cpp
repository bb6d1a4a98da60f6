/*
 * Keeps the fault reporter given at installation in a file-level variable; ShowHelp reads the help
 * file again on every call, picks the first topic and shows the help window modally.
 */
#include "platform/media/Help.h"

#include "platform/media/HelpFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/HelpForm.h"

#include <algorithm>

namespace {
THelpFaultReporter Reporter;
} // namespace

void InstallHelpViewer(THelpFaultReporter ReportFault) {
    Reporter = std::move(ReportFault);
    Application->HelpViewer = ShowHelp;
}

bool ShowHelp(const std::string& HelpFile, uint16_t Command, int32_t Data) {
    // Any other command shows nothing; only HELP_QUIT counts as done.
    if (Command != HELP_CONTEXT && Command != HELP_FINDER) return Command == HELP_QUIT;
    std::vector<THelpTopic> topics;
    TFileFault fault;
    if (!ReadHelpFile(HelpFile, topics, fault)) {
        if (Reporter) Reporter(HelpFile, fault);
        return false;
    }
    int first = 0;
    if (Command == HELP_CONTEXT) {
        // The search starts after index 0, the contents page that ParseHelpText puts first; with
        // no match, first stays 0.
        const auto it = std::find_if(topics.begin() + 1, topics.end(),
                                     [&](const THelpTopic& t) { return t.Context == Data; });
        if (it != topics.end()) first = int(it - topics.begin());
    }
    THelpForm form(std::move(topics), first);
    form.AfterConstruction();
    form.ShowModal();
    return true;
}
