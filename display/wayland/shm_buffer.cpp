/*
 * Allocates an anonymous memory file, maps it for drawing and wraps the same pages in a wl_buffer,
 * which the destructor releases together with the mapping.
 */
#include "display/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <limits>

namespace kismo {

std::unique_ptr<ShmBuffer> ShmBuffer::create(wl_shm* shm, std::int32_t width,
                                             std::int32_t height) {
  if (width <= 0 || height <= 0) return nullptr;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const std::size_t size = count * sizeof(std::uint32_t);
  // The pool size travels as a signed 32-bit number; this limit also keeps the `width * 4` stride
  // in range.
  if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return nullptr;

  const int fd = memfd_create("kismo-surface", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return nullptr;
  std::unique_ptr<ShmBuffer> result(new ShmBuffer);
  // Growing the file fills it with zeros, which is what makes a new buffer black.
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
    close(fd);
    return nullptr;
  }
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  result->memory_ = memory;
  result->size_ = size;

  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(size));
  result->buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4,
                                              WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive, and the mapping outlasts the descriptor, so both can
  // go now.
  wl_shm_pool_destroy(pool);
  close(fd);
  result->width_ = width;
  result->height_ = height;
  return result;
}

ShmBuffer::~ShmBuffer() {
  if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
  if (memory_ != nullptr) munmap(memory_, size_);
}

}  // namespace kismo
