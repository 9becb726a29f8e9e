// The ground of the tools tests: the window fixture on the morning of 2026-12-16.
#pragma once

#include "tests/support/window_fixture.h"

namespace vermilo::test {

struct ToolsFixture : WindowFixture {
  explicit ToolsFixture(bool withDatabase = true)
      : WindowFixture(QDateTime(QDate(2026, 12, 16), QTime(10, 0)), withDatabase) {}
};

} // namespace vermilo::test
