// A libjpeg error manager that jumps back to the caller instead of exiting or printing.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace pqtest {

struct CodecError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Installs the manager; arm `jump` with setjmp before the first codec call.
jpeg_error_mgr* install_codec_error(CodecError& err);

}  // namespace pqtest
