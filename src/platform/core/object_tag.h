#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace tq {

class SceneObject;

inline constexpr std::string_view kUntagged = "Untagged";

// The tag of a scene object. Reads and compares like a string; setting it tells the
// object, so the runtime's index of tags stays right however the tag is written.
class ObjectTag {
public:
    // Lives only inside its object, which it finds from its own place there.
    ObjectTag() : value(Untagged()) {}
    ObjectTag(const ObjectTag&) = delete;
    // Takes the other tag's text, never its object.
    ObjectTag& operator=(const ObjectTag& other) { return *this = *other.value; }
    ObjectTag& operator=(std::string text);
    ObjectTag& operator=(std::string_view text) { return *this = std::string(text); }
    ObjectTag& operator=(const char* text) { return *this = std::string(text); }

    const std::string& str() const { return *value; }
    operator const std::string&() const { return *value; }
    bool operator==(std::string_view other) const { return *value == other; }
    bool operator==(const ObjectTag& other) const { return value == other.value; }

private:
    // A scene uses a handful of tags over thousands of objects: each object points at one
    // shared copy of its tag's text, kept for the program's life.
    static const std::string* Intern(std::string_view text);
    static const std::string* Untagged();

    SceneObject& Object() const; // with the object, in scene_object.h

    const std::string* value;
};

std::ostream& operator<<(std::ostream& out, const ObjectTag& tag);

} // namespace tq
