// The host's conversation, in-process: objects come from the test classes directly.
#include "session.h"

#include <gtest/gtest.h>

#include "horavel/com/class_builder.h"
#include "probe_classes.h"

namespace horavel::comhost {
namespace {

// A creator that bypasses any registry. It accepts only the probe class's progid, in any case, and
// answers anything else with the standard cannot-create error, which replies report as 429.
com::Result<com::ObjectRef> MakeProbe(std::string_view progid) {
    if (com::LowerCase(progid) != "horavelcomtest.clsprobe") {
        return com::StandardError(com::kCannotCreateObject);
    }
    return com::MakeObject<com::testing::clsProbe>().Share();
}

class HostSession : public ::testing::Test {
  protected:
    Json Ask(std::string_view line) { return Json::parse(session_.Handle(line)); }
    // Built with MakeProbe instead of the default com::CreateObject, so the tests need no
    // registration.
    Session session_{&MakeProbe};
};

// Raw reply text is compared, so key order matters. Json is ordered_json, which writes members in
// insertion order: id, ok, then result or error, then args.
TEST_F(HostSession, RepliesInTheDocumentedShape) {
    EXPECT_EQ(session_.Handle(R"({"id":1,"op":"create","progid":"HoravelComTest.clsProbe"})"),
              R"({"id":1,"ok":true,"result":{"object":1}})");
    EXPECT_EQ(
        session_.Handle(
            R"({"id":2,"op":"put","object":1,"name":"gStrName","value":"ABCCustomers-Hrvl"})"),
        R"({"id":2,"ok":true})");
    // Member names ignore case, so gstrname reads what gStrName stored.
    EXPECT_EQ(session_.Handle(R"({"id":3,"op":"get","object":1,"name":"gstrname"})"),
              R"({"id":3,"ok":true,"result":"ABCCustomers-Hrvl"})");
    // WriteRecord fills its by-reference second argument, here with 1, and the changed argument
    // list comes back under args.
    EXPECT_EQ(
        session_.Handle(R"({"id":4,"op":"call","object":1,"name":"WriteRecord","args":["Bob",0]})"),
        R"({"id":4,"ok":true,"result":0,"args":["Bob",1]})");
    EXPECT_EQ(
        session_.Handle(R"({"id":5,"op":"call","object":1,"name":"ReadByIndex","args":[7]})"),
        R"({"id":5,"ok":false,"error":{"number":1508,"source":"PalmRecordAdapter","description":"Invalid Record Index"}})");
    EXPECT_EQ(session_.Handle(R"({"id":"last","op":"release","object":1})"),
              R"({"id":"last","ok":true})");
    EXPECT_EQ(session_.objects_held(), 0u);
}

TEST_F(HostSession, TypedValuesTravelBothWays) {
    Ask(R"({"id":1,"op":"create","progid":"HoravelComTest.clsProbe"})");
    const char* puts[][2] = {
        {"gbytPvxDelimiter", R"({"Byte":138})"},
        {"gintSmall", R"({"Integer":2})"},
        {"gcurAmount", R"({"Currency":"1.5"})"},
        {"gdblRatio", R"({"Double":0.25})"},
        {"gdtmWhen", R"({"Date":"2000-01-01T06:30:00"})"},
        {"gbytBlock", R"({"Bytes":"AAH/"})"},
        {"gboolDebug", "true"},
        {"glngCount", "-5"},
    };
    // For each typed form a put and then a get must give back the same JSON, so each type survives
    // decoding, storage in the property and encoding.
    for (const auto& [name, value] : puts) {
        Json put = Ask(std::string(R"({"id":2,"op":"put","object":1,"name":")") + name +
                       R"(","value":)" + value + "}");
        ASSERT_EQ(put["ok"], true) << name << " " << put.dump();
        Json got = Ask(std::string(R"({"id":3,"op":"get","object":1,"name":")") + name + "\"}");
        EXPECT_EQ(got["result"], Json::parse(value)) << name;
    }
    // Conversion to the declared type happens in the object, as for any late-bound caller.
    Json text = Ask(R"({"id":4,"op":"put","object":1,"name":"gbytPvxDelimiter","value":"124"})");
    EXPECT_EQ(text["ok"], true);
    // 300 decodes fine as a plain Long. The object's conversion to Byte then overflows, which
    // gives error 6 and not the host's 5.
    Json overflow = Ask(R"({"id":5,"op":"put","object":1,"name":"gbytPvxDelimiter","value":300})");
    EXPECT_EQ(overflow["error"]["number"], 6);
}

// MakeNote's result gets table number 2, and passing {"object":2} back reaches that same object.
// Echo of object 1 returns number 1 again because ObjectTable::Add finds an object it already
// holds, so only two entries exist.
TEST_F(HostSession, ObjectsHandedOutGetNumbersAndCanBePassedBack) {
    Ask(R"({"id":1,"op":"create","progid":"HoravelComTest.clsProbe"})");
    Json note = Ask(R"({"id":2,"op":"call","object":1,"name":"MakeNote","args":["hi"]})");
    EXPECT_EQ(note["result"], Json::parse(R"({"object":2})"));
    Json text = Ask(R"({"id":3,"op":"call","object":1,"name":"NoteText","args":[{"object":2}]})");
    EXPECT_EQ(text["result"], "hi");
    EXPECT_EQ(text["args"], Json::parse(R"([{"object":2}])"));
    Json given = Ask(R"({"id":4,"op":"call","object":1,"name":"Echo","args":[{"object":1}]})");
    EXPECT_EQ(given["result"], Json::parse(R"({"object":1})"));
    EXPECT_EQ(session_.objects_held(), 2u);
}

// The host answers 5 to every bad shape: not JSON, not an object, no op, an unknown op, an object
// number as text, a missing name or value, args that are not an array or that contain an array, no
// progid, and a name that is not valid UTF-8. The other numbers come from creation, the table and
// the object.
TEST_F(HostSession, BadLinesGetAnErrorAndTheSessionGoesOn) {
    Ask(R"({"id":1,"op":"create","progid":"HoravelComTest.clsProbe"})");
    const struct {
        const char* line;
        int number;
    } cases[] = {
        {"not json", 5},
        {"[1,2]", 5},
        {R"({"id":2})", 5},
        {R"({"id":2,"op":"jump","object":1})", 5},
        {R"({"id":2,"op":"get","object":"1","name":"x"})", 5},
        {R"({"id":2,"op":"get","object":1})", 5},
        {R"({"id":2,"op":"put","object":1,"name":"gstrName"})", 5},
        {R"({"id":2,"op":"call","object":1,"name":"Echo","args":"x"})", 5},
        {R"({"id":2,"op":"call","object":1,"name":"Echo","args":[[1]]})", 5},
        {R"({"id":2,"op":"create"})", 5},
        {R"({"id":2,"op":"create","progid":"Nobody.clsNothing"})", 429},
        {R"({"id":2,"op":"get","object":99,"name":"x"})", 424},
        {R"({"id":2,"op":"release","object":99})", 424},
        {R"({"id":2,"op":"get","object":1,"name":"NoSuchThing"})", 438},
        {R"({"id":2,"op":"call","object":1,"name":"ReadByIndex","args":[]})", 450},
        {R"({"id":2,"op":"call","object":1,"name":"ReadByIndex","args":["x"]})", 13},
        {R"({"id":2,"op":"call","object":1,"name":"Fail"})", 51},
        {"{\"id\":2,\"op\":\"get\",\"object\":1,\"name\":\"\xff\"}", 5},
    };
    for (const auto& c : cases) {
        Json reply = Ask(c.line);
        EXPECT_EQ(reply["ok"], false) << c.line;
        EXPECT_EQ(reply["error"]["number"], c.number) << c.line;
    }
    // Even after all these failures, the session still answers on object 1.
    EXPECT_EQ(Ask(R"({"id":3,"op":"get","object":1,"name":"Version"})")["result"], "1.0");
}

TEST_F(HostSession, RepliesCarryTheRequestIdAsGiven) {
    // Any JSON id, even an object, comes back unchanged. A missing id, or a line that does not
    // parse, gives null.
    EXPECT_EQ(Ask(R"({"id":{"n":[1]},"op":"nothing"})")["id"], Json::parse(R"({"n":[1]})"));
    EXPECT_EQ(Ask(R"({"op":"nothing"})")["id"], nullptr);
    EXPECT_EQ(Ask("garbage")["id"], nullptr);
}

}  // namespace
}  // namespace horavel::comhost
