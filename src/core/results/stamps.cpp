/*
 * Builds the stamp lines by plain joining: date, time and source go in exactly as given, and each
 * stamp ends with the shared CRLF.
 */
#include "core/results/stamps.h"

#include "core/base/text.h"

namespace rummix::results {

std::string date_stamp(const std::string& date, const std::string& time) {
    return "Date: " + date + " TimeStamped:   " + time + std::string(CRLF);
}

std::string date_stamp_with_source(const std::string& date, const std::string& time,
                                   const std::string& source) {
    return "Date: " + date + " -- " + time + " From File : " + source + std::string(CRLF);
}

}  // namespace rummix::results
