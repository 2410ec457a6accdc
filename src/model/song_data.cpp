#include "model/song_data.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace karvelo {

namespace {

[[noreturn]] void ThrowShortStream() { throw StreamError("ストリームのデータが途中で終わっています"); }

// One-byte length of a short text, and its escape. A text of 255 bytes or
// more cannot carry its length in one byte; cutting it would lose data and
// writing a wrapped length would desynchronise everything after it. Such a
// text is written as the byte 255, a 4-byte length and the bytes, so that it
// reads back whole; texts up to 254 bytes keep the one-byte form.
constexpr std::uint8_t kLongShortText = 255;

// A list of items that carry nothing in the stream accepts at most this many
// items, so that a damaged count cannot make it allocate without end. (Only
// the character lists are such; the program never streams them.)
constexpr std::int32_t kMaxEmptyItems = 1 << 20;

}  // namespace

void ByteStream::Write(const void* bytes, std::size_t n) {
    if (n == 0) return;
    if (pos_ + n > data_.size()) data_.resize(pos_ + n);
    std::memcpy(data_.data() + pos_, bytes, n);
    pos_ += n;
}

void ByteStream::WriteInt32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                               static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
    Write(b, 4);
}

void ByteStream::WriteShortText(std::string_view text) {
    if (text.size() < kLongShortText) {
        WriteByte(static_cast<std::uint8_t>(text.size()));
        Write(text.data(), text.size());
        return;
    }
    WriteByte(kLongShortText);
    WriteLongText(text);
}

void ByteStream::WriteLongText(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw StreamError("ストリームに書き込むテキストが長すぎます");
    WriteInt32(static_cast<std::int32_t>(text.size()));
    Write(text.data(), text.size());
}

void ByteStream::Read(void* bytes, std::size_t n) {
    if (n > Remaining()) ThrowShortStream();
    if (n == 0) return;
    std::memcpy(bytes, data_.data() + pos_, n);
    pos_ += n;
}

std::uint8_t ByteStream::ReadByte() {
    std::uint8_t b = 0;
    Read(&b, 1);
    return b;
}

std::int32_t ByteStream::ReadInt32() {
    std::uint8_t b[4];
    Read(b, 4);
    const std::uint32_t u =
        std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
    return static_cast<std::int32_t>(u);
}

std::string ByteStream::ReadShortText() {
    const std::uint8_t n = ReadByte();
    if (n == kLongShortText) return ReadLongText();
    std::string text(n, '\0');
    Read(text.data(), n);
    return text;
}

std::string ByteStream::ReadLongText() {
    const std::int32_t n = ReadInt32();
    // Checked before allocating: a damaged length must not ask for gigabytes.
    if (n < 0 || static_cast<std::size_t>(n) > Remaining()) ThrowShortStream();
    std::string text(static_cast<std::size_t>(n), '\0');
    Read(text.data(), text.size());
    return text;
}

void WriteTagList(ByteStream& stream, const text::LineList& tags) {
    stream.WriteInt32(static_cast<std::int32_t>(tags.Count()));
    for (const std::string& tag : tags) stream.WriteLongText(tag);
}

void ReadTagList(ByteStream& stream, text::LineList& tags) {
    const std::int32_t n = stream.ReadInt32();
    // Each tag takes at least its 4-byte length.
    if (n < 0 || static_cast<std::size_t>(n) > stream.Remaining() / 4) ThrowShortStream();
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) lines.push_back(stream.ReadLongText());
    tags.Assign(lines);
}

void ThrowAssignError(std::string_view from, std::string_view to) {
    std::string message(from);
    message += " を ";
    message += to;
    message += " に代入することはできません";
    throw ConvertError(message);
}

void TSongData::Assign(const TSongData* source) {
    if (!source) ThrowAssignError("nil", ClassName());
    source->AssignTo(this);
}

void TSongData::AssignTo(TSongData* target) const { ThrowAssignError(ClassName(), ClassNameOf(target)); }

TSongDataArray::~TSongDataArray() { Clear(); }

void TSongDataArray::SetCapacity(int capacity) {
    if (capacity < 0) capacity = 0;
    if (capacity < count_) count_ = capacity;
    items_.resize(static_cast<std::size_t>(capacity));
}

TSongData* TSongDataArray::Items(int index) const {
    if (index < 0 || index >= count_) return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

TSongData* TSongDataArray::Add() {
    const int c = Capacity();
    if (c == count_) {
        int grown;
        if (c <= 8) {
            grown = c + 4;
        } else if (c <= 64) {
            grown = c + 16;
        } else {
            grown = c + c / 4;
        }
        SetCapacity(grown);
    }
    TSongData* item = CreateItem(count_);
    ++count_;
    return item;
}

void TSongDataArray::Delete(int index) {
    if (index < 0 || index >= count_) return;
    const auto first = items_.begin() + index;
    first->reset();
    std::move(first + 1, items_.begin() + count_, first);
    --count_;
}

void TSongDataArray::Clear() {
    items_.clear();
    items_.shrink_to_fit();
    count_ = 0;
}

void TSongDataArray::Sort(const Comparison& compare) { SortBy(compare); }

void TSongDataArray::CheckAssignTarget(const TSongDataArray* target) const {
    ThrowAssignError(ClassName(), ClassNameOf(target));
}

void TSongDataArray::AssignTo(TSongData* target) const {
    auto* list = dynamic_cast<TSongDataArray*>(target);
    if (!list) ThrowAssignError(ClassName(), ClassNameOf(target));
    if (list == this) return;
    list->Clear();
    list->SetCapacity(Capacity());
    CheckAssignTarget(list);
    for (int i = 0; i < count_; ++i) list->Add()->Assign(items_[static_cast<std::size_t>(i)].get());
}

void TSongDataArray::WriteToStream(ByteStream& stream) const {
    stream.WriteInt32(count_);
    for (int i = 0; i < count_; ++i) items_[static_cast<std::size_t>(i)]->WriteToStream(stream);
}

void TSongDataArray::ReadFromStream(ByteStream& stream) {
    Clear();
    const std::int32_t n = stream.ReadInt32();
    if (n < 0) ThrowShortStream();
    if (n == 0) return;
    // A fresh item writes the fewest bytes an item can take; a count that
    // needs more bytes than are left is damage, refused before allocating.
    ByteStream probe;
    SetCapacity(1);
    CreateItem(0)->WriteToStream(probe);
    Clear();
    const std::size_t least = probe.Size();
    if (least == 0 ? n > kMaxEmptyItems : static_cast<std::size_t>(n) > stream.Remaining() / least) ThrowShortStream();
    for (std::int32_t i = 0; i < n; ++i) Add()->ReadFromStream(stream);
}

}  // namespace karvelo
