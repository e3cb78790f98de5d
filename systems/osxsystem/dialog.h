// The file dialogs of the desktop: open and save, answered with a POSIX path.
#pragma once
#include <string>

#include "system/dialog.h"

// Runs the desktop's standard dialog program. Cancelling gives false with no message; a
// failure gives false with one line on standard error; `path` changes only on success.
class OSXDialog : public PDialog {
public:
    // The first argument is not used.
    bool open(const std::string& title, std::string& path) override;
    bool save(const std::string& title, std::string& path) override;
};

extern OSXDialog osxDialog;

// Turns a "file://localhost" URL into its path in place, decoding percent escapes; throws
// Exception for another prefix or a "%00" escape, leaving the text unchanged.
void urlToFile(char* url);
