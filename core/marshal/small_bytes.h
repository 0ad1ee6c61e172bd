#pragma once
// A run of bytes that keeps a few in itself and more on the heap. Most of what an edit writes is
// a few bytes (an integer's form, a link, a type byte), and a one-click edit writes hundreds of
// them: kept inline, they cost no allocation each.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <ranges>

#include "marshal/save_image.h"

namespace tessaric {

template <typename Range>
concept ContiguousBytes = std::ranges::contiguous_range<Range> &&
    std::same_as<std::ranges::range_value_t<Range>, std::uint8_t>;

class SmallBytes {
  public:
    // As many bytes as stay inline; an integer's form with its type byte takes at most six.
    static constexpr std::size_t kInline = 16;

    SmallBytes() noexcept : inline_{} {}
    // Any contiguous bytes: a ByteView, a Bytes, an array.
    template <ContiguousBytes Range>
    SmallBytes(const Range& bytes) : SmallBytes() {  // NOLINT: any bytes convert
        append(ByteView(std::ranges::data(bytes), std::ranges::size(bytes)));
    }
    SmallBytes(std::initializer_list<std::uint8_t> bytes) : SmallBytes() {
        append(ByteView(bytes.begin(), bytes.size()));
    }
    SmallBytes(const SmallBytes& other) : SmallBytes() { append(other); }
    SmallBytes(SmallBytes&& other) noexcept;
    SmallBytes& operator=(SmallBytes other) noexcept;
    ~SmallBytes();

    const std::uint8_t* data() const { return OnHeap() ? heap_ : inline_; }
    std::uint8_t* data() { return OnHeap() ? heap_ : inline_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const std::uint8_t* begin() const { return data(); }
    const std::uint8_t* end() const { return data() + size_; }
    std::uint8_t* begin() { return data(); }
    std::uint8_t* end() { return data() + size_; }
    std::uint8_t operator[](std::size_t at) const { return data()[at]; }
    std::uint8_t& operator[](std::size_t at) { return data()[at]; }
    operator ByteView() const { return {data(), size_}; }  // NOLINT: read as any bytes

    // Room for `capacity` bytes in all, made at once.
    void reserve(std::size_t capacity);
    void push_back(std::uint8_t byte) {
        if (size_ == capacity_) Grow(size_ + 1);
        data()[size_++] = byte;
    }
    // The bytes after these; they must not be a part of these.
    void append(ByteView bytes) {
        if (bytes.empty()) return;
        if (size_ + bytes.size() > capacity_) Grow(size_ + bytes.size());
        std::memcpy(data() + size_, bytes.data(), bytes.size());
        size_ += bytes.size();
    }
    // Leaves out [first, last).
    void erase(const std::uint8_t* first, const std::uint8_t* last);

    friend bool operator==(const SmallBytes& a, const SmallBytes& b) {
        return std::ranges::equal(ByteView(a), ByteView(b));
    }

  private:
    bool OnHeap() const { return capacity_ > kInline; }
    // Room for at least `size` bytes, and for as many again as these have room for.
    void Grow(std::size_t size);
    // Holds what `other` held, which is left empty; these must hold nothing on the heap.
    void TakeFrom(SmallBytes& other) noexcept;

    std::size_t size_ = 0;
    std::size_t capacity_ = kInline;
    union {
        std::uint8_t inline_[kInline];
        std::uint8_t* heap_;
    };
};

}  // namespace tessaric
