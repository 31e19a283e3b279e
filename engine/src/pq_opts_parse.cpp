#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pq_opts.h"

namespace {

// Leading decimal integer as atoi reads it, saturated instead of overflowing.
long read_decimal(const char* s) {
  if (!s) return 0;
  errno = 0;
  long v = std::strtol(s, nullptr, 10);
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  return v;
}

bool has_prefix(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

bool holds_letter(const char* s) {
  for (; *s; ++s) {
    if (std::isalpha(static_cast<unsigned char>(*s))) return true;
  }
  return false;
}

int invalid_option(const char* arg) {
  std::printf("Invalid option  %s\n", arg);
  std::printf("Use -help for help\n");
  return -1;
}

}  // namespace

extern "C" void pqtrans_opts_print_help(void) {
  static const char* const lines[] = {
      "   -rsz=<x>        : Resize the image to x percent of the original width and height [1<=x<100]\n",
      "   -rsz=<width x height>   : Resize the image to width x height pixels \n",
      "   -qual=0         : Best quality [default]\n",
      "   -qual=1         : High quality\n",
      "   -qual=2         : Medium quality\n",
      "   -shc=0          : Dont skip highly compressed images\n",
      "   -shc=1          : Skip highly compressed images [default]\n",
      "   -rmt=1          : Remove metadata\n",
      "   -rmt=0          : Dont remove metadata  [default]\n",
      "   -prg=0          : Never create a Progressive JPEG output\n",
      "   -prg=1          : Create a Progressive JPEG output only when the input is Progressive JPEG [default]\n",
      "   -prg=2          : Always create a Progressive JPEG output\n",
  };
  for (const char* line : lines) std::fputs(line, stdout);
}

extern "C" int pqtrans_opts_parse_mtd(const char* text, int* min_dim) {
  const uint16_t v = static_cast<uint16_t>(read_decimal(text));
  if (min_dim) *min_dim = v;
  if (v < 32) {
    std::printf("Illegal argument in -mtd command. Valid value is larger or equal to %d\n", 32);
    return 0;
  }
  return 1;
}

extern "C" int pqtrans_opts_parse_rsz(const char* text, pqtrans_resize_request* r) {
  if (!r) return 0;
  const std::string s = text ? text : "";
  std::vector<std::string> pieces;
  std::string cur;
  for (char c : s) {
    if (c == 'x' || c == 'X') {
      if (!cur.empty()) pieces.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) pieces.push_back(cur);

  if (pieces.size() >= 2) {
    const long w = read_decimal(pieces[0].c_str());
    long h = 0;
    for (size_t i = 1; i < pieces.size(); ++i) h = read_decimal(pieces[i].c_str());
    // A side that does not fit 16 bits would wrap to a different size.
    if (w < 0 || w > 65535 || h < 0 || h > 65535) return 0;
    r->width = static_cast<uint16_t>(w);
    r->height = static_cast<uint16_t>(h);
    r->active = 1;
    r->by_percent = 0;
    return 1;
  }

  r->active = 0;
  r->width = 0;
  r->height = 0;
  r->by_percent = 0;
  const std::string number = s.substr(0, s.find('%'));
  if (s.empty()) return 1;
  const long p = read_decimal(number.c_str());
  if (p >= 1 && p <= 99) {
    r->active = 1;
    r->by_percent = 1;
    r->percent = static_cast<uint16_t>(p);
    return 1;
  }
  std::printf("Illegal argument in resize command, valid range is 1 to 99\n");
  return 0;
}

extern "C" int pqtrans_opts_parse(pqtrans_opts* o, int argc, const char* const* argv) {
  if (!o) return -1;
  pqtrans_opts_set_defaults(o);
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!arg) continue;
    if (arg[0] != '-') {
      std::printf("options should begin with '-': %s\n", arg);
      continue;
    }
    const char* opt = arg + 1;
    const size_t len = std::strlen(opt);
    if (std::strcmp(opt, "help") == 0) {
      pqtrans_opts_print_help();
      return -2;
    }
    if (has_prefix(opt, "shc=") && len > 4) {
      o->op_shc = static_cast<int>(read_decimal(opt + 4));
      o->given |= PQ_GIVEN_SHC;
    } else if (has_prefix(opt, "qual=") && len > 5) {
      const char* v = opt + 5;
      const long q = read_decimal(v);
      // Only the three levels the help offers; a negative level would index the search's tables.
      if (q < 0 || q > 2 || holds_letter(v)) {
        std::printf("warning, illegal quality range, setting default quality\n");
      } else {
        o->op_quality = static_cast<int>(q);
      }
      o->given |= PQ_GIVEN_QUALITY;
    } else if (has_prefix(opt, "rmt=") && len > 4 && std::isdigit(static_cast<unsigned char>(opt[4]))) {
      o->op_rmt = opt[4] - '0';
    } else if (has_prefix(opt, "prg=") && len > 4 && std::isdigit(static_cast<unsigned char>(opt[4]))) {
      o->op_prg = opt[4] - '0';
    } else if (has_prefix(opt, "sgf=") && len > 4) {
      switch (opt[4]) {
        case '2': o->op_sgf[0] = 1; o->op_sgf[1] = 1; break;
        case '1': o->op_sgf[0] = 1; o->op_sgf[1] = 0; break;
        case '0': o->op_sgf[0] = 0; o->op_sgf[1] = 0; break;
        default:
          std::printf("Illegal argument in -sgf command, valid range is 0 to 2\n");
          return -1;
      }
    } else if (has_prefix(opt, "rsz=") && len > 4) {
      if (pqtrans_opts_any_resize(o)) {
        std::printf("-ds or -as or -as2 or -rs was requested already, cant perform -rsz when -ds or -as or -as2 "
                    "or -rs was requested\n");
        return -1;
      }
      if (!pqtrans_opts_parse_rsz(opt + 4, &o->op_rsz)) return -1;
    } else {
      return invalid_option(arg);
    }
  }

  if (o->op_enc == 0) {
    if (o->op_dec == 0 && o->op_trs == 0) {
      std::printf("-enc or -dec or -trs options are required\n");
      std::printf("Use -help for help\n");
      return -1;
    }
    if (o->op_file_mode == 2) o->op_mem_files = 0;
  } else if (o->op_file_mode == 2) {
    std::printf("-enc option is not compatible with -txt option. using -bin instead.\n");
    o->op_file_mode = 1;
  }

  if (o->op_entropy_only) {
    o->op_trs = 0;
    o->op_optimized_huffman = 2;
    o->op_cds = 0;
  } else if (o->op_trs == 0) {
    o->op_cds = 0;
  }

  if (!pqtrans_opts_check(o)) {
    std::printf("Use -help for help\n");
    return -1;
  }
  if (o->op_optimized_huffman == 2 && o->op_trs) {
    std::fprintf(stderr, "Invalid -oh value [2]: this value requires trs=0\n");
    std::printf("Use -help for help\n");
    return -1;
  }

  if (!(o->given & PQ_GIVEN_SHC)) {
    switch (o->op_quality) {
      case 1: case 2: case 6: case 7: case 8: o->op_shc = 0; break;
      default: break;
    }
  }
  if (o->op_quality <= 8) pqtrans_opts_apply_quality(o);
  pqtrans_opts_set_resize(o, &o->op_rsz);
  return 0;
}
