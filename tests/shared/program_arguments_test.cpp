// The command line of the two programs: --help and --version answered, anything else refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/program_arguments.h"

namespace talvero {
namespace {

// What one run gave back, with the two output streams kept apart.
struct Outcome {
  ArgumentsAnswer answer;
  std::string out;
  std::string err;
};

// Runs answerArguments as main would. The vector is taken by value because the program name is put
// in front, so answer({}) passes a count of 1.
Outcome answer(std::vector<const char*> args) {
  args.insert(args.begin(), "talvero");
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const ArgumentsAnswer a =
      answerArguments(static_cast<int>(args.size()), args.data(), "talvero", "About it.\n");
  // Both captures have to be ended here, or later output of the test run would be swallowed.
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  return {a, out, err};
}

TEST(ProgramArguments, NoneStartsTheProgram) {
  const Outcome o = answer({});
  EXPECT_EQ(o.answer, ArgumentsAnswer::start);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
}

// Both help options must give the same text, on standard output only, so that it can be piped.
TEST(ProgramArguments, HelpAndVersionAreAnswered) {
  for (const char* option : {"-h", "--help"}) {
    const Outcome help = answer({option});
    EXPECT_EQ(help.answer, ArgumentsAnswer::answered) << option;
    EXPECT_EQ(help.out,
              "Usage: talvero [-h | --help | --version]\n"
              "About it.\n"
              "\n"
              "  -h, --help  show this text and end\n"
              "  --version   show the version and end\n")
        << option;
    EXPECT_EQ(help.err, "") << option;
  }
  const Outcome version = answer({"--version"});
  EXPECT_EQ(version.answer, ArgumentsAnswer::answered);
  EXPECT_EQ(version.out, "talvero 1.0.0\n");
}

// The argument is not repeated: a control sequence in it never reaches the terminal.
TEST(ProgramArguments, AnythingElseGetsOneUsageLine) {
  // An option is accepted only when it stands alone: two valid ones together are refused, even the
  // same one twice. An empty string also counts as an argument.
  for (const std::vector<const char*>& args :
       {std::vector<const char*>{"-x"}, {"x"}, {"--help", "x"}, {"-h", "-h"}, {"--version", "--help"},
        {"--"}, {""}, {"-help"}, {"\x1b]2;title\x07"}}) {
    const Outcome o = answer(args);
    EXPECT_EQ(o.answer, ArgumentsAnswer::refused) << args[0];
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "Usage: talvero [-h | --help | --version]\n");
  }
}

}  // namespace
}  // namespace talvero
