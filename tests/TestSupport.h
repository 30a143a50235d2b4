#pragma once

#include <QStringList>

namespace vexil::test {

// Names of the resources that were reported missing or broken since the program started.
QStringList &ReportedResourceProblems();

} // namespace vexil::test
