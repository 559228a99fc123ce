#pragma once
// The emulated handheld's error numbers. They are HRESULT-like: the 32-bit values 0x8004xxxx,
// carried in Error::number as the signed 32-bit integer with the same bits (0x80042010 is
// -2147213296). Compare with the constants below, never with the unsigned literal.
//
// Every error carries the source "PDDirect" and a description that names the database or file.

#include <cstdint>
#include <string>
#include <string_view>

#include "horavel/codec/result.h"

namespace horavel::syncsuite {

using codec::Error;
using codec::Result;
using codec::Status;

inline constexpr std::string_view kSyncSuiteSource = "PDDirect";

// The signed form of an HRESULT-like number.
constexpr int32_t Hresult(uint32_t bits) {
    return static_cast<int32_t>(bits);
}

// The high 16 bits every number below shares; the low 16 tell them apart.
inline constexpr uint32_t kSyncSuiteFacilityBits = 0x80040000u;

enum SyncSuiteError : int32_t {
    // No HotSync is running: HORAVEL_HOTSYNC_DEVICE is unset or does not name a folder, or no
    // longer names the folder the object was opened in.
    kErrorNotInHotSync = Hresult(0x80042001u),
    // A name, code, mode, index, category or card number the handheld cannot take.
    kErrorInvalidArgument = Hresult(0x80042002u),
    // A read on a database opened without the read mode, or a change without the write mode.
    kErrorAccessDenied = Hresult(0x80042003u),
    // An exclusive open, or a delete, meets a database another opener holds exclusively (or an
    // exclusive open meets any other opener).
    kErrorDatabaseInUse = Hresult(0x80042004u),
    // Creating a database whose name is already taken.
    kErrorAlreadyExists = Hresult(0x80042005u),
    // A device file that does not read as what it should be.
    kErrorDamaged = Hresult(0x80042006u),
    // A read, write, sync or rename of the device folder failed.
    kErrorFileSystem = Hresult(0x80042007u),
    // 65,535 records, or every 24-bit unique id used.
    kErrorDatabaseFull = Hresult(0x80042008u),
    // A record database opened as resources, or the other way round.
    kErrorWrongKind = Hresult(0x80042009u),
    // An adapter with no database behind it (created on its own rather than by the manager).
    kErrorNoDatabase = Hresult(0x8004200Au),
    // No such database, record, resource, preference or HotSync user (a database deleted under
    // an open adapter too).
    kErrorNotFound = Hresult(0x80042010u),
    // No conduit is registered for the creator asked about.
    kErrorConduitNotFound = Hresult(0x80042019u),
    // A conduit registration that does not read as one (not text, or too large).
    kErrorConduitUnreadable = Hresult(0x8004201Fu),
};

inline Error SyncSuiteFailure(int32_t number, std::string description) {
    return Error{number, std::string(kSyncSuiteSource), std::move(description)};
}

}  // namespace horavel::syncsuite
