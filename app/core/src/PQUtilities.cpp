#include "pqcore/PQUtilities.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "pqplatform/localized_string.h"
#include "pqplatform/reference_time.h"
#include "pqplatform/user_defaults.h"

bool isJPEGExtension(const std::string& text) { return text == "jpg" || text == "jpeg"; }

bool isJpegFilePath(const std::string& path) {
  std::string name = path;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = name.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c); });
  return isJPEGExtension(extension);
}

std::string pq_normalised_absolute_path(const std::string& path) {
  std::error_code error;
  const auto absolute = std::filesystem::absolute(path, error);
  std::string text = (error ? std::filesystem::path(path) : absolute).lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// A field holding a line break is quoted too, or it would split its row.
std::string stringByEscapingForCSV(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string field = "\"";
  for (const char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

double pq_point_distance(PQPoint a, PQPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

float pq_kerning_for_tracking(float font_size, float tracking) { return font_size * tracking / 1000.0f; }

PQRect pq_constrain_rect_to_rect(PQRect r, PQRect b) {
  if (r.x + r.width > b.x + b.width) r.x = b.x + b.width - r.width;
  if (r.y + r.height > b.y + b.height) r.y = b.y + b.height - r.height;
  r.x = std::max(r.x, b.x);
  r.y = std::max(r.y, b.y);
  return r;
}

PQIOCount pq_make_io_count(uint64_t input, uint64_t output) { return PQIOCount{input, output}; }

PQIOCount pq_io_count_add(PQIOCount count, uint64_t input, uint64_t output) {
  return PQIOCount{count.totalInput + input, count.totalOutput + output};
}

uint64_t pq_io_count_difference(PQIOCount count) {
  return count.totalOutput > count.totalInput ? 0 : count.totalInput - count.totalOutput;
}

float pq_io_count_saving_fraction(PQIOCount count) {
  if (count.totalInput == 0) return 0.0f;
  const double input = static_cast<double>(count.totalInput);
  return static_cast<float>((input - static_cast<double>(count.totalOutput)) / input);
}

float pq_io_count_fraction(PQIOCount count) {
  if (count.totalInput == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(count.totalOutput) / static_cast<double>(count.totalInput));
}

float pq_ratio_or_one(uint64_t a, uint64_t b) {
  if (b == 0) return 1.0f;
  return static_cast<float>(a) / static_cast<float>(b);
}

uint64_t pq_total_skip_count(PQItemSkipCount c) {
  return c.negative + c.alreadyOptimized + c.locked + c.megapixelsExceeded + c.other;
}

std::string pq_web_host() {
  const auto value = pq::UserDefaults::standard()->objectForKey(kPQWebHostKey);
  if (!value) return kPQDefaultWebHost;
  return value->is_string() ? value->get<std::string>() : std::string();
}

std::string pq_localized_product_name() { return pq::localized_string("Pressola"); }

namespace {
std::atomic<double> launch_time{0.0};
}

double pq_stamp_launch_time() {
  const double now = pq::reference_time_now();
  launch_time = now;
  return now;
}

double pq_session_duration() { return pq::reference_time_now() - launch_time.load(); }

std::string pq_operation_mode_name(int32_t mode) {
  return mode == PQOperationModeExport ? "default-folder" : "overwrite";
}

PQOperationMode pq_operation_mode_from_name(const std::string& name) {
  return name == "default-folder" ? PQOperationModeExport : PQOperationModeOverwrite;
}

namespace {
constexpr std::array<const char*, 8> kResizeModeNames = {
    "none", "small", "medium", "large", "limit-width", "limit-height", "limit-long-edge", "limit-short-edge"};
}

std::string pq_resize_mode_name(int32_t mode) {
  if (mode < 0 || mode >= static_cast<int32_t>(kResizeModeNames.size())) return kResizeModeNames[0];
  return kResizeModeNames[static_cast<size_t>(mode)];
}

PQResizeMode pq_resize_mode_from_name(const std::string& name) {
  for (size_t i = 0; i < kResizeModeNames.size(); ++i)
    if (name == kResizeModeNames[i]) return static_cast<PQResizeMode>(i);
  return PQResizeModeNone;
}

std::string pq_url_source_type_name(int32_t type) {
  switch (type) {
    case PQURLSourceTypeDrag: return "Drag";
    case PQURLSourceTypeOpen: return "Open";
    case PQURLSourceTypeChoose: return "Choose";
    default: return "";
  }
}

const std::vector<std::string>& pq_byte_units() {
  static const std::vector<std::string> units = {"B", "KB", "MB", "GB", "TB", "PB", "EB", "ZB"};
  return units;
}

// Rounded toward zero to 20 fraction digits; no digit before the separator below 1.
std::string pq_decimal_string(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (std::signbit(value) && value != 0.0) {
    std::string negative(1, '-');
    negative += pq_decimal_string(-value);
    return negative;
  }
  // glibc prints a double's exact expansion; 1100 places cover every fraction digit.
  std::vector<char> text(1500);
  std::snprintf(text.data(), text.size(), "%.1100f", std::fabs(value));
  std::string exact(text.data());
  const auto dot = exact.find('.');
  std::string result;
  if (exact.compare(0, dot, "0") != 0) result.append(exact, 0, dot);
  result.push_back('.');
  result.append(exact, dot + 1, 20);
  return result;
}

namespace {

struct ScaledBytes {
  std::string integer;   // empty for 0
  std::string fraction;  // 20 digits
  size_t unit;
};

std::string u128_text(unsigned __int128 n) {
  char digits[48];
  size_t start = sizeof digits;
  do {
    digits[--start] = static_cast<char>('0' + static_cast<int>(n % 10));
    n /= 10;
  } while (n > 0);
  return std::string(digits + start, sizeof digits - start);
}

// The steps x = floor(x) / 1000 done on whole numbers: after i steps the value
// is n / 1000 exactly, with n the bytes divided i - 1 times by 1000.
ScaledBytes scale_bytes(double bytes) {
  if (!(bytes > 0.0)) bytes = 0.0;
  size_t unit = 0;
  double big = std::floor(bytes);
  while (big >= 1e36) {  // only on the way to "??"
    big = std::floor(big) / 1000.0;
    ++unit;
  }
  auto n = static_cast<unsigned __int128>(std::floor(big));
  for (;;) {
    ++unit;
    if (unit >= 2 && n < 1000000) break;
    n /= 1000;
  }
  ScaledBytes scaled;
  const unsigned __int128 whole = n / 1000;
  scaled.integer = whole == 0 ? std::string() : u128_text(whole);
  char digits[4];
  std::snprintf(digits, sizeof digits, "%03u", static_cast<unsigned>(n % 1000));
  scaled.fraction = std::string(digits) + std::string(17, '0');
  scaled.unit = unit;
  return scaled;
}

std::string unit_name(size_t unit) { return unit < pq_byte_units().size() ? pq_byte_units()[unit] : "??"; }

}  // namespace

std::array<std::string, 3> pq_format_byte_size(bool trim, int digits, double bytes) {
  ScaledBytes scaled = scale_bytes(bytes);
  std::string r = scaled.integer;
  std::string f = scaled.fraction;
  const size_t wanted = digits > 0 ? static_cast<size_t>(digits) : 0;
  if (f.size() > wanted) f.resize(wanted);
  if (trim) {
    while (!f.empty() && f.back() == '0') f.pop_back();
  } else {
    if (r.size() <= 2) r = std::string(3 - r.size(), '0') + r;
    if (f.size() < wanted) f.append(wanted - f.size(), '0');
  }
  return {r, "." + f, unit_name(scaled.unit)};
}

std::string pq_format_byte_size_two_decimals(std::string* unit_out, bool wide, double bytes) {
  const ScaledBytes scaled = scale_bytes(bytes);
  const std::string f = scaled.fraction.substr(0, 2);
  const std::string r = !scaled.integer.empty() ? scaled.integer : (wide ? "000" : "0");
  if (unit_out != nullptr) *unit_out = unit_name(scaled.unit);
  return r + "." + f;
}
