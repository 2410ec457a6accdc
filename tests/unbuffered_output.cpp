// Linked into every test program: its standard output is unbuffered. Written
// to a pipe (ctest), it would otherwise be kept in a buffer of several
// kilobytes, and a program that dies early would show nothing of how far it
// got.
#include <cstdio>

namespace {

[[maybe_unused]] const int kUnbuffered = std::setvbuf(stdout, nullptr, _IONBF, 0);

}  // namespace
