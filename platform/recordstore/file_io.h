#pragma once
// The few file operations the store needs, with errors as the store reports them.

#include <optional>
#include <string>

#include "horavel/codec/field_codec.h"
#include "horavel/codec/result.h"

namespace horavel::store {

// The whole file; empty optional when it does not exist or cannot be opened for reading.
codec::Result<std::optional<codec::Bytes>> ReadWholeFile(const std::string& path);
codec::Result<codec::Bytes> ReadWholeFd(int fd, const std::string& path);

// Writes `bytes` to `temporary`, syncs it, renames it over `target` and syncs the folder:
// afterwards `target` holds either its old bytes or these, whatever happens to the machine.
codec::Status ReplaceFileDurably(const std::string& temporary, const std::string& target,
                                 const std::string& folder, codec::ByteView bytes);

codec::Error FileSystemError(const std::string& what, const std::string& path);

}  // namespace horavel::store
