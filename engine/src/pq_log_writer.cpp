#include <cstdio>
#include <cstring>
#include <mutex>

#include "pq_log.h"

namespace {

struct Writer {
  unsigned char enabled = 1;
  int destination = PQ_LOG_DEST_STDERR;
  int level = 0;
  const char* path = nullptr; // points into path_buf when set
  char path_buf[PQ_LOG_PATH_SIZE] = {};
  FILE* file = nullptr;
};

Writer g_writer;
std::mutex g_writer_lock;

// Copies a path into the writer's buffer; an over-long path is refused.
bool store_path(const char* path) {
  if (!path) {
    g_writer.path_buf[0] = '\0';
    g_writer.path = nullptr;
    return true;
  }
  const size_t n = std::strlen(path);
  if (n >= sizeof g_writer.path_buf) return false;
  std::memcpy(g_writer.path_buf, path, n + 1);
  g_writer.path = g_writer.path_buf;
  return true;
}

}  // namespace

extern "C" void pq_log_set_level(int level) {
  std::lock_guard<std::mutex> g(g_writer_lock);
  g_writer.level = level;
}

extern "C" void pq_log_enable(int flag) {
  std::lock_guard<std::mutex> g(g_writer_lock);
  g_writer.enabled = flag ? 1 : 0;
}

extern "C" int pq_log_set_destination(int destination, const char* path) {
  std::lock_guard<std::mutex> g(g_writer_lock);
  if (path && std::strlen(path) >= sizeof g_writer.path_buf) return -1;
  g_writer.destination = destination;
  if (path) store_path(path);
  return 0;
}

extern "C" int pq_log_set_file(const char* path, int open_now) {
  std::lock_guard<std::mutex> g(g_writer_lock);
  if (!path || !store_path(path)) return -1;
  if (!open_now) return 0;
  if (g_writer.file) std::fclose(g_writer.file);
  g_writer.file = std::fopen(g_writer.path_buf, "w");
  return g_writer.file ? 0 : -1;
}

extern "C" void pq_log_close(void) {
  std::lock_guard<std::mutex> g(g_writer_lock);
  if (g_writer.file) std::fclose(g_writer.file);
  g_writer.file = nullptr;
}

extern "C" void pq_log_reset(void) {
  std::lock_guard<std::mutex> g(g_writer_lock);
  if (g_writer.file) std::fclose(g_writer.file);
  g_writer = Writer{};
}

extern "C" void pq_log_write(unsigned level, const char* prefix, const char* format, va_list args) {
  std::lock_guard<std::mutex> g(g_writer_lock);
  if (!g_writer.enabled || level > static_cast<unsigned>(g_writer.level) || !format) return;
  const int dest = g_writer.destination;
  if (dest != PQ_LOG_DEST_STDERR && dest != PQ_LOG_DEST_FILE && dest != PQ_LOG_DEST_FILE_ALT) return;

  char line[PQ_LOG_LINE_SIZE];
  line[0] = '\0';
  size_t used = 0;
  if (prefix && prefix[0]) {
    std::snprintf(line, sizeof line, "%s", prefix);
    used = std::strlen(line);
  }
  va_list copy;
  va_copy(copy, args);
  std::vsnprintf(line + used, sizeof line - used, format, copy);
  va_end(copy);

  if (dest == PQ_LOG_DEST_STDERR) {
    std::fputs(line, stderr);
    return;
  }
  if (!g_writer.file) {
    const char* path = g_writer.path ? g_writer.path : "";
    g_writer.file = path[0] ? std::fopen(path, "w") : nullptr;
    if (!g_writer.file) {
      std::fprintf(stderr, "failed to open file name %s\n", path);
      return;
    }
  }
  std::fputs(line, g_writer.file);
  std::fflush(g_writer.file);
}

extern "C" int pq_log_printf(unsigned level, const char* prefix, const char* format, ...) {
  va_list args;
  va_start(args, format);
  pq_log_write(level, prefix, format, args);
  va_end(args);
  return 1;
}
