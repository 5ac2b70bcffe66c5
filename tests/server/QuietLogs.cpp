// The backend logs every refused request; the tests refuse thousands on purpose, so only
// errors reach the test output.
#include "server/JsonLog.h"

namespace {

const bool quiet = [] {
    plimsy::cloud::JsonLog::SetLevel(plimsy::cloud::JsonLog::Level::Error);
    return true;
}();

}  // namespace
