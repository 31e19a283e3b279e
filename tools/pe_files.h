// Reading a photo and writing a result without ever replacing a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pe {

// Largest photo file read, in bytes.
constexpr uint64_t kMaxSourceBytes = uint64_t{1} << 30;

// The whole regular file; false with a reason in *error.
bool read_source(const std::string& path, std::vector<unsigned char>* bytes, std::string* error);

enum class WriteResult { Written, Exists, Failed };

// Creates the file exclusively (no link followed) and writes all bytes; a failed write removes
// the file again. *error holds the reason of Failed.
WriteResult write_new_file(const std::string& path, const unsigned char* data, uint64_t size,
                           std::string* error);

// True when the path names anything, a dangling link included.
bool path_taken(const std::string& path);

// Creates the folder and its missing parents; false with a reason in *error.
bool make_folders(const std::string& path, std::string* error);

}  // namespace pe
