#pragma once
// A small file read whole, for the readers of music and help files.

#include <cstddef>
#include <string>

// The bytes of the file (a path of the program's, see Files.h) when it exists, can be read
// and holds at most MaxSize bytes; false otherwise.
bool ReadFileBytes(const std::string& FileName, std::size_t MaxSize, std::string& Bytes);
