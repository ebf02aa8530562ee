/*
 * Turns error numbers and host errno values into Error values, and those into the text users see.
 * The errno mappings build their results through Error::of, which takes its wording from
 * error_description, so a number reads the same wherever it arose. common_error_message then joins
 * number, description and a location given by the caller.
 */
#include "core/base/errors.h"

#include <cerrno>

namespace rummix {

Error Error::of(int number) { return Error{number, error_description(number)}; }

Error Error::of(int number, Cause cause) {
    Error e = of(number);
    e.cause = cause;
    if (cause == Cause::NoThread) e.description = "A thread could not be started";
    return e;
}

// A number not listed gets the general text, and so does 0, although an Error with number 0 counts
// as no failure.
std::string error_description(int number) {
    switch (number) {
        case 5:
            return "Invalid procedure call or argument";
        case 6:
            return "Overflow";
        case 7:
            return "Out of memory";
        case 52:
            return "Bad file name or number";
        case 53:
            return "File not found";
        case 54:
            return "Bad file mode";
        case 55:
            return "File already open";
        case 57:
            return "Device I/O error";
        case 58:
            return "File already exists";
        case 59:
            return "Bad record length";
        case 61:
            return "Disk full";
        case 62:
            return "Input past end of file";
        case 63:
            return "Bad record number";
        case 64:
            return "Bad file name";
        case 67:
            return "Too many files";
        case 68:
            return "Device unavailable";
        case 70:
            return "Permission denied";
        case 71:
            return "Disk not ready";
        case 74:
            return "Cannot rename with different drive";
        case 75:
            return "Path  -File access error-";
        case 76:
            return "Path not found";
        default:
            return "Application-defined or object-defined error";
    }
}

// The value is passed in rather than read from errno, so a caller can save it before a close()
// that may overwrite it, as append_file does. 0 gives an empty Error, which tests false; an
// unlisted value becomes PathFileAccess.
Error error_from_errno(int host_errno) {
    switch (host_errno) {
        case 0:
            return {};
        case ENOENT:
            return Error::of(err::FileNotFound);
        case ENOTDIR:
            return Error::of(err::PathNotFound);
        case EACCES:
        case EPERM:
        case EROFS:
            return Error::of(err::PermissionDenied);
        case EEXIST:
            return Error::of(err::PathFileAccess);
        case EISDIR:
            return Error::of(err::PathFileAccess);
        case ENOSPC:
        case EDQUOT:
            return Error::of(err::DiskFull);
        case ENOMEM:
            return Error::of(err::OutOfMemory, Cause::HostOutOfMemory);
        case EMFILE:
        case ENFILE:
            return Error::of(err::TooManyFiles);
        case ENAMETOOLONG:
            return Error::of(err::BadFileName);
        case ENXIO:
        case ENODEV:
            return Error::of(err::DeviceUnavailable);
        case EIO:
            return Error::of(err::DeviceIO);
        default:
            return Error::of(err::PathFileAccess);
    }
}

Error error_from_errno_creating(int host_errno) {
    if (host_errno == ENOENT) return Error::of(err::PathNotFound);
    return error_from_errno(host_errno);
}

// std::to_string writes the minus sign itself, so only the blank is added here: 0 gives " 0" and
// -5 gives "-5".
std::string number_text(long long n) {
    std::string text = n < 0 ? "" : " ";
    text += std::to_string(n);
    return text;
}

// The blank from number_text follows the one in the literal, so 53 shows as "Error #  53" with two
// blanks. The location printed is the argument; e.location is not read.
std::string common_error_message(const Error& e, const std::string& location) {
    return "Error # " + number_text(e.number) + "\r\n" + e.description + "\r\n" + location;
}

}  // namespace rummix
