// A wl_buffer in shared memory that holds one finished, opaque drawing.
#pragma once

#include <cstdint>
#include <memory>

struct wl_buffer;
struct wl_shm;

namespace kismo {

class ShmBuffer {
 public:
  // A `width` x `height` buffer of 0xXXRRGGBB pixels (XRGB8888 in native
  // byte order), row after row, all black. Null when shared memory cannot
  // be had or the size is empty or too large.
  static std::unique_ptr<ShmBuffer> create(wl_shm* shm, std::int32_t width, std::int32_t height);

  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* buffer() const { return buffer_; }
  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  std::uint32_t* row(std::int32_t y) {
    return static_cast<std::uint32_t*>(memory_) + static_cast<std::size_t>(y) * width_;
  }

 private:
  ShmBuffer() = default;

  wl_buffer* buffer_ = nullptr;
  void* memory_ = nullptr;
  std::size_t size_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

}  // namespace kismo
