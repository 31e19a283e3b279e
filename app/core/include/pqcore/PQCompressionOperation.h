#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pqcore/PQCompressionOperationResult.h"
#include "pqcore/PQEngine.h"
#include "pqcore/PQIntSize.h"
#include "pqcore/PQResultDictionary.h"

// One photo for one output option: read it, let the engine recompress it, write the
// result in place or at the destination, and answer a result dictionary. Used by one
// thread; runs to its end once started.
class PQCompressionOperation {
 public:
  static constexpr float kMegapixelLimit = 28.0f;

  // No destination means overwriting in place, which forces mode 0 and limit 0.
  PQCompressionOperation(std::string filePath, std::optional<std::string> destFilePath, int32_t resizeMode,
                         int64_t sizeLimit, bool removeMetadata, std::shared_ptr<PQEngine> pqLibraryHandle);
  static std::shared_ptr<PQCompressionOperation> initWithFilePath(
      const std::string& filePath, const std::optional<std::string>& destFilePath, int32_t resizeMode,
      int64_t sizeLimit, bool removeMetadata, std::shared_ptr<PQEngine> pqLibraryHandle);

  std::shared_ptr<const PQResultDictionary> run();

  bool shouldWriteGivenResult(int32_t code) const;
  bool checkImageRotation(std::span<const uint8_t> bytes) const;
  // {0, 0} when the photo keeps its size; never larger than the photo, never a side of 0.
  PQIntSize comupteDestinationSizeImageSize(PQIntSize imageSize, bool imageRotated) const;

  const std::string& fileURL() const { return fileURL_; }
  const std::optional<std::string>& destFilePath() const { return destFilePath_; }
  int32_t resizeMode() const { return resizeMode_; }
  int64_t sizeLimit() const { return sizeLimit_; }
  bool removeMetadata() const { return removeMetadata_; }
  std::shared_ptr<const PQResultDictionary> operationResult() const { return operationResult_; }

 private:
  struct EngineFacts {
    bool known = false;
    tagpqIMGINFO info{};
  };

  void doRun();
  int32_t runEngineStep(std::vector<uint8_t>& buffer, EngineFacts& facts);

  const std::string fileURL_;
  const std::optional<std::string> destFilePath_;
  const int32_t resizeMode_;
  const int64_t sizeLimit_;
  const bool removeMetadata_;
  const std::shared_ptr<PQEngine> pqLibraryHandle_;
  std::shared_ptr<const PQResultDictionary> operationResult_;
};
