// A wl_buffer in shared memory that holds one finished ARGB drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

struct wl_buffer;
struct wl_shm;

namespace kismo {

class ShmBuffer {
 public:
  // A `width` x `height` buffer in ARGB8888 (premultiplied, native byte
  // order), filled from `pixels` (row after row, `width` pixels each).
  // Null when shared memory cannot be had.
  static std::unique_ptr<ShmBuffer> create(wl_shm* shm, std::int32_t width, std::int32_t height,
                                           std::span<const std::uint32_t> pixels);

  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* buffer() const { return buffer_; }
  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }

 private:
  ShmBuffer() = default;

  wl_buffer* buffer_ = nullptr;
  void* memory_ = nullptr;
  std::size_t size_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

}  // namespace kismo
