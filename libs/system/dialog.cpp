// The file-dialog facade.
#include "system/dialog.h"

#include <cassert>

// Forwards the file-dialog calls to the bound implementation, which setImp has to supply before
// the first call.
IDialog dialog;

bool IDialog::open(const std::string& title, std::string& path) {
    assert(imp);
    return imp->open(title, path);
}

bool IDialog::save(const std::string& title, std::string& path) {
    assert(imp);
    return imp->save(title, path);
}
