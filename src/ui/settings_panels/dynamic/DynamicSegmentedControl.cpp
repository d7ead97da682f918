/*
 * Binds a row of segments to one setting, named by VariableName, in both directions. SetControls
 * reads the setting through PanelSettingAccess and selects the segment whose stored value equals
 * it, while SegmentedControlAction takes the selected segment and writes its value through
 * Preferences. Both look up the setting's kind first, because the kind decides which type a
 * segment value must have and which update call is used. Segment index and position in
 * SegmentValues are the same number, so the order of that list must follow the order of the
 * segments.
 */
#include "ui/settings_panels/dynamic/DynamicSegmentedControl.h"

#include "app/SceneSingleton.h"
#include "platform/core/numbers.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/dynamic/PanelSettingAccess.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"

namespace {
// A name that PanelSettingAccess does not find gives None, which falls to the default branch in
// both switches, so such a row neither selects nor writes.
ValueKind KindOf(const std::string& name) {
    const auto* field = PanelSettingAccess::Find(name);
    return field ? field->kind : ValueKind::None;
}

// Checks index and type together: a position past the end and a value of another type both give
// null, so callers need a single test.
template <class T>
const T* At(const std::vector<Value>& values, size_t i) {
    return i < values.size() ? std::get_if<T>(&values[i]) : nullptr;
}
}  // namespace

Value DynamicSegmentedControl::GetCurrentVariableValue() const { return PanelSettingAccess::Get(VariableName); }

void DynamicSegmentedControl::SetControls() {
    SegmentedControl* control = SegmentedControlComponent.Get();
    if (!control) return;
    const Value current = GetCurrentVariableValue();
    // A value changed elsewhere is shown at once; the segment already shown keeps its highlight's
    // move (the user's own click) running.
    auto select = [control](int i) {
        if (control->selectedSegment != i) control->ShowSegment(i);
        else control->SegmentClicked(i, true, true);
    };
    switch (KindOf(VariableName)) {
        case ValueKind::Enum:
        case ValueKind::String: {
            const auto* text = std::get_if<std::string>(&current);
            if (!text) return;
            const bool isEnum = KindOf(VariableName) == ValueKind::Enum;
            // The loop does not stop at a match. With values A, B, A and the setting at A, segment
            // 0 is selected and then segment 2, which stays.
            for (size_t i = 0; i < SegmentValues.size(); ++i) {
                const auto* v = At<std::string>(SegmentValues, i);
                // An enumeration's segment value passes through RemoveSpaces before the
                // comparison, so a value written with spaces can match a stored name without them.
                // Plain strings must match exactly.
                if (v && (isEnum ? Preferences::RemoveSpaces(*v) : *v) == *text) select(static_cast<int>(i));
            }
            return;
        }
        case ValueKind::Int32: {
            const auto* n = std::get_if<int32_t>(&current);
            for (size_t i = 0; n && i < SegmentValues.size(); ++i)
                if (const auto* v = At<int32_t>(SegmentValues, i); v && *v == *n) select(static_cast<int>(i));
            return;
        }
        // Floats are compared exactly: a setting of 0.6 between segments of 0.5 and 1 matches
        // neither, and the selection stays as it was.
        case ValueKind::Single: {
            const auto* f = std::get_if<float>(&current);
            for (size_t i = 0; f && i < SegmentValues.size(); ++i)
                if (const auto* v = At<float>(SegmentValues, i); v && *v == *f) select(static_cast<int>(i));
            return;
        }
        case ValueKind::Boolean: {
            const auto* b = std::get_if<bool>(&current);
            // A bool needs no segment values: segment 0 stands for false and segment 1 for true.
            if (b) select(*b ? 1 : 0);
            return;
        }
        default:
            return;
    }
}

void DynamicSegmentedControl::SegmentedControlAction() {
    SegmentedControl* control = SegmentedControlComponent.Get();
    Preferences* prefs = Preferences::Instance.Get();
    if (!control || !prefs) return;
    const int s = control->selectedSegment;
    // A negative index means there is no pick to write. It has to be caught before the cast below,
    // which would turn -1 into a huge position.
    if (s < 0) return;
    const auto i = static_cast<size_t>(s);
    // SegmentValuesString is consulted only when SegmentValues is empty; the two lists are never
    // mixed within one pick.
    const bool useStrings = SegmentValues.empty();
    auto text = [&]() -> std::optional<std::string> {
        if (useStrings) {
            if (i < SegmentValuesString.size()) return SegmentValuesString[i];
            return std::nullopt;
        }
        if (const auto* v = At<std::string>(SegmentValues, i)) return *v;
        return std::nullopt;
    };
    switch (KindOf(VariableName)) {
        case ValueKind::Enum:
            if (const auto* v = At<std::string>(SegmentValues, i)) prefs->StringVariableUpdate(VariableName, *v);
            return;
        case ValueKind::String:
            if (auto t = text()) prefs->StringVariableUpdate(VariableName, *t);
            return;
        case ValueKind::Int32: {
            std::optional<int32_t> n;
            if (useStrings) {
                if (auto t = text()) n = Numbers::ParseInt32(*t);
            } else if (const auto* v = At<int32_t>(SegmentValues, i)) {
                n = *v;
            }
            // Numeric settings travel as float, which holds integers exactly only up to 16777216
            // in magnitude; 16777217 would arrive as 16777216.
            if (n) prefs->NumericVariableUpdate(VariableName, static_cast<float>(*n), false);
            return;
        }
        case ValueKind::Single: {
            std::optional<float> f;
            if (useStrings) {
                if (auto t = text()) f = Numbers::ParseFloat(*t);
            } else if (const auto* v = At<float>(SegmentValues, i)) {
                f = *v;
            }
            if (f) prefs->NumericVariableUpdate(VariableName, *f, false);
            return;
        }
        case ValueKind::Boolean:
            // Mirrors the mapping in SetControls: segment 1 writes true, any other index writes
            // false.
            prefs->BoolVariableUpdate(VariableName, s == 1);
            return;
        default:
            return;
    }
}
