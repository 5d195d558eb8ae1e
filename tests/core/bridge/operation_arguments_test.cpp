// The one argument reader of every group: payloads checked against the arguments an operation
// declares, each with the error a page gets or none, the pixel rule, and the values an
// operation then reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/bridge/operation_arguments.h"

namespace quivo {
namespace {

using enum ValueKind;

// Fills the function slot of the rows below. The tests check and read arguments without running an
// operation, so its result does not matter.
Result<BridgeValue> unused(OperationGroup&, const OperationCall&) {
    return BridgeValue{};
}

// One argument for each kind of value. The order is part of the tests, since the first failure in
// this order is the one reported. "name" is the one required argument, so a payload that tests
// another argument has to give it first.
constexpr Argument kEveryKind[] = {
    required("name", text),
    optional("count", whole_number),
    optional("x", pixel),
    optional("scale", number),
    optional("on", flag),
    optional("data", bytes),
    optional("rid", resource_id),
    optional("names", list_of(text)),
    optional("ids", list_of(resource_id)),
    optional("anything", any),
};
constexpr OperationGroup::Operation kEveryKindRow{"every_kind", &unused, kEveryKind};

// Required and nullable together mean that the member must be present but may be null. For a plain
// required argument, such as "name" above, null counts as missing.
constexpr Argument kNullable[] = {required("rid", or_null(resource_id))};
constexpr OperationGroup::Operation kNullableRow{"nullable", &unused, kNullable};

constexpr Argument kAllOptional[] = {optional("label", text)};
constexpr OperationGroup::Operation kAllOptionalRow{"all_optional", &unused, kAllOptional};
// Declares the same argument as the row above and differs in taking raw bytes, the final true, so
// the raw-bytes test compares that one setting.
constexpr OperationGroup::Operation kRawBytesRow{"raw", &unused, kAllOptional, nothing, true};

// The error `payload` (JSON text) gets from `row`, or "" when it passes.
std::string check(const OperationGroup::Operation& row, const std::string& payload) {
    rapidjson::Document document;
    document.Parse(payload.c_str());
    // A broken payload in a test case is recorded as a failure and the function goes on. The
    // ASSERT macros cannot be used here, because they return without a value and this function
    // returns a string.
    EXPECT_FALSE(document.HasParseError()) << payload;
    const BridgeCaller caller;
    // The braces fill an operation call in this order: the JSON arguments, whether the payload is
    // raw bytes, the bytes, and the caller. The document and caller are locals that outlive the
    // check, and the error text is returned as a string of its own.
    const Status checked = check_arguments(row, {document, false, {}, caller});
    return checked ? "" : checked.error().text();
}

TEST(OperationArguments, PayloadsAreCheckedAgainstTheDeclaredArguments) {
    // These wordings are shared by several cases below. They are compared in full, so changing a
    // message in the reader means changing it here.
    const std::string object = "the operation takes a JSON object of arguments";
    const std::string whole =
        R"(invalid argument "count": expected a whole number from 0 to 4294967295)";
    const std::string bytes_list =
        R"(invalid argument "data": expected a list of numbers from 0 to 255)";
    // Ids start at 1: the cases accept 1 and refuse 0, a string and 4294967296, all with this
    // text.
    const std::string id = R"(invalid argument "rid": expected the id of a shell resource)";
    // Limits are tried on both sides: a count of 4294967295 passes and 4294967296 fails, a byte of
    // 255 passes and 256 fails. One bad element refuses its whole list, while an empty list
    // passes. In the last case "on" is wrong as well and comes first in the payload, yet "count"
    // is reported because the row declares it earlier.
    const struct {
        const OperationGroup::Operation& row;
        std::string payload;
        std::string error;
    } cases[] = {
        // The payload's shape.
        {kEveryKindRow, "null", R"(missing argument "name")"},
        {kEveryKindRow, "[1]", object},
        {kEveryKindRow, R"("name")", object},
        {kAllOptionalRow, "null", ""},
        {kAllOptionalRow, "{}", ""},
        {kAllOptionalRow, "7", object},
        // Required and optional; null counts as left out; members nobody declared stay alone.
        {kEveryKindRow, "{}", R"(missing argument "name")"},
        {kEveryKindRow, R"({"name":null})", R"(missing argument "name")"},
        {kEveryKindRow, R"({"name":"a","count":null,"x":null,"extra":[1]})", ""},
        {kNullableRow, R"({"rid":null})", ""},
        {kNullableRow, "{}", R"(missing argument "rid")"},
        {kNullableRow, R"({"rid":"1"})",
         R"(invalid argument "rid": expected the id of a shell resource or null)"},
        // Each kind's wrong values, in the one wording.
        {kEveryKindRow, R"({"name":1})", R"(invalid argument "name": expected a string)"},
        {kEveryKindRow, R"({"name":"a","count":4294967295})", ""},
        {kEveryKindRow, R"({"name":"a","count":-1})", whole},
        {kEveryKindRow, R"({"name":"a","count":1.5})", whole},
        {kEveryKindRow, R"({"name":"a","count":4294967296})", whole},
        {kEveryKindRow, R"({"name":"a","count":"1"})", whole},
        {kEveryKindRow, R"({"name":"a","x":-0.5})", ""},
        {kEveryKindRow, R"({"name":"a","x":"1"})", R"(invalid argument "x": expected a number)"},
        {kEveryKindRow, R"({"name":"a","x":1e12})",
         R"(invalid argument "x": expected a pixel coordinate within the 32-bit range)"},
        {kEveryKindRow, R"({"name":"a","scale":1.25})", ""},
        {kEveryKindRow, R"({"name":"a","scale":true})",
         R"(invalid argument "scale": expected a number)"},
        {kEveryKindRow, R"({"name":"a","on":1})",
         R"(invalid argument "on": expected true or false)"},
        {kEveryKindRow, R"({"name":"a","data":[]})", ""},
        {kEveryKindRow, R"({"name":"a","data":[0,255]})", ""},
        {kEveryKindRow, R"({"name":"a","data":[1,256]})", bytes_list},
        {kEveryKindRow, R"({"name":"a","data":[1,-1]})", bytes_list},
        {kEveryKindRow, R"({"name":"a","data":"ab"})", bytes_list},
        {kEveryKindRow, R"({"name":"a","rid":1})", ""},
        {kEveryKindRow, R"({"name":"a","rid":0})", id},
        {kEveryKindRow, R"({"name":"a","rid":"1"})", id},
        {kEveryKindRow, R"({"name":"a","rid":4294967296})", id},
        {kEveryKindRow, R"({"name":"a","names":["a","b"]})", ""},
        {kEveryKindRow, R"({"name":"a","names":"a"})",
         R"(invalid argument "names": expected a list of strings)"},
        {kEveryKindRow, R"({"name":"a","names":["a",1]})",
         R"(invalid argument "names": expected a list of strings)"},
        {kEveryKindRow, R"({"name":"a","ids":[1,0]})",
         R"(invalid argument "ids": expected a list of ids of shell resources)"},
        {kEveryKindRow, R"({"name":"a","anything":[[{"deep":null}]]})", ""},
        // The first failure in the row's order is the one reported.
        {kEveryKindRow, R"({"on":1,"count":-1})", R"(missing argument "name")"},
        {kEveryKindRow, R"({"name":"a","on":1,"count":-1})", whole},
    };
    for (const auto& c : cases) {
        // The cases have no names, so the row and the payload are printed to tell which one
        // failed.
        EXPECT_EQ(check(c.row, c.payload), c.error) << c.row.name << " " << c.payload;
    }
}

TEST(OperationArguments, RawBytesOnlyWhereTheRowTakesThem) {
    const rapidjson::Value null;
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    const BridgeCaller caller;
    // The arguments are null, which the row with one optional argument accepts as JSON, so the
    // refusal below can come from nothing but the raw flag.
    const OperationCall raw{null, true, bytes, caller};
    EXPECT_TRUE(check_arguments(kRawBytesRow, raw).ok());
    const Status refused = check_arguments(kAllOptionalRow, raw);
    // Asserted, not just expected, because the next check reads an error that exists only after a
    // refusal.
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().text(),
              "the operation takes a JSON object of arguments, not raw bytes");
}

// Fractions are rounded down, not towards zero: -5.75 becomes -6. Cutting off the fraction would
// put both -0.5 and 0.5 in pixel 0 and make that pixel twice as wide as the others.
TEST(OperationArguments, AFractionIsThePixelItFallsIn) {
    constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    // The range applies to the rounded value. 2147483647.99 rounds down to the largest 32-bit
    // number and passes, while -2147483648.5 rounds down to -2147483649 and has no pixel. Values
    // that are not numbers have none either, and a quoted "1" is not converted.
    const struct {
        const char* number;
        std::optional<std::int32_t> pixel;
    } cases[] = {
        {"0", 0},
        {"0.5", 0},
        {"-0.5", -1},
        {"5.75", 5},
        {"-5.75", -6},
        {"2879.9", 2879},
        {"-1", -1},
        {"-2147483648", kLeast},
        {"2147483647.99", kMost},
        {"-2147483648.5", std::nullopt},
        {"2147483648", std::nullopt},
        {"1e300", std::nullopt},
        {"\"1\"", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& c : cases) {
        rapidjson::Document value;
        // Parsing the text gives the value the number type that a page's payload would have, so
        // whole numbers such as 0 and fractions such as 0.5 are both read as they would arrive.
        value.Parse(c.number);
        EXPECT_EQ(pixel_of(value), c.pixel) << c.number;
    }
}

TEST(OperationArguments, ACheckedCallReadsItsValuesAndDefaultsForWhatWasLeftOut) {
    rapidjson::Document document;
    // "menu" is not declared by the row. It passes the check as an extra member and serves below
    // to tell null from left out.
    document.Parse(R"({"name":"Пётр","count":7,"x":-0.5,"scale":1.25,"on":true,"data":[0,255],)"
                   R"("rid":3,"names":["a","b"],"ids":[4,5],"anything":{"k":1},"menu":null})");
    const BridgeCaller caller;
    const OperationCall call{document, false, {}, caller};
    // The check comes before the reads, as the accessors return plain values and have no way to
    // report a wrong type.
    ASSERT_TRUE(check_arguments(kEveryKindRow, call).ok());
    const CallArguments given(call);
    EXPECT_EQ(given.text("name"), "Пётр");
    EXPECT_EQ(given.whole_number("count"), 7u);
    // The reader applies the same rounding as the pixel rule, so -0.5 is read as -1.
    EXPECT_EQ(given.pixel("x"), -1);
    EXPECT_EQ(given.number("scale"), 1.25);
    EXPECT_TRUE(given.flag("on"));
    EXPECT_EQ(given.bytes("data"), (std::vector<std::uint8_t>{0, 255}));
    EXPECT_EQ(given.resource_id("rid"), 3u);
    EXPECT_EQ(given.texts("names"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(given.resource_ids("ids"), (std::vector<std::uint32_t>{4, 5}));
    ASSERT_NE(given.value("anything"), nullptr);
    EXPECT_TRUE(given.value("anything")->IsObject());
    // A null member does not count as given; the separate null query tells it from a member that
    // is absent, for which both answers are false, as "count" shows below.
    EXPECT_FALSE(given.given("menu"));
    EXPECT_TRUE(given.given_as_null("menu"));

    // Nearly everything is left out here, to show what the accessors fall back to.
    rapidjson::Document empty;
    empty.Parse(R"({"name":"a"})");
    const CallArguments left_out(OperationCall{empty, false, {}, caller});
    EXPECT_FALSE(left_out.given("count"));
    EXPECT_FALSE(left_out.given_as_null("count"));
    // The optional form keeps "left out" apart from an empty text.
    EXPECT_EQ(left_out.optional_text("label"), std::nullopt);
    // The fallback 0 is also a valid count, so an operation that must tell them apart has to ask
    // whether the argument was given.
    EXPECT_EQ(left_out.whole_number("count"), 0u);
    EXPECT_FALSE(left_out.flag("on"));
    EXPECT_TRUE(left_out.texts("names").empty());
    EXPECT_EQ(left_out.value("anything"), nullptr);
}

}  // namespace
}  // namespace quivo
