/*
 * Checks the errors that JsonReader raises for JSON that does not match what the caller asks for,
 * and the values it returns when it does. A table pairs a JSON text and a read with the field path
 * and reason expected; ErrorOf runs the read and hands back the error from the exception, so a
 * single test body serves the whole table. The last test reads one valid document with several
 * types.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/resources/JsonReader.h"
#include "tests/engine/resources/TestAssets.h"

namespace {

using engine::AssetException;
using engine::JsonReader;
using testing::StartsWith;

// Reads text as a document of "file.json" with read, and returns the error it raised.
engine::AssetError ErrorOf(const char* text, const std::function<void(const JsonReader&)>& read) {
    // Kept in a local so that it outlives the reader built on it. Text that is not JSON makes
    // parse throw its own exception, which is not caught here and fails the test.
    const nlohmann::json document = nlohmann::json::parse(text);
    try {
        read(JsonReader(document, "file.json"));
    } catch (const AssetException& failure) {
        return failure.error();
    }
    // Returned when the read raised nothing. The reason matches no case in the table, so a missing
    // exception shows up as a failed comparison instead of passing.
    return {"file.json", "", "no error"};
}

struct ReaderCase {
    const char* name;
    const char* text;
    // Does the read that should fail; a value it returns is dropped.
    std::function<void(const JsonReader&)> read;
    // The full path from the root, such as bg[1].c.r, and empty when the root itself is wrong.
    const char* field;
    // Only the start of the message, so a case may leave out its end: PresentButWrongOptional
    // stops at "expected a string".
    const char* reason;
};

class JsonReaderErrorTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(JsonReaderErrorTest, NamesTheFieldAndTheReason) {
    const engine::AssetError error = ErrorOf(GetParam().text, GetParam().read);
    EXPECT_EQ(error.file, "file.json");
    EXPECT_EQ(error.field, GetParam().field);
    EXPECT_THAT(error.reason, StartsWith(GetParam().reason));
}

// The numbers sit outside their types: 3000000000 is above the int32_t limit of 2147483647, and
// 1e300 is far above the largest float, about 3.4e38. NestedElement has a good first element, so
// the path must carry the index 1. ElementPastTheEnd fails in Element itself, before a value is
// asked for. OddKeyIsQuoted shows that a key with a space goes in brackets and quotes, which keeps
// the path readable. PresentButWrongOptional shows that GetOr falls back only for an absent field,
// not for one of the wrong type.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReaderErrorTest,
    ::testing::Values(
        ReaderCase{"RootNotAnObject", "[1]", [](const JsonReader& r) { r.Get<int>("a"); }, "",
                   "expected an object, found an array"},
        ReaderCase{"Missing", "{}", [](const JsonReader& r) { r.Get<int>("speed"); }, "speed", "missing"},
        ReaderCase{"FractionForInteger", R"({"n": 2.5})", [](const JsonReader& r) { r.Get<int32_t>("n"); },
                   "n", "expected a whole number, found the number 2.5"},
        ReaderCase{"TooLargeForInt32", R"({"n": 3000000000})",
                   [](const JsonReader& r) { r.Get<int32_t>("n"); }, "n", "the number is too large"},
        ReaderCase{"NegativeForUnsigned", R"({"n": -1})", [](const JsonReader& r) { r.Get<uint32_t>("n"); },
                   "n", "the number is too small"},
        ReaderCase{"BoolIsNotANumber", R"({"f": true})", [](const JsonReader& r) { r.Get<float>("f"); }, "f",
                   "expected a number, found true"},
        ReaderCase{"NumberIsNotABool", R"({"b": 1})", [](const JsonReader& r) { r.Get<bool>("b"); }, "b",
                   "expected true or false, found a whole number"},
        ReaderCase{"NullIsNotAString", R"({"s": null})", [](const JsonReader& r) { r.Get<std::string>("s"); },
                   "s", "expected a string, found null"},
        ReaderCase{"FloatOverflow", R"({"f": 1e300})", [](const JsonReader& r) { r.Get<float>("f"); }, "f",
                   "the number is out of range"},
        ReaderCase{"NestedElement", R"({"bg": [{"c": {"r": 1}}, {"c": {"r": "x"}}]})",
                   [](const JsonReader& r) { r.Field("bg").Element(1).Field("c").Get<float>("r"); },
                   "bg[1].c.r", "expected a number, found a string"},
        ReaderCase{"ElementPastTheEnd", R"({"a": [1]})", [](const JsonReader& r) { r.Field("a").Element(3); },
                   "a[3]", "missing (the array has 1 elements)"},
        ReaderCase{"ArrayOfWrongLength", R"({"g": [1, 2]})",
                   [](const JsonReader& r) { r.Get<std::array<int, 3>>("g"); }, "g",
                   "expected 3 elements, found 2"},
        ReaderCase{"VectorElement", R"({"v": [1, "2"]})",
                   [](const JsonReader& r) { r.Get<std::vector<int>>("v"); }, "v[1]",
                   "expected a whole number, found a string"},
        ReaderCase{"OutOfRange", R"({"seats": 40})",
                   [](const JsonReader& r) { r.GetInRange<int32_t>("seats", 1, 12); }, "seats",
                   "expected a value from 1 to 12, found 40"},
        ReaderCase{"MisspeltField", R"({"r": 1, "g": 1, "bb": 1})",
                   [](const JsonReader& r) { testassets::TestColor::FromJson(r); }, "bb",
                   "not a field of this asset"},
        ReaderCase{"OddKeyIsQuoted", R"({"a key": {}})",
                   [](const JsonReader& r) { r.Field("a key").Get<int>("x"); }, "[\"a key\"].x", "missing"},
        ReaderCase{"PresentButWrongOptional", R"({"o": 5})",
                   [](const JsonReader& r) { r.GetOr<std::string>("o", "d"); }, "o", "expected a string"}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(JsonReaderTest, ReadsWellFormedValues) {
    const nlohmann::json document = nlohmann::json::parse(
        R"({"i": -7, "u": 4000000000, "f": 3, "d": 0.25, "b": true, "s": "text", "v": [1, 2], "o": {"x": 1}})");
    const JsonReader reader(document, "file.json");
    EXPECT_EQ(reader.Get<int32_t>("i"), -7);
    // Fits uint32_t, whose limit is 4294967295, but not int32_t, so a detour through a signed
    // 32-bit number would break it.
    EXPECT_EQ(reader.Get<uint32_t>("u"), 4'000'000'000u);
    EXPECT_FLOAT_EQ(reader.Get<float>("f"), 3.0f);  // a whole number is a number too
    // A quarter is exact in binary, so parsing loses nothing.
    EXPECT_DOUBLE_EQ(reader.Get<double>("d"), 0.25);
    EXPECT_TRUE(reader.Get<bool>("b"));
    EXPECT_EQ(reader.Get<std::string>("s"), "text");
    EXPECT_EQ(reader.Get<std::vector<int>>("v"), (std::vector<int>{1, 2}));
    // An absent field gives the default, where Get would raise "missing".
    EXPECT_EQ(reader.GetOr<int>("absent", 9), 9);
    EXPECT_TRUE(reader.Has("o"));
    // A reader for a field right under the root has a path without a leading dot.
    EXPECT_EQ(reader.Field("o").field(), "o");
}

}  // namespace
