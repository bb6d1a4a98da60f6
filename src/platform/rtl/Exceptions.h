#pragma once
// The exception classes the program raises and catches. Message is Windows-1251 text.

#include <cstdint>
#include <exception>
#include <string>

class Exception : public std::exception {
  public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }

    std::string Message;
};

// A silent abort: the application's exception report ignores it.
class EAbort : public Exception {
  public:
    EAbort() : Exception("Operation aborted") {}
    using Exception::Exception;
};

#define TAV_EXCEPTION_CLASS(Name, Base)                                                            \
    class Name : public Base {                                                                     \
      public:                                                                                      \
        using Base::Base;                                                                          \
    }

TAV_EXCEPTION_CLASS(EConvertError, Exception);
TAV_EXCEPTION_CLASS(EOutOfMemory, Exception);
TAV_EXCEPTION_CLASS(EInvalidOperation, Exception);
TAV_EXCEPTION_CLASS(EListError, Exception);
TAV_EXCEPTION_CLASS(EThread, Exception);
TAV_EXCEPTION_CLASS(EStreamError, Exception);
TAV_EXCEPTION_CLASS(EReadError, EStreamError);
TAV_EXCEPTION_CLASS(EWriteError, EStreamError);

// Why a file could not serve: the program says it to the player in the player's words.
enum class TFileFault : uint8_t {
    None,
    Missing,    // nothing at the name, or a folder on the way is missing
    NotAFile,   // a folder, pipe, device or socket
    Denied,     // no permission
    TooLarge,   // beyond what its reader takes
    Empty,      // no bytes where the reader needs some
    Damaged,    // bytes that are not what the reader takes
    Unreadable, // any other failure to open or read (a loop of links, an I/O error)
    NotWritten, // a failure to write it
    ReadOnly,   // a disk mounted read-only
};

// A file that could not be opened, created or read, or whose bytes its reader refuses. The
// message is for logs; Fault and FileName are what the player is told.
class EFileError : public EStreamError {
  public:
    EFileError(std::string message, std::string fileName, TFileFault fault)
        : EStreamError(std::move(message)), FileName(std::move(fileName)), Fault(fault) {}

    std::string FileName;
    TFileFault Fault;
};
TAV_EXCEPTION_CLASS(EFOpenError, EFileError);
TAV_EXCEPTION_CLASS(EFCreateError, EFileError);

// Raises EAbort.
[[noreturn]] inline void Abort() {
    throw EAbort();
}
