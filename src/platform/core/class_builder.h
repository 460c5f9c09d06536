/*
 * Supplies the template bodies that turn Describe's macro lines into entries of a ClassInfo. Field
 * and Property wrap member pointers in FieldInfo objects that read, copy and print a value through
 * a Component reference. Operation wraps a method in a function taking a Component and an
 * OperationArg. The concrete type is fixed when the table is built, so later callers need just the
 * entry and a component of the right class.
 */
#pragma once

// What a Describe function needs: the field codec and the builder's members. Include it
// in the source file that defines Describe, never in a header.

#include <nlohmann/json.hpp>

#include "platform/core/class_info.h"
#include "platform/core/field_codec.h"

// The builder is usually a reference, so its type must be stripped before ::Class can be named.
// The member's own spelling becomes its name in scene files.
#define TQ_FIELD(builder, member) (builder).Field(#member, &std::remove_reference_t<decltype(builder)>::Class::member)
#define TQ_OPERATION(builder, op) (builder).Operation(#op, &std::remove_reference_t<decltype(builder)>::Class::op)
// Getter and setter must be declared in the described class itself and use the same value type,
// since Property takes pointers to members of T.
#define TQ_PROPERTY(builder, name, getter, setter)                                                                     \
    (builder).Property(#name, &std::remove_reference_t<decltype(builder)>::Class::getter,                              \
                       &std::remove_reference_t<decltype(builder)>::Class::setter)

namespace tq {

// T is the class that declares the member, which may be a base of the one described. The
// static_casts are unchecked, so the component must really be a T.
template <class T, class M>
class MemberField final : public FieldInfo {
public:
    MemberField(std::string fieldName, M T::*fieldMember) : FieldInfo(std::move(fieldName)), member(fieldMember) {}

    std::string Read(Component& target, const Json& value, FieldReader& reader) const override {
        return ReadField(value, static_cast<T&>(target).*member, reader);
    }
    void Copy(const Component& from, Component& to, const LinkRemap& remap) const override {
        // Remapping works on the target's copy after the assignment, so the source keeps its own
        // links.
        M& slot = static_cast<T&>(to).*member;
        slot = static_cast<const T&>(from).*member;
        RemapField(slot, remap);
    }
    // The null pointer just carries the type M, as there is no object to pass.
    std::string TypeName() const override { return FieldTypeName(static_cast<const M*>(nullptr)); }
    std::string ValueText(const Component& from) const override {
        return WriteField(static_cast<const T&>(from).*member).dump();
    }

private:
    M T::*member;
};

// Reads and writes through accessors, so the setter's side effects happen on load and copy too.
// Value is V without const or reference, which gives Read a local copy to work on.
template <class T, class V>
class PropertyField final : public FieldInfo {
public:
    using Value = std::remove_cvref_t<V>;
    PropertyField(std::string fieldName, V (T::*get)() const, void (T::*set)(V))
        : FieldInfo(std::move(fieldName)), getter(get), setter(set) {}

    std::string Read(Component& target, const Json& value, FieldReader& reader) const override {
        T& object = static_cast<T&>(target);
        // Starts from the current value and calls the setter only if reading succeeded, so a bad
        // value leaves the object unchanged.
        Value v = (object.*getter)();
        std::string error = ReadField(value, v, reader);
        if (error.empty()) (object.*setter)(v);
        return error;
    }
    void Copy(const Component& from, Component& to, const LinkRemap&) const override {
        (static_cast<T&>(to).*setter)((static_cast<const T&>(from).*getter)());
    }
    std::string TypeName() const override { return FieldTypeName(static_cast<const Value*>(nullptr)); }
    std::string ValueText(const Component& from) const override {
        return WriteField(Value((static_cast<const T&>(from).*getter)())).dump();
    }

private:
    V (T::*getter)() const;
    void (T::*setter)(V);
};

namespace detail {

// Strips const and reference, so a const std::string& parameter counts as String. Otherwise the
// match is exact: a double or unsigned parameter stops the build at the static_assert.
template <class A>
constexpr ArgKind ArgKindOf() {
    using Plain = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<Plain, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<Plain, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<Plain, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<Plain, std::string>) return ArgKind::String;
    else if constexpr (std::is_same_v<Plain, SceneObject*>) return ArgKind::Object;
    else
        static_assert(sizeof(A) == 0, "an operation takes no argument or one int, float, bool, string or SceneObject*");
}

// A method returning a Routine has it started on the component, which must therefore be a
// Behaviour; any other return value is dropped.
template <class T, class R, class Call>
void InvokeOn(Component& c, Call call) {
    T& self = static_cast<T&>(c);
    if constexpr (std::is_same_v<R, Routine>) StartRoutineOn(self, call(self));
    else call(self);
}

// Names the sole argument's type without const or reference, to pick the matching OperationArg
// alternative. Other argument counts give void.
template <class... A>
struct FirstArg {
    using Type = void;
};
template <class A>
struct FirstArg<A> {
    using Type = std::remove_cvref_t<A>;
};

template <class T, class R, class Fn, class... A>
std::function<void(Component&, const OperationArg&)> MakeInvoker(Fn fn) {
    static_assert(sizeof...(A) <= 1, "an operation takes at most one argument");
    if constexpr (sizeof...(A) == 0) {
        return [fn](Component& c, const OperationArg&) { InvokeOn<T, R>(c, [fn](T& self) { return (self.*fn)(); }); };
    } else {
        return [fn](Component& c, const OperationArg& arg) {
            // The argument must already hold exactly this type, or std::get throws
            // std::bad_variant_access. Looking the operation up by name and ArgKind first keeps
            // the two in step.
            const auto& value = std::get<typename FirstArg<A...>::Type>(arg);
            InvokeOn<T, R>(c, [fn, &value](T& self) { return (self.*fn)(value); });
        };
    }
}

} // namespace detail

template <class T>
template <class U, class M>
ClassBuilder<T>& ClassBuilder<T>::Field(std::string name, M U::*member) {
    // U is deduced from the member pointer. For a member inherited from a base it is that base,
    // and the entry then casts to the base.
    static_assert(std::is_base_of_v<U, T>);
    info.fields.push_back(std::make_shared<MemberField<U, M>>(std::move(name), member));
    return *this;
}

template <class T>
template <class V>
ClassBuilder<T>& ClassBuilder<T>::Property(std::string name, V (T::*getter)() const, void (T::*setter)(V)) {
    info.fields.push_back(std::make_shared<PropertyField<T, V>>(std::move(name), getter, setter));
    return *this;
}

template <class T>
template <class U, class R, class... A>
ClassBuilder<T>& ClassBuilder<T>::Operation(std::string name, R (U::*fn)(A...)) {
    static_assert(std::is_base_of_v<U, T>);
    ArgKind kind = ArgKind::None;
    if constexpr (sizeof...(A) == 1) kind = detail::ArgKindOf<A...>();
    // For "void Eat(int n)", R is void and A is int, so the entry gets ArgKind::Int and its
    // invoker fetches an int. A method without parameters keeps ArgKind::None.
    info.operations.push_back(OperationInfo{std::move(name), kind, detail::MakeInvoker<T, R, decltype(fn), A...>(fn)});
    return *this;
}

// Pointers to const methods are a distinct type that the overload above cannot match.
template <class T>
template <class U, class R, class... A>
ClassBuilder<T>& ClassBuilder<T>::Operation(std::string name, R (U::*fn)(A...) const) {
    static_assert(std::is_base_of_v<U, T>);
    ArgKind kind = ArgKind::None;
    if constexpr (sizeof...(A) == 1) kind = detail::ArgKindOf<A...>();
    info.operations.push_back(OperationInfo{std::move(name), kind, detail::MakeInvoker<T, R, decltype(fn), A...>(fn)});
    return *this;
}

} // namespace tq
