#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace tq {

class SceneObject;
class NameTable;

// The name of a scene object. Reads and compares like a string; setting it tells the
// object, so the runtime's lookup by name stays right however the name is written.
class ObjectName {
public:
    // Lives only inside its object, which it finds from its own place there.
    explicit ObjectName(std::string_view text) : shared(Share(text)) {}
    ~ObjectName() { Release(shared); }
    ObjectName(const ObjectName&) = delete;
    // Takes the other name's text, never its object.
    ObjectName& operator=(const ObjectName& other) { return *this = other.str(); }
    ObjectName& operator=(std::string text);
    ObjectName& operator=(std::string_view text) { return *this = std::string(text); }
    ObjectName& operator=(const char* text) { return *this = std::string(text); }

    const std::string& str() const { return shared->text; }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }
    const char* c_str() const { return str().c_str(); }
    bool empty() const { return str().empty(); }
    size_t size() const { return str().size(); }
    bool operator==(std::string_view other) const { return str() == other; }
    bool operator==(const ObjectName& other) const { return shared == other.shared; }
    // The text's hash, worked out once for all the objects of this name.
    size_t Hash() const { return shared->hash; }

    friend std::string operator+(const ObjectName& a, std::string_view b) { return a.str() + std::string(b); }
    friend std::string operator+(const ObjectName& a, const char* b) { return a.str() + b; }
    friend std::string operator+(const ObjectName& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(std::string_view a, const ObjectName& b) { return std::string(a) + b.str(); }
    friend std::string operator+(const char* a, const ObjectName& b) { return a + b.str(); }
    friend std::string operator+(const std::string& a, const ObjectName& b) { return a + b.str(); }
    friend std::string operator+(std::string&& a, const ObjectName& b) { return std::move(a) + b.str(); }

private:
    // Objects made from one template or one line of code share a name: each holds one
    // counted copy of the text, dropped with its last holder.
    struct Shared {
        std::string text;
        size_t hash; // of the text, for the tables that find objects by name
        size_t holders = 0;
    };
    static Shared* Share(std::string_view text);
    static void Release(Shared* shared);
    friend class NameTable;

    SceneObject& Object() const; // with the object, in scene_object.h

    Shared* shared;
};

std::ostream& operator<<(std::ostream& out, const ObjectName& name);

} // namespace tq
