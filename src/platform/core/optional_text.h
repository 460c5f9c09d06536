/*
 * Keeps a string in a heap box that exists only while the text is non-empty. Copies and string
 * assignments meet in one operator that frees, refills or creates the box, and readers go through
 * str(), which falls back to one static empty string.
 */
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace tq {

// Text that most holders leave empty (a component's id): empty, it costs one pointer.
class OptionalText {
public:
    OptionalText() = default;
    OptionalText(const OptionalText& other) { *this = other; }
    OptionalText(OptionalText&&) noexcept = default;
    OptionalText& operator=(const OptionalText& other) { return *this = other.str(); }
    OptionalText& operator=(OptionalText&&) noexcept = default;
    OptionalText& operator=(std::string text) {
        // Freeing the box here lets empty() test the pointer alone: assigning "door" creates a
        // box, and assigning "" afterwards frees it, so empty() is true again.
        if (text.empty()) value.reset();
        else if (value) *value = std::move(text);
        else value = std::make_unique<std::string>(std::move(text));
        return *this;
    }

    const std::string& str() const { return value ? *value : Empty(); }
    operator const std::string&() const { return str(); }
    // The view borrows the boxed characters, so it must not outlive the next assignment to this
    // object or its destruction.
    operator std::string_view() const { return str(); }
    bool empty() const { return !value; }
    size_t size() const { return str().size(); }
    const char* c_str() const { return str().c_str(); }
    bool operator==(std::string_view other) const { return str() == other; }

    friend std::string operator+(const char* a, const OptionalText& b) { return a + b.str(); }
    friend std::string operator+(const std::string& a, const OptionalText& b) { return a + b.str(); }
    // Moving the left operand lets a chain of additions append to one buffer instead of copying it
    // each time.
    friend std::string operator+(std::string&& a, const OptionalText& b) { return std::move(a) + b.str(); }
    friend std::string operator+(const OptionalText& a, const char* b) { return a.str() + b; }
    friend std::string operator+(const OptionalText& a, const std::string& b) { return a.str() + b; }
    friend std::ostream& operator<<(std::ostream& out, const OptionalText& text) { return out << text.str(); }

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    std::unique_ptr<std::string> value;
};

} // namespace tq
