// The runtime end to end: a component library registers itself, objects are created by
// ProgID from the registry and reached by late binding across the library boundary.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "horavel/com/create_object.h"
#include "horavel/com/registry.h"
#include "horavel/com/variant.h"
#include "scratch_registry.h"

namespace horavel::com {
namespace {

// A later test asks for this ProgID as "horavelcomtest.CLSPROBE", so creating by ProgID must
// ignore case.
constexpr const char* kProgId = "HoravelComTest.clsProbe";
// get_class_object accepts this CLSID in lower case as well.
constexpr const char* kClsid = "{7D1C3A52-0B4E-4F8A-9A61-2C5E8B3D4F10}";

// scratch_ is declared before exports_ and SetUp runs after both are built, so
// HORAVEL_COM_REGISTRY already names a fresh, empty file when register_server writes into it.
class ComponentLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        auto loaded = LoadLibraryExports(HORAVEL_COM_TESTLIB);
        ASSERT_TRUE(loaded) << loaded.error().description;
        exports_ = loaded.value();
        ASSERT_EQ(exports_.register_server(), HV_OK);
    }
    testing::ScratchRegistry scratch_;
    LibraryExports exports_;
};

TEST_F(ComponentLibrary, RegistrationRecordsTheLibrarysOwnPath) {
    auto found = FindRegistration(kProgId);
    ASSERT_TRUE(found);
    EXPECT_EQ(found.value().clsid, kClsid);
    // The stored library path is canonical, so the build-time path is made canonical before
    // comparing.
    EXPECT_EQ(found.value().library, std::filesystem::canonical(HORAVEL_COM_TESTLIB).string());
}

TEST_F(ComponentLibrary, CreatesByProgIdAndBindsLate) {
    auto created = CreateObject("horavelcomtest.CLSPROBE");
    ASSERT_TRUE(created) << created.error().description;
    ObjectRef probe = created.value();
    // The property is written as "gStrName" and read as "gstrname", so member names match without
    // regard to case.
    ASSERT_TRUE(probe.Put("gStrName", "ABCCustomers-Hrvl"));
    EXPECT_EQ(probe.Get("gstrname").value(), Variant("ABCCustomers-Hrvl"));

    // The two literals are split because a hex escape would otherwise swallow the "B" of "Bob".
    // The 0 is an argument passed by reference: after the call it holds 1, written back into the
    // vector.
    std::vector<Variant> args{
        "K1\xC5\xA0"
        "Bob",
        0};
    ASSERT_EQ(probe.Call("WriteRecord", args).value(), Variant(0));
    EXPECT_EQ(args[1], Variant(1));

    // An unknown name gives kMemberNotFound. An error the object raises keeps its own number,
    // source and text, while "Fail" comes back as kInternalError.
    auto missing = probe.Call("Nothing");
    EXPECT_EQ(missing.error().number, kMemberNotFound);
    auto raised = probe.Call("ReadByIndex", {-1});
    EXPECT_EQ(raised.error(), (Error{1508, "PalmRecordAdapter", "Invalid Record Index"}));
    EXPECT_EQ(probe.Call("Fail").error().number, kInternalError);

    // Find resolves a name once for later calls and reports the same errors as a call by name.
    auto read = probe.Find("ReadByIndex");
    ASSERT_TRUE(read);
    std::vector<Variant> index{-1};
    EXPECT_EQ(probe.Call(read.value(), index).error(),
              (Error{1508, "PalmRecordAdapter", "Invalid Record Index"}));
    EXPECT_EQ(probe.Find("Nothing").error().number, kMemberNotFound);
}

// GiveObject writes a new object into args[0], a separate instance whose glngCount changes do not
// reach the probe.
TEST_F(ComponentLibrary, ObjectsCreatedInsideTheLibraryComeBackByReference) {
    ObjectRef probe = CreateObject(kProgId).value();
    std::vector<Variant> args{Variant(), kProgId};
    ASSERT_TRUE(probe.Call("GiveObject", args));
    ASSERT_EQ(args[0].type(), VarType::Object);
    ObjectRef given = args[0].object();
    EXPECT_NE(given, probe);
    EXPECT_TRUE(given.Put("glngCount", 3));
    EXPECT_EQ(probe.Get("glngCount").value(), Variant(0));
}

// While any object is alive can_unload_now answers HV_S_FALSE; leaving the scope releases the
// probe and it answers HV_OK again.
TEST_F(ComponentLibrary, CanUnloadOnlyWhenNothingIsAlive) {
    EXPECT_EQ(exports_.can_unload_now(), HV_OK);
    {
        ObjectRef probe = CreateObject(kProgId).value();
        EXPECT_EQ(exports_.can_unload_now(), HV_S_FALSE);
    }
    EXPECT_EQ(exports_.can_unload_now(), HV_OK);
}

// A zero, malformed or null CLSID leaves the factory pointer null. A factory that is held blocks
// unloading until it is released.
TEST_F(ComponentLibrary, ClassFactoryServesOnlyItsClasses) {
    hv_class_factory* factory = nullptr;
    EXPECT_EQ(exports_.get_class_object("{00000000-0000-0000-0000-000000000000}", &factory),
              HV_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(exports_.get_class_object("not a clsid", &factory), HV_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(exports_.get_class_object(nullptr, &factory), HV_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);
    ASSERT_EQ(exports_.get_class_object("{7d1c3a52-0b4e-4f8a-9a61-2c5e8b3d4f10}", &factory), HV_OK);
    EXPECT_EQ(factory->vtbl->abi_version, HV_ABI_VERSION);
    EXPECT_EQ(exports_.can_unload_now(), HV_S_FALSE);
    factory->vtbl->release(factory);
    EXPECT_EQ(exports_.can_unload_now(), HV_OK);
}

TEST_F(ComponentLibrary, UnregisteredClassesCannotBeCreated) {
    ASSERT_EQ(exports_.unregister_server(), HV_OK);
    auto created = CreateObject(kProgId);
    ASSERT_FALSE(created);
    EXPECT_EQ(created.error().number, kCannotCreateObject);
}

// Uses its own registry without the test library. A missing library file, a ProgID never
// registered and a file that is not a library all fail with kCannotCreateObject.
TEST(CreateObject, ExplainsWhyNothingWasMade) {
    testing::ScratchRegistry scratch;
    ASSERT_TRUE(Register({{"Gone.clsMissing", kClsid, scratch.folder() / "missing.so"}}));
    auto missing_library = CreateObject("Gone.clsMissing");
    ASSERT_FALSE(missing_library);
    EXPECT_EQ(missing_library.error().number, kCannotCreateObject);
    EXPECT_EQ(CreateObject("Never.clsRegistered").error().number, kCannotCreateObject);
    const auto not_a_library = scratch.folder() / "notes.so";
    std::ofstream(not_a_library) << "not a library";
    ASSERT_TRUE(Register({{"Fake.clsNotes", kClsid, not_a_library}}));
    EXPECT_EQ(CreateObject("Fake.clsNotes").error().number, kCannotCreateObject);
}

}  // namespace
}  // namespace horavel::com
