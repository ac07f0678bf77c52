#pragma once
// A value that records share (a collection handed from one record to the next): one word that
// points at a block holding the value and the count of its holders, where a shared_ptr takes two
// words (and its block two more). Never null: a handle is made with its value, and a handle moved
// from is only assigned to or destroyed.
#include <atomic>
#include <cstdint>
#include <utility>

namespace tessary::inline foundation {

// A value and the count of the handles that hold it: the block a one-word handle points at.
template <class T>
struct CountedBlock {
  T value;
  std::atomic<uint32_t> holders{1};

  void Hold() { holders.fetch_add(1, std::memory_order_relaxed); }
  // One holder fewer: the last one frees the block.
  void Release() {
    if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
};

template <class T>
class Shared {
 public:
  Shared() : block_(new CountedBlock<T>) {}
  Shared(const Shared& other) noexcept : block_(other.block_) { block_->Hold(); }
  Shared(Shared&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  Shared& operator=(Shared other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  ~Shared() {
    if (block_) block_->Release();
  }

  // As a shared_ptr, the value may be changed through a const handle: the record is not its owner.
  T& operator*() const { return block_->value; }
  T* operator->() const { return &block_->value; }
  // Whether the two hold the same value (not two equal values).
  friend bool operator==(const Shared& a, const Shared& b) { return a.block_ == b.block_; }

 private:
  CountedBlock<T>* block_;
};

}  // namespace tessary::foundation
