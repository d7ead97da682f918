// Any reply to the version query parses into fields and lists or a failure, and the notice's reading
// of it never fails.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/SceneSingleton.h"
#include "platform/devices/backend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const BackendResult result = BackendClient::ParseObject(std::string_view(reinterpret_cast<const char*>(data), size));
    SceneSingleton::ParseVersionList(result, "3.0");
    return 0;
}
