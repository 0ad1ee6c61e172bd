#pragma once
// How the save path's typed problems read in a failed test's message.

#include <ostream>

#include "file/file_problem.h"

namespace tessaric {

void PrintTo(const FileProblem& problem, std::ostream* out);
void PrintTo(const SideProblem& problem, std::ostream* out);

}  // namespace tessaric
