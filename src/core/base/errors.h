#pragma once
// Run-time error numbers and descriptions, and the common error message.
// Every failure the program reports carries one of these numbers, so that the
// texts users see are the same whatever the host reported.
#include <string>

namespace rummix {

namespace err {
inline constexpr int OutOfMemory = 7;
inline constexpr int Overflow = 6;
inline constexpr int BadFileNameOrNumber = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int BadFileMode = 54;
inline constexpr int FileAlreadyOpen = 55;
inline constexpr int DeviceIO = 57;
inline constexpr int FileAlreadyExists = 58;
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEnd = 62;
inline constexpr int BadFileName = 64;
inline constexpr int TooManyFiles = 67;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int DiskNotReady = 71;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
}  // namespace err

// What happened, where the number alone does not tell: one number stands
// for several failures (7 for a results window that is full, a thread that
// could not start and a host out of memory). The number and description are
// what the user is shown; the cause is what the program decides by.
enum class Cause {
    Unspecified,
    HostOutOfMemory,    // the host had no memory to give
    NoThread,           // a thread the work needs could not be started
    ResultsWindowFull,  // the results window cannot take a result
    SourceClosed,       // the source was closed under the run that reads it (STOP)
    SourceIsOutput,     // the source is one of the run's own output files
};

// A failure: number 0 means none.
struct Error {
    int number = 0;
    std::string description;
    Cause cause = Cause::Unspecified;
    // The routine that failed, for the message; "" when the caller names it.
    std::string location{};

    explicit operator bool() const { return number != 0; }
    static Error of(int number);  // with the standard description
    // With the standard description, or one that says what happened where
    // the number would mislead: "A thread could not be started" for NoThread.
    static Error of(int number, Cause cause);
};

// The standard description of an error number ("File not found" for 53).
std::string error_description(int number);

// Maps a host errno value to the program's error (ENOENT -> 53, EACCES -> 70, ...).
Error error_from_errno(int host_errno);

// The same for creating or writing a file: a missing directory on the way is
// "Path not found" (76) there, not "File not found".
Error error_from_errno_creating(int host_errno);

// A number as the number-to-text rule writes it: a leading blank for values
// that are not negative (" 53"), a minus sign otherwise.
std::string number_text(long long n);

// "Error # " + number_text + CR LF + description + CR LF + location.
std::string common_error_message(const Error& e, const std::string& location);

}  // namespace rummix
