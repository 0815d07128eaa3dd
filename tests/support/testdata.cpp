/*
 * Joins the path onto the PELKO_TEST_DATA folder with a slash.
 */
#include "tests/support/testdata.h"

std::string TestDataPath(const std::string &relative) {
  return std::string(PELKO_TEST_DATA) + "/" + relative;
}
