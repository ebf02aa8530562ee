#pragma once
// The printer service on Qt: a laid-out print job painted page by page on a
// QPrinter, or written as a PDF file.
#include "gui/platform/desktop.h"

class QPrinter;

namespace rummix {

// Prints job on printer. When no printer was chosen (chosen false) and the
// system has none, or when the printer is set to print to a file, the job is
// written as PDF: to the printer's output file, else to fallback_pdf. A PDF
// is written under a temporary name beside it and renamed into place only
// when the whole job has been written, so a failed job leaves the previous
// file (or none) and no half-written one.
//
// Text prints in the job's fixed-pitch face (Liberation Mono where "Courier
// New" is missing), each line from the same left edge, so columns line up.
// A page whose continuation lines would run past the printable height is
// drawn smaller to fit. Tabs and backspaces print as one blank each.
Desktop::PrintOutcome print_on(QPrinter& printer, bool chosen, const print::Job& job,
                               const QString& fallback_pdf);

}  // namespace rummix
