/* File-name helpers of the command-line front end: the JPEG name test, the path splitter
 * and the output-path builder. */
#ifndef PQ_CLI_FILES_H
#define PQ_CLI_FILES_H

#ifdef __cplusplus
extern "C" {
#endif

/* Six owned texts; null after path_parts_clear. */
typedef struct PathParts {
  char* dir;
  char* basename;
  char* full_ext;
  char* full_basename;
  char* ext;
  char* full_name;
} PathParts;

/* A printf-like printer that receives itself first. */
typedef struct pq_printer {
  int (*print)(struct pq_printer* self, const char* format, ...);
} pq_printer;

/* Longest output path built, in characters. */
enum { PQ_OUTPUT_PATH_MAX = 1023 };

int is_jpeg_file_name(const char* path);

/* Fills all six texts with new copies; returns 0, or -1 when memory runs out or the path is
 * null (the parts are then cleared and nothing is held). */
int split_path(const char* path, PathParts* parts);
void path_parts_clear(PathParts* parts);
void path_parts_print(const PathParts* parts, pq_printer* printer);
void path_parts_free(PathParts* parts);

/* Builds the output file's path into *out (a new text, freed by the caller). Returns 1; 0 with
 * *out null when the result would be longer than PQ_OUTPUT_PATH_MAX (logged) or memory runs
 * out. Only a directory counts as an output folder. */
int build_output_path(const PathParts* parts, const char* output_path, char** out);

/* A new text holding the count texts one after another (null texts count as empty). */
char* concat_strings(int count, ...);

/* 0 when the path does not exist; else its file-type bits, plus 1 for a directory. */
int is_directory(const char* path);

/* 1 only for an existing directory (links followed). */
int is_existing_folder(const char* path);

/* A new absolute path with links resolved, or null. */
char* real_path(const char* path);

/* A new text of the characters from begin up to end; empty when end is not after begin. */
char* copy_range(const char* begin, const char* end);

#ifdef __cplusplus
}
#endif

#endif
