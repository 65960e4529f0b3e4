// The file fixture of the text-file tests serves the tests of the formats built on them too.
#include "tests/textfile/file_session.cpp"
