/*
 * Maps each value kind to the fixed name that messages and field tables show; the views point at
 * string literals, so they stay valid for the whole run.
 */
#include "platform/core/fields.h"

std::string_view KindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::None:
            return "none";
        case ValueKind::Int32:
            return "int32";
        case ValueKind::Single:
            return "single";
        case ValueKind::Boolean:
            return "boolean";
        case ValueKind::String:
            return "string";
        case ValueKind::Color:
            return "color";
        case ValueKind::Int32Array:
            return "int32[]";
        case ValueKind::SingleArray:
            return "single[]";
        case ValueKind::BooleanArray:
            return "boolean[]";
        case ValueKind::StringArray:
            return "string[]";
        case ValueKind::ColorArray:
            return "color[]";
        case ValueKind::Int32Rows:
            return "int32[][]";
        case ValueKind::SingleRows:
            return "single[][]";
        case ValueKind::ColorRows:
            return "color[][]";
        case ValueKind::Enum:
            return "enum";
    }
    // Reached only by a number outside the enumeration, such as the 255 that KindOfValue yields
    // for a valueless variant. Without a default label the compiler can warn when a new kind lacks
    // its case.
    return "none";
}
