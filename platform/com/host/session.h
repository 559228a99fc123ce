#pragma once
// One comhost conversation: each request line gets exactly one reply line.
//
//   {"id":1,"op":"create","progid":"Library.clsName"}      -> "result":{"object":1}
//   {"id":2,"op":"put","object":1,"name":"N","value":V}
//   {"id":3,"op":"get","object":1,"name":"N"}                -> "result":V
//   {"id":4,"op":"call","object":1,"name":"M","args":[...]}  -> "result":V,"args":[...]
//   {"id":5,"op":"release","object":1}
//
// Replies: {"id":..,"ok":true[,"result":..][,"args":..]} or
// {"id":..,"ok":false,"error":{"number":..,"source":"..","description":".."}}. The id is the
// request's, whatever JSON value it was (null when the line gave none). A line that is not a
// well-formed request gets error 5 from source "comhost"; an object number the client does not
// hold gets 424.

#include <functional>
#include <string>
#include <string_view>

#include "horavel/com/create_object.h"
#include "value_codec.h"

namespace horavel::comhost {

class Session {
  public:
    using Creator = std::function<com::Result<com::ObjectRef>(std::string_view progid)>;

    explicit Session(Creator creator = &com::CreateObject) : creator_(std::move(creator)) {}
    ~Session() { objects_.Clear(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The reply to one request line, without the line end.
    std::string Handle(std::string_view line);

    // The reply to a line that was too long to read.
    static std::string TooLong(size_t limit);

    size_t objects_held() const { return objects_.size(); }

  private:
    Json Answer(const Json& request);

    Creator creator_;
    ObjectTable objects_;
};

}  // namespace horavel::comhost
