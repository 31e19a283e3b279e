#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

// "%@.pressola" for attempt 0, "%@-%d.pressola" for attempts 1, 2, ...
std::string pq_temporary_file_name(const std::string& name, int attempt);

// Creates, exclusively and without following links, the first free temporary name
// for `name` in the folder open as dirfd. The descriptor (write only), or -1 with
// errno set; the name taken is stored in *taken.
int pq_create_temporary_file(int dirfd, const std::string& name, mode_t mode, std::string* taken);

// Writes every byte to the temporary file, flushes it to the disk and closes it,
// taking the descriptor over in every case; 0 or the errno.
int pq_fill_temporary_file(int fd, std::span<const uint8_t> data);

// The folder part and the last component of a path ("." for a bare name).
std::string pq_path_folder(const std::string& path);
std::string pq_path_last_component(const std::string& path);
