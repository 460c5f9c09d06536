#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace tq {

class SceneObject;

// The name of a scene object. Reads and compares like a string; setting it tells the
// object, so the runtime's lookup by name stays right however the name is written.
class ObjectName {
public:
    ObjectName(SceneObject& owner, std::string text) : object(&owner), value(std::move(text)) {}
    ObjectName(const ObjectName&) = delete;
    // Takes the other name's text, never its object.
    ObjectName& operator=(const ObjectName& other) { return *this = other.value; }
    ObjectName& operator=(std::string text);
    ObjectName& operator=(std::string_view text) { return *this = std::string(text); }
    ObjectName& operator=(const char* text) { return *this = std::string(text); }

    const std::string& str() const { return value; }
    operator const std::string&() const { return value; }
    operator std::string_view() const { return value; }
    const char* c_str() const { return value.c_str(); }
    bool empty() const { return value.empty(); }
    size_t size() const { return value.size(); }
    bool operator==(std::string_view other) const { return value == other; }
    bool operator==(const ObjectName& other) const { return value == other.value; }

    friend std::string operator+(const ObjectName& a, std::string_view b) { return a.value + std::string(b); }
    friend std::string operator+(const ObjectName& a, const char* b) { return a.value + b; }
    friend std::string operator+(const ObjectName& a, const std::string& b) { return a.value + b; }
    friend std::string operator+(std::string_view a, const ObjectName& b) { return std::string(a) + b.value; }
    friend std::string operator+(const char* a, const ObjectName& b) { return a + b.value; }
    friend std::string operator+(const std::string& a, const ObjectName& b) { return a + b.value; }
    friend std::string operator+(std::string&& a, const ObjectName& b) { return std::move(a) + b.value; }

private:
    SceneObject* object;
    std::string value;
};

std::ostream& operator<<(std::ostream& out, const ObjectName& name);

} // namespace tq
