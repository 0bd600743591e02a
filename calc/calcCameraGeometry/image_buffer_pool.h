#pragma once

// The pixel buffers of one calibration's photographs and their grey, reduced and drawn copies,
// mapped from the system once and handed from image to image (on whichever thread) until the
// calibration ends: the memory of images freed on one of the pool's threads is not kept by that
// thread's malloc arena, and all of it returns to the system at the end. Once the photographs'
// size is known, their grey images and debug canvases share buffers that hold a colour
// photograph, so that a canvas takes the pages a grey image left instead of fresh ones.

#include "jpeg_codec.h"

#include <opencv2/core.hpp>

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace camgeom {

class ImageBufferPool : public cv::MatAllocator
{
public:
    ImageBufferPool() = default;
    ImageBufferPool(const ImageBufferPool &) = delete;
    ImageBufferPool &operator=(const ImageBufferPool &) = delete;
    /* Unmaps the buffers; every image made by the pool must have been released. */
    ~ImageBufferPool() override;

    /* Images of at least a quarter of a colour photograph of `size` (and at most one) take
     * buffers that can hold one from now on, each handed to whichever image of those sizes its
     * written pages serve best. */
    void UseSlotsFor(cv::Size size);
    /* An empty image whose pixels, once created (by an OpenCV call writing into it), are the pool's. */
    cv::Mat Image();
    /* An image of the pool (its pixels not set). */
    cv::Mat Create(cv::Size size, int type);
    /* The file read and decoded as cv::imread reads it with `flags`, into an image of the pool;
     * empty when it cannot be read or decoded, or when `stop` is set before it is. */
    cv::Mat Read(const std::string &path, int flags, const std::atomic<bool> *stop = nullptr);
    /* The file's grey image, as cv::cvtColor(..., COLOR_BGR2GRAY) gives it of the colour image Read
     * gives, into an image of the pool: a JPEG photograph decoded a few rows at a time where it can
     * be, so that its colour image never takes a buffer. */
    cv::Mat ReadGrey(const std::string &path);
    /* An image of `size` and `type` whose rows from `firstRow` on are the start of a buffer of the
     * pool, which `holder` holds; its rows above lie in memory of no other image. It does not own
     * its pixels: it is valid while `holder` is. */
    cv::Mat CreateFrom(cv::Size size, int type, int firstRow, cv::Mat &holder);
    /* The file's debug image redrawn in steps (StagedJpegRedraw), its canvas a buffer of the pool;
     * null when the file cannot be read. */
    std::unique_ptr<StagedJpegRedraw> StartRedraw(const std::string &path);
    /* Unmaps the buffers no image holds but up to keptCount of keptBytes bytes (or able to hold
     * that many, the most written first), so that a phase of the calibration keeps only the
     * buffers the phases after it take again. */
    void ReleaseFree(size_t keptBytes = 0, size_t keptCount = 0);
    /* The bytes of the pool's buffer for an image of that size and type. */
    static size_t BufferBytes(cv::Size size, int type);

    cv::UMatData *allocate(int dims, const int *sizes, int type, void *data, size_t *step, cv::AccessFlag flags,
                           cv::UMatUsageFlags usageFlags) const override;
    bool allocate(cv::UMatData *data, cv::AccessFlag accessFlags, cv::UMatUsageFlags usageFlags) const override;
    void deallocate(cv::UMatData *data) const override;

private:
    void *Take(size_t bytes) const;
    void *TakeSlot(size_t bytes) const;
    void Give(void *buffer, size_t bytes) const;
    bool InSlot(size_t bytes) const;
    size_t SlotBytes() const;

    mutable std::mutex m_mutex;
    mutable std::multimap<size_t, void *> m_free; // bytes -> mapped buffer
    mutable std::map<void *, size_t> m_mapped; // every mapped buffer and its bytes
    // Slots: buffers of a colour photograph's bytes in whole huge pages, each mapped after as many
    // bytes that no image uses.
    size_t m_photographBytes = 0; // of a colour photograph, 0 until UseSlotsFor
    mutable std::map<void *, size_t> m_slots; // start -> bytes from it some image has written (or may have)
    mutable std::vector<void *> m_freeSlots; // starts
};

} // namespace camgeom
