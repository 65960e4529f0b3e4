#include "shell/language/text_codec.h"

#include <gtest/gtest.h>

namespace talvero::shell {
namespace {

TEST(TextCodec, HostLinesAndTypedText) {
  EXPECT_EQ(cp437ToHost("CD CAF\x90", true), "CD CAFÉ");
  EXPECT_EQ(cp437ToHost("CD CAF\x90", false), "CD CAF\x90");
  EXPECT_EQ(hostToCp437("ECHO café ╔", true), "ECHO caf\x82 \xc9");
  EXPECT_EQ(hostToCp437("日本", true), "??");
  EXPECT_EQ(hostToCp437("bad \xff\xc3", true), "bad ??");
  EXPECT_EQ(hostToCp437("bytes \xe9", false), "bytes \xe9");
}

// An overlong form is no character: typed or in a file name it never passes as "/" or "A".
TEST(HostToCp437, RefusesOverlongFormsAndSurrogates) {
  EXPECT_EQ(hostToCp437("CD \xE0\x80\xAF", true), "CD ???");
  EXPECT_EQ(hostToCp437("\xC1\x81", true), "??");
  EXPECT_EQ(hostToCp437("\xC0\xAF..", true), "??..");
  EXPECT_EQ(hostToCp437("\xED\xA0\x80x", true), "???x");
  EXPECT_EQ(hostToCp437("caf\xC3\xA9 \xE2\x95", true), "caf\x82 ?");
}

}  // namespace
}  // namespace talvero::shell
