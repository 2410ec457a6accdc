// The conversions of text/encoding.h with glibc's iconv. Its "CP932" is
// Microsoft's table plus the nine JIS code points that encoding.h names, which
// it converts one way, to the same codes; so it gives what the Windows build
// gives.
#include <iconv.h>

#include <cerrno>
#include <cstddef>

#include "text/encoding.h"
#include "text/error.h"
#include "text/sjis.h"

namespace karvelo::text {

namespace {

// One conversion descriptor per thread and direction, opened on first use
// (iconv_open loads the converter's module once per process, but each call
// still costs more than converting a line).
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw Error(std::string("iconv: ") + from + " -> " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in`, handing the output to sink(const char*, size_t) piece by
    // piece. At a sequence the converter refuses (or an incomplete one at the
    // end), skip(pos) is asked how many bytes to step over (and may emit a
    // replacement through the sink); skipping 0 stops the conversion.
    template <typename Sink, typename Skip>
    void Run(std::string_view in, Sink sink, Skip skip) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buffer[4096];
        std::size_t pos = 0;
        while (pos < in.size()) {
            char* ip = const_cast<char*>(in.data() + pos);
            std::size_t left = in.size() - pos;
            char* op = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t r = iconv(cd_, &ip, &left, &op, &room);
            const int err = errno;
            if (op != buffer) sink(buffer, static_cast<std::size_t>(op - buffer));
            pos = in.size() - left;
            if (r != static_cast<std::size_t>(-1) || pos >= in.size()) break;
            if (err == E2BIG) continue;
            const std::size_t step = skip(pos);
            if (step == 0) break;
            pos += step;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
    }

private:
    iconv_t cd_;
};

Converter& Utf8Checker() {
    thread_local Converter c("UTF-32LE", "UTF-8");
    return c;
}
Converter& ToSjis() {
    thread_local Converter c("CP932", "UTF-8");
    return c;
}
Converter& FromSjis() {
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

// Length of the UTF-8 sequence that starts with byte b, as its lead byte
// announces it; 1 for a byte that starts none.
std::size_t Utf8Length(unsigned char b) {
    if (b >= 0xF0 && b <= 0xF4) return 4;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    return 1;
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
    bool ok = true;
    Utf8Checker().Run(
        bytes, [](const char*, std::size_t) {},
        [&](std::size_t) {
            ok = false;
            return std::size_t{0};
        });
    return ok;
}

SjisText Utf8ToSjis(std::string_view utf8) {
    SjisText out;
    out.text.reserve(utf8.size());
    ToSjis().Run(
        utf8, [&](const char* p, std::size_t n) { out.text.append(p, n); },
        [&](std::size_t pos) {
            out.text += '?';
            out.replaced = true;
            // A character the table lacks is skipped whole; a byte that
            // starts no well-formed character is skipped alone.
            std::size_t n = Utf8Length(static_cast<unsigned char>(utf8[pos]));
            if (pos + n > utf8.size() || !IsUtf8(utf8.substr(pos, n))) n = 1;
            return n;
        });
    return out;
}

std::string SjisToUtf8(std::string_view sjis) {
    std::string out;
    out.reserve(sjis.size() + sjis.size() / 2);
    // Where iconv refuses, the program's reading decides how far to step: a
    // lead byte takes the byte after it, whatever it is (0x80, 0xA0 and
    // 0xFD-0xFF, which iconv refuses as well, are single bytes).
    FromSjis().Run(
        sjis, [&](const char* p, std::size_t n) { out.append(p, n); },
        [&](std::size_t pos) {
            out += '?';
            return (IsLeadByte(sjis[pos]) && pos + 1 < sjis.size()) ? std::size_t{2} : std::size_t{1};
        });
    return out;
}

}  // namespace karvelo::text
