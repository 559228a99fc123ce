/*
 * Declares two classes whose static Describe registers, through ClassBuilder, the names by which
 * their fields and methods are reached through late binding. clsProbe is registered as creatable
 * under a program id; clsNote is not, and is made only by MakeNote. Each parameter name list
 * matches the C++ parameters, and the tests show non-const reference parameters becoming
 * by-reference ones. Members report failure by throwing Exception with a number, source and
 * description, which the tests receive as the caller's error.
 */
#pragma once
// The classes of the runtime's test library: a class with a property of every automation
// type, by-reference and optional parameters, raised errors, and objects handed out and
// taken back. Tests use them in-process as well as through the loaded library.

#include <algorithm>
#include <stdexcept>
#include <string>

#include "horavel/com/class_builder.h"
#include "horavel/com/create_object.h"

namespace horavel::com::testing {

// The source named on errors raised by WriteRecord and ReadByIndex; tests compare against the same
// text.
inline constexpr const char* kAdapterSource = "PalmRecordAdapter";

class clsNote final : public Dispatch<clsNote> {
  public:
    static void Describe(ClassBuilder<clsNote>& c) {
        // Only the Text property is registered, and the tests reach it as "TEXT" or "text", since
        // names match without regard to case.
        c.Named("clsNote").Property("Text", &clsNote::Text);
    }
    std::string Text;
};

class clsProbe final : public Dispatch<clsProbe> {
  public:
    // The dispatch name "Describe" maps to DescribeMissing, because Describe is already taken by
    // this static registration hook.
    static void Describe(ClassBuilder<clsProbe>& c) {
        // Registration order becomes member order, so gstrName is first. Param("usesKey", false)
        // makes usesKey optional with default false, and Param::Optional leaves varWhat Missing
        // when the caller omits it.
        c.Creatable("HoravelComTest.clsProbe", "{7D1C3A52-0B4E-4F8A-9A61-2C5E8B3D4F10}")
            .Property("gstrName", &clsProbe::gstrName)
            .Property("gbytPvxDelimiter", &clsProbe::gbytPvxDelimiter)
            .Property("gboolDebug", &clsProbe::gboolDebug)
            .Property("glngCount", &clsProbe::glngCount)
            .Property("gintSmall", &clsProbe::gintSmall)
            .Property("gcurAmount", &clsProbe::gcurAmount)
            .Property("gdtmWhen", &clsProbe::gdtmWhen)
            .Property("gdblRatio", &clsProbe::gdblRatio)
            .Property("gvarAnything", &clsProbe::gvarAnything)
            .Property("gbytBlock", &clsProbe::gbytBlock)
            .Property("Version", &clsProbe::Version)
            .Method("WriteRecord", &clsProbe::WriteRecord, {"strData", "lngUniqueID"})
            .Method("WriteRecordByKey", &clsProbe::WriteRecordByKey,
                    {"strData", "lngUniqueID", "strKey"})
            .Method("CreateDatabase", &clsProbe::CreateDatabase,
                    {"strDataDefinition", Param("usesKey", false)})
            .Method("ReadByIndex", &clsProbe::ReadByIndex, {"lngIndex"})
            .Method("ClearSortInfoBlock", &clsProbe::ClearSortInfoBlock)
            .Method("AddKey", &clsProbe::AddKey, {"strKey"})
            .Method("Describe", &clsProbe::DescribeMissing, {Param::Optional("varWhat")})
            .Method("RaiseError", &clsProbe::RaiseError,
                    {"lngNumber", "strSource", "strDescription"})
            .Method("Fail", &clsProbe::Fail)
            .Method("Echo", &clsProbe::Echo, {"value"})
            .Method("Reverse", &clsProbe::Reverse, {"bytData"})
            .Method("MakeNote", &clsProbe::MakeNote, {"strText"})
            .Method("NoteText", &clsProbe::NoteText, {"objNote"})
            .Method("GiveObject", &clsProbe::GiveObject, {"object", "strObject"});
    }

    std::string gstrName;
    uint8_t gbytPvxDelimiter = 0;
    bool gboolDebug = false;
    int32_t glngCount = 0;
    int16_t gintSmall = 0;
    Currency gcurAmount;
    Date gdtmWhen;
    double gdblRatio = 0;
    Variant gvarAnything;
    Bytes gbytBlock;

    std::string Version() const { return "1.0"; }

    // lngUniqueID 0 asks for a new record; the caller's variable receives its id.
    int32_t WriteRecord(std::string& strData, Variant& lngUniqueID) {
        // The id may arrive as any type and is converted to Long; a failed conversion is rethrown
        // with its own error, before the data is checked.
        auto id = ToLong(lngUniqueID);
        if (!id) throw Exception(id.error());
        if (strData.empty()) throw Exception(1509, kAdapterSource, "No Data Definition");
        // The count is incremented before the assignment, so a probe's first new record gets id 1
        // and its second gets id 2; a nonzero id is left as passed.
        if (id.value() == 0) lngUniqueID = ++glngCount;
        return 0;
    }

    // The key becomes the first field: strData is changed in place.
    int32_t WriteRecordByKey(std::string& strData, Variant& lngUniqueID,
                             const std::string& strKey) {
        // For data "Bob" and key "K1", strData becomes "K1|Bob" before the write.
        strData = strKey + "|" + strData;
        return WriteRecord(strData, lngUniqueID);
    }

    int32_t CreateDatabase(const std::string& strDataDefinition, bool usesKey) {
        gstrName = strDataDefinition + (usesKey ? " keyed" : "");
        return 0;
    }

    std::string ReadByIndex(int32_t lngIndex) {
        // Valid indexes run from 0 to glngCount - 1; while glngCount is 0, every index raises
        // error 1508.
        if (lngIndex < 0 || lngIndex >= glngCount) {
            throw Exception(1508, kAdapterSource, "Invalid Record Index");
        }
        return "record " + std::to_string(lngIndex);
    }

    // Both return fixed values, so tests can check that an Integer result keeps its type and that
    // an Empty Variant comes back unchanged.
    int16_t ClearSortInfoBlock() { return 0; }
    Variant AddKey(const std::string&) { return Variant(); }
    std::string DescribeMissing(const Variant& varWhat) {
        // "missing" only when the argument was omitted or passed as Missing; otherwise the type
        // name, e.g. "Double" for 1.5.
        return varWhat.IsMissing() ? "missing" : TypeName(varWhat.type());
    }

    void RaiseError(int32_t lngNumber, const std::string& strSource,
                    const std::string& strDescription) {
        // The tests show that an empty strSource reaches the caller as the class's program id.
        throw Exception(lngNumber, strSource, strDescription);
    }
    // An exception other than Exception reaches the caller as kInternalError.
    void Fail() { throw std::runtime_error("probe failure"); }
    Variant Echo(const Variant& value) { return value; }
    // Reverse iterators copy from back to front, so {1, 2, 3} becomes {3, 2, 1} and an empty array
    // stays empty.
    Bytes Reverse(const Bytes& bytData) { return Bytes(bytData.rbegin(), bytData.rend()); }

    Ref<clsNote> MakeNote(const std::string& strText) {
        auto note = MakeObject<clsNote>();
        note->Text = strText;
        return note;
    }

    // Reached by late binding, whatever library the object comes from.
    std::string NoteText(const ObjectRef& objNote) {
        // Looks up "text" by name rather than using clsNote's field, so any object with a Text
        // property works.
        auto text = objNote.Get("text");
        if (!text) throw Exception(text.error());
        auto converted = ToString(text.value());
        if (!converted) throw Exception(converted.error());
        return converted.value();
    }

    void GiveObject(Variant& object, const std::string& strObject) {
        // strObject is a program id; on success the new object is stored into the by-reference
        // argument for the caller to receive.
        auto created = CreateObject(strObject);
        if (!created) throw Exception(created.error());
        object = Variant(std::move(created).value());
    }
};

}  // namespace horavel::com::testing
