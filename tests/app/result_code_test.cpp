/*
 * Checks the numeric result codes against their texts and error flags, and how a skip record joins
 * such a text to a path. The fixture gives these tests a temporary home, so the log they inspect
 * starts out absent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pqcore/PQCompressionOperationResult.h"
#include "pqcore/PQSkipRecord.h"
#include "test_support.h"

namespace {

class ResultCodeTest : public TempHomeTest {};

TEST_F(ResultCodeTest, EveryCodeHasItsTextAndErrorFlag) {
  struct Case {
    int32_t code;
    const char* text;
    bool isError;
  };
  // The flag does not follow from the text: 5, 6, 7, 8, 12 and 13 are outcomes with a message that
  // still do not count as errors.
  const std::vector<Case> cases = {
      {0, "Sucess", false},
      {1, "Failed To LoadImageData", true},
      {2, "Image New Failed", true},
      {3, "Info Failed", true},
      {4, "Recompress Failed", true},
      {5, "Recompress Negative", false},
      {6, "Image Already Processed", false},
      {7, "Image Exceeds Megapixel Limit", false},
      {8, "File Locked", false},
      {9, "Failed To Create Destination Directory", true},
      {10, "Write Failed", true},
      {11, "Out of Memory", true},
      {12, "File is hard link", false},
      {13, "Image highly compressed", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PQCompressionOperationResultString(c.code), c.text) << c.code;
    EXPECT_EQ(PQCompressionOperationResultIsError(c.code), c.isError) << c.code;
  }
  EXPECT_FALSE(file_exists(logFile()));  // known codes log nothing
}

TEST_F(ResultCodeTest, UnknownCodesAreErrorsWithoutTextAndAreLogged) {
  // 14 is the first value past the table and -1 lies below it, so both ends of the range are
  // covered.
  for (int32_t code : {14, -1}) {
    EXPECT_EQ(PQCompressionOperationResultString(code), "");
    EXPECT_TRUE(PQCompressionOperationResultIsError(code));
  }
  const std::string log = read_file(logFile());
  // Each function logs under its own name, so two codes give four lines. Searching for the text up
  // to its newline leaves room for whatever precedes it on the line.
  for (const char* line : {"(E) PQCompressionOperationResultString, unknown result type (14)\n",
                           "(E) PQCompressionOperationResultIsError, unknown result type (14)\n",
                           "(E) PQCompressionOperationResultString, unknown result type (-1)\n",
                           "(E) PQCompressionOperationResultIsError, unknown result type (-1)\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST(SkipRecord, HoldsPathAndCodeAndDescribesReasonFirst) {
  const auto record = PQSkipRecord::skipRecordWithPath("/photos/a b.jpg", 6);
  EXPECT_EQ(record->path(), "/photos/a b.jpg");
  EXPECT_EQ(record->operationResult(), 6);
  // Code 6 supplies the text, then come one space and the path, whose own space is left unescaped.
  EXPECT_EQ(record->description(), "Image Already Processed /photos/a b.jpg");
}

}  // namespace
