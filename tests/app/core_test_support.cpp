/*
 * Builds and takes down the core around each test and makes the jobs and files the tests feed it.
 * SetUp installs the recording analytics before remakeCore joins a new core to the scripted
 * engine, a new score keeper and the client. Engine, analytics and client live as long as the
 * test, so the client's results add up across remade cores.
 */
#include "core_test_support.h"

#include <filesystem>

#include "pq_test_jpeg.h"

void CoreTest::SetUp() {
  FileTest::SetUp();
  PQAnalytics::setSharedAnalytics(analytics_);
  remakeCore();
}

void CoreTest::TearDown() {
  if (core_) {
    // A job still running may call the engine's hook and the client, so it has to end before the
    // core goes.
    core_->waitUntilIdle();
    core_.reset();
  }
  PQAnalytics::setSharedAnalytics(nullptr);
  FileTest::TearDown();
}

void CoreTest::remakeCore() {
  if (core_) core_->waitUntilIdle();
  core_.reset();
  keeper_ = std::make_shared<PQScoreKeeper>();
  core_ = std::make_unique<PQCore>();
  core_->setEngine(engine_);
  core_->setScoreKeeper(keeper_);
  core_->registerClient(&client_);
}

std::shared_ptr<PQJob> CoreTest::exportJob(const std::vector<std::string>& urls, const std::string& output,
                                           std::vector<PQOutputSpec> specs) {
  auto job = std::make_shared<PQJob>();
  job->setUrls(urls);
  job->setOperationMode(PQOperationModeExport);
  job->setOutputPath(output);
  job->setOutputSpecs(std::move(specs));
  return job;
}

std::shared_ptr<PQJob> CoreTest::overwriteJob(const std::vector<std::string>& urls) {
  auto job = std::make_shared<PQJob>();
  job->setUrls(urls);
  job->setOperationMode(PQOperationModeOverwrite);
  job->setOutputSpecs({PQOutputSpec()});
  return job;
}

bool CoreTest::run(const std::shared_ptr<PQJob>& job) {
  const bool pushed = core_->pushJob(job);
  // Waits even when the push was refused, so an earlier job is finished too when this returns
  // false.
  core_->waitUntilIdle();
  return pushed;
}

std::string CoreTest::photoAt(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // Plain bytes are enough, because the scripted engine does not need a real JPEG here.
  put_bytes(path, std::vector<uint8_t>(100, 0x11));
  return path;
}

std::string CoreTest::logText() const { return read_file(logFile()); }

std::vector<uint8_t> sample_jpeg(int width, int height) {
  pqtest::JpegParams params;
  params.width = width;
  params.height = height;
  params.sampling = pqtest::Sampling::Gray;
  params.quality = 20;
  return pqtest::make_jpeg(params);
}
