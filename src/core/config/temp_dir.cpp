/*
 * Supplies the guidance text of the temp directory dialog and stores the directory chosen there.
 * Storing is a backup followed by an append, and the errors of both steps are gathered as messages
 * in one StoreResult, whose stored flag depends on the append alone.
 */
#include "core/config/temp_dir.h"

#include "core/config/writer.h"

namespace rummix::config {

std::string temp_dir_guidance() {
    const std::string note =
        "Note: TEMP.RMX is normally defined by the default INI file as C:\\Program Files\\Rummix32\\temp.rmx";
    return "If you came here automatically and not throught a pulldown menu, then the process was about to "
           "create s temp file and found that a temp directory was not defined.\r\n"
           "\r\n"
           "The temp directory is used to store temporary files. For most sytsems this is defined as either "
           "c:\\tmp or c:\\temp. \r\n"
           "\r\n"
           "If a  file button TEMP.RMX has been assigned,  it should be re-assigned  after this operation. "
           "Either restart this program or re-load Rummixs INI file from the Edit Menu.\r\n"
           "\r\n" +
           note + "\r\n\r\n" + note +
           "\r\n"
           "\r\n"
           "\r\n"
           "Please define the temp directory below.\r\n";
}

StoreResult store_temp_dir(const std::string& program_dir, const std::string& temp_dir) {
    StoreResult r;
    Error backup = Bak_ini(program_dir);
    if (backup) r.messages.push_back(bak_ini_message(backup));
    // The new line goes after the older SET TEMP lines and so wins at the next load. set_temp_line
    // ends its text with CR LF and append_config adds another, which leaves an empty line behind
    // it.
    Error append = append_config(program_dir, {set_temp_line(temp_dir)});
    if (append) {
        r.messages.push_back(append.description + "\r\nin module " + kTempDirLocation);
        return r;
    }
    r.stored = true;
    return r;
}

}  // namespace rummix::config
