// The insulin dose table and the calculators, as the main window opens them.
#pragma once

#include "tools/calculators_window.h"
#include "tools/dose_logic.h"
#include "tools/dose_window.h"
