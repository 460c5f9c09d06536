#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// The one sink for developer lines. Tests read the lines back; the runner echoes them.
class Log {
public:
    void Write(std::string line);

    const std::vector<std::string>& Lines() const { return lines; }
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { lines.clear(); }

    // Called with every line as it is written (the runner prints them).
    void SetEcho(std::function<void(const std::string&)> echoFn) { echo = std::move(echoFn); }

private:
    std::vector<std::string> lines;
    std::function<void(const std::string&)> echo;
};

} // namespace tq
