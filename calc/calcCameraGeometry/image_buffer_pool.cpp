/*
 * Serves OpenCV image memory from buffers mapped with mmap and reused from image to image. An
 * image made here carries the pool as its allocator, so creating its pixels runs allocate and
 * Take, and releasing the last reference runs deallocate and Give. Free buffers wait either as
 * slots, interchangeable among images of a range of sizes, or in m_free, matched by exact byte
 * count. m_mapped lists both kinds by the start of their mapping, for the destructor to unmap.
 * m_mutex guards these containers across threads and is not recursive, so InSlot, SlotBytes and
 * TakeSlot rely on the caller holding it.
 */
#include "image_buffer_pool.h"

#include "jpeg_codec.h"
#include "regular_file.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>

namespace camgeom {

ImageBufferPool::~ImageBufferPool()
{
    // The keys are the starts of the mappings, so the unused bytes before a slot go with it.
    for (const auto &[buffer, bytes] : m_mapped)
        munmap(buffer, bytes);
}

namespace {

// Slots are whole huge pages, so that each begins on one.
constexpr size_t kHugePageBytes = size_t(2) << 20;

} // namespace

void ImageBufferPool::UseSlotsFor(cv::Size size)
{
    const size_t photograph = BufferBytes(size, CV_8UC3);
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The first non-empty size stays for good: ReleaseFree and CreateFrom find a slot's mapping
    // and its gap through SlotBytes, which must not change once a slot exists.
    if (m_photographBytes == 0)
        m_photographBytes = photograph;
}

cv::Mat ImageBufferPool::Image()
{
    cv::Mat image;
    image.allocator = this;
    return image;
}

cv::Mat ImageBufferPool::Create(cv::Size size, int type)
{
    cv::Mat image = Image();
    image.create(size, type);
    return image;
}

cv::Mat ImageBufferPool::CreateFrom(cv::Size size, int type, int firstRow, cv::Mat &holder)
{
    // With 4000 x 3000 BGR and firstRow 100, the holder gets 2900 rows of 12000 bytes, and the
    // returned header starts 1,200,000 bytes before them, in the gap. Any firstRow outside 1 to
    // height - 1 gives an ordinary full image.
    if (firstRow > 0 && firstRow < size.height) {
        // Done before the mutex is taken, because Take locks it too.
        holder = Create(cv::Size(size.width, size.height - firstRow), type);
        bool inSlot = false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // The rows above fall in the memory before the slot, which holds a slot's bytes.
            inSlot = m_slots.count(holder.data) != 0 && size_t(firstRow) * holder.step[0] <= SlotBytes();
        }
        if (inSlot)
            return cv::Mat(size, type, holder.data - size_t(firstRow) * holder.step[0], holder.step[0]);
        // The short buffer goes back to the pool before the full one is asked for, so the two are
        // not held together.
        holder.release();
    }
    holder = Create(size, type);
    return holder;
}

namespace {

/* The bytes of a regular image file; false when it is none, is empty, is beyond an image
   file's bound or cannot be read. */
bool FileBytes(const std::string &path, std::vector<uchar> &bytes)
{
    std::FILE *opened = nullptr;
    if (calcfiles::open_regular_file(path, calcfiles::kImageFileBound, opened) != calcfiles::FileCheck::Ok)
        return false;
    // Closes the file on each return below.
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(opened, &std::fclose);
    struct stat info;
    if (::fstat(fileno(file.get()), &info) != 0 || info.st_size <= 0)
        return false;
    bytes.resize(size_t(info.st_size));
    // A file that yields fewer bytes than its stated size counts as unreadable.
    return std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

} // namespace

cv::Mat ImageBufferPool::Read(const std::string &path, int flags, const std::atomic<bool> *stop)
{
    std::vector<uchar> bytes;
    if ((stop != nullptr && stop->load()) || !FileBytes(path, bytes))
        return cv::Mat();
    cv::Mat image = Image();
    if (flags == cv::IMREAD_COLOR && DecodeJpegBgr(bytes, image, stop))
        return image;
    // Checked again because stop may have been set during the first attempt; the general decoder
    // then does not start.
    if (stop == nullptr || !stop->load())
        cv::imdecode(bytes, flags, &image);
    return image;
}

cv::Mat ImageBufferPool::ReadGrey(const std::string &path)
{
    std::vector<uchar> bytes;
    if (!FileBytes(path, bytes))
        return cv::Mat();
    cv::Mat grey = Image();
    if (DecodeJpegGrey(bytes, grey))
        return grey;
    cv::Mat colour = Image();
    cv::imdecode(bytes, cv::IMREAD_COLOR, &colour);
    // Assigning an empty vector frees the compressed bytes, where clear() would keep the capacity,
    // before the conversion takes the grey buffer.
    bytes = std::vector<uchar>();
    if (!colour.empty())
        cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    return grey;
}

std::unique_ptr<StagedJpegRedraw> ImageBufferPool::StartRedraw(const std::string &path)
{
    std::vector<uchar> bytes;
    if (!FileBytes(path, bytes))
        return nullptr;
    return std::make_unique<StagedJpegRedraw>(
        std::move(bytes), [this](cv::Size size, int firstRow, cv::Mat &holder) {
            return CreateFrom(size, CV_8UC3, firstRow, holder);
        });
}

void ImageBufferPool::ReleaseFree(size_t keptBytes, size_t keptCount)
{
    std::vector<std::pair<void *, size_t>> released;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        size_t kept = 0;
        if (InSlot(keptBytes)) {
            // The most written slots move to the front, where the loop below spares them.
            std::sort(m_freeSlots.begin(), m_freeSlots.end(),
                      [this](void *a, void *b) { return m_slots.at(a) > m_slots.at(b); });
            kept = std::min(keptCount, m_freeSlots.size());
        }
        for (size_t i = kept; i < m_freeSlots.size(); ++i) {
            void *mapping = static_cast<uchar *>(m_freeSlots[i]) - SlotBytes();
            released.emplace_back(mapping, m_mapped.at(mapping));
            // The entry goes before the munmap, since the system may give the same address to
            // another thread's mapping straight afterwards.
            m_mapped.erase(mapping);
            m_slots.erase(m_freeSlots[i]);
        }
        m_freeSlots.resize(kept);
        for (auto it = m_free.begin(); it != m_free.end();) {
            // Slots already spared count here too: with keptCount 3 and two slots kept, one buffer
            // of exactly keptBytes can stay.
            if (it->first == keptBytes && kept < keptCount) {
                ++kept;
                ++it;
                continue;
            }
            released.emplace_back(it->second, it->first);
            m_mapped.erase(it->second);
            it = m_free.erase(it);
        }
    }
    // Unmapped outside the lock, so other threads need not wait; no container refers to these
    // buffers any more.
    for (const auto &[buffer, bytes] : released)
        munmap(buffer, bytes);
}

size_t ImageBufferPool::BufferBytes(cv::Size size, int type)
{
    // Must equal the total allocate computes for an unpadded image, because ReleaseFree compares
    // it with the keys of m_free.
    return size_t(CV_ELEM_SIZE(type)) * size_t(std::max(size.width, 0)) * size_t(std::max(size.height, 0));
}

cv::UMatData *ImageBufferPool::allocate(int dims, const int *sizes, int type, void *data, size_t *step,
                                        cv::AccessFlag, cv::UMatUsageFlags) const
{
    size_t total = CV_ELEM_SIZE(type);
    // Runs from the innermost dimension outwards. For 3000 rows of 4000 BGR pixels, step[1] is 3,
    // step[0] is 12000 and the total 36,000,000 bytes. Only caller-supplied memory may have wider
    // steps.
    for (int i = dims - 1; i >= 0; --i) {
        if (step != nullptr) {
            if (data != nullptr && step[i] != cv::Mat::AUTO_STEP) {
                CV_Assert(total <= step[i]);
                total = step[i];
            } else {
                step[i] = total;
            }
        }
        total *= size_t(sizes[i]);
    }
    cv::UMatData *u = new cv::UMatData(this);
    u->data = u->origdata = data != nullptr ? static_cast<uchar *>(data) : static_cast<uchar *>(Take(total));
    u->size = total;
    if (data != nullptr)
        u->flags |= cv::UMatData::USER_ALLOCATED;
    return u;
}

bool ImageBufferPool::allocate(cv::UMatData *data, cv::AccessFlag, cv::UMatUsageFlags) const
{
    return data != nullptr;
}

void ImageBufferPool::deallocate(cv::UMatData *data) const
{
    if (data == nullptr)
        return;
    // Memory supplied by the caller never enters the free lists.
    if (!(data->flags & cv::UMatData::USER_ALLOCATED) && data->origdata != nullptr)
        Give(data->origdata, data->size);
    delete data;
}

bool ImageBufferPool::InSlot(size_t bytes) const
{
    // For a 36,000,000-byte photograph this admits 9,000,000 bytes up to the slot size: its
    // 12,000,000-byte grey image qualifies, a half-size grey of 3,000,000 does not.
    return bytes <= SlotBytes() && bytes >= m_photographBytes / 4;
}

size_t ImageBufferPool::SlotBytes() const
{
    // Rounds up to whole huge pages: 36,000,000 bytes become 18 pages, 37,748,736 bytes. It is 0
    // until UseSlotsFor has set a size.
    return (m_photographBytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

void *ImageBufferPool::Take(size_t bytes) const
{
    // Stays 0 for an ordinary buffer, which then gets no gap, so its start is also its key in
    // m_mapped.
    size_t slotBytes = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (InSlot(bytes)) {
            if (void *start = TakeSlot(bytes))
                return start;
            slotBytes = SlotBytes();
        }
        // Also an image of a slot's size made before the slots were in use left a buffer of its own.
        const auto found = m_free.find(bytes);
        if (found != m_free.end()) {
            void *buffer = found->second;
            m_free.erase(found);
            return buffer;
        }
    }
    // A slot is mapped after as many bytes again that no image uses (a canvas's rows above its
    // first row, CreateFrom), only reserved where they are written.
    const size_t gap = slotBytes;
    const size_t usable = slotBytes != 0 ? slotBytes : bytes;
    const int noReserve = slotBytes != 0 ? MAP_NORESERVE : 0;
    // Mapped without the lock, so a slow system call does not hold up other threads. A reused
    // buffer, unlike a fresh one, still holds old pixels.
    void *mapping = mmap(nullptr, gap + usable, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | noReserve, -1, 0);
    if (mapping == MAP_FAILED)
        CV_Error(cv::Error::StsNoMem, "cannot map an image buffer of " + std::to_string(bytes) + " bytes");
    uchar *start = static_cast<uchar *>(mapping) + gap;
    // Whole huge pages where the system allows them: a buffer then takes a few faults, not thousands.
    madvise(start, usable, MADV_HUGEPAGE);
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_mapped.emplace(mapping, gap + usable);
    if (slotBytes != 0)
        m_slots.emplace(start, bytes);
    return start;
}

/* The free slot whose written bytes serve `bytes` best: the fewest that hold them all, else the
 * most; null when none is free. The mutex is held. */
void *ImageBufferPool::TakeSlot(size_t bytes) const
{
    // Whether slot a serves the image better than slot b.
    const auto better = [&](void *a, void *b) {
        const size_t writtenA = m_slots.at(a), writtenB = m_slots.at(b);
        // When only one of the two already holds enough written bytes, that one wins.
        if ((writtenA >= bytes) != (writtenB >= bytes))
            return writtenA >= bytes;
        // With 12, 20 and 36 million bytes written, a request for 15 million takes the 20; with
        // only 12 and 20 free, one for 30 million also takes the 20, leaving the fewest new pages
        // to touch.
        return writtenA >= bytes ? writtenA < writtenB : writtenA > writtenB;
    };
    const auto best = std::min_element(m_freeSlots.begin(), m_freeSlots.end(), better);
    if (best == m_freeSlots.end())
        return nullptr;
    void *start = *best;
    m_freeSlots.erase(best);
    size_t &written = m_slots.at(start);
    // The record only grows, since pages once touched stay with the slot when a smaller image uses
    // it.
    written = std::max(written, bytes);
    return start;
}

void ImageBufferPool::Give(void *buffer, size_t bytes) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The address decides, not the size: a buffer mapped before slots were in use returns to
    // m_free even when its size would now fit a slot.
    if (m_slots.count(buffer) != 0)
        m_freeSlots.push_back(buffer);
    else
        m_free.emplace(bytes, buffer);
}

} // namespace camgeom
