// The error every data loader throws for input it refuses: malformed JSON, a wrong type, a
// value out of range. The message names the problem; callers add the file name. It is the JSON
// reader's error, so a loader built on the reader needs no translation.
#pragma once

#include "platform/JsonError.h"

namespace plimsy {

using DataError = JsonError;

}  // namespace plimsy
