/*
 * Builds one table of field descriptions over a small struct and checks that fields can be listed,
 * found by name, read and written through it. A field's getter turns the member into a Value
 * holding the type that fits its kind; its setter answers false and leaves the member as it was
 * when the kind or the enumeration name does not fit. The table is shared and constant, while a
 * test that writes makes its own Sample, so no change passes from one test to another. The last
 * test stands apart and checks colour conversion between RGB and HSV.
 */
#include "platform/core/fields.h"

#include <gtest/gtest.h>

#include <cmath>

enum class Shade { Light, Dark };
// The names stand in the order of the enumerators: Dark has the value 1 and is the second name.
template <>
struct EnumText<Shade> {
    static constexpr std::string_view typeName = "shade";
    static constexpr std::array<std::string_view, 2> names = {"Light", "Dark"};
};

namespace {

// The tests rely on these defaults, such as 1.5 for Size, 1 for the first point and Dark for Mode.
// Kind has no initialiser, so it starts absent.
struct Sample {
    int32_t Count = 3;
    float Size = 1.5f;
    std::string Title = "t";
    OptText Kind;
    Color Tint{1, 0, 0, 1};
    FloatRows Points{{1, 2}, {3}};
    Shade Mode = Shade::Dark;
};

const FieldTable<Sample>& Table() {
    // Built on the first call and kept until the program ends. The order of the entries is the
    // order the first test expects from Fields().
    static const FieldTable<Sample> table({
        MakeField<&Sample::Count>("Count"),
        MakeField<&Sample::Size>("Size"),
        MakeField<&Sample::Title>("Title"),
        MakeField<&Sample::Kind>("Kind"),
        MakeField<&Sample::Tint>("Tint"),
        MakeField<&Sample::Points>("Points"),
        MakeField<&Sample::Mode>("Mode"),
    });
    return table;
}

}  // namespace

TEST(FieldTable, KindsAndNamesAreReportedAsTheMessagesQuoteThem) {
    const char* expected[][2] = {{"Count", "int32"}, {"Size", "single"}, {"Title", "string"},
                                 {"Kind", "string"}, {"Tint", "color"},  {"Points", "single[][]"},
                                 {"Mode", "shade"}};
    // This must stop the test on a mismatch, as the loop indexes Fields() by the positions of the
    // expected rows.
    ASSERT_EQ(Table().Size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(Table().Fields()[i].name, expected[i][0]);
        EXPECT_EQ(Table().Fields()[i].typeName, expected[i][1]);
    }
    EXPECT_EQ(KindName(ValueKind::Int32Array), "int32[]");
    EXPECT_EQ(KindName(ValueKind::ColorRows), "color[][]");
    EXPECT_EQ(KindName(ValueKind::BooleanArray), "boolean[]");
}

TEST(FieldTable, LookupIsExactAndCaseSensitive) {
    EXPECT_NE(Table().Find("Size"), nullptr);
    EXPECT_EQ(Table().Find("size"), nullptr);
    EXPECT_EQ(Table().Find("Si ze"), nullptr);
    EXPECT_EQ(Table().Find(""), nullptr);
}

TEST(FieldTable, GetAndSetThroughValues) {
    Sample s;
    const auto* size = Table().Find("Size");
    EXPECT_EQ(std::get<float>(size->get(s)), 1.5f);
    EXPECT_TRUE(size->set(s, Value(2.25f)));
    EXPECT_EQ(s.Size, 2.25f);
    EXPECT_FALSE(size->set(s, Value(int32_t{4})));  // no silent conversion between kinds
    EXPECT_EQ(s.Size, 2.25f);

    // Arrays come out as copies.
    const auto* points = Table().Find("Points");
    Value copy = points->get(s);
    std::get<FloatRows>(copy)[0][0] = 9;
    EXPECT_EQ(s.Points[0][0], 1);

    // An absent text reads as no value and can be made absent again.
    const auto* kind = Table().Find("Kind");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(kind->get(s)));
    EXPECT_TRUE(kind->set(s, Value(std::string("x"))));
    EXPECT_EQ(s.Kind, "x");
    EXPECT_TRUE(kind->set(s, Value()));
    EXPECT_FALSE(s.Kind.has_value());

    // Enumerations travel by exact name.
    const auto* mode = Table().Find("Mode");
    EXPECT_EQ(std::get<std::string>(mode->get(s)), "Dark");
    EXPECT_FALSE(mode->set(s, Value(std::string("light"))));
    EXPECT_EQ(s.Mode, Shade::Dark);
    EXPECT_TRUE(mode->set(s, Value(std::string("Light"))));
    EXPECT_EQ(s.Mode, Shade::Light);

    // Ref gives the address of the member itself, and null unless the type asked for is the
    // member's own. Title and Kind both report "string", yet Title cannot be taken as an OptText.
    EXPECT_EQ(Table().Find("Count")->Ref<int32_t>(s), &s.Count);
    EXPECT_EQ(Table().Find("Count")->Ref<float>(s), nullptr);
    EXPECT_EQ(Table().Find("Title")->Ref<OptText>(s), nullptr);
}

TEST(ColorConversion, HexconeBothWays) {
    // Worked through: 0.4 x 6 = 2.4, so the hue lies in sector 2, where green is full, red is 0
    // and blue rises with the fraction, 0.4.
    Color c = Color::HSVToRGB(0.4f, 1, 1);
    EXPECT_FLOAT_EQ(c.r, 0);
    EXPECT_FLOAT_EQ(c.g, 1);
    EXPECT_NEAR(c.b, 0.4f, 1e-6f);
    EXPECT_EQ(c.a, 1);

    // With no saturation the hue has no effect, and the three channels equal the value.
    Color grey = Color::HSVToRGB(0.9444444f, 0, 0.77f);
    EXPECT_EQ(grey, Color(0.77f, 0.77f, 0.77f, 1));

    float h, s, v;
    Color::RGBToHSV(Color::HSVToRGB(0.6f, 0.82f, 0.84f), h, s, v);
    EXPECT_NEAR(h, 0.6f, 1e-6f);
    EXPECT_NEAR(s, 0.82f, 1e-6f);
    EXPECT_NEAR(v, 0.84f, 1e-6f);

    // Black has a largest channel of 0 and grey has no spread between channels, so hue has no
    // defined quotient. Both must come out as 0 instead of NaN.
    Color::RGBToHSV(Color(0, 0, 0, 1), h, s, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(v, 0);
    Color::RGBToHSV(Color(0.5f, 0.5f, 0.5f, 1), h, s, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(v, 0.5f);

    // Hue 1 is a full turn and lands on red again; a NaN hue must give that same red.
    EXPECT_EQ(Color::HSVToRGB(1.0f, 1, 1), Color(1, 0, 0, 1));
    EXPECT_EQ(Color::HSVToRGB(NAN, 1, 1), Color(1, 0, 0, 1));
}
