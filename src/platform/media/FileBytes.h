#pragma once
// A small file read whole, for the readers of music files and the sound devices' list.

#include <cstddef>
#include <string>

// The bytes of the file (a path of the program's, see Files.h) when it is a regular file
// that can be read and holds at most MaxSize bytes; false otherwise. The open never waits.
bool ReadFileBytes(const std::string& FileName, std::size_t MaxSize, std::string& Bytes);
