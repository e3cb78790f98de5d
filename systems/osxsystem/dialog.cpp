// Open and save file dialogs, run by the desktop's standard dialog program (zenity).
#include "osxsystem/dialog.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "math/throwable.h"

extern char** environ;

namespace {

const char filePrefix[] = "file://localhost";
const size_t filePrefixLength = sizeof filePrefix - 1;
const size_t pathBufferSize = 4096;

// The program's exit status for "the user cancelled or closed the dialog".
const int dialogCancelled = 1;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The dialog program prints a plain path; the path buffer holds it as a file URL, which
// urlToFile turns back. Everything but unreserved characters and '/' is escaped, so any
// byte, '%' included, comes back unchanged.
std::string fileURL(const std::string& path) {
    static const char digits[] = "0123456789ABCDEF";
    std::string url = filePrefix;
    for (unsigned char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += char(c);
        } else {
            url += '%';
            url += digits[c >> 4];
            url += digits[c & 15];
        }
    }
    return url;
}

struct DialogRun {
    std::string output;  // what the program printed on standard output
    int status;          // its exit status, or -signal when a signal ended it
};

[[noreturn]] void failWithError(const char* call, int error) {
    Exception e;
    e << call << " got error " << error;
    throw e;
}

// Runs the program with the argument vector (no shell) and collects its standard output.
DialogRun runDialog(const char* const* argv) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) failWithError("pipe2(fds, O_CLOEXEC)", errno);

    posix_spawn_file_actions_t actions;
    int r = posix_spawn_file_actions_init(&actions);
    if (r != 0) {
        close(fds[0]);
        close(fds[1]);
        failWithError("posix_spawn_file_actions_init(&actions)", r);
    }
    r = posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    pid_t pid = -1;
    if (r == 0)
        r = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (r != 0) {
        close(fds[0]);
        failWithError("posix_spawnp(&pid, argv[0], &actions, NULL, argv, environ)", r);
    }

    DialogRun run;
    char chunk[4096];
    for (;;) {
        ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n > 0) {
            // More than a path can hold is an overlong path whatever follows.
            if (run.output.size() < 4 * pathBufferSize) run.output.append(chunk, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    close(fds[0]);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) failWithError("waitpid(pid, &status, 0)", errno);
    }
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    else
        run.status = WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
    return run;
}

// The steps both dialogs share. True with `path` set when a file was chosen.
bool runFileDialog(const char* const* argv, std::string& path) {
    DialogRun run = runDialog(argv);
    if (run.status == dialogCancelled) return false;
    if (run.status != 0) {
        Exception e;
        e << argv[0] << " got status " << run.status;
        throw e;
    }
    // The chosen file is the one line printed; nothing printed means no selection.
    std::string chosen = run.output;
    if (!chosen.empty() && chosen.back() == '\n') chosen.pop_back();
    if (chosen.empty()) return false;

    char buffer[pathBufferSize];
    memset(buffer, 0, sizeof buffer);
    std::string url = fileURL(chosen);
    if (url.size() + 1 > sizeof buffer) {
        Exception e;
        e << "path longer than " << pathBufferSize << " bytes";
        throw e;
    }
    memcpy(buffer, url.c_str(), url.size() + 1);
    urlToFile(buffer);
    path = buffer;
    return true;
}

bool reportingDialog(const char* name, const char* const* argv, std::string& path) {
    try {
        return runFileDialog(argv, path);
    } catch (const Exception& e) {
        fprintf(stderr, "%s failed: %s\n", name, e.text().c_str());
    } catch (const std::bad_alloc&) {
        fprintf(stderr, "%s failed: out of memory\n", name);
    }
    return false;
}

}  // namespace

bool OSXDialog::open(const std::string&, std::string& path) {
    static const char* const argv[] = {"zenity", "--file-selection", nullptr};
    return reportingDialog("OSXDialog::open", argv, path);
}

bool OSXDialog::save(const std::string&, std::string& path) {
    static const char* const argv[] = {"zenity", "--file-selection", "--save", nullptr};
    return reportingDialog("OSXDialog::save", argv, path);
}

void urlToFile(char* url) {
    if (strncmp(url, filePrefix, filePrefixLength) != 0) {
        Exception e;
        e << "expected filename " << url << " to have a prefix " << filePrefix;
        throw e;
    }
    // A "%00" would cut the path short without a word: refuse it before anything changes.
    // The scan decodes as the copy below does, so "%2500" (a "%" and "00") is no such escape.
    for (const char* p = url + filePrefixLength; *p; ++p) {
        if (*p == '%' && hexValue(p[1]) >= 0 && hexValue(p[2]) >= 0) {
            if (hexValue(p[1]) == 0 && hexValue(p[2]) == 0) {
                Exception e;
                e << "expected filename " << url << " to have no %00 escape";
                throw e;
            }
            p += 2;
        }
    }
    // Each hex digit is tested before the next byte is read, so the NUL ends the test.
    char* out = url;
    for (const char* p = url + filePrefixLength; *p; ++p) {
        int high, low;
        if (*p == '%' && (high = hexValue(p[1])) >= 0 && (low = hexValue(p[2])) >= 0) {
            *out++ = char(high * 16 + low);
            p += 2;
        } else {
            *out++ = *p;
        }
    }
    *out = '\0';
}
