/*
 * Exercises the `pb` Lua module from the script side: C++ turns text descriptors into serialized
 * sets, hands them to a Lua state, and runs snippets that do the checking. Before each test the
 * fixture registers the module, defines the shared Lua helpers and loads the two main schemas. A
 * snippet reports a mismatch by raising a Lua error, which Run returns as text, so a test passes
 * when that text is empty. Encoding errors are raised, while decoding and loading errors come back
 * as nil plus a message.
 */
#include "scripting/pb/PbModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/text_format.h>
#include <unistd.h>

namespace {

// The schema the scripts see, as protoc would emit it for shop.proto and legacy.proto.
constexpr const char* kShopFile = R"pb(
  name: "shop.proto"
  package: "shop"
  syntax: "proto3"
  enum_type {
    name: "Color"
    value { name: "RED" number: 0 }
    value { name: "GREEN" number: 1 }
    value { name: "BLUE" number: 2 }
  }
  message_type {
    name: "Scalars"
    field { name: "f_double" number: 1 label: LABEL_OPTIONAL type: TYPE_DOUBLE }
    field { name: "f_float" number: 2 label: LABEL_OPTIONAL type: TYPE_FLOAT }
    field { name: "f_int32" number: 3 label: LABEL_OPTIONAL type: TYPE_INT32 }
    field { name: "f_int64" number: 4 label: LABEL_OPTIONAL type: TYPE_INT64 }
    field { name: "f_uint32" number: 5 label: LABEL_OPTIONAL type: TYPE_UINT32 }
    field { name: "f_uint64" number: 6 label: LABEL_OPTIONAL type: TYPE_UINT64 }
    field { name: "f_sint32" number: 7 label: LABEL_OPTIONAL type: TYPE_SINT32 }
    field { name: "f_sint64" number: 8 label: LABEL_OPTIONAL type: TYPE_SINT64 }
    field { name: "f_fixed32" number: 9 label: LABEL_OPTIONAL type: TYPE_FIXED32 }
    field { name: "f_fixed64" number: 10 label: LABEL_OPTIONAL type: TYPE_FIXED64 }
    field { name: "f_sfixed32" number: 11 label: LABEL_OPTIONAL type: TYPE_SFIXED32 }
    field { name: "f_sfixed64" number: 12 label: LABEL_OPTIONAL type: TYPE_SFIXED64 }
    field { name: "f_bool" number: 13 label: LABEL_OPTIONAL type: TYPE_BOOL }
    field { name: "f_string" number: 14 label: LABEL_OPTIONAL type: TYPE_STRING }
    field { name: "f_bytes" number: 15 label: LABEL_OPTIONAL type: TYPE_BYTES }
    field {
      name: "f_color"
      number: 16
      label: LABEL_OPTIONAL
      type: TYPE_ENUM
      type_name: ".shop.Color"
    }
  }
  message_type {
    name: "Address"
    field { name: "city" number: 1 label: LABEL_OPTIONAL type: TYPE_STRING }
    field { name: "zip" number: 2 label: LABEL_OPTIONAL type: TYPE_INT32 }
  }
  message_type {
    name: "Person"
    field { name: "name" number: 1 label: LABEL_OPTIONAL type: TYPE_STRING }
    field {
      name: "address"
      number: 2
      label: LABEL_OPTIONAL
      type: TYPE_MESSAGE
      type_name: ".shop.Address"
    }
    field { name: "scores" number: 3 label: LABEL_REPEATED type: TYPE_INT32 }
    field {
      name: "past"
      number: 4
      label: LABEL_REPEATED
      type: TYPE_MESSAGE
      type_name: ".shop.Address"
    }
    field {
      name: "ages"
      number: 5
      label: LABEL_REPEATED
      type: TYPE_MESSAGE
      type_name: ".shop.Person.AgesEntry"
    }
    field {
      name: "places"
      number: 6
      label: LABEL_REPEATED
      type: TYPE_MESSAGE
      type_name: ".shop.Person.PlacesEntry"
    }
    field {
      name: "colors"
      number: 7
      label: LABEL_REPEATED
      type: TYPE_ENUM
      type_name: ".shop.Color"
    }
    field { name: "id" number: 8 label: LABEL_OPTIONAL type: TYPE_INT64 }
    field { name: "email" number: 9 label: LABEL_OPTIONAL type: TYPE_STRING oneof_index: 0 }
    field { name: "phone" number: 10 label: LABEL_OPTIONAL type: TYPE_STRING oneof_index: 0 }
    field {
      name: "friend"
      number: 11
      label: LABEL_OPTIONAL
      type: TYPE_MESSAGE
      type_name: ".shop.Person"
    }
    nested_type {
      name: "AgesEntry"
      field { name: "key" number: 1 label: LABEL_OPTIONAL type: TYPE_STRING }
      field { name: "value" number: 2 label: LABEL_OPTIONAL type: TYPE_INT32 }
      options { map_entry: true }
    }
    nested_type {
      name: "PlacesEntry"
      field { name: "key" number: 1 label: LABEL_OPTIONAL type: TYPE_INT64 }
      field {
        name: "value"
        number: 2
        label: LABEL_OPTIONAL
        type: TYPE_MESSAGE
        type_name: ".shop.Address"
      }
      options { map_entry: true }
    }
    oneof_decl { name: "contact" }
  }
)pb";

// proto2: explicit presence, required fields and closed enums.
constexpr const char* kLegacyFile = R"pb(
  name: "legacy.proto"
  package: "legacy"
  dependency: "shop.proto"
  enum_type {
    name: "Level"
    value { name: "LOW" number: 1 }
    value { name: "HIGH" number: 2 }
  }
  message_type {
    name: "Ticket"
    field { name: "code" number: 1 label: LABEL_REQUIRED type: TYPE_STRING }
    field {
      name: "level"
      number: 2
      label: LABEL_OPTIONAL
      type: TYPE_ENUM
      type_name: ".legacy.Level"
    }
    field {
      name: "history"
      number: 3
      label: LABEL_REPEATED
      type: TYPE_ENUM
      type_name: ".legacy.Level"
    }
    field {
      name: "where"
      number: 4
      label: LABEL_OPTIONAL
      type: TYPE_MESSAGE
      type_name: ".shop.Address"
    }
    field { name: "count" number: 5 label: LABEL_OPTIONAL type: TYPE_INT32 }
  }
)pb";

// Imports nothing, so it loads alone. Next to kBrokenFile it is the valid half of a set that must
// fail as a whole.
constexpr const char* kExtraFile = R"pb(
  name: "extra.proto"
  package: "extra"
  message_type {
    name: "Thing"
    field { name: "n" number: 1 label: LABEL_OPTIONAL type: TYPE_INT32 }
  }
)pb";

// Parses as a descriptor but cannot be built, because no set in these tests supplies
// missing.proto.
constexpr const char* kBrokenFile =
    R"pb(
  name: "broken.proto" package: "broken" dependency: "missing.proto"
    )pb";

// Has the file name of kShopFile but other contents, so loading it afterwards is a conflict and
// not a repeat.
constexpr const char* kOtherShopFile = R"pb(
  name: "shop.proto"
  package: "shop"
  message_type { name: "Other" }
)pb";

// Packs the text descriptors into one serialized FileDescriptorSet, which pb.load takes. Entries
// keep the argument order, so a test can put an importing file ahead of its import.
std::string DescriptorSet(std::initializer_list<const char*> files) {
  google::protobuf::FileDescriptorSet set;
  for (const char* text : files) {
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, set.add_file()));
  }
  return set.SerializeAsString();
}

// Helpers the snippets share.
constexpr const char* kPrelude = R"lua(
  pb = require "pb"
  function same(a, b)
    if type(a) ~= type(b) then return false end
    if type(a) ~= "table" then return a == b end
    for k, v in pairs(a) do if not same(v, b[k]) then return false end end
    for k in pairs(b) do if a[k] == nil then return false end end
    return true
  end
  function show(v)
    if type(v) == "string" then return string.format("%q", v) end
    if type(v) ~= "table" then return tostring(v) end
    local parts = {}
    for k, x in pairs(v) do parts[#parts + 1] = "[" .. show(k) .. "]=" .. show(x) end
    table.sort(parts)
    return "{" .. table.concat(parts, ",") .. "}"
  end
  function check(actual, expected, what)
    if not same(actual, expected) then
      error((what or "value") .. ": expected " .. show(expected) .. ", got " .. show(actual), 2)
    end
  end
  function roundtrip(type, t)
    local decoded, err = pb.decode(type, pb.encode(type, t))
    if decoded == nil then error(err, 2) end
    return decoded
  end
  function results(...) return select("#", ...), ... end
)lua";

class PbModuleTest : public ::testing::Test {
 protected:
  // The order matters: the module must be in package.loaded before kPrelude calls require, and the
  // helpers must exist before a test snippet uses them. The stack is emptied first because Run
  // expects it empty.
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    ASSERT_EQ(luaopen_pb(L), 1);
    ASSERT_EQ(lua_gettop(L), 1);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    // Stores the module as package.loaded.pb, where require looks first, so it returns this value
    // without searching for a library.
    lua_pushvalue(L, 1);
    lua_setfield(L, -2, "pb");
    lua_settop(L, 0);
    // legacy.proto comes first although it imports shop.proto.
    SetGlobal("SCHEMA", DescriptorSet({kLegacyFile, kShopFile}));
    // Each Run compiles its own chunk, and a chunk's locals end with it, so the prelude defines
    // `pb` and its helpers as globals. `same` compares types first: the string "1" and the number
    // 1 differ.
    ASSERT_EQ(Run(kPrelude), "");
    ASSERT_EQ(Run("assert(pb.load(SCHEMA))"), "");
  }

  void TearDown() override { lua_close(L); }

  // Passes the length explicitly, since serialized descriptors can contain zero bytes, where a
  // C-string push would stop.
  void SetGlobal(const char* name, const std::string& bytes) {
    lua_pushlstring(L, bytes.data(), bytes.size());
    lua_setglobal(L, name);
  }

  // Runs a snippet; returns its error, or "" when it ran through. The stack must stay empty.
  std::string Run(const char* chunk) {
    EXPECT_EQ(lua_gettop(L), 0);
    std::string error;
    // A syntax error and a runtime error each leave one message on the stack, and || skips the
    // call when compiling failed. A successful run asks for no results and leaves nothing to pop.
    if (luaL_loadstring(L, chunk) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
      error = lua_tostring(L, -1);
      lua_pop(L, 1);
    }
    EXPECT_EQ(lua_gettop(L), 0);
    return error;
  }

  lua_State* L = nullptr;
};

// Sends each value alone, then all in one message. A case's third entry is the expected result
// where it differs from the input. 64-bit integers come back as numbers up to 2^53 =
// 9007199254740992 in magnitude and as decimal strings beyond, where a double can't tell
// neighbours apart: "12345" returns as 12345, "9007199254740993" stays a string. Enum numbers
// return as names if they have one, so 1 becomes "GREEN" but 42 stays 42.
TEST_F(PbModuleTest, EveryScalarTypeRoundTrips) {
  // The raw literal leaves backslash escapes to Lua, so the zero byte in the f_bytes case exists
  // only inside Lua and doesn't cut the C string short.
  EXPECT_EQ(Run(R"lua(
    local cases = {
      {"f_double", 0.1}, {"f_double", -1e300}, {"f_float", 1.5}, {"f_float", -0.25},
      {"f_int32", 2147483647}, {"f_int32", -2147483648},
      {"f_int64", 9007199254740992}, {"f_int64", -9007199254740992},
      {"f_int64", "12345", 12345},
      {"f_int64", "9007199254740993"}, {"f_int64", "-9007199254740993"},
      {"f_int64", "9223372036854775807"}, {"f_int64", "-9223372036854775808"},
      {"f_uint32", 4294967295}, {"f_uint64", "18446744073709551615"},
      {"f_uint64", 9007199254740992},
      {"f_sint32", -5}, {"f_sint64", "-9223372036854775807"},
      {"f_fixed32", 4294967295}, {"f_fixed64", "18446744073709551615"},
      {"f_sfixed32", -7}, {"f_sfixed64", "-9007199254740993"},
      {"f_bool", true}, {"f_string", "h\195\169llo"}, {"f_bytes", "\0\255\1"},
      {"f_color", "BLUE"}, {"f_color", 1, "GREEN"}, {"f_color", 42, 42},
    }
    local all = {}
    for _, case in ipairs(cases) do
      local field, value, expected = case[1], case[2], case[3]
      if expected == nil then expected = value end
      check(roundtrip("shop.Scalars", {[field] = value}), {[field] = expected}, field)
      all[field] = value
    end
    local decoded = roundtrip("shop.Scalars", all)
    check(decoded.f_sfixed64, "-9007199254740993", "all at once")
    check(decoded.f_string, "h\195\169llo", "all at once")
  )lua"),
            "");
}

// A proto3 scalar without explicit presence looks unset when it equals its default, so four such
// fields encode to zero bytes; RED counts because its number is 0. In legacy.Ticket the same kind
// of value is sent and comes back. Message fields have presence in both syntaxes, so address = {}
// survives as an empty table.
TEST_F(PbModuleTest, UnsetFieldsAreAbsentAndProto3DefaultsCountAsUnset) {
  EXPECT_EQ(Run(R"lua(
    local bytes = pb.encode("shop.Scalars",
                            {f_int32 = 0, f_string = "", f_bool = false, f_color = "RED"})
    check(bytes, "", "proto3 defaults are not sent")
    check(pb.decode("shop.Scalars", bytes), {})
    -- proto2 fields have presence: a set default stays
    check(roundtrip("legacy.Ticket", {code = "", count = 0}), {code = "", count = 0})
    check(roundtrip("shop.Person", {address = {}}), {address = {}}, "empty message set")
  )lua"),
            "");
}

// The result differs from the input in two ways: enum numbers return as names, and the friend's
// empty scores list disappears, because a repeated field without elements writes nothing. The map
// entry eve = 0 stays, since its key is present. Phone gets its own round trip, as it shares a
// oneof with email.
TEST_F(PbModuleTest, NestedRepeatedMapAndOneofRoundTrip) {
  EXPECT_EQ(Run(R"lua(
    local person = {
      name = "Ann", id = "9007199254740995", email = "ann@example.org",
      address = {city = "Rome", zip = 100},
      scores = {3, 1, 2}, past = {{city = "Oslo"}, {zip = 7}},
      ages = {bob = 30, eve = 0}, places = {[1] = {city = "A"}, [-5] = {zip = 5}},
      colors = {"BLUE", 0, 1}, friend = {name = "Bob", scores = {}},
    }
    local expected = {
      name = "Ann", id = "9007199254740995", email = "ann@example.org",
      address = {city = "Rome", zip = 100},
      scores = {3, 1, 2}, past = {{city = "Oslo"}, {zip = 7}},
      ages = {bob = 30, eve = 0}, places = {[1] = {city = "A"}, [-5] = {zip = 5}},
      colors = {"BLUE", "RED", "GREEN"}, friend = {name = "Bob"},
    }
    check(roundtrip("shop.Person", person), expected)
    check(roundtrip(".shop.Person", {phone = "555"}), {phone = "555"}, "other oneof member")
  )lua"),
            "");
}

// A proto2 enum is closed, so numbers it doesn't define are kept apart from the known values.
// Decoding must still return them, as plain numbers. In a repeated field this changes the order:
// {1, 9, "HIGH"} comes back as {"LOW", "HIGH", 9}.
TEST_F(PbModuleTest, ClosedEnumKeepsUnknownNumbers) {
  EXPECT_EQ(Run(R"lua(
    check(roundtrip("legacy.Ticket", {code = "x", level = 7, history = {1, 9, "HIGH"}}),
          {code = "x", level = 7, history = {"LOW", "HIGH", 9}})
    check(roundtrip("legacy.Ticket", {code = "x", level = "HIGH", where = {zip = 1}}),
          {code = "x", level = "HIGH", where = {zip = 1}})
  )lua"),
            "");
}

// Encoding fails by raising, hence the pcall. The path starts at the outer type's short name and
// adds field names, 1-based indexes and map keys: a bad city in the second entry of past gives
// Person.past[2].city. The range cases sit just past the edge: 2147483648 is int32's maximum plus
// one.
TEST_F(PbModuleTest, EncodeErrorsNameTheFieldPath) {
  // The table that contains itself has to end at the nesting limit, or encoding would recurse
  // without end. The fourth argument of err:find asks for a plain-text search, because brackets
  // and dots are pattern characters in Lua. A substring is enough, so the oneof and nesting rows
  // leave out the path.
  EXPECT_EQ(Run(R"lua(
    local cycle = {} cycle.friend = cycle
    local cases = {
      {"shop.Person", {address = {zip = "x"}},
       "pb.encode: Person.address.zip: number expected, got string"},
      {"shop.Person", {scores = {1, "a"}}, "pb.encode: Person.scores[2]: number expected, got string"},
      {"shop.Person", {past = {{}, {city = 5}}},
       "pb.encode: Person.past[2].city: string expected, got number"},
      {"shop.Person", {ages = {bob = "old"}}, "pb.encode: Person.ages[bob]: number expected, got string"},
      {"shop.Person", {places = {x = {}}}, "pb.encode: Person.places[x]: integer expected, got 'x'"},
      {"shop.Person", {scores = {a = 1}}, "pb.encode: Person.scores: array expected"},
      {"shop.Person", {scores = 3}, "pb.encode: Person.scores: table expected, got number"},
      {"shop.Person", {address = "Rome"}, "pb.encode: Person.address: table expected, got string"},
      {"shop.Person", {nme = "x"}, "pb.encode: Person.nme: unknown field"},
      {"shop.Person", {[1] = "x"}, "pb.encode: Person: field name expected, got number"},
      {"shop.Person", {email = "a", phone = "b"}, "oneof 'contact' already set"},
      {"shop.Person", cycle, "nesting deeper than 100 levels"},
      {"shop.Person", nil, "pb.encode: Person: table expected, got nil"},
      {"shop.Scalars", {f_int32 = 2147483648}, "pb.encode: Scalars.f_int32: integer out of range"},
      {"shop.Scalars", {f_int32 = 1.5}, "pb.encode: Scalars.f_int32: integer expected, got 1.5"},
      {"shop.Scalars", {f_int32 = "1"}, "pb.encode: Scalars.f_int32: number expected, got string"},
      {"shop.Scalars", {f_uint32 = -1}, "pb.encode: Scalars.f_uint32: integer out of range"},
      {"shop.Scalars", {f_uint64 = "-1"}, "pb.encode: Scalars.f_uint64: integer expected, got '-1'"},
      {"shop.Scalars", {f_int64 = "12x"}, "pb.encode: Scalars.f_int64: integer expected, got '12x'"},
      {"shop.Scalars", {f_int64 = "9223372036854775808"},
       "pb.encode: Scalars.f_int64: integer expected, got '9223372036854775808'"},
      {"shop.Scalars", {f_int64 = 2^63}, "pb.encode: Scalars.f_int64: integer out of range"},
      {"shop.Scalars", {f_double = "1"}, "pb.encode: Scalars.f_double: number expected, got string"},
      {"shop.Scalars", {f_bool = 1}, "pb.encode: Scalars.f_bool: boolean expected, got number"},
      {"shop.Scalars", {f_color = "PURPLE"}, "pb.encode: Scalars.f_color: unknown enum value 'PURPLE'"},
      {"shop.Scalars", {f_string = "\255"}, "pb.encode: Scalars.f_string: invalid UTF-8"},
      {"legacy.Ticket", {count = 1}, "pb.encode: Ticket: missing required fields: code"},
      {"shop.Nope", {}, "pb.encode: unknown type 'shop.Nope'"},
    }
    for i, case in ipairs(cases) do
      local ok, err = pcall(pb.encode, case[1], case[2])
      if ok then error("case " .. i .. " encoded") end
      if not err:find(case[3], 1, true) then
        error("case " .. i .. ": expected " .. case[3] .. ", got " .. err)
      end
    end
  )lua"),
            "");
}

// Bad input must give exactly two results and good input exactly one, which `results` counts. The
// hand-written bytes begin with a tag, field number * 8 + wire type: "\8\1" is field 1 as a varint
// although name is a string. In "\18\2\8\0", field 2 holds two bytes that make the same mistake
// one level down, so the error names Address.city.
TEST_F(PbModuleTest, MalformedDecodeInputGivesNilAndError) {
  // Cutting the last byte leaves a length that runs past the end. Eleven bytes of 255 never finish
  // a varint, which may take ten at most. "\10\1\255" is framed correctly, but 255 alone isn't
  // UTF-8. Empty input fails for legacy.Ticket only because code is required.
  EXPECT_EQ(Run(R"lua(
    local good = pb.encode("shop.Person", {name = "Ann", address = {city = "Rome"}})
    local cases = {
      {"shop.Person", good:sub(1, -2), "pb.decode: shop.Person: malformed bytes"},
      {"shop.Person", "\8\1", "pb.decode: shop.Person.name: wrong wire type"},
      {"shop.Person", "\18\2\8\0", "pb.decode: shop.Address.city: wrong wire type"},
      {"shop.Person", "\255\255\255\255\255\255\255\255\255\255\255", "pb.decode: shop.Person: malformed bytes"},
      {"shop.Person", "\10\1\255", "pb.decode: shop.Person: malformed bytes"},
      {"legacy.Ticket", "", "pb.decode: legacy.Ticket: missing required fields: code"},
      {"shop.Nope", good, "pb.decode: unknown type 'shop.Nope'"},
      {"shop.Person", nil, "pb.decode: string expected, got nil"},
      {{}, good, "pb.decode: type name expected, got table"},
    }
    for i, case in ipairs(cases) do
      local n, value, err = results(pb.decode(case[1], case[2]))
      check({n, value, err}, {2, nil, case[3]}, "case " .. i)
    end
    check({results(pb.decode("shop.Person", good))}, {1, {name = "Ann", address = {city = "Rome"}}})
  )lua"),
            "");
}

// Both directions must count alike: 100 levels pass and 101 fail. An Address below the last Person
// is a level, so chain(99, true) is exactly 100 deep and chain(100, true) one too many. With
// different counts, a script could encode a message that it can't read back.
TEST_F(PbModuleTest, OneNestingLimitForEncodeAndDecode) {
  // `wire` builds from the inside out, wrapping the innermost Person once per further level in "Z"
  // and a varint length. "Z" is 90 = 11 * 8 + 2: field 11, length-delimited. For a length of 300,
  // `varint` writes 300 % 128 + 128 = 172, then 2. Depths over the limit need these hand-made
  // bytes because pb.encode refuses them; comparing wire(100) with the encoder's output shows that
  // the two agree.
  EXPECT_EQ(Run(R"lua(
    -- `levels` Persons, each the friend of the one before; `leaf` adds an Address below the
    -- last one through a map entry, which is not a level of its own.
    local function chain(levels, leaf)
      local top = {} local last = top
      for i = 2, levels do last.friend = {} last = last.friend end
      if leaf then last.places = {[1] = {zip = 1}} end
      return top
    end
    local function depth(t) local n = 1 while t.friend do t = t.friend n = n + 1 end return n end
    local function varint(n)
      local s = ""
      repeat local b = n % 128 n = (n - b) / 128 s = s .. string.char(n > 0 and b + 128 or b) until n == 0
      return s
    end
    -- The same chain written by hand (friend is field 11), as deep as a sender likes.
    local function wire(levels, leaf)
      local bytes = leaf and pb.encode("shop.Person", {places = {[1] = {zip = 1}}}) or ""
      for i = 2, levels do bytes = "Z" .. varint(#bytes) .. bytes end
      return bytes
    end
    local limit = "nesting deeper than 100 levels"

    check(wire(100), pb.encode("shop.Person", chain(100)))
    check(depth(roundtrip("shop.Person", chain(100))), 100)
    local leaf = roundtrip("shop.Person", chain(99, true))
    check(depth(leaf), 99)
    for i = 2, 99 do leaf = leaf.friend end
    check(leaf.places, {[1] = {zip = 1}})
    check({results(pb.decode("shop.Person", wire(99, true)))}, {1, roundtrip("shop.Person", chain(99, true))})

    for i, t in ipairs({chain(101), chain(100, true)}) do
      local ok, err = pcall(pb.encode, "shop.Person", t)
      check(ok, false, "encode " .. i)
      if not err:find(limit, 1, true) then error("encode " .. i .. ": " .. err) end
    end
    for i, bytes in ipairs({wire(101), wire(100, true), wire(150), wire(5000)}) do
      check({results(pb.decode("shop.Person", bytes))}, {2, nil, "pb.decode: shop.Person: " .. limit},
            "decode " .. i)
    end
  )lua"),
            "");
}

// Decodes each prefix of a good message, then the message with each byte in turn replaced by five
// values; 0x80 and 0xff have the high bit set and can lengthen a varint. Damage may still leave a
// readable message, so only the shape of the result is checked: one table, or nil and a string.
TEST_F(PbModuleTest, NoDamagedBytesCrashDecode) {
  EXPECT_EQ(Run(R"lua(
    local good = pb.encode("shop.Person", {
      name = "Ann", id = "-9007199254740995", address = {city = "Rome", zip = 1},
      scores = {1, 2, 300000}, past = {{city = "Oslo"}}, ages = {bob = 3},
      places = {[7] = {zip = 2}}, colors = {"BLUE", 5}, friend = {name = "B", phone = "1"},
    })
    local function ok(...)
      local n, value, err = results(...)
      return (n == 1 and type(value) == "table") or (n == 2 and value == nil and type(err) == "string")
    end
    for cut = 0, #good do
      assert(ok(pb.decode("shop.Person", good:sub(1, cut))), "cut " .. cut)
    end
    for at = 1, #good do
      for _, byte in ipairs({0, 1, 0x7f, 0x80, 0xff}) do
        local damaged = good:sub(1, at - 1) .. string.char(byte) .. good:sub(at + 1)
        assert(ok(pb.decode("shop.Person", damaged)), "byte " .. at)
      end
    end
  )lua"),
            "");
}

// BROKEN_SET pairs a valid extra.proto with a file that can't be built, and extra.Thing must stay
// unknown afterwards. Loading EXTRA_SET later must still work, so the failed attempt can't have
// left a half-registered file in the way.
TEST_F(PbModuleTest, LoadIsAllOrNothing) {
  SetGlobal("BROKEN_SET", DescriptorSet({kExtraFile, kBrokenFile}));
  SetGlobal("CONFLICT_SET", DescriptorSet({kOtherShopFile}));
  SetGlobal("EXTRA_SET", DescriptorSet({kExtraFile}));
  // Identical files load again without error, while other contents under the name shop.proto are
  // refused and the earlier types keep working.
  EXPECT_EQ(Run(R"lua(
    check({results(pb.load(SCHEMA))}, {1, true}, "same files again")
    local n, ok, err = results(pb.load("\255garbage"))
    check({n, ok, err}, {2, nil, "pb.load: malformed descriptor set"})
    ok, err = pb.load(BROKEN_SET)
    assert(ok == nil and err:find("^pb.load: broken.proto") and err:find("missing.proto"), err)
    check(pb.type("extra.Thing"), nil, "no part of a failed set stays")
    ok, err = pb.load(CONFLICT_SET)
    assert(ok == nil and err:find("^pb.load: shop.proto"), err)
    check(pb.type("shop.Other"), nil)
    check(roundtrip("shop.Address", {zip = 1}), {zip = 1}, "earlier types stay")
    check(pb.load(EXTRA_SET), true)
    check(roundtrip("extra.Thing", {n = 2}), {n = 2})
    check(pb.load(pb.load), nil)
  )lua"),
            "");
}

// The encoded bytes are an ordinary Lua string, so they outlive pb.clear and decode again once
// loadfile brings the schema back.
TEST_F(PbModuleTest, ClearDropsEveryTypeAndLoadFileReloads) {
  const auto path =
      std::filesystem::temp_directory_path() / ("pb_schema_" + std::to_string(::getpid()) + ".pb");
  {
    // The inner scope closes the stream, so the whole set is on disk before the script reads it.
    std::ofstream file(path, std::ios::binary);
    file << DescriptorSet({kShopFile, kLegacyFile});
  }
  SetGlobal("SCHEMA_PATH", path.string());
  SetGlobal("MISSING_PATH", (path.string() + ".missing"));
  EXPECT_EQ(Run(R"lua(
    local bytes = pb.encode("shop.Address", {zip = 1})
    pb.clear()
    check(pb.type("shop.Address"), nil)
    check({pb.decode("shop.Address", bytes)}, {nil, "pb.decode: unknown type 'shop.Address'"})
    check({pb.loadfile(MISSING_PATH)}, {nil, "pb.loadfile: cannot read '" .. MISSING_PATH .. "'"})
    check(pb.loadfile(SCHEMA_PATH), true)
    check(pb.decode("shop.Address", bytes), {zip = 1})
  )lua"),
            "");
  std::filesystem::remove(path);
}

// An unknown type name gives exactly one nil. pb.fields keeps declaration order, so index 5 of
// Person is ages, and a map field shows the type of its entry message. pb.enum works both ways,
// from name to number and from number to name.
TEST_F(PbModuleTest, IntrospectionOfTypesFieldsAndEnums) {
  EXPECT_EQ(Run(R"lua(
    check({pb.type("shop.Person")}, {"Person", "shop.Person", "message"})
    check({pb.type(".shop.Color")}, {"Color", "shop.Color", "enum"})
    check({results(pb.type("shop.Nope"))}, {1, nil})
    check(pb.fields("shop.Address"), {
      {name = "city", number = 1, type = "string", label = "optional"},
      {name = "zip", number = 2, type = "int32", label = "optional"},
    })
    local fields = pb.fields("legacy.Ticket")
    check(fields[1], {name = "code", number = 1, type = "string", label = "required"})
    check(fields[3], {name = "history", number = 3, type = "legacy.Level", label = "repeated"})
    check(pb.fields("shop.Person")[5].type, "shop.Person.AgesEntry")
    check(pb.fields("shop.Color"), nil)
    check(pb.enum("shop.Color", "BLUE"), 2)
    check(pb.enum("shop.Color", 1), "GREEN")
    check(pb.enum("shop.Color", 9), nil)
    check(pb.enum("shop.Color", "PINK"), nil)
    check(pb.enum("shop.Nope", 1), nil)
  )lua"),
            "");
}

}  // namespace
