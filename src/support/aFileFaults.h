#pragma once
// What the player is told, in the game's language, about a file of the program's that could
// not serve: one sentence that names the file and says what is wrong with it. And the
// pictures the game goes on without: each is said once a run, when the windows can show a
// message; those found while the windows are still being built wait until then.

#include "platform/rtl/Exceptions.h"

#include <exception>
#include <functional>
#include <string>

// Texts 3400 .. 3407 and 3430: the fault with the file's name.
std::string FileFaultText(const std::string& FileName, TFileFault Fault);
// A headline (a language text) and, on the next line, FileFaultText.
std::string FileFaultMessage(int HeadlineId, const std::string& HeadlineDefault,
                             const std::string& FileName, TFileFault Fault);
// The fault an exception of a file's reader or writer stands for: an EFileError's own,
// Otherwise for any other (Damaged for bytes a reader refuses, NotWritten for a failed write).
TFileFault FaultOf(const std::exception& E, TFileFault Otherwise);
// The fault a failed write of a file is told with. The player knows the file by the name he
// gave, not by the temporary one beside it that the writer goes through, so short of a
// permission refused or a read-only disk (which concern the folder of both) it is a failed
// write.
TFileFault WriteFaultOf(const std::exception& E);

// A picture that could not be loaded (E, its loader's exception, a missing file included) and
// is left out: text 3409 with the fault, once a run for each file. It is shown at once while a
// shower is set, else when one is set.
void NoticePictureFault(const std::string& FileName, const std::exception& E);
// The same for a picture whose key in the INI file is missing or empty: text 3431 names the
// INI file, the section and the key.
void NoticePictureKey(const std::string& IniFileName, const std::string& Section,
                      const std::string& Key);
// Shows the notices: the waiting ones at once, in one message (the text once, then a line
// for each picture), then each as it comes.
// nullptr drops the waiting ones and forgets which files were told (a new start).
void SetNoticeShower(std::function<void(const std::string& Text)> Show);
