#pragma once
// Moved to Tests/Support, where every test program finds it.
#include "../../Support/RunLoopTestSupport.h"
