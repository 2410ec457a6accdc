// Fuzzing the session file's reader: any bytes are either refused with a
// SessionError or read into a session that writes back to the same session,
// whose entries all name files inside Settings. A crash, a hang, a sanitizer
// report, another exception or a broken invariant (__builtin_trap) is a
// finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/session.h"

namespace {

using namespace karvelo;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    session::Session s;
    try {
        s = session::FromJson(input);
    } catch (const session::SessionError&) {
        return 0;
    }
    Check(s.charactors.size() <= session::kMaxCharactors);
    Check(s.current >= -1 && s.current < static_cast<std::int32_t>(s.charactors.size()));
    for (const session::Charactor& c : s.charactors) {
        Check(session::IsResumableEntry(c.entry));
        Check(c.modifiers.size() <= session::kMaxModifiers);
    }
    Check(s.charactorDialogEntry.empty() || session::IsResumableEntry(s.charactorDialogEntry));
    // What was read is what this program writes: the same session again.
    Check(session::FromJson(session::ToJson(s)) == s);
    return 0;
}
