#ifndef VLINK_LINK_COUNTEDPOINTER_H
#define VLINK_LINK_COUNTEDPOINTER_H

#include <cstddef>

// Base of every shared model object. The count is plain, not atomic: the
// driver is single-threaded.
class Counter {
public:
  int count = 0;

  Counter() = default;
  Counter(const Counter &) = delete;
  Counter &operator=(const Counter &) = delete;
  virtual ~Counter() = default;

  void inc() { ++count; }
  void dec() {
    if (--count == 0)
      delete this;
  }
};

// The only way model objects are held: every copy takes a count, and the
// object goes when the last pointer to it does.
template <typename T> class CountedPointer {
public:
  T *ptr = nullptr;

  CountedPointer() = default;
  CountedPointer(std::nullptr_t) {}
  CountedPointer(T *p) : ptr(p) { take(); }
  CountedPointer(const CountedPointer &other) : ptr(other.ptr) { take(); }
  // A move hands the count over and leaves the source null.
  CountedPointer(CountedPointer &&other) noexcept : ptr(other.ptr) { other.ptr = nullptr; }
  // Conversion from a pointer to a derived class (InputSection to Section).
  template <typename U>
  CountedPointer(const CountedPointer<U> &other) : ptr(other.ptr) { take(); }
  ~CountedPointer() { clr(); }

  CountedPointer &operator=(const CountedPointer &other) {
    if (ptr != other.ptr) {
      clr();
      ptr = other.ptr;
      take();
    }
    return *this;
  }
  CountedPointer &operator=(CountedPointer &&other) noexcept {
    if (this != &other) {
      clr();
      ptr = other.ptr;
      other.ptr = nullptr;
    }
    return *this;
  }

  // Releases the count (which may destroy the object) and leaves null.
  void clr() {
    if (ptr) {
      T *old = ptr;
      ptr = nullptr;
      old->dec();
    }
  }
  // Stores p and takes a count on it.
  void set(T *p) {
    if (p == ptr)
      return;
    clr();
    ptr = p;
    take();
  }

  T &operator*() const { return *ptr; }
  T *operator->() const { return ptr; }
  T *get() const { return ptr; }
  explicit operator bool() const { return ptr != nullptr; }
  bool operator==(const CountedPointer &other) const { return ptr == other.ptr; }

private:
  void take() {
    if (ptr)
      ptr->inc();
  }
};

#endif
