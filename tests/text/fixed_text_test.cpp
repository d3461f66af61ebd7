/*
 * Checks that a text of fixed capacity drops what does not fit, on construction, assignment and
 * append alike, and that comparison is exact in case and length.
 */
#include "text/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(FixedText, CutsOnAssignmentAndAppend) {
  FixedText<4> year;
  year = "19915";
  EXPECT_EQ(year.View(), "1991");
  FixedText<10> call("N0CALL");
  // Six of the ten places are taken, so four characters fit.
  call.Append(".VXR.EXTRA");
  EXPECT_EQ(call.View(), "N0CALL.VXR");
  FixedText<255> line(std::string(300, 'x'));
  EXPECT_EQ(line.Length, 255);
}

TEST(FixedText, ComparesExactly) {
  FixedText<10> type("MBL512");
  EXPECT_TRUE(type == "MBL512");
  EXPECT_FALSE(type == "mbl512");
  EXPECT_FALSE(type == "MBL5120");
  EXPECT_TRUE(FixedText<2>("F\t") == std::string_view("F\t"));
}
