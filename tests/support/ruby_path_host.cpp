#include "support/ruby_process.h"

// Ruby runs on the same system as the tests: paths and processes are the system's own.

namespace tessaric::test {

std::unique_ptr<RubyProcess::Channel> ConnectToRubyBridge(const QStringList&) { return nullptr; }

std::string RubyPath(const QString& path) { return path.toStdString(); }

}  // namespace tessaric::test
