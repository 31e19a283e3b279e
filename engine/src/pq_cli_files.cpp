/*
 * Handles the file paths of a command-line run: recognises JPEG names, splits an input path into
 * separately allocated texts and builds the output path from them. split_path fills a PathParts,
 * build_output_path reads it and path_parts_free releases it. Texts returned to the caller come
 * from the C heap and are the caller's to free.
 */
#include "pq_cli_files.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "pqlib.h"

namespace {

bool ends_with(const char* s, size_t n, const char* suffix) {
  const size_t k = std::strlen(suffix);
  return n >= k && std::memcmp(s + n - k, suffix, k) == 0;
}

// Null when memory runs out.
char* dup_text(const char* s) { return copy_range(s, s + std::strlen(s)); }

bool parts_complete(const PathParts* p) {
  return p->dir && p->basename && p->full_ext && p->full_basename && p->ext && p->full_name;
}

}  // namespace

extern "C" {

int is_jpeg_file_name(const char* path) {
  if (path == nullptr) return 0;
  const size_t n = std::strlen(path);
  // Just these four spellings match, so photo.Jpg is refused. The strict length comparison below
  // also refuses a name that is nothing but .jpg.
  for (const char* ext : {".jpg", ".jpeg", ".JPG", ".JPEG"}) {
    if (n > std::strlen(ext) && ends_with(path, n, ext)) return 1;
  }
  return 0;
}

void path_parts_clear(PathParts* parts) {
  if (parts == nullptr) return;
  *parts = PathParts{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}

void path_parts_free(PathParts* parts) {
  if (parts == nullptr) return;
  std::free(parts->dir);
  std::free(parts->basename);
  std::free(parts->full_ext);
  std::free(parts->full_basename);
  std::free(parts->ext);
  std::free(parts->full_name);
  // Clearing makes a second call harmless, since free ignores null.
  path_parts_clear(parts);
}

int split_path(const char* path, PathParts* parts) {
  if (parts == nullptr) return -1;
  // Happens before the path check, so a caller can free the parts even after a failure.
  path_parts_clear(parts);
  if (path == nullptr) return -1;
  const char* end = path + std::strlen(path);
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  const char* dot = std::strrchr(path, '.');
  const char* name_dot = std::strrchr(name, '.');

  parts->dir = slash ? copy_range(path, name) : dup_text("./");
  parts->full_name = dup_text(name);
  // A last dot that lies before the name belongs to a directory: for a.b/cat basename is empty,
  // while full_basename is cat.
  parts->basename = (dot && dot >= name) ? copy_range(name, dot) : dup_text("");
  parts->full_ext = dot ? dup_text(dot + 1) : dup_text("");
  parts->ext = name_dot ? dup_text(name_dot + 1) : dup_text("");
  parts->full_basename = name_dot ? copy_range(name, name_dot) : copy_range(name, end);
  // The six copies are attempted first and checked once here; releasing the parts copes with those
  // that are null.
  if (!parts_complete(parts)) {
    path_parts_free(parts);
    return -1;
  }
  return 0;
}

void path_parts_print(const PathParts* parts, pq_printer* printer) {
  if (parts == nullptr || printer == nullptr || printer->print == nullptr) return;
  auto text = [](const char* s) { return s ? s : ""; };
  printer->print(printer, "dir:           \"%s\"\n", text(parts->dir));
  printer->print(printer, "basename:      \"%s\"\n", text(parts->basename));
  printer->print(printer, "ext:           \"%s\"\n", text(parts->ext));
  printer->print(printer, "full_basename: \"%s\"\n", text(parts->full_basename));
  printer->print(printer, "full_ext:      \"%s\"\n", text(parts->full_ext));
  printer->print(printer, "full_name:     \"%s\"\n", text(parts->full_name));
}

int build_output_path(const PathParts* parts, const char* output_path, char** out) {
  if (out == nullptr) return 0;
  *out = nullptr;
  if (parts == nullptr || !parts_complete(parts)) return 0;
  char* result = nullptr;
  const bool given = output_path != nullptr && output_path[0] != '\0';
  // Text that names no existing folder is taken as the output file itself, and no suffix is added.
  if (given && !is_existing_folder(output_path)) {
    pqlib_message(1, "Output path: %s is not a folder\n", output_path);
    result = dup_text(output_path);
  } else {
    const char* dir = parts->dir;
    const char* separator = "";
    if (given) {
      pqlib_message(1, "Output path: %s is a folder\n", output_path);
      dir = output_path;
      if (output_path[std::strlen(output_path) - 1] != '/') separator = "/";
    } else {
      pqlib_message(1, "Output path is empty\n");
    }
    // basename is empty for a name without a dot, so full_basename stands in.
    const char* stem = parts->basename[0] != '\0' ? parts->basename : parts->full_basename;
    // in/cat.jpg with the folder out gives out/cat_zelo.jpg; in/cat with no output path gives
    // in/cat_zelo.
    result = parts->ext[0] != '\0'
                 ? concat_strings(5, dir, separator, stem, "_zelo.", parts->ext)
                 : concat_strings(4, dir, separator, stem, "_zelo");
  }
  if (result == nullptr) return 0;
  // The terminator is not counted, and a length of exactly the limit passes. On refusal *out is
  // still null.
  if (std::strlen(result) > PQ_OUTPUT_PATH_MAX) {
    pqlib_message(1, "Output path is longer than %d characters, file skipped: %s\n",
                  static_cast<int>(PQ_OUTPUT_PATH_MAX), result);
    std::free(result);
    return 0;
  }
  pqlib_message(1, "Output path set to %s\n", result);
  *out = result;
  return 1;
}

// Walks the arguments twice, first for the total length and then to copy, so the list is started
// anew for the second pass. count must match the number of strings passed; null ones add nothing.
char* concat_strings(int count, ...) {
  va_list args;
  va_start(args, count);
  size_t total = 0;
  for (int i = 0; i < count; ++i) {
    const char* s = va_arg(args, const char*);
    if (s) total += std::strlen(s);
  }
  va_end(args);
  char* out = static_cast<char*>(std::malloc(total + 1));
  if (out == nullptr) return nullptr;
  char* at = out;
  va_start(args, count);
  for (int i = 0; i < count; ++i) {
    const char* s = va_arg(args, const char*);
    if (!s) continue;
    const size_t n = std::strlen(s);
    std::memcpy(at, s, n);
    at += n;
  }
  va_end(args);
  *at = '\0';
  return out;
}

int is_directory(const char* path) {
  struct stat st {};
  if (path == nullptr || ::stat(path, &st) != 0) return 0;
  const int type = static_cast<int>(st.st_mode & S_IFMT);
  return S_ISDIR(st.st_mode) ? type + 1 : type;
}

int is_existing_folder(const char* path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a folder counts as one.
  return path != nullptr && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

// With a null buffer realpath allocates the result, which the caller frees; it gives null when the
// path cannot be resolved.
char* real_path(const char* path) { return path ? ::realpath(path, nullptr) : nullptr; }

char* copy_range(const char* begin, const char* end) {
  // Null or reversed bounds give an empty string rather than a failure, so a null result means
  // that memory ran out.
  const size_t n = (begin && end > begin) ? static_cast<size_t>(end - begin) : 0;
  char* out = static_cast<char*>(std::malloc(n + 1));
  if (out == nullptr) return nullptr;
  if (n) std::memcpy(out, begin, n);
  out[n] = '\0';
  return out;
}

}  // extern "C"
