// Late binding on an object of this process: the dispatch rules, without loading a library.
#include <gtest/gtest.h>

#include <vector>

#include "horavel/com/class_builder.h"
#include "probe_classes.h"

namespace horavel::com {
namespace {

using testing::clsProbe;

// The class's program id, expected as the source of every runtime error these tests check.
constexpr const char* kProbeSource = "HoravelComTest.clsProbe";

class Dispatching : public ::testing::Test {
  protected:
    // probe_ gives typed access to the fields and object_ is a late-bound handle to the same
    // object; members initialize in declaration order, so probe_ exists before it is shared.
    Ref<clsProbe> probe_ = MakeObject<clsProbe>();
    ObjectRef object_ = probe_.Share();
};

// The standard description is required too, so this helper fits errors raised by the runtime, not
// errors thrown by members.
void ExpectError(const Error& error, int32_t number, const char* source) {
    EXPECT_EQ(error.number, number);
    EXPECT_EQ(error.source, source);
    EXPECT_EQ(error.description, StandardDescription(number));
}

TEST_F(Dispatching, NamesMatchWithoutRegardToCase) {
    ASSERT_TRUE(object_.Put("GSTRNAME", "Bob"));
    EXPECT_EQ(probe_->gstrName, "Bob");
    auto name = object_.Get("gstrname");
    ASSERT_TRUE(name);
    EXPECT_EQ(name.value(), Variant("Bob"));
    EXPECT_TRUE(object_.Call("createdatabase", {"S:Name"}));
}

TEST_F(Dispatching, PropertiesConvertToTheirDeclaredType) {
    // 138 arrives as a Long, is stored in the Byte field, and reads back as Byte.
    ASSERT_TRUE(object_.Put("gbytPvxDelimiter", 138));
    EXPECT_EQ(object_.Get("gbytPvxDelimiter").value(), Variant(uint8_t{138}));
    ASSERT_TRUE(object_.Put("gboolDebug", "True"));
    EXPECT_EQ(object_.Get("gboolDebug").value(), Variant(true));
    ASSERT_TRUE(object_.Put("gstrName", 42));
    EXPECT_EQ(object_.Get("gstrName").value(), Variant("42"));
    ASSERT_TRUE(object_.Put("gcurAmount", "1.5"));
    EXPECT_EQ(object_.Get("gcurAmount").value(), Variant(Currency{15000}));
    ASSERT_TRUE(object_.Put("gvarAnything", int16_t{3}));
    EXPECT_EQ(object_.Get("gvarAnything").value(), Variant(int16_t{3}));
}

TEST_F(Dispatching, BadPropertyValuesRaiseAndLeaveTheValue) {
    probe_->gbytPvxDelimiter = 7;
    // Each failed Put leaves the field at 7, so the value is converted before anything is
    // assigned.
    ExpectError(object_.Put("gbytPvxDelimiter", 256).error(), kOverflow, kProbeSource);
    ExpectError(object_.Put("gbytPvxDelimiter", "abc").error(), kTypeMismatch, kProbeSource);
    EXPECT_EQ(probe_->gbytPvxDelimiter, 7);
}

TEST_F(Dispatching, MisuseGetsItsOwnErrorNumber) {
    std::vector<Variant> none;
    std::vector<Variant> three{"a", 0, "b"};
    std::vector<Variant> missing_required{Variant::Missing()};
    // Each outcome is computed while the array is built, before the loop checks any of them. Three
    // arguments are one too many for WriteRecord, 3e10 is beyond Long, and both assigning a method
    // and indexing a plain property count as a wrong argument count.
    struct Case {
        const char* what;
        Result<Variant> outcome;
        int32_t number;
    } cases[] = {
        {"unknown method", object_.Call("NoSuchMember", none), kMemberNotFound},
        {"unknown property", object_.Get("gstrNothing"), kMemberNotFound},
        {"too many arguments", object_.Call("WriteRecord", three), kWrongArgumentCount},
        {"too few arguments", object_.Call("ReadByIndex", none), kWrongArgumentCount},
        {"required left out", object_.Call("ReadByIndex", missing_required), kArgumentNotOptional},
        {"argument of the wrong type", object_.Call("ReadByIndex", {"first"}), kTypeMismatch},
        {"argument out of range", object_.Call("ReadByIndex", {3e10}), kOverflow},
        {"method assigned", object_.Invoke("ReadByIndex", HV_INVOKE_PUT, three),
         kWrongArgumentCount},
        {"property with arguments", object_.Call("gstrName", {1}), kWrongArgumentCount},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.outcome.ok()) << c.what;
        ExpectError(c.outcome.error(), c.number, kProbeSource);
    }
    // Version has only a getter, so assigning it is a wrong argument count as well.
    ExpectError(object_.Put("Version", "2").error(), kWrongArgumentCount, kProbeSource);
    // A null reference fails before any class is reached, so the source is empty.
    ExpectError(ObjectRef().Get("x").error(), kObjectNotSet, "");
}

TEST_F(Dispatching, ByReferenceArgumentsReceiveWhatTheMemberLeaves) {
    std::vector<Variant> args{"Bob", 0};
    // The count starts at 0, so id 0 becomes 1; the keyed call below gets 2 because the count
    // lives on the object.
    auto result = object_.Call("WriteRecord", args);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value(), Variant(0));
    EXPECT_EQ(args[1], Variant(1));  // the new unique id
    EXPECT_EQ(args[0], Variant("Bob"));

    std::vector<Variant> keyed{"Bob", 0, "K1"};
    ASSERT_TRUE(object_.Call("WriteRecordByKey", keyed));
    EXPECT_EQ(keyed[0], Variant("K1|Bob"));
    EXPECT_EQ(keyed[1], Variant(2));
    EXPECT_EQ(keyed[2], Variant("K1"));
}

TEST_F(Dispatching, MembersFoundOnceAreReachedByIdAsByName) {
    auto write = object_.Find("writerecord");
    auto name = object_.Find("GSTRNAME");
    ASSERT_TRUE(write && name);
    std::vector<Variant> args{"Bob", 0};
    // Found ids are used here instead of names; the first(1) span passes only "Bob" to the
    // property assignment.
    ASSERT_EQ(object_.Call(write.value(), args).value(), Variant(0));
    EXPECT_EQ(args[1], Variant(1)) << "by reference, as by name";
    ASSERT_TRUE(object_.Invoke(name.value(), HV_INVOKE_PUT, std::span<Variant>(args).first(1)));
    EXPECT_EQ(object_.Get(name.value()).value(), Variant("Bob"));

    // Ids belong to the class: another object of it takes the same id.
    ObjectRef other = MakeObject<clsProbe>().Share();
    ASSERT_TRUE(other.Put("gstrName", "Ann"));
    EXPECT_EQ(other.Get(name.value()).value(), Variant("Ann"));

    // The misuse errors are those of a call by name.
    ExpectError(object_.Find("NoSuchMember").error(), kMemberNotFound, kProbeSource);
    ExpectError(object_.Call(write.value()).error(), kWrongArgumentCount, kProbeSource);
    // Both an id below range and one above it are treated as unknown members.
    for (const int32_t unknown : {-1, 1000}) {
        ExpectError(object_.Get(MemberId{unknown}).error(), kMemberNotFound, kProbeSource);
    }
    ExpectError(ObjectRef().Get(name.value()).error(), kObjectNotSet, "");
    ExpectError(ObjectRef().Find("gstrName").error(), kObjectNotSet, "");
}

TEST_F(Dispatching, ConvertedArgumentsComeBackAsPassedUnlessChanged) {
    std::vector<Variant> args{12345, 7};  // a Long where a String is declared
    // The Long 12345 is converted to a String for the call, but because the member leaves it
    // unchanged, the caller's Long is kept.
    ASSERT_TRUE(object_.Call("WriteRecord", args));
    EXPECT_EQ(args[0], Variant(12345));
    EXPECT_EQ(args[1], Variant(7));  // an existing id stays

    std::vector<Variant> keyed{5, 0, "K"};
    ASSERT_TRUE(object_.Call("WriteRecordByKey", keyed));
    // Here the member changes strData, so the caller receives the new String "K|5".
    EXPECT_EQ(keyed[0], Variant("K|5"));
}

TEST_F(Dispatching, ByValueArgumentsAreNotTouched) {
    probe_->glngCount = 5;
    std::vector<Variant> args{"3"};
    // "3" converts to Long 3, which is below glngCount 5; the by-value argument itself stays the
    // String "3".
    auto result = object_.Call("ReadByIndex", args);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value(), Variant("record 3"));
    EXPECT_EQ(args[0], Variant("3"));
}

TEST_F(Dispatching, OptionalParametersTakeTheirDefaults) {
    ASSERT_TRUE(object_.Call("CreateDatabase", {"S:Name"}));
    EXPECT_EQ(probe_->gstrName, "S:Name");
    // An explicit Missing takes the default just as an omitted argument does.
    ASSERT_TRUE(object_.Call("CreateDatabase", {"S:Name", Variant::Missing()}));
    EXPECT_EQ(probe_->gstrName, "S:Name");
    ASSERT_TRUE(object_.Call("CreateDatabase", {"S:Name", true}));
    EXPECT_EQ(probe_->gstrName, "S:Name keyed");
    EXPECT_EQ(object_.Call("Describe").value(), Variant("missing"));
    EXPECT_EQ(object_.Call("Describe", {1.5}).value(), Variant("Double"));
}

TEST_F(Dispatching, ResultsKeepTheirDeclaredTypes) {
    EXPECT_EQ(object_.Call("ClearSortInfoBlock").value(), Variant(int16_t{0}));
    EXPECT_EQ(object_.Call("AddKey", {"k"}).value(), Variant());
    // Get on a method with no parameters returns the same result as Call.
    EXPECT_EQ(object_.Get("ClearSortInfoBlock").value(), Variant(int16_t{0}));
    EXPECT_EQ(object_.Call("Version").value(), Variant("1.0"));
    EXPECT_EQ(object_.Call("Reverse", {Bytes{1, 2, 3}}).value(), Variant(Bytes{3, 2, 1}));
}

TEST_F(Dispatching, RaisedErrorsKeepNumberSourceAndDescription) {
    // glngCount is still 0, so index 0 raises the member's own error. ExpectError is not used
    // because that description is not a standard one.
    auto raised = object_.Call("ReadByIndex", {0});
    ASSERT_FALSE(raised);
    EXPECT_EQ(raised.error(), (Error{1508, "PalmRecordAdapter", "Invalid Record Index"}));
    auto custom = object_.Call("RaiseError", {1507, "PalmRecordAdapter", "Unknown Field Type"});
    EXPECT_EQ(custom.error(), (Error{1507, "PalmRecordAdapter", "Unknown Field Type"}));
    auto unnamed = object_.Call("RaiseError", {1000, "", "no source"});
    // An empty source from the member is replaced by the program id.
    EXPECT_EQ(unnamed.error(), (Error{1000, kProbeSource, "no source"}));
}

TEST_F(Dispatching, FailuresInsideAMemberBecomeErrorsNotCrashes) {
    auto failed = object_.Call("Fail");
    ASSERT_FALSE(failed);
    // Only number and source are checked; the description is not compared.
    EXPECT_EQ(failed.error().number, kInternalError);
    EXPECT_EQ(failed.error().source, kProbeSource);
}

TEST_F(Dispatching, ObjectsGoOutAndComeBack) {
    auto note = object_.Call("MakeNote", {"hello"});
    ASSERT_TRUE(note);
    ASSERT_EQ(note.value().type(), VarType::Object);
    EXPECT_EQ(note.value().object().Get("TEXT").value(), Variant("hello"));
    EXPECT_EQ(object_.Call("NoteText", {note.value()}).value(), Variant("hello"));
    ExpectError(object_.Call("NoteText", {"not an object"}).error(), kObjectRequired, kProbeSource);
}

TEST_F(Dispatching, ObjectsLiveAsLongAsTheirLastReference) {
    // Counts are taken relative to before, so objects alive from elsewhere do not affect the
    // checks.
    const uint32_t before = ObjectBase::LiveCount();
    {
        auto note = object_.Call("MakeNote", {"x"});
        ASSERT_TRUE(note);
        EXPECT_EQ(ObjectBase::LiveCount(), before + 1);
        Variant copy = note.value();
        // Clearing note leaves copy holding the only reference, so the object stays alive until
        // the scope ends.
        note = Variant();
        EXPECT_EQ(ObjectBase::LiveCount(), before + 1);
    }
    EXPECT_EQ(ObjectBase::LiveCount(), before);
}

// Declarations that cannot work are refused when the class is described.
struct clsBadArity : Dispatch<clsBadArity> {
    static void Describe(ClassBuilder<clsBadArity>& c) {
        c.Method("Two", &clsBadArity::Two, {"only"});
    }
    void Two(int32_t, int32_t) {}
};
// A defaulted parameter before a required one.
struct clsBadOrder : Dispatch<clsBadOrder> {
    static void Describe(ClassBuilder<clsBadOrder>& c) {
        c.Method("Two", &clsBadOrder::Two, {Param("a", 1), "b"});
    }
    void Two(int32_t, int32_t) {}
};
// Two names that differ only in case, which collide because names match without regard to case.
struct clsDuplicate : Dispatch<clsDuplicate> {
    static void Describe(ClassBuilder<clsDuplicate>& c) {
        c.Property("x", &clsDuplicate::x).Property("X", &clsDuplicate::x);
    }
    int32_t x = 0;
};
// A default that cannot convert to the parameter's Long type.
struct clsBadDefault : Dispatch<clsBadDefault> {
    static void Describe(ClassBuilder<clsBadDefault>& c) {
        c.Method("One", &clsBadDefault::One, {Param("a", "not a number")});
    }
    void One(int32_t) {}
};

// Descriptor() runs Describe and throws logic_error on these declarations; Creatable also refuses
// a program id without a dot and a class id without braces.
TEST(ClassDeclaration, MistakesAreRefusedAtDescription) {
    EXPECT_THROW(clsBadArity::Descriptor(), std::logic_error);
    EXPECT_THROW(clsBadOrder::Descriptor(), std::logic_error);
    EXPECT_THROW(clsDuplicate::Descriptor(), std::logic_error);
    EXPECT_THROW(clsBadDefault::Descriptor(), std::logic_error);
    ClassBuilder<clsDuplicate> builder;
    EXPECT_THROW(builder.Creatable("NoPoint", "{7D1C3A52-0B4E-4F8A-9A61-2C5E8B3D4F10}"),
                 std::logic_error);
    EXPECT_THROW(builder.Creatable("A.b", "7D1C3A52-0B4E-4F8A-9A61-2C5E8B3D4F10"),
                 std::logic_error);
}

TEST(ClassDeclaration, DescribesMembersInInterfaceOrder) {
    // Checks what registration recorded: parameter names and types, by-reference flags, the
    // required count of 1 for CreateDatabase, the false default, and member order.
    const ClassDescriptor& probe = clsProbe::Descriptor();
    EXPECT_EQ(probe.progid(), kProbeSource);
    EXPECT_EQ(probe.name(), "clsProbe");
    const MemberInfo* write = probe.Find("writerecord");
    ASSERT_NE(write, nullptr);
    ASSERT_EQ(write->params.size(), 2u);
    EXPECT_EQ(write->params[0].name, "strData");
    EXPECT_EQ(write->params[0].type, VarType::String);
    EXPECT_TRUE(write->params[0].by_reference);
    EXPECT_EQ(write->params[1].type, VarType::Variant);
    EXPECT_EQ(write->type, VarType::Long);
    const MemberInfo* create = probe.Find("CreateDatabase");
    EXPECT_EQ(create->required, 1u);
    EXPECT_FALSE(create->params[0].by_reference);
    EXPECT_EQ(create->params[1].default_value, Variant(false));
    EXPECT_EQ(probe.members().front().name, "gstrName");
}

}  // namespace
}  // namespace horavel::com
