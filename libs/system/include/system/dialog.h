// The file-dialog service: interface and facade (`dialog`).
#pragma once
#include <string>

// Callers use one global facade, which holds a pointer to whichever implementation setImp bound
// last.
class PDialog {
public:
    virtual bool open(const std::string& title, std::string& path) = 0;
    virtual bool save(const std::string& title, std::string& path) = 0;

protected:
    virtual ~PDialog() = default;
};

class IDialog : public PDialog {
public:
    constexpr IDialog() : imp(nullptr) {}

    void setImp(PDialog* p) { imp = p; }

    bool open(const std::string& title, std::string& path) override;
    bool save(const std::string& title, std::string& path) override;

    // Null until setImp runs; not owned, so the bound object must outlive its use.
    PDialog* imp;
};

extern IDialog dialog;
