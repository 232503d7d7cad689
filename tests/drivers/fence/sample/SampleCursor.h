#pragma once
// A driver source that breaks the include fence, for the test that proves
// the fence fails on it: never built.

#include <string>

#include "SampleOwn.h"
#include "data/Fields.h"
#include "dbx/DbxDriver.h"
