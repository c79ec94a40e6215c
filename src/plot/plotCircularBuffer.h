#pragma once

#include <cfloat>
#include <cstdint>
#include <memory>

// One trend sample: the value, then its time as a Modified Julian Date of a
// UTC instant.
struct plotDynamicPoint
{
    double value = 0.0;
    double time = 0.0;
};

// A ring of a fixed number of slots, allocated once: a push is constant time
// and never allocates; when the ring is full the oldest element is overwritten.
template <class T>
class CircularBuffer
{
public:
    static constexpr std::uint64_t minimumCapacity = 4;

    explicit CircularBuffer(std::uint64_t capacity)
        : capacity_(capacity < minimumCapacity ? minimumCapacity : capacity)
        , slots_(new T[capacity_]())
    {
    }
    virtual ~CircularBuffer() = default;
    CircularBuffer(const CircularBuffer&) = delete;
    CircularBuffer& operator=(const CircularBuffer&) = delete;

    // Appends an element, overwriting the oldest when full; the new size.
    virtual std::uint64_t Push(const T& element)
    {
        slots_[(start_ + size_) % capacity_] = element;
        if (size_ < capacity_)
            ++size_;
        else
            start_ = (start_ + 1) % capacity_;
        return size_;
    }

    // Forgets every element; the slots keep their old contents.
    virtual void Clear()
    {
        size_ = 0;
        start_ = 0;
    }

    // The i-th oldest element; callers pass i below the size. An index beyond
    // the capacity gives the oldest element.
    const T& Get(std::uint64_t i) const { return slots_[i < capacity_ ? (start_ + i) % capacity_ : start_]; }

    std::uint64_t GetCapacity() const { return capacity_; }
    std::uint64_t GetSize() const { return size_; }
    bool IsEmpty() const { return size_ == 0; }

private:
    std::uint64_t capacity_;
    std::uint64_t start_ = 0;
    std::uint64_t size_ = 0;
    std::unique_ptr<T[]> slots_;
};

// The samples of one trace, with the largest and smallest value pushed since
// the last clear, so that fitting the axes needs no scan of the samples.
// Values that are not numbers leave the extremes alone.
class DynamicPointCircularBuffer : public CircularBuffer<plotDynamicPoint>
{
public:
    using CircularBuffer::CircularBuffer;

    std::uint64_t Push(const plotDynamicPoint& point) override
    {
        if (point.value > largest_)
            largest_ = point.value;
        if (point.value < smallest_)
            smallest_ = point.value;
        return CircularBuffer::Push(point);
    }

    void Clear() override
    {
        CircularBuffer::Clear();
        largest_ = -DBL_MAX;
        smallest_ = DBL_MAX;
    }

    double GetLargest() const { return largest_; }
    double GetSmallest() const { return smallest_; }

private:
    double largest_ = -DBL_MAX;
    double smallest_ = DBL_MAX;
};
