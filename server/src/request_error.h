#pragma once

#include <stdexcept>
#include <string>

namespace tq {

// A request the service refuses; the status is a 4xx and the message is shown to the client.
class RequestError : public std::runtime_error {
public:
    RequestError(int status, const std::string& message) : std::runtime_error(message), code(status) {}

    int Status() const { return code; }

private:
    int code;
};

} // namespace tq
