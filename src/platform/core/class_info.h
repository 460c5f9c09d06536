#pragma once

// The reflection table of a component class: its fields and operations, listed once in
// the class's Describe function. The scene loader reads fields by name; object messages,
// UI bindings and animation events call operations by name.
//
// A class declares itself with TQ_CLASS(Name, Base) in its body, which also registers
// it for scene files, and defines Describe in its source file with the TQ_FIELD and
// TQ_OPERATION macros of class_builder.h, so each member is named exactly once:
//
//     class Mouth final : public Behaviour {
//         TQ_CLASS(Mouth, Behaviour)
//     public:
//         int bites = 0;
//         void Chew();
//     };
//     void Mouth::Describe(ClassBuilder<Mouth>& c) {
//         TQ_FIELD(c, bites);
//         TQ_OPERATION(c, Chew);
//     }
//
// The base class's table comes first, without being asked for.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/component.h"

namespace tq {

using Json = nlohmann::json;

class Behaviour;
class FieldReader;
class LinkRemap;
class Routine;

// Names for an enumeration: provide `std::span<const EnumName> EnumNames(E)` next to E
// (found by argument-dependent lookup). Scene files may give the name or the number.
struct EnumName {
    int value;
    const char* name;
};

// Object arguments come from UI bindings and animation events; a destroyed object arrives as null.
enum class ArgKind { None, Int, Float, String, Bool, Object };
using OperationArg = std::variant<std::monostate, int, float, std::string, bool, SceneObject*>;

class FieldInfo {
public:
    explicit FieldInfo(std::string fieldName) : name(std::move(fieldName)) {}
    virtual ~FieldInfo() = default;
    // Returns an empty string on success, else what was wrong with the value.
    virtual std::string Read(Component& target, const Json& value, FieldReader& reader) const = 0;
    virtual void Copy(const Component& from, Component& to, const LinkRemap& remap) const = 0;
    // For the class listing: the kind of value and the value as a scene file writes it.
    virtual std::string TypeName() const = 0;
    virtual std::string ValueText(const Component& from) const = 0;

    const std::string name;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OperationArg&)> invoke;
};

std::string_view ArgKindName(ArgKind kind);

class ClassInfo {
public:
    std::string name;
    std::string baseName;
    const ClassInfo* base = nullptr; // null for classes straight on Component
    uint32_t serial = 0;             // dense, from 0, in the order tables are built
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

void StartRoutineOn(Behaviour& owner, Routine routine);

// Collects one class's table. Field and Operation are defined in class_builder.h, which
// only the source files holding Describe functions include.
template <class T>
class ClassBuilder {
public:
    using Class = T;
    explicit ClassBuilder(ClassInfo& target) : info(target) {}

    template <class U, class M>
    ClassBuilder& Field(std::string name, M U::*member);
    // A field read and written through the class's own getter and setter.
    template <class V>
    ClassBuilder& Property(std::string name, V (T::*getter)() const, void (T::*setter)(V));

    template <class U, class R, class... A>
    ClassBuilder& Operation(std::string name, R (U::*fn)(A...));
    template <class U, class R, class... A>
    ClassBuilder& Operation(std::string name, R (U::*fn)(A...) const);

private:
    ClassInfo& info;
};

template <class T>
const ClassInfo& ClassOf();

namespace detail {

template <class T>
void AddBaseTable(ClassInfo& built) {
    using B = typename T::Base;
    if constexpr (!std::is_same_v<B, Component>) {
        static_assert(std::is_base_of_v<B, T>, "TQ_CLASS names a base the class does not derive from");
        const ClassInfo& baseInfo = ClassOf<B>();
        built.baseName = baseInfo.name;
        built.base = &baseInfo;
        built.fields = baseInfo.fields;
        built.operations = baseInfo.operations;
    } else {
        built.baseName = "Component";
    }
}

uint32_t NextClassSerial();
void FillLifecycleFlags(ClassInfo& built, bool update, bool lateUpdate, bool fixedUpdate, bool onGui);

} // namespace detail

// The table is built on first use, base class first.
template <class T>
const ClassInfo& ClassOf() {
    static_assert(std::is_same_v<typename T::Self, T>,
                  "a component class must declare itself with TQ_CLASS(Name, Base) in its body");
    static const ClassInfo info = [] {
        ClassInfo built;
        built.name = std::string(T::ClassName);
        built.serial = detail::NextClassSerial();
        detail::AddBaseTable<T>(built);
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            built.create = [] { return std::make_unique<T>(); };
        ClassBuilder<T> builder(built);
        T::Describe(builder);
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            detail::FillLifecycleFlags(built, !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>,
                                       !std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>,
                                       !std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>,
                                       !std::is_same_v<decltype(&T::OnGui), void (Behaviour::*)()>);
        }
        return built;
    }();
    return info;
}

// Whether T declares itself with TQ_CLASS (a class that only inherits one does not).
template <class T>
concept ReflectedClass = requires {
    typename T::Self;
}
&&std::is_same_v<typename T::Self, T>;

// The classes a scene file may name. Every TQ_CLASS adds itself to Global() when the
// program starts; tables are built when first looked up.
class ClassRegistry {
public:
    static ClassRegistry& Global();

    template <class T>
    void Add() {
        Add(T::ClassName, &ClassOf<T>);
    }
    void Add(std::string_view name, const ClassInfo& (*table)());
    const ClassInfo* Find(std::string_view name) const;
    // Every class in name order, tables built.
    std::vector<const ClassInfo*> All() const;

private:
    struct Entry {
        std::string_view name;
        const ClassInfo& (*table)();
    };
    std::vector<Entry> entries;
};

template <class T>
bool RegisterClass() {
    if constexpr (!std::is_abstract_v<T>) ClassRegistry::Global().Add<T>();
    return true;
}

// Writes the class's listing for content authors: fields with type and default, then
// operations.
std::string DescribeClassText(const ClassInfo& info);

} // namespace tq

#define TQ_CLASS(Type, BaseType)                                                                                       \
public:                                                                                                                \
    using Self = Type;                                                                                                 \
    using Base = BaseType;                                                                                             \
    static constexpr std::string_view ClassName = #Type;                                                               \
    static void Describe(::tq::ClassBuilder<Type>& c);                                                                 \
                                                                                                                       \
private:                                                                                                               \
    static inline const bool tqRegistered = ::tq::RegisterClass<Type>();
