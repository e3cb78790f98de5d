// PPM reader for the plain (text, "P3") form.
#include "base/image.h"
#include "base/imagefile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

bool isSeparator(int c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f';
}

// One header number: blanks and "#" comments before it, then decimal digits ended by a
// blank or a comment. False for anything else.
bool readHeaderNumber(FILE* file, long* value) {
    int c = getc(file);
    for (;;) {
        while (isSeparator(c)) c = getc(file);
        if (c != '#') break;
        while (c != '\n' && c != EOF) c = getc(file);
    }
    char text[24];
    size_t n = 0;
    while (c != EOF && !isSeparator(c) && c != '#') {
        if (n + 1 >= sizeof text) return false;
        text[n++] = static_cast<char>(c);
        c = getc(file);
    }
    if (c == '#') ungetc(c, file);
    text[n] = '\0';
    if (n == 0 || !isdigit(static_cast<unsigned char>(text[0]))) return false;
    char* end;
    *value = strtol(text, &end, 10);
    return *end == '\0';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Stores each counted token of [p, end) as the next byte, its low 8 bits as strtoll reads
// it; a token counts when it reads as a non-zero number or starts with "0". `end` is a
// separator or the terminating NUL.
void storeSamples(const char* p, const char* end, unsigned char* out, size_t* stored, size_t wanted) {
    size_t n = *stored;
    while (p < end && n < wanted) {
        while (p < end && isSeparator(*p)) ++p;
        if (p >= end) break;
        // Ordinary samples are short runs of digits: read them here. Signs and runs long
        // enough to overflow go to strtoll itself.
        const char* digits = p;
        unsigned long long v = 0;
        while (isDigit(*p) && p - digits < 18) v = v * 10 + static_cast<unsigned>(*p++ - '0');
        if (p == digits || isDigit(*p)) {
            char* stop;
            const long long sv = strtoll(digits, &stop, 10);
            v = static_cast<unsigned long long>(sv);
            p = stop > digits ? stop : digits;
            if (sv == 0 && *digits != '0') {
                while (p < end && !isSeparator(*p)) ++p;
                continue;
            }
        }
        out[n++] = static_cast<unsigned char>(v & 0xFF);
        while (p < end && !isSeparator(*p)) ++p;
    }
    *stored = n;
}

Image* readPpm(FILE* file, int64_t fileSize) {
    char tag[2];
    if (fread(tag, 1, 2, file) != 2 || tag[0] != 'P' || tag[1] != '3') return nullptr;
    // The rest of the tag's line may carry the sizes already, as in "P3 2 2 255".
    int c = getc(file);
    if (c != EOF && !isSeparator(c) && c != '#') return nullptr;
    if (c != EOF) ungetc(c, file);
    long width = 0, height = 0, maximum = 0;
    if (!readHeaderNumber(file, &width) || !readHeaderNumber(file, &height) ||
        !readHeaderNumber(file, &maximum))
        return nullptr;
    if (!imageSizeAllowed(width, height)) return nullptr;
    const size_t wanted = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    // Every value takes a digit and a separator, the last one no separator: a file with
    // less room than that cannot hold its pixels, and its size is known before the
    // buffer for them is asked for.
    const long at = ftell(file);
    if (at < 0 || fileSize - at < static_cast<int64_t>(wanted) * 2 - 1) return nullptr;
    // Zeroed: values the file lacks read as 0.
    unsigned char* pixels = static_cast<unsigned char*>(calloc(wanted, 1));
    if (!pixels) return nullptr;

    // The samples are one stream of tokens, however the lines are cut; a chunk is parsed
    // up to its last separator and the token cut off there moves to the next chunk.
    std::vector<char> buf(1 << 16);
    size_t held = 0, stored = 0;
    bool atEnd = false;
    while (stored < wanted && !atEnd) {
        if (held + 4096 > buf.size() - 1) buf.resize(buf.size() * 2);
        const size_t got = fread(buf.data() + held, 1, buf.size() - 1 - held, file);
        atEnd = got == 0;
        held += got;
        buf[held] = '\0';
        size_t cut = held;
        if (!atEnd) {
            while (cut > 0 && !isSeparator(buf[cut - 1])) --cut;
        }
        // A chunk without a separator is part of one long token: read on.
        if (cut == 0 && !atEnd) continue;
        const char save = buf[cut];
        buf[cut] = '\0';
        storeSamples(buf.data(), buf.data() + cut, pixels, &stored, wanted);
        buf[cut] = save;
        memmove(buf.data(), buf.data() + cut, held - cut);
        held -= cut;
    }

    return imageAdopt(static_cast<int>(width), static_cast<int>(height), 24, pixels);
}

}  // namespace

Image* ImageLoadPPM::load(const char* path, const char* extension) {
    if (strcasecmp(extension, "ppm") != 0) return nullptr;
    int64_t size = 0;
    FILE* file = imageOpenFile(path, "r", &size);
    if (!file) return nullptr;
    Image* img = nullptr;
    try {
        img = readPpm(file, size);
    } catch (const std::bad_alloc&) {
        img = nullptr;
    }
    fclose(file);
    return img;
}
