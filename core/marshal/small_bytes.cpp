/*
 * Moves, grows and frees the byte run; the capacity alone tells whether the union holds inline
 * bytes or an owned heap pointer, so the two must change together.
 */
#include "marshal/small_bytes.h"

#include <cstring>
#include <utility>

namespace tessaric {

SmallBytes::SmallBytes(SmallBytes&& other) noexcept : SmallBytes() { TakeFrom(other); }

SmallBytes& SmallBytes::operator=(SmallBytes other) noexcept {
    if (OnHeap()) delete[] heap_;
    size_ = 0;
    capacity_ = kInline;
    TakeFrom(other);
    return *this;
}

void SmallBytes::TakeFrom(SmallBytes& other) noexcept {
    if (other.OnHeap()) {
        heap_ = std::exchange(other.heap_, nullptr);
        capacity_ = std::exchange(other.capacity_, kInline);
    } else {
        std::memcpy(inline_, other.inline_, other.size_);
    }
    size_ = std::exchange(other.size_, 0);
}

SmallBytes::~SmallBytes() {
    if (OnHeap()) delete[] heap_;
}

void SmallBytes::reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    auto* bytes = new std::uint8_t[capacity];
    std::memcpy(bytes, data(), size_);
    if (OnHeap()) delete[] heap_;
    // The pointer shares storage with the inline bytes, so it is set only after they are copied
    // out.
    heap_ = bytes;
    capacity_ = capacity;
}

// Pushing a 17th byte asks for 17 and gets max(17, 32) = 32.
void SmallBytes::Grow(std::size_t size) { reserve(std::max(size, 2 * capacity_)); }

void SmallBytes::erase(const std::uint8_t* first, const std::uint8_t* last) {
    const auto from = static_cast<std::size_t>(first - data());
    const auto count = static_cast<std::size_t>(last - first);
    // The ranges may overlap, hence memmove: with size 10, from 2 and count 3, five bytes move
    // down.
    std::memmove(data() + from, last, size_ - from - count);
    size_ -= count;
}

}  // namespace tessaric
