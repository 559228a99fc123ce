/*
 * Turns one JSON request line into one JSON reply line. Handle parses the line and checks its
 * outer shape. Answer runs the op, using the table objects_ to turn object numbers into objects
 * and objects into values. Handle then rebuilds the reply from the request's id, ok, and either
 * the error or the result and args. Running out of memory during Answer becomes an error reply
 * rather than an exception.
 */
#include "session.h"

#include <vector>

namespace horavel::comhost {
namespace {

using com::Error;
using com::Variant;

Json ErrorReply(const Json& id, const Error& error) {
    return Json{
        {"id", id},
        {"ok", false},
        {"error",
         {{"number", error.number}, {"source", error.source}, {"description", error.description}}}};
}

// Indent -1 gives compact text and JSON escapes newlines inside strings, so a reply never spans
// lines.
std::string Line(const Json& reply) {
    // Text a member produced that is not UTF-8 is replaced rather than failing the reply.
    return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The request's member `key`, or nullptr.
const Json* Member(const Json& request, const char* key) {
    auto found = request.find(key);
    return found == request.end() ? nullptr : &*found;
}

}  // namespace

// A line over the limit was never parsed, so its reply has a null id.
std::string Session::TooLong(size_t limit) {
    return Line(
        ErrorReply(nullptr, Malformed("line longer than " + std::to_string(limit) + " bytes")));
}

std::string Session::Handle(std::string_view line) {
    // With allow_exceptions false, bad input becomes a discarded value instead of a throw.
    Json request = Json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (request.is_discarded()) return Line(ErrorReply(nullptr, Malformed("not JSON")));
    if (!request.is_object()) return Line(ErrorReply(nullptr, Malformed("not a JSON object")));
    const Json* id = Member(request, "id");
    // Replies echo the request's id as given, of any JSON type, or null when it is absent.
    const Json id_value = id ? *id : Json(nullptr);
    Json reply;
    try {
        reply = Answer(request);
    } catch (const std::bad_alloc&) {
        // Running out of memory inside Answer still gets a reply carrying the request's id.
        return Line(ErrorReply(id_value, com::StandardError(com::kOutOfMemory, kHostSource)));
    }
    // Answer marks failure with an "error" member, which Handle moves into a reply with ok false.
    if (reply.contains("error")) {
        Json ordered{{"id", id_value}, {"ok", false}, {"error", reply["error"]}};
        return Line(ordered);
    }
    Json ordered{{"id", id_value}, {"ok", true}};
    // result and args are copied only when present, so release and put reply with just id and ok.
    if (reply.contains("result")) ordered["result"] = reply["result"];
    if (reply.contains("args")) ordered["args"] = reply["args"];
    return Line(ordered);
}

Json Session::Answer(const Json& request) {
    // Answer's errors carry a null id here; Handle keeps only their "error" member and adds the
    // request's id.
    auto fail = [](const Error& error) { return ErrorReply(nullptr, error); };
    const Json* op = Member(request, "op");
    if (!op || !op->is_string()) return fail(Malformed("no \"op\""));
    const std::string& name_of_op = op->get_ref<const std::string&>();

    if (name_of_op == "create") {
        const Json* progid = Member(request, "progid");
        if (!progid || !progid->is_string()) return fail(Malformed("create needs \"progid\""));
        auto created = creator_(progid->get_ref<const std::string&>());
        if (!created) return fail(created.error());
        return Json{{"result", EncodeValue(Variant(created.value()), objects_)}};
    }

    const Json* object_id = Member(request, "object");
    if (!object_id || !object_id->is_number_integer()) {
        return fail(Malformed(name_of_op + " needs an \"object\" number"));
    }
    const int64_t id = object_id->get<int64_t>();
    if (name_of_op == "release") {
        // Releasing a number not in the table answers kObjectRequired, the same error as using
        // one.
        if (!objects_.Release(id))
            return fail(com::StandardError(com::kObjectRequired, kHostSource));
        return Json::object();
    }
    // release was handled above, so only get, put and call go past here.
    if (name_of_op != "get" && name_of_op != "put" && name_of_op != "call") {
        return fail(Malformed("unknown op \"" + name_of_op + "\""));
    }
    const Json* member = Member(request, "name");
    if (!member || !member->is_string()) return fail(Malformed(name_of_op + " needs \"name\""));
    const com::ObjectRef* found = objects_.Find(id);
    if (!found) return fail(com::StandardError(com::kObjectRequired, kHostSource));
    // The object stays alive through the call even if the call hands back its last number.
    const com::ObjectRef object = *found;
    const std::string& name = member->get_ref<const std::string&>();

    if (name_of_op == "get") {
        auto value = object.Get(name);
        if (!value) return fail(value.error());
        return Json{{"result", EncodeValue(value.value(), objects_)}};
    }
    if (name_of_op == "put") {
        const Json* value = Member(request, "value");
        if (!value) return fail(Malformed("put needs \"value\""));
        auto decoded = DecodeValue(*value, objects_);
        if (!decoded) return fail(decoded.error());
        auto done = object.Put(name, decoded.value());
        if (!done) return fail(done.error());
        return Json::object();
    }
    // Arguments are decoded in order, and the first one that fails ends the request with its
    // error.
    std::vector<Variant> args;
    if (const Json* given = Member(request, "args")) {
        if (!given->is_array()) return fail(Malformed("\"args\" must be an array"));
        args.reserve(given->size());
        for (const Json& arg : *given) {
            auto decoded = DecodeValue(arg, objects_);
            if (!decoded) return fail(decoded.error());
            args.push_back(std::move(decoded).value());
        }
    }
    auto result = object.Call(name, args);
    if (!result) return fail(result.error());
    // args are encoded again after the call, so the reply carries whatever values the call left in
    // them.
    Json encoded_args = Json::array();
    for (const Variant& arg : args) encoded_args.push_back(EncodeValue(arg, objects_));
    return Json{{"result", EncodeValue(result.value(), objects_)}, {"args", encoded_args}};
}

}  // namespace horavel::comhost
