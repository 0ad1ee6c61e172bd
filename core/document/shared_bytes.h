#pragma once
// The document's bytes, shared without a copy with whoever needs them as they stand: the bytes
// last written to the file (which the history builds its versions back from) and a comparison
// running on another thread. An edit copies them first when anyone else holds them, so a shared
// copy never changes; a big save thus costs one copy of its bytes until it is edited.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "marshal/save_image.h"

namespace tessaric {

class SharedBytes {
  public:
    SharedBytes() : bytes_(std::make_shared<SaveImage>()) {}
    explicit SharedBytes(SaveImage bytes) : bytes_(std::make_shared<SaveImage>(std::move(bytes))) {}

    const SaveImage& Image() const { return *bytes_; }
    friend bool operator==(const SharedBytes& shared, const SaveImage& bytes) {
        return *shared.bytes_ == bytes;
    }
    operator const SaveImage&() const { return *bytes_; }  // NOLINT(google-explicit-constructor)
    operator ByteView() const { return *bytes_; }          // NOLINT(google-explicit-constructor)
    std::size_t size() const { return bytes_->size(); }
    const std::uint8_t* data() const { return bytes_->data(); }

    // The bytes as they stand, for as long as the holder keeps them: no later edit changes them.
    std::shared_ptr<const SaveImage> Share() const { return bytes_; }
    // The bytes to change in place; copied first when they are shared, so the buffer (and what
    // refers to it, as the index does) may move.
    SaveImage& Writable() {
        // shares are taken only while no edit runs (on the window's thread, or by a save, which
        // holds edits back), so a count read here is never too low; too high costs a copy
        if (bytes_.use_count() > 1) {
            // with room for the edits to grow into, so that the first growth moves nothing again
            auto copy = std::make_shared<SaveImage>();
            copy->reserve(bytes_->size() + std::max<std::size_t>(kRoom, bytes_->size() / 256));
            copy->assign(bytes_->begin(), bytes_->end());
            bytes_ = std::move(copy);
        }
        return *bytes_;
    }

  private:
    static constexpr std::size_t kRoom = 4096;
    std::shared_ptr<SaveImage> bytes_;
};

}  // namespace tessaric
