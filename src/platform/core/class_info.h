#pragma once

// The reflection table of a component class: its fields and operations, listed once in
// the class's static Describe function. The scene loader reads fields by name; object
// messages, UI bindings and animation events call operations by name.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_codec.h"

namespace tq {

class Behaviour;
class Routine;

enum class ArgKind { None, Int, Float, String, Bool };
using OperationArg = std::variant<std::monostate, int, float, std::string, bool>;

class FieldInfo {
public:
    explicit FieldInfo(std::string fieldName) : name(std::move(fieldName)) {}
    virtual ~FieldInfo() = default;
    // Returns an empty string on success, else what was wrong with the value.
    virtual std::string Read(Component& target, const Json& value, FieldReader& reader) const = 0;
    virtual void Copy(const Component& from, Component& to, const LinkRemap& remap) const = 0;

    const std::string name;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OperationArg&)> invoke;
};

class ClassInfo {
public:
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<std::shared_ptr<const FieldInfo>> fields;
    std::vector<OperationInfo> operations;

    bool isBehaviour = false;
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    bool hasFixedUpdate = false;
    bool hasOnGui = false;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const OperationInfo* FindOperation(std::string_view opName, ArgKind arg) const;
};

template <class T, class M>
class MemberField final : public FieldInfo {
public:
    MemberField(std::string fieldName, M T::*fieldMember) : FieldInfo(std::move(fieldName)), member(fieldMember) {}

    std::string Read(Component& target, const Json& value, FieldReader& reader) const override {
        return ReadField(value, static_cast<T&>(target).*member, reader);
    }
    void Copy(const Component& from, Component& to, const LinkRemap& remap) const override {
        M& slot = static_cast<T&>(to).*member;
        slot = static_cast<const T&>(from).*member;
        RemapField(slot, remap);
    }

private:
    M T::*member;
};

template <class T>
const ClassInfo& ClassOf();

void StartRoutineOn(Behaviour& owner, Routine routine);

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& target) : info(target) {}

    // Takes over the fields and operations of a described base class.
    template <class B>
    ClassBuilder& Extends() {
        static_assert(std::is_base_of_v<B, T>);
        const ClassInfo& baseInfo = ClassOf<B>();
        info.fields.insert(info.fields.end(), baseInfo.fields.begin(), baseInfo.fields.end());
        info.operations.insert(info.operations.end(), baseInfo.operations.begin(), baseInfo.operations.end());
        return *this;
    }

    template <class U, class M>
    ClassBuilder& Field(std::string name, M U::*member) {
        static_assert(std::is_base_of_v<U, T>);
        info.fields.push_back(std::make_shared<MemberField<U, M>>(std::move(name), member));
        return *this;
    }

    template <class U, class R>
    ClassBuilder& Operation(std::string name, R (U::*fn)()) {
        return Add(std::move(name), ArgKind::None, [fn](Component& c, const OperationArg&) { Call<R>(c, fn); });
    }
    template <class U, class R>
    ClassBuilder& Operation(std::string name, R (U::*fn)() const) {
        return Add(std::move(name), ArgKind::None, [fn](Component& c, const OperationArg&) { (static_cast<T&>(c).*fn)(); });
    }
    template <class U, class R>
    ClassBuilder& Operation(std::string name, R (U::*fn)(int)) {
        return Add(std::move(name), ArgKind::Int,
                   [fn](Component& c, const OperationArg& a) { (static_cast<T&>(c).*fn)(std::get<int>(a)); });
    }
    template <class U, class R>
    ClassBuilder& Operation(std::string name, R (U::*fn)(float)) {
        return Add(std::move(name), ArgKind::Float,
                   [fn](Component& c, const OperationArg& a) { (static_cast<T&>(c).*fn)(std::get<float>(a)); });
    }
    template <class U, class R>
    ClassBuilder& Operation(std::string name, R (U::*fn)(bool)) {
        return Add(std::move(name), ArgKind::Bool,
                   [fn](Component& c, const OperationArg& a) { (static_cast<T&>(c).*fn)(std::get<bool>(a)); });
    }
    template <class U, class R>
    ClassBuilder& Operation(std::string name, R (U::*fn)(const std::string&)) {
        return Add(std::move(name), ArgKind::String,
                   [fn](Component& c, const OperationArg& a) { (static_cast<T&>(c).*fn)(std::get<std::string>(a)); });
    }

private:
    template <class R, class Fn>
    static void Call(Component& c, Fn fn) {
        if constexpr (std::is_same_v<R, Routine>) {
            StartRoutineOn(static_cast<T&>(c), (static_cast<T&>(c).*fn)());
        } else {
            (static_cast<T&>(c).*fn)();
        }
    }

    ClassBuilder& Add(std::string name, ArgKind arg, std::function<void(Component&, const OperationArg&)> invoke) {
        info.operations.push_back(OperationInfo{std::move(name), arg, std::move(invoke)});
        return *this;
    }

    ClassInfo& info;
};

// Every component class has `static constexpr std::string_view ClassName` and
// `static void Describe(ClassBuilder<T>&)`. The table is built on first use.
template <class T>
const ClassInfo& ClassOf() {
    static const ClassInfo info = [] {
        ClassInfo built;
        built.name = std::string(T::ClassName);
        if constexpr (!std::is_abstract_v<T>) built.create = [] { return std::make_unique<T>(); };
        ClassBuilder<T> builder(built);
        T::Describe(builder);
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            built.isBehaviour = true;
            built.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
            built.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
            built.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>;
            built.hasOnGui = !std::is_same_v<decltype(&T::OnGui), void (Behaviour::*)()>;
        }
        return built;
    }();
    return info;
}

// The classes a scene file may name.
class ClassRegistry {
public:
    template <class T>
    void Add() {
        Add(ClassOf<T>());
    }
    void Add(const ClassInfo& info);
    const ClassInfo* Find(std::string_view name) const;

private:
    std::vector<const ClassInfo*> classes;
};

} // namespace tq
