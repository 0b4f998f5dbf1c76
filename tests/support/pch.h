// What the tests built on the control layer include, compiled once for all
// of them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/mainform.h"
#include "app/modeltable.h"
#include "link/modbus.h"
#include "link/password.h"
#include "sim/sim.h"
#include "support/main_window.h"
#include "support/testhooks.h"
#include "vcl/comctrls.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/stdctrls.h"
#include "wiring.h"
