#pragma once
// The base of every data object of the character model and the owning,
// growable list of such objects.
//
// Copy protocol: target->Assign(source) asks the source to copy itself into
// the target (AssignTo) unless the target's class knows the source itself.
// A class that cannot make the copy raises the assignment error, a
// karvelo::ConvertError reading "<from> を <to> に代入することはできません"
// with the class names, or "nil" for a missing object.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/error.h"
#include "text/line_list.h"

namespace karvelo {

// A growable byte buffer with a read/write position, the medium of the data
// objects' stream operations. Reads past the end throw karvelo::StreamError
// and never crash.
class ByteStream {
public:
    ByteStream() = default;
    explicit ByteStream(std::string data) : data_(std::move(data)) {}

    const std::string& Data() const { return data_; }
    std::size_t Size() const { return data_.size(); }
    std::size_t Position() const { return pos_; }
    void SetPosition(std::size_t pos) { pos_ = pos < data_.size() ? pos : data_.size(); }
    std::size_t Remaining() const { return data_.size() - pos_; }

    // Writes at the position, overwriting or growing the buffer.
    void Write(const void* bytes, std::size_t n);
    void WriteByte(std::uint8_t b) { Write(&b, 1); }
    void WriteInt32(std::int32_t v);
    // A short text: one length byte and the bytes (see the .cpp for texts of
    // 255 bytes or more).
    void WriteShortText(std::string_view text);
    // A long text: a 4-byte length and the bytes.
    void WriteLongText(std::string_view text);

    // Each throws karvelo::StreamError when the stream ends too soon.
    void Read(void* bytes, std::size_t n);
    std::uint8_t ReadByte();
    std::int32_t ReadInt32();
    std::string ReadShortText();
    std::string ReadLongText();

private:
    std::string data_;
    std::size_t pos_ = 0;
};

// A tag list in a stream: the number of tags (4 bytes), then each tag as a
// long text. Reading replaces the list's lines (through its own mode).
void WriteTagList(ByteStream& stream, const text::LineList& tags);
void ReadTagList(ByteStream& stream, text::LineList& tags);

// The assignment error for copying an object of class `from` into one of
// class `to` (either may be "nil").
[[noreturn]] void ThrowAssignError(std::string_view from, std::string_view to);

class TSongData {
public:
    TSongData() = default;
    TSongData(const TSongData&) = delete;
    TSongData& operator=(const TSongData&) = delete;
    virtual ~TSongData() = default;

    virtual const char* ClassName() const { return "TSongData"; }

    // Copies source into this object; a null source raises the assignment
    // error. The default asks the source (AssignTo).
    virtual void Assign(const TSongData* source);
    void Assign(const TSongData& source) { Assign(&source); }

    // Copies this object into target; the default raises the assignment
    // error (this class, the target's class or "nil").
    virtual void AssignTo(TSongData* target) const;

    virtual void ReadFromStream(ByteStream& stream) = 0;
    virtual void WriteToStream(ByteStream& stream) const = 0;
};

// Name of an object's class for the assignment error: "nil" for none.
inline const char* ClassNameOf(const TSongData* object) { return object ? object->ClassName() : "nil"; }

// Owns its items; slots [0, Count) hold them, the slot array's length is the
// capacity. Concrete lists name the element class through CreateItem and
// offer Items and Add typed to it.
class TSongDataArray : public TSongData {
public:
    using Comparison = std::function<int(const TSongData&, const TSongData&)>;

    ~TSongDataArray() override;
    const char* ClassName() const override { return "TSongDataArray"; }

    int Count() const { return count_; }
    int Capacity() const { return static_cast<int>(items_.size()); }
    // Growing adds empty slots; lowering frees the items beyond the new
    // capacity. A negative capacity counts as 0.
    void SetCapacity(int capacity);

    // The item at index, or null outside [0, Count).
    TSongData* Items(int index) const;
    // A new item at the end, made by CreateItem; grows the capacity by 4 up
    // to 8, by 16 up to 64 and by a quarter beyond.
    TSongData* Add();
    // Frees the item at index and closes the gap. An index outside
    // [0, Count) does nothing.
    void Delete(int index);
    // Frees every item; capacity and count become 0.
    void Clear();
    // In-place quicksort of the items (not stable), which never takes more
    // than n log n comparisons (song_data.cpp).
    void Sort(const Comparison& compare);

    // The target must be a TSongDataArray: it is cleared, takes this list's
    // capacity and gets a copy of each item through the item's Assign.
    void AssignTo(TSongData* target) const override;

    // Count (4 bytes), then each item; reading clears the list first. A
    // stream that ends early throws karvelo::StreamError, with the items read
    // so far kept.
    void ReadFromStream(ByteStream& stream) override;
    void WriteToStream(ByteStream& stream) const override;

protected:
    // Refuses every target; concrete lists accept any.
    virtual void CheckAssignTarget(const TSongDataArray* target) const;
    // Makes a new item of the element class, stores it in slot index and
    // returns it.
    virtual TSongData* CreateItem(int index) = 0;

    // For CreateItem: stores item in slot index and returns it.
    template <class T>
    T* StoreItem(int index, std::unique_ptr<T> item) {
        T* raw = item.get();
        items_[static_cast<std::size_t>(index)] = std::move(item);
        return raw;
    }

protected:
    // Sort with any comparison of two items (negative, zero, positive): the
    // concrete lists sort with theirs without a call through Comparison.
    template <class Compare>
    void SortBy(const Compare& compare);

private:
    template <class Compare>
    void QuickSort(int lo, int hi, int depth, const Compare& compare);

    int count_ = 0;
    std::vector<std::unique_ptr<TSongData>> items_;
};

template <class Compare>
void TSongDataArray::SortBy(const Compare& compare) {
    if (count_ > 1) QuickSort(0, count_ - 1, 3 * std::bit_width(static_cast<unsigned>(count_)), compare);
}

// The pivot is the object in the middle slot when the range is taken up. The
// smaller part is sorted by recursion and the larger one by the loop, which
// keeps the stack shallow whatever the input; the parts are disjoint, so the
// order in which they are sorted does not change the result.
//
// An order built against the middle pivot makes each pass split off one
// item, n passes over n items. Each range may therefore be split `depth`
// times, three times the depth of an even split; a range still unsorted
// after that is heap-sorted, so that no order costs more than n log n
// comparisons. Each part of a split gets the same allowance, so the order
// in which they are sorted still does not matter, and every input that
// never uses up its allowance (any order but one built to defeat the
// pivot) is sorted exactly as before; with equal items, which of them ends
// where may differ for the others.
template <class Compare>
void TSongDataArray::QuickSort(int lo, int hi, int depth, const Compare& compare) {
    auto at = [this](int i) -> std::unique_ptr<TSongData>& { return items_[static_cast<std::size_t>(i)]; };
    while (lo < hi) {
        if (depth-- == 0) {
            const auto less = [&compare](const std::unique_ptr<TSongData>& a, const std::unique_ptr<TSongData>& b) {
                return compare(*a, *b) < 0;
            };
            std::make_heap(items_.begin() + lo, items_.begin() + hi + 1, less);
            std::sort_heap(items_.begin() + lo, items_.begin() + hi + 1, less);
            return;
        }
        int i = lo, j = hi;
        const TSongData& pivot = *at(lo + (hi - lo) / 2);
        do {
            while (i < hi && compare(*at(i), pivot) < 0) ++i;
            while (j > lo && compare(*at(j), pivot) > 0) --j;
            if (i <= j) {
                std::swap(at(i), at(j));
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - lo < hi - i) {
            if (lo < j) QuickSort(lo, j, depth, compare);
            lo = i;
        } else {
            if (i < hi) QuickSort(i, hi, depth, compare);
            hi = j;
        }
    }
}

// Typed access for a concrete list of element class T.
template <class T>
class TTypedSongDataArray : public TSongDataArray {
public:
    T* Items(int index) const { return static_cast<T*>(TSongDataArray::Items(index)); }
    T* Add() { return static_cast<T*>(TSongDataArray::Add()); }

protected:
    void CheckAssignTarget(const TSongDataArray*) const override {}
    TSongData* CreateItem(int index) override { return StoreItem(index, std::make_unique<T>()); }
};

}  // namespace karvelo
