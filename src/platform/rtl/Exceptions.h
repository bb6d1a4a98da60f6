#pragma once
// The exception classes the program raises and catches. Message is Windows-1251 text.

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
TAV_EXCEPTION_CLASS(EFOpenError, EStreamError);
TAV_EXCEPTION_CLASS(EFCreateError, EStreamError);

// Raises EAbort.
[[noreturn]] inline void Abort() { throw EAbort(); }
