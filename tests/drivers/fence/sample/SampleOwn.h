#pragma once
// A header of the sample driver's own folder: inside the fence.

#include "dbxcommon/Cursor.h"
#include "ivleaf/Utf8.h"
