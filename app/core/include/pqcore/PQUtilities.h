#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pqcore/PQJobTypes.h"

// Shared functions that do not draw.

// Text tests and CSV.
bool isJPEGExtension(const std::string& text);  // exactly "jpg" or "jpeg"
bool isJpegFilePath(const std::string& path);   // the lower-cased extension is one of them
std::string stringByEscapingForCSV(const std::string& text);
// A path as the job core takes it: absolute (against the working folder), lexically
// normal, without trailing slashes ("/" stays); the bytes otherwise as given.
std::string pq_normalised_absolute_path(const std::string& path);

// Geometry without drawing.
struct PQPoint {
  double x;
  double y;
};
struct PQRect {
  double x;
  double y;
  double width;
  double height;
  bool operator==(const PQRect&) const = default;
};
double pq_point_distance(PQPoint a, PQPoint b);
float pq_kerning_for_tracking(float font_size, float tracking);
PQRect pq_constrain_rect_to_rect(PQRect rect, PQRect bounds);

// Count pairs.
PQIOCount pq_make_io_count(uint64_t input, uint64_t output);
PQIOCount pq_io_count_add(PQIOCount count, uint64_t input, uint64_t output);
// 0 when the output exceeds the input.
uint64_t pq_io_count_difference(PQIOCount count);
float pq_io_count_saving_fraction(PQIOCount count);
float pq_io_count_fraction(PQIOCount count);
float pq_ratio_or_one(uint64_t a, uint64_t b);
uint64_t pq_total_skip_count(PQItemSkipCount count);

// The maker's web host: the setting "web-host" (a host name or address, optionally
// ":port"), "www.pressola.example" while it is unset, and empty (its services off) when
// it holds something other than text. Every reader of the web host goes through here.
inline constexpr const char* kPQWebHostKey = "web-host";
inline constexpr const char* kPQDefaultWebHost = "www.pressola.example";
std::string pq_web_host();

// Product name, launch time and session duration (seconds since the reference date).
std::string pq_localized_product_name();
double pq_stamp_launch_time();
double pq_session_duration();

// Names stored in the settings and sent with analytics.
std::string pq_operation_mode_name(int32_t mode);
PQOperationMode pq_operation_mode_from_name(const std::string& name);
std::string pq_resize_mode_name(int32_t mode);
PQResizeMode pq_resize_mode_from_name(const std::string& name);
std::string pq_url_source_type_name(int32_t type);

// Byte sizes, shown from megabytes up in decimal units.
const std::vector<std::string>& pq_byte_units();
std::string pq_decimal_string(double value);
// [integer part, "." and fraction, unit]
std::array<std::string, 3> pq_format_byte_size(bool trim, int digits, double bytes);
std::string pq_format_byte_size_two_decimals(std::string* unit_out, bool wide, double bytes);
