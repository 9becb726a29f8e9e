// The windows of the tools the navigation panel opens: dispatch, write test, About.
#pragma once

#include "tools/about_window.h"
#include "tools/dispatch_window.h"
#include "tools/write_test_window.h"
