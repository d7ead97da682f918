#pragma once
// Field tables: run-time access to a class's public fields by name, for the classes whose fields are
// addressed by name (settings held live, settings records, pieces). Each table entry carries the
// field's name, its value kind and accessors generated from a member pointer; a `Value` carries a
// value of any kind across name-based calls.
//
//   static const FieldTable<Thing> table({MakeField<&Thing::Size>("Size"), ...});
//   if (auto* f = table.Find("Size")) f->set(thing, Value(2.0f));

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/color.h"

using IntArray = std::vector<int32_t>;
using FloatArray = std::vector<float>;
using BoolArray = std::vector<bool>;
using StringArray = std::vector<std::string>;
using ColorArray = std::vector<Color>;
using IntRows = std::vector<IntArray>;
using FloatRows = std::vector<FloatArray>;
using ColorRows = std::vector<ColorArray>;
// A text that may be absent (written as no element at all, compared unequal to an empty text).
using OptText = std::optional<std::string>;

// A value of any field kind; `std::monostate` is "no value" (an absent text).
using Value = std::variant<std::monostate, int32_t, float, bool, std::string, Color, IntArray, FloatArray,
                           BoolArray, StringArray, ColorArray, IntRows, FloatRows, ColorRows>;

// The kinds in the order of Value's alternatives, plus enumerations (which travel as their value's name).
enum class ValueKind : uint8_t {
    None,
    Int32,
    Single,
    Boolean,
    String,
    Color,
    Int32Array,
    SingleArray,
    BooleanArray,
    StringArray,
    ColorArray,
    Int32Rows,
    SingleRows,
    ColorRows,
    Enum,
};

// "int32", "single", "boolean", "string", "color", "int32[]" ... "color[][]"; "none" and "enum" otherwise.
std::string_view KindName(ValueKind kind);

inline ValueKind KindOfValue(const Value& value) {
    return static_cast<ValueKind>(value.index());
}

// Names of an enumeration's values, indexed by the underlying value. Specialise per enumeration:
//   template <> struct EnumText<Mode> {
//       static constexpr std::string_view typeName = "mode";
//       static constexpr std::array<std::string_view, 2> names = {"A", "B"};
//   };
template <class E>
struct EnumText;

// Exact, case-sensitive lookup of an enumeration value by its name.
template <class E>
std::optional<E> ParseEnum(std::string_view text) {
    const auto& names = EnumText<E>::names;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) return static_cast<E>(i);
    }
    return std::nullopt;
}

template <class E>
std::string_view EnumName(E value) {
    const auto& names = EnumText<E>::names;
    auto i = static_cast<size_t>(value);
    return i < names.size() ? names[i] : std::string_view();
}

namespace fielddetail {

template <class T>
constexpr ValueKind PlainKind() {
    using V = Value;
    constexpr auto idx = []<size_t... I>(std::index_sequence<I...>) {
        size_t found = 0;
        (void)((std::is_same_v<T, std::variant_alternative_t<I, V>> ? (found = I, true) : false) || ...);
        return found;
    }
    (std::make_index_sequence<std::variant_size_v<V>>());
    return static_cast<ValueKind>(idx);
}

template <class T>
const void* TypeTag() {
    static const char tag = 0;
    return &tag;
}

}  // namespace fielddetail

// How a field type maps onto Value. Plain kinds are Value's own alternatives.
template <class T, class = void>
struct FieldTraits {
    static constexpr ValueKind kind = fielddetail::PlainKind<T>();
    static_assert(kind != ValueKind::None, "field type has no value kind");
    static std::string_view TypeName() { return KindName(kind); }
    static Value Get(const T& field) { return Value(field); }
    static bool Set(T& field, const Value& value) {
        if (const T* v = std::get_if<T>(&value)) {
            field = *v;
            return true;
        }
        return false;
    }
};

template <>
struct FieldTraits<OptText> {
    static constexpr ValueKind kind = ValueKind::String;
    static std::string_view TypeName() { return KindName(kind); }
    static Value Get(const OptText& field) { return field ? Value(*field) : Value(); }
    static bool Set(OptText& field, const Value& value) {
        if (const auto* s = std::get_if<std::string>(&value)) {
            field = *s;
            return true;
        }
        if (std::holds_alternative<std::monostate>(value)) {
            field.reset();
            return true;
        }
        return false;
    }
};

// Enumerations read and write as the exact name of their value (or its number).
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr ValueKind kind = ValueKind::Enum;
    static std::string_view TypeName() { return EnumText<E>::typeName; }
    static Value Get(const E& field) { return Value(std::string(EnumName(field))); }
    static bool Set(E& field, const Value& value) {
        if (const auto* s = std::get_if<std::string>(&value)) {
            if (auto parsed = ParseEnum<E>(*s)) {
                field = *parsed;
                return true;
            }
            return false;
        }
        if (const auto* n = std::get_if<int32_t>(&value)) {
            if (*n >= 0 && static_cast<size_t>(*n) < EnumText<E>::names.size()) {
                field = static_cast<E>(*n);
                return true;
            }
        }
        return false;
    }
};

template <class Owner>
struct FieldInfo {
    std::string_view name;
    ValueKind kind;
    std::string_view typeName;  // what messages call the field's kind
    Value (*get)(const Owner&);
    bool (*set)(Owner&, const Value&);  // false when the value does not fit the field
    void* (*address)(Owner&);
    const void* typeTag;

    // The field itself when it is of type T, else null.
    template <class T>
    T* Ref(Owner& owner) const {
        return typeTag == fielddetail::TypeTag<T>() ? static_cast<T*>(address(owner)) : nullptr;
    }
    template <class T>
    const T* Ref(const Owner& owner) const {
        return Ref<T>(const_cast<Owner&>(owner));
    }
};

template <auto Member>
struct MemberTraits;
template <class O, class T, T O::*M>
struct MemberTraits<M> {
    using Owner = O;
    using Type = T;
};

template <auto Member>
FieldInfo<typename MemberTraits<Member>::Owner> MakeField(std::string_view name) {
    using O = typename MemberTraits<Member>::Owner;
    using T = typename MemberTraits<Member>::Type;
    using Traits = FieldTraits<T>;
    return FieldInfo<O>{
        name,
        Traits::kind,
        Traits::TypeName(),
        [](const O& o) -> Value { return Traits::Get(o.*Member); },
        [](O& o, const Value& v) -> bool { return Traits::Set(o.*Member, v); },
        [](O& o) -> void* { return &(o.*Member); },
        fielddetail::TypeTag<T>(),
    };
}

// The fields of one class in declared order, with lookup by exact, case-sensitive name.
template <class Owner>
class FieldTable {
  public:
    explicit FieldTable(std::vector<FieldInfo<Owner>> fields) : fields_(std::move(fields)) {
        index_.reserve(fields_.size());
        for (size_t i = 0; i < fields_.size(); ++i) index_.emplace(fields_[i].name, i);
    }

    const FieldInfo<Owner>* Find(std::string_view name) const {
        auto it = index_.find(name);
        return it == index_.end() ? nullptr : &fields_[it->second];
    }
    bool Has(std::string_view name) const { return index_.count(name) != 0; }
    const std::vector<FieldInfo<Owner>>& Fields() const { return fields_; }
    size_t Size() const { return fields_.size(); }

  private:
    std::vector<FieldInfo<Owner>> fields_;
    std::unordered_map<std::string_view, size_t> index_;
};
