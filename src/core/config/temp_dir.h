#pragma once
// What the "Define Temp Directory" dialog decides without a window: its
// guidance text and the storing of the chosen directory.
#include <string>
#include <vector>

namespace rummix::config {

// The location text "OK" sets before it stores the directory.
inline constexpr const char* kTempDirLocation = "TempDir Make Temp directory Setting";

// The guidance shown above the directory box, CR LF line ends.
std::string temp_dir_guidance();

// "OK": backs up the configuration file in program_dir (Bak_ini) and appends
// the SET TEMP line for temp_dir to it. The directory is not probed. A failed
// backup is reported and the append goes on; a failed append is reported and
// stored is false (the dialog stays open). messages are the message box texts
// to show, in order. The backup runs whatever happens, so a caller that goes
// on to fail reports under the backup's location (kBakIniLocation).
struct StoreResult {
    std::vector<std::string> messages;
    bool stored = false;
};
StoreResult store_temp_dir(const std::string& program_dir, const std::string& temp_dir);

}  // namespace rummix::config
