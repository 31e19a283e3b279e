#include "pqcore/PQCompressionOperation.h"

#include <cmath>
#include <utility>

#include "pqcore/PQExifOrientation.h"
#include "pqcore/PQExportFile.h"
#include "pqcore/PQFileRead.h"
#include "pqcore/PQLog.h"
#include "pqcore/PQOverwriteFile.h"
#include "pqplatform/reference_time.h"
#include "pqplatform/user_defaults.h"

namespace {

bool is_copy_code(int32_t code) {
  return code == PQCompressionOperationResultNegative || code == PQCompressionOperationResultAlreadyProcessed ||
         code == PQCompressionOperationResultHighlyCompressed;
}

int64_t round_half_away(float value) { return static_cast<int64_t>(std::round(value)); }

int64_t megapixels_times_ten(const tagpqIMGINFO& info) {
  const double value = static_cast<double>(info.megapixels) * 10.0;
  if (!std::isfinite(value) || std::fabs(value) > 9.0e18) return 0;
  return static_cast<int64_t>(std::llround(value));
}

}  // namespace

PQCompressionOperation::PQCompressionOperation(std::string filePath, std::optional<std::string> destFilePath,
                                               int32_t resizeMode, int64_t sizeLimit, bool removeMetadata,
                                               std::shared_ptr<PQEngine> pqLibraryHandle)
    : fileURL_(std::move(filePath)),
      destFilePath_(std::move(destFilePath)),
      resizeMode_(destFilePath_ ? resizeMode : 0),
      sizeLimit_(destFilePath_ ? sizeLimit : 0),
      removeMetadata_(removeMetadata),
      pqLibraryHandle_(std::move(pqLibraryHandle)) {}

std::shared_ptr<PQCompressionOperation> PQCompressionOperation::initWithFilePath(
    const std::string& filePath, const std::optional<std::string>& destFilePath, int32_t resizeMode,
    int64_t sizeLimit, bool removeMetadata, std::shared_ptr<PQEngine> pqLibraryHandle) {
  return std::make_shared<PQCompressionOperation>(filePath, destFilePath, resizeMode, sizeLimit, removeMetadata,
                                                  std::move(pqLibraryHandle));
}

std::shared_ptr<const PQResultDictionary> PQCompressionOperation::run() {
  doRun();
  return operationResult_;
}

bool PQCompressionOperation::shouldWriteGivenResult(int32_t code) const {
  if (code == PQCompressionOperationResultSuccess) return true;
  if (!destFilePath_) return false;
  return is_copy_code(code) || code == PQCompressionOperationResultMegapixelLimit;
}

bool PQCompressionOperation::checkImageRotation(std::span<const uint8_t> bytes) const {
  return pq_exif_orientation_is_rotated(pq_exif_orientation(bytes));
}

PQIntSize PQCompressionOperation::comupteDestinationSizeImageSize(PQIntSize imageSize, bool imageRotated) const {
  const int64_t w = imageSize.width;
  const int64_t h = imageSize.height;
  const int64_t limit = sizeLimit_;
  if (resizeMode_ == PQResizeModeNone || w <= 0 || h <= 0) return {0, 0};

  PQIntSize box{w, h};
  switch (resizeMode_) {
    case PQResizeModeSmall: box = {960, 720}; break;
    case PQResizeModeMedium: box = {1600, 1200}; break;
    case PQResizeModeLarge: box = {2592, 1944}; break;
    case PQResizeModeLimitWidth: box = imageRotated ? PQIntSize{w, limit} : PQIntSize{limit, h}; break;
    case PQResizeModeLimitHeight: box = imageRotated ? PQIntSize{limit, h} : PQIntSize{w, limit}; break;
    case PQResizeModeLimitLongEdge: box = {limit, limit}; break;
    case PQResizeModeLimitShortEdge: box = h >= w ? PQIntSize{limit, h} : PQIntSize{w, limit}; break;
    default: break;
  }
  if (resizeMode_ >= PQResizeModeSmall && resizeMode_ <= PQResizeModeLarge &&
      pq_int_size_is_portrait(box) != pq_int_size_is_portrait(imageSize))
    box = pq_swap_int_size(box);

  const float scale = std::min(static_cast<float>(box.width) / static_cast<float>(w),
                               static_cast<float>(box.height) / static_cast<float>(h));
  if (!(scale < 1.0f)) return {0, 0};
  // A long thin photo keeps at least one pixel on its short side.
  const int64_t width = std::max<int64_t>(1, round_half_away(static_cast<float>(w) * scale));
  const int64_t height = std::max<int64_t>(1, round_half_away(static_cast<float>(h) * scale));
  return {width, height};
}

int32_t PQCompressionOperation::runEngineStep(std::vector<uint8_t>& buffer, EngineFacts& facts) {
  if (!pqLibraryHandle_) return PQCompressionOperationResultInputFailed;
  PQEngine& engine = *pqLibraryHandle_;
  PQEngine::Input input = nullptr;
  if (engine.inputCreate(buffer.data(), buffer.size(), &input) != 0) return PQCompressionOperationResultInputFailed;

  tagpqIMGINFO info{};
  if (engine.imageInfo(input, &info) != 0) {
    engine.inputFree(input);
    return PQCompressionOperationResultInfoFailed;
  }
  facts.known = true;
  facts.info = info;

  const bool rotated = checkImageRotation(buffer);
  const PQIntSize target = comupteDestinationSizeImageSize({info.width, info.height}, rotated);
  const bool resize = target.width != 0;
  if (!(info.megapixels <= kMegapixelLimit && (resize || info.alreadyProcessed == 0))) {
    engine.inputFree(input);
    return info.alreadyProcessed != 0 ? PQCompressionOperationResultAlreadyProcessed
                                      : PQCompressionOperationResultMegapixelLimit;
  }

  PQEngine::Output output = nullptr;
  const int status = resize ? engine.recompressToSize(input, target.width, target.height, removeMetadata_ ? 1 : 0,
                                                      0, 0, &output)
                            : engine.recompressScaled(input, removeMetadata_ ? 1 : 0, 1, 0, &output, 1.0f);
  // The engine reads the buffer until its input is gone; only then may it change.
  engine.inputFree(input);

  int32_t code;
  switch (status) {
    case 0: {
      const std::span<const uint8_t> bytes = engine.outputBytes(output);
      if (bytes.empty()) {
        // Success without a photo is no photo to keep.
        code = PQCompressionOperationResultRecompressFailed;
      } else if (bytes.size() < buffer.size()) {
        buffer.assign(bytes.begin(), bytes.end());
        code = PQCompressionOperationResultSuccess;
      } else {
        code = PQCompressionOperationResultNegative;
      }
      break;
    }
    case -8: code = PQCompressionOperationResultHighlyCompressed; break;
    case -6: code = PQCompressionOperationResultOutOfMemory; break;
    default: code = PQCompressionOperationResultRecompressFailed; break;
  }
  if (output != nullptr) engine.outputFree(output);
  return code;
}

void PQCompressionOperation::doRun() {
  const bool dryRun = pq::UserDefaults::standard()->boolForKey("dry_run").value_or(false);
  const bool overwriting = !destFilePath_;

  PQFileReadResult read = pq_read_whole_file(fileURL_, overwriting);
  const double startTime = pq::monotonic_seconds();
  const uint64_t inputLength = read.error == 0 ? read.bytes.size() : 0;

  std::shared_ptr<std::vector<uint8_t>> buffer;
  EngineFacts facts;
  int32_t code;
  if (read.error != 0) {
    code = PQCompressionOperationResultLoadFailed;
  } else {
    buffer = std::make_shared<std::vector<uint8_t>>(std::move(read.bytes));
    code = runEngineStep(*buffer, facts);
  }

  const int32_t engineCode = code;
  bool copied = false;
  std::optional<pq::ErrorRecord> error;
  if (!dryRun && shouldWriteGivenResult(code)) {
    if (!overwriting) {
      copied = is_copy_code(code);
      const PQExportResult written = pq_export_file(*buffer, *destFilePath_);
      if (written.code != 0) {
        code = written.code;
        error = written.error;
      } else if (copied) {
        code = PQCompressionOperationResultSuccess;
      }
    } else if (read.identity.links != 1) {
      code = PQCompressionOperationResultHardLink;
    } else if (pq_file_is_locked(read.identity, read.lockFacts)) {
      code = PQCompressionOperationResultFileLocked;
    } else {
      code = PQOverwriteFile::overwriteURL(*buffer, fileURL_, read.identity) ? PQCompressionOperationResultSuccess
                                                                             : PQCompressionOperationResultWriteFailed;
    }
  }

  const uint64_t outputLength = buffer ? buffer->size() : 0;
  if (pq_diagnostic_logging.load()) {
    const std::string text = PQCompressionOperationResultString(copied ? engineCode : code);
    pq_log(PQLogLevelDiagnostic,
           "compression result:%s, input: %lu, output: %lu, MP: %f, trs: %d, width: %d, height: %d, path: %s, dor = %s",
           text.c_str(), static_cast<unsigned long>(inputLength), static_cast<unsigned long>(outputLength),
           facts.known ? static_cast<double>(facts.info.megapixels) : 0.0,
           facts.known ? facts.info.alreadyProcessed : 0, facts.known ? facts.info.width : 0,
           facts.known ? facts.info.height : 0, fileURL_.c_str(), copied ? "YES" : "NO");
  }

  auto result = std::make_shared<PQResultDictionary>();
  (*result)[PQFilePathKey] = fileURL_;
  (*result)[PQFileProcessingResultCode] = code;
  (*result)[PQInputLength] = static_cast<int64_t>(inputLength);
  (*result)[PQOutputLength] = static_cast<int64_t>(outputLength);
  (*result)[PQInputMegapixels] = facts.known ? megapixels_times_ten(facts.info) : int64_t{0};
  (*result)[PQProcessingTime] = pq::monotonic_seconds() - startTime;
  if (buffer) (*result)[PQCompressedFileData] = PQByteBuffer(buffer);
  if (error) (*result)[PQFileProcessingErrorDetails] = *error;
  operationResult_ = result;
}
