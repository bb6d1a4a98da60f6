/*
 * Wraps ReadFileChecked for callers that need only success or failure, dropping the fault.
 */
#include "platform/media/FileBytes.h"

#include "platform/rtl/Files.h"

bool ReadFileBytes(const std::string& FileName, std::size_t MaxSize, std::string& Bytes) {
    TFileFault fault;
    return ReadFileChecked(FileName, MaxSize, Bytes, fault);
}
