#pragma once

#include <cstdint>
#include <span>

#include "pqlib.h"

// The engine entries the compression operation calls. The library form passes them
// straight to the engine; tests put a scripted engine in its place.
class PQEngine {
 public:
  using Input = void*;
  using Output = void*;

  virtual ~PQEngine() = default;

  virtual int inputCreate(const uint8_t* bytes, uint64_t size, Input* input) = 0;
  virtual int imageInfo(Input input, tagpqIMGINFO* info) = 0;
  virtual int recompressToSize(Input input, int64_t width, int64_t height, int removeMetadata,
                               int skipHighlyCompressed, int quality, Output* output) = 0;
  virtual int recompressScaled(Input input, int removeMetadata, int skipHighlyCompressed, int quality,
                               Output* output, float scale) = 0;
  // Empty for an empty output.
  virtual std::span<const uint8_t> outputBytes(Output output) = 0;
  virtual void outputFree(Output output) = 0;
  virtual void inputFree(Input input) = 0;
};

// The engine library itself, over the process-wide library context (not owned).
class PQLibEngine final : public PQEngine {
 public:
  explicit PQLibEngine(pqlib_handle handle) : handle_(handle) {}

  int inputCreate(const uint8_t* bytes, uint64_t size, Input* input) override;
  int imageInfo(Input input, tagpqIMGINFO* info) override;
  int recompressToSize(Input input, int64_t width, int64_t height, int removeMetadata, int skipHighlyCompressed,
                       int quality, Output* output) override;
  int recompressScaled(Input input, int removeMetadata, int skipHighlyCompressed, int quality, Output* output,
                       float scale) override;
  std::span<const uint8_t> outputBytes(Output output) override;
  void outputFree(Output output) override;
  void inputFree(Input input) override;

 private:
  pqlib_handle handle_;
};
