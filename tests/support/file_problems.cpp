/*
 * GoogleTest finds these overloads by argument-dependent lookup and uses their text to show the
 * values in a failed assertion.
 */
#include "support/file_problems.h"

namespace tessaric {

void PrintTo(const FileProblem& problem, std::ostream* out) {
    *out << "{fault " << static_cast<int>(problem.fault) << ", " << problem.error.message();
    // The two lengths are printed for this fault alone.
    if (problem.fault == FileFault::kWrittenLengthDiffers) {
        *out << ", " << problem.expected << " bytes expected, " << problem.actual << " read";
    }
    *out << "}";
}

void PrintTo(const SideProblem& problem, std::ostream* out) {
    *out << "{step " << static_cast<int>(problem.step) << ", " << problem.error.message() << ", "
         << problem.path.toStdString() << "}";
}

}  // namespace tessaric
