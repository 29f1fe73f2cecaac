// The wall clock of the machine; what the running server uses.
#pragma once

#include "server/common/Clock.hpp"

namespace server {

class SystemClock final : public Clock {
public:
    std::int64_t now() const override;
    std::chrono::milliseconds steady() const override;
};

} // namespace server
