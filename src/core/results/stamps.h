#pragma once
// The date stamps the Edit menu puts at the very top of the results window.
#include <string>

namespace rummix::results {

// "Paste Time/Date": "Date: " + date + " TimeStamped:   " + time + CR LF.
std::string date_stamp(const std::string& date, const std::string& time);

// "Paste Time/Date/Source File Name":
// "Date: " + date + " -- " + time + " From File : " + source path + CR LF.
std::string date_stamp_with_source(const std::string& date, const std::string& time,
                                   const std::string& source);

}  // namespace rummix::results
